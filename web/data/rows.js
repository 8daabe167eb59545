// @ts-check
// The archive's rows as plain data, with no DOM: what each source entry is,
// what became of it, which copy it duplicates and which copies differ.
// Made from the tool's own listing of the archive and its report of the run.

import { tables } from './boundary.js';
import { lowerAscii } from './names.js';

/** @typedef {'copied' | 'duplicate' | 'invalid' | 'stopped' | 'not reached'} Fate */

/**
 * A directory entry as the tool reads it.
 * @typedef {object} Entry
 * @property {number} offset the hunk's offset in the source
 * @property {number} size its stored size
 * @property {number} type
 * @property {number} compression
 * @property {string} name up to its terminating zero, a character a byte
 * @property {number} index its place in its source's directory (from 0), by which the program
 *     reads it
 * @property {number} [compilersCopy] where another entry has its name, letter case aside: the
 *     entry (from 0) map compilers read under it, which the name's copies share
 * @property {number} [pastEnd] how many of its hunk's bytes lie past the end of the source, where
 *     some do
 * @property {number} [from] where entries of several archives are read: the archive's place
 * @property {number[]} [frames] where it is named as a frame of an animation of two frames or
 *     more: the animation's entries (from 0) in the order the engines play them
 */

/**
 * A source entry and what became of it. kept is the row (from 1) of the
 * entry kept under a duplicate's name; newOffset is a copied hunk's place
 * in the rebuilt archive, missing after a failed run; caseTwins are the kept names that
 * differ from its own only in letter case; same tells, once compared,
 * whether a duplicate's bytes are the kept copy's; check, once the
 * textures are checked, what the engines would meet in a texture.
 * @typedef {Entry & { fate: Fate, kept?: number, newOffset?: number, caseTwins?: string[],
 *     same?: boolean, check?: Check }} Row
 */

/** @typedef {'all' | 'dropped' | 'differing' | 'problems'} View */

/**
 * What the engines refuse or get wrong in each texture, as the program
 * finds it, by entry: a byte of the problems' flags (255 for an entry that
 * is no texture), the size, the fullbright pixels.
 * @typedef {{ problems: Uint8Array, width: Uint32Array, height: Uint32Array, fullbright: Uint32Array }} PackedChecks
 * @typedef {{ problems: string[], width: number, height: number, fullbright: number }} Check
 */

/** The problems' names, in their flags' order, as data-problems holds them. */
export const problemNames = Object.freeze(Object.keys(tables.problems));
const problemFlags = Object.entries(tables.problems);

/**
 * Entry i's problems' names, as data-problems holds them; none where the
 * entry is no texture.
 * @param {PackedChecks} checks
 * @param {number} i
 * @returns {string[] | null}
 */
export function problemsAt(checks, i) {
    const flags = checks.problems[i];
    if (flags === undefined || flags === tables.sentinels.notTexture) return null;
    return problemFlags.flatMap(([name, flag]) => (flags & flag ? [name] : []));
}

/**
 * Each texture's check on its row (row.check); none on the other rows,
 * nor on an entry without a name, which no engine can ask for.
 * @param {Row[]} rows
 * @param {PackedChecks} checks
 */
export function applyChecks(rows, checks) {
    rows.forEach((row, i) => {
        const problems = problemsAt(checks, i);
        if (!problems || row.fate === 'invalid') return;
        row.check = {
            problems,
            width: checks.width[i],
            height: checks.height[i],
            fullbright: checks.fullbright[i],
        };
    });
}

/**
 * How many textures have each problem.
 * @param {Row[]} rows
 * @returns {Record<string, number>}
 */
export function problemCounts(rows) {
    /** @type {Record<string, number>} */
    const counts = Object.fromEntries(problemNames.map((name) => [name, 0]));
    for (const row of rows) for (const problem of row.check?.problems ?? []) ++counts[problem];
    return counts;
}

/**
 * A name as the page shows it, every byte seen: a space at its end as ␣,
 * a backslash as \\, and any other byte outside printable ASCII as \xNN
 * ("sky " -> "sky␣", "*water\x7f"). No name byte is ␣ (one character a
 * byte, up to 0xff), so nothing shown can be read two ways.
 * @param {string} name
 */
export function visibleName(name) {
    const trailing = name.length - name.replace(/ +$/, '').length;
    const shown = name
        .slice(0, name.length - trailing)
        .replace(/[^\x20-\x5b\x5d-\x7e]/g, (c) =>
            c === '\\' ? '\\\\' : `\\x${c.charCodeAt(0).toString(16).padStart(2, '0')}`,
        );
    return shown + '␣'.repeat(trailing);
}

/** The fates by their progress characters. */
const fates = /** @type {Record<string, Fate>} */ (
    Object.fromEntries(Object.entries(tables.fates).map(([fate, code]) => [String.fromCharCode(code), fate]))
);

/**
 * Kept names that differ only in letter case list each other, since tools
 * that compare names case-blind use only one of them: the copied rows
 * that share the copy map compilers read.
 * @param {Row[]} rows
 */
function markCaseTwins(rows) {
    /** @type {Map<number, Row[]>} */
    const byCopy = new Map();
    for (const row of rows) {
        if (row.fate !== 'copied' || row.compilersCopy === undefined) continue;
        const group = byCopy.get(row.compilersCopy);
        if (group) group.push(row);
        else byCopy.set(row.compilersCopy, [row]);
    }
    for (const group of byCopy.values())
        if (group.length > 1)
            for (const row of group) row.caseTwins = group.filter((r) => r !== row).map((r) => r.name);
}

/**
 * One row per source entry, in directory order.
 * @param {Entry[] | null} source the source's entries, none where the tool could not list them
 * @param {string} progress the progress characters of the run, as the program reports them
 * @param {ArrayLike<number> | null} newOffsets where each copied hunk landed, null after a failed run
 * @param {number} stopped the entry (from 0) at which a failed run stopped, as the program tells, or -1
 * @param {ArrayLike<number>} keptCopies the entry (from 0) each duplicate was dropped for, as the
 *     program tells, or the sentinel none
 * @returns {Row[]}
 */
export function entryRows(source, progress, newOffsets, stopped, keptCopies) {
    const rows = /** @type {Row[]} */ (source ?? []);
    let k = 0;
    for (let i = 0; i < rows.length; ++i) {
        const row = rows[i];
        row.fate = i < progress.length ? fates[progress[i]] : 'not reached';
        const kept = keptCopies[i];
        if (kept !== undefined && kept !== tables.sentinels.none) row.kept = kept + 1;
        if (row.fate !== 'copied') continue;
        row.newOffset = newOffsets?.[k++];
        row.pastEnd ??= 0;
    }
    if (stopped >= 0 && stopped < rows.length) rows[stopped].fate = 'stopped';
    markCaseTwins(rows);
    return rows;
}

/**
 * Whether a name holds each word of text (in any order), ASCII case-blind,
 * as it is or as the page shows it; null where text has no word, and every
 * name is shown. No text, no folding: a million names cost the page's
 * thread a tenth of a second to fold.
 * @param {string} text
 * @returns {((name: string) => boolean) | null}
 */
export function nameMatcher(text) {
    const words = lowerAscii(text)
        .split(/\s+/)
        .filter((word) => word);
    if (words.length === 0) return null;
    return (name) => {
        const stored = lowerAscii(name);
        const shown = lowerAscii(visibleName(name));
        return words.every((word) => stored.includes(word) || shown.includes(word));
    };
}

/**
 * The rows (by index) whose name holds each word of text (the words in
 * any order), ASCII case-blind, as it is or as the page shows it, and
 * that the view picks.
 * @param {Row[]} rows
 * @param {string} text
 * @param {View} view
 * @returns {number[]}
 */
export function shownRows(rows, text, view) {
    const named = nameMatcher(text);
    if (!named && view === 'all') return rows.map((_, i) => i);
    /** @type {(row: Row) => boolean} */
    const picked = {
        all: () => true,
        dropped: (/** @type {Row} */ row) => row.fate === 'duplicate' || row.fate === 'invalid',
        differing: (/** @type {Row} */ row) => row.fate === 'duplicate' && row.same === false,
        problems: (/** @type {Row} */ row) => (row.check?.problems.length ?? 0) > 0,
    }[view];
    /** @type {number[]} */
    const order = [];
    rows.forEach((row, i) => {
        if (picked(row) && (!named || named(row.name))) order.push(i);
    });
    return order;
}

/**
 * The counts a summary tells, in one pass: a table may hold a million rows.
 * @param {Row[]} rows
 */
export function countsOf(rows) {
    let copied = 0,
        duplicates = 0,
        invalid = 0,
        caseTwins = 0,
        pastEnd = 0;
    for (const row of rows) {
        if (row.fate === 'copied') ++copied;
        if (row.fate === 'duplicate') ++duplicates;
        if (row.fate === 'invalid') ++invalid;
        if (row.caseTwins) ++caseTwins;
        if (row.fate === 'copied' && (row.pastEnd ?? 0) > 0) ++pastEnd;
    }
    return { copied, duplicates, invalid, caseTwins, pastEnd };
}
