// @ts-check
// Several archives rebuilt in one go, as plain data with no DOM: each
// archive's status, which one runs next, and which one the page shows.

/** @typedef {'waiting' | 'running' | 'done' | 'failed'} Status */

/**
 * The archives of a batch, in the order chosen. shown is the item whose
 * table the page shows: the last one run, until the user picks one
 * (picked); again is an item to run before the others, for a change of
 * which copies it keeps.
 * @typedef {{ items: { name: string, status: Status }[], shown: number, picked: boolean, again: number }} Batch
 */

/**
 * @param {string[]} names
 * @returns {Batch}
 */
export const makeBatch = (names) => ({
    items: names.map((name) => ({ name, status: 'waiting' })),
    shown: -1,
    picked: false,
    again: -1,
});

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
