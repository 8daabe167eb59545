// @ts-check
// Several archives rebuilt in one go, as plain data with no DOM: each
// archive's status, which one runs next, and which one the page shows.

/** @typedef {'waiting' | 'running' | 'done' | 'failed'} Status */

/**
 * An archive of a batch: its file's name; the label that tells it from
 * others of that name; the name its rebuilt archive is offered and
 * written under; its status.
 * @typedef {{ name: string, label: string, output: string, status: Status }} Item
 */

/**
 * The archives of a batch, in the order chosen. shown is the item whose
 * table the page shows: the last one run, until the user picks one
 * (picked); again is an item to run before the others, for a change of
 * which copies it keeps.
 * @typedef {{ items: Item[], shown: number, picked: boolean, again: number }} Batch
 */

/**
 * name with suffix before its extension: ("textures.wad", "-rebuilt") ->
 * "textures-rebuilt.wad".
 * @param {string} name
 * @param {string} suffix
 */
export function suffixed(name, suffix) {
    const dot = name.lastIndexOf('.');
    return dot > 0 ? `${name.slice(0, dot)}${suffix}${name.slice(dot)}` : `${name}${suffix}`;
}

/**
 * "textures.wad" -> "textures-rebuilt.wad"
 * @param {string} name
 */
export const rebuiltName = (name) => suffixed(name, '-rebuilt');

/**
 * The names the rebuilt archives of sources so named are offered and
 * written under: each one's rebuilt name, numbered from the second of a
 * name on (base-rebuilt.wad, base-rebuilt-2.wad), so that no two are one
 * file in a folder, letter case ignored as Windows and macOS ignore it.
 * @param {string[]} names
 */
export function outputNames(names) {
    const taken = new Set();
    return names.map((name) => {
        let output = rebuiltName(name);
        for (let n = 2; taken.has(output.toLowerCase()); ++n) output = suffixed(name, `-rebuilt-${n}`);
        taken.add(output.toLowerCase());
        return output;
    });
}

/**
 * The labels of sources so named: the name, and where others share it,
 * its place among them ("base.wad (2)").
 * @param {string[]} names
 */
function labelsOf(names) {
    /** @type {Map<string, number>} */
    const counts = new Map();
    for (const name of names) counts.set(name, (counts.get(name) ?? 0) + 1);
    /** @type {Map<string, number>} */
    const seen = new Map();
    return names.map((name) => {
        if (counts.get(name) === 1) return name;
        const k = (seen.get(name) ?? 0) + 1;
        seen.set(name, k);
        return `${name} (${k})`;
    });
}

/**
 * @param {string[]} names
 * @returns {Batch}
 */
export function makeBatch(names) {
    const outputs = outputNames(names),
        labels = labelsOf(names);
    return {
        items: names.map((name, i) => ({ name, label: labels[i], output: outputs[i], status: 'waiting' })),
        shown: -1,
        picked: false,
        again: -1,
    };
}

/**
 * The item to run next, marked running and, unless the user picked one,
 * shown; or -1 when none waits. A run that another replaced before it
 * ended waits again.
 * @param {Batch} batch
 */
export function startNext(batch) {
    for (const item of batch.items) if (item.status === 'running') item.status = 'waiting';
    const next = batch.again >= 0 ? batch.again : batch.items.findIndex((item) => item.status === 'waiting');
    batch.again = -1;
    if (next < 0) return next;
    batch.items[next].status = 'running';
    if (!batch.picked) batch.shown = next;
    return next;
}

/**
 * Item i's run ended; the page shows it unless the user picked another.
 * @param {Batch} batch
 * @param {number} i
 * @param {boolean} rebuilt
 */
export function finishItem(batch, i, rebuilt) {
    batch.items[i].status = rebuilt ? 'done' : 'failed';
    if (!batch.picked) batch.shown = i;
}

/**
 * The user picks item i to show.
 * @param {Batch} batch
 * @param {number} i
 */
export function pickItem(batch, i) {
    batch.shown = i;
    batch.picked = true;
}

/**
 * Item i runs again before the others, for a change of which copies stay.
 * @param {Batch} batch
 * @param {number} i
 */
export function runAgain(batch, i) {
    batch.items[i].status = 'waiting';
    batch.again = i;
}

/**
 * Item i waits again for its turn, for a change of the rule it keeps by.
 * @param {Batch} batch
 * @param {number} i
 */
export function waitAgain(batch, i) {
    batch.items[i].status = 'waiting';
}

/**
 * How many items have each status.
 * @param {Batch} batch
 * @returns {Record<Status, number>}
 */
export function countStatuses(batch) {
    /** @type {Record<Status, number>} */
    const counts = { waiting: 0, running: 0, done: 0, failed: 0 };
    for (const item of batch.items) ++counts[item.status];
    return counts;
}
