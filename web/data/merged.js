// @ts-check
// One archive from several, as plain data with no DOM: which files of a
// drop are maps, the names the program and the download give them, and
// what a merge's run chose, read from the report the program writes.
import { suffixed } from './batch.js';
import { tables } from './boundary.js';
import { readReport as readDeclared } from './report.js';

/**
 * A copy of a texture: the archive (from 0, in the order the run read
 * them) and its entry.
 * @typedef {{ source: number, entry: number }} Copy
 */

/**
 * A texture of the merged archive: its name, and its key (the name as the
 * merge matches it, whichever copy names it); why it goes in (the map's
 * faces use it, it is skip, or a frame of an animation the map uses); the
 * copy taken (null where no archive holds it) and whether the user ticked
 * it; the copies the other archives hold.
 * @typedef {{ name: string, key: string, reason: 'used' | 'skip' | 'frame', ticked: boolean, taken: Copy | null,
 *     others: Copy[] }} Texture
 */

/**
 * An archive as the console lists it: the map's wad key entry (or the
 * archive given, where there is no key) and its place among those read,
 * -1 where no file was found for it.
 * @typedef {{ entry: string, read: number }} Named
 */

/**
 * What a merge's run chose: each archive read, in the order read, as its
 * place among those given (-1 for one found elsewhere); the archives the
 * console lists, in its order; whether those given and not read are known
 * (not where the map could not be read); how many of a compiled map's
 * textures its compiler found in no archive (no name in it); the
 * textures, in the archive's order; once written, its counts; what the
 * run failed on, where it failed.
 * @typedef {{ textures: number, archives: number, missing: number }} Written
 * @typedef {{ read: number[], named: Named[], namesKnown: boolean, nameless: number, textures: Texture[],
 *     written: Written | null, failure: import('./images.js').Fault | null }} Report
 */

/**
 * A map's source or a compiled map, which the program tells apart by its
 * first bytes.
 * @param {string} name
 */
export const isMapFile = (name) => /\.(map|bsp)$/i.test(name);

/** @param {string} name */
export const isCompiled = (name) => /\.bsp$/i.test(name);

/**
 * "e1m1.map", "e1m1.bsp" -> "e1m1": the map's own name, its textures'
 * folder for the engines.
 * @param {string} mapName
 */
export const mapBaseName = (mapName) => mapName.replace(/\.(map|bsp)$/i, '');

/**
 * "e1m1.map", "e1m1.bsp" -> "e1m1-textures.wad"
 * @param {string} mapName
 */
export const mapArchiveName = (mapName) => `${mapBaseName(mapName)}-textures.wad`;

/**
 * "base.wad" -> "base-merged.wad"
 * @param {string} firstName
 */
export const mergedName = (firstName) => suffixed(firstName, '-merged');

/**
 * The names files take where the program opens them, one folder for all:
 * each its own, a line feed (which ends a name for the program) as a
 * space, and from the second of a name on, its number ("base (2).wad").
 * @param {string[]} names
 */
export function placedNames(names) {
    const taken = new Set();
    return names.map((name) => {
        const plain = name.replace(/\n/g, ' ') || 'unnamed';
        let placed = plain;
        for (let n = 2; taken.has(placed); ++n) placed = suffixed(plain, ` (${n})`);
        taken.add(placed);
        return placed;
    });
}

// The reasons' names by their codes.
const reasonNames = /** @type {Record<number, Texture['reason']>} */ (
    Object.fromEntries(Object.entries(tables.reasons).map(([name, code]) => [code, name]))
);

/**
 * The report that tarvelin_merge writes, read as it is declared; a
 * compiled map's own textures as coming from the archive at mapPlace.
 * @param {Uint8Array} bytes
 * @param {number} mapPlace
 * @returns {Report}
 */
export function readReport(bytes, mapPlace) {
    const { none, theMap } = tables.sentinels;
    /** @param {number} k */
    const place = (k) => (k === none ? -1 : k === theMap ? mapPlace : k);
    const report = readDeclared(bytes, 'merge');
    return {
        read: Array.from(report.read, place),
        named: report.named.map((/** @type {Named} */ { entry, read }) => ({ entry, read: place(read) })),
        namesKnown: report.namesKnown === 1,
        nameless: report.nameless,
        textures: report.textures.map((/** @type {any} */ t) => ({
            name: t.name,
            key: t.key,
            reason: reasonNames[t.reason],
            ticked: t.ticked === 1,
            taken: t.takenSource === none ? null : { source: t.takenSource, entry: t.takenEntry },
            others: t.others,
        })),
        written: report.written[0] ?? null,
        failure: report.failure[0] ?? null,
    };
}

/**
 * The archives as the page lists them, in the console's order and so
 * numbered as it numbers them: each archive read by its name (with its
 * place among those given, which the buttons that move it need), each of
 * the wad key's entries not given as written; then the names of those
 * given and not read, where they are known. Without a report, those given.
 * @param {Report | null} report
 * @param {string[]} names the archives' names, in the order given, as the program has them
 */
export function listedSources(report, names) {
    if (!report) return { listed: names.map((text, given) => ({ text, given, found: true })), unread: [] };
    const listed = report.named.map(({ entry, read }) => {
        const given = read < 0 ? -1 : report.read[read];
        return { text: given < 0 ? entry : names[given], given, found: read >= 0 };
    });
    const read = new Set(report.read);
    const unread = report.namesKnown ? names.filter((_, k) => !read.has(k)) : [];
    return { listed, unread };
}

/**
 * The textures as the page lists them: those no archive holds first, then
 * the others in the archive's order; each as its place in the report.
 * @param {Report} report
 */
export function shownOrder(report) {
    const order = report.textures.map((_, t) => t);
    return [...order.filter((t) => !report.textures[t].taken), ...order.filter((t) => report.textures[t].taken)];
}

/**
 * The copies the run is asked to take in place of the rule's, as the
 * program reads them: pairs (archive in the order read, entry).
 * @param {Copy[]} copies
 */
export const tickedPairs = (copies) => Uint32Array.from(copies.flatMap(({ source, entry }) => [source, entry]));

/**
 * What the head of a merge says in numbers: the textures taken, those of
 * them a compiled map holds, the archives they come from (a compiled
 * map's own textures from none), the names no archive holds, and a
 * compiled map's textures without a name.
 * @typedef {{ found: number, inMap: number, archives: number, missing: string[], nameless: number }} MergeCounts
 * @param {Report} report
 * @param {number} mapPlace
 * @returns {MergeCounts}
 */
export function mergeCounts(report, mapPlace) {
    const taken = report.textures.flatMap((t) => (t.taken ? [t.taken] : []));
    const inMap = taken.filter((copy) => report.read[copy.source] === mapPlace).length;
    const archives = new Set(taken.map((copy) => report.read[copy.source]).filter((given) => given !== mapPlace));
    return {
        found: taken.length,
        inMap,
        archives: archives.size,
        missing: report.textures.filter((t) => !t.taken).map((t) => t.name),
        nameless: report.nameless,
    };
}
