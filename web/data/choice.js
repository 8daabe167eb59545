// @ts-check
// Which copy of a repeated name stays, as plain data with no DOM. Map
// compilers compare names ASCII case-blind and read the last copy of a
// name; the tool compares them exactly and keeps the first. A user who
// sees the copies side by side decides.

/** @typedef {import('./rows.js').Entry} Entry */

/**
 * first: the tool's rule, the first entry of each name; compilers: the
 * last entry of each case-blind name, as map compilers read the archive;
 * chosen: copies ticked by hand.
 * @typedef {'first' | 'compilers' | 'chosen'} Rule
 */

/**
 * The entries whose name occurs more than once, compared ASCII case-blind:
 * groupOf[i] is entry i's group in groups, or -1; each group lists its
 * entries in directory order. Entries with no name are in no group: they
 * are dropped whatever the rule.
 * @typedef {{ groupOf: Int32Array, groups: number[][] }} Groups
 */

/**
 * Letter c (a character code) with A to Z folded.
 * @param {number} c
 */
const foldedCode = (c) => (c >= 65 && c <= 90 ? c + 32 : c);

/**
 * A name's hash with letters A to Z folded, as map compilers fold them.
 * @param {string} name
 */
function foldedHash(name) {
    let hash = 0x811c9dc5;
    for (let k = 0; k < name.length; ++k) {
        hash = Math.imul(hash ^ foldedCode(name.charCodeAt(k)), 0x01000193);
    }
    return hash >>> 0;
}

/**
 * Whether two names are one with letters A to Z folded.
 * @param {string} a
 * @param {string} b
 */
function sameFolded(a, b) {
    if (a.length !== b.length) return false;
    for (let k = 0; k < a.length; ++k) if (foldedCode(a.charCodeAt(k)) !== foldedCode(b.charCodeAt(k))) return false;
    return true;
}

/**
 * The names are hashed into a table of their first entries, open
 * addressed, each slot's hash beside it so that few names are compared: a
 * Map of a million folded names took the page's thread over a second to
 * fill, this table a sixth of that.
 * @param {Entry[]} entries
 * @returns {Groups}
 */
export function groupsOf(entries) {
    const groupOf = new Int32Array(entries.length).fill(-1);
    /** @type {number[][]} */
    const groups = [];
    let size = 16;
    while (size < 2 * entries.length) size *= 2;
    const firstOf = new Int32Array(size).fill(-1);
    const hashOf = new Uint32Array(size);
    /** @param {number} slot @param {number} hash @param {string} name */
    const other = (slot, hash, name) =>
        firstOf[slot] >= 0 && (hashOf[slot] !== hash || !sameFolded(entries[firstOf[slot]].name, name));
    entries.forEach((entry, i) => {
        if (entry.name === '') return;
        const hash = foldedHash(entry.name);
        let slot = hash & (size - 1);
        while (other(slot, hash, entry.name)) slot = (slot + 1) & (size - 1);
        const first = firstOf[slot];
        if (first < 0) {
            firstOf[slot] = i;
            hashOf[slot] = hash;
            return;
        }
        if (groupOf[first] < 0) {
            groupOf[first] = groups.length;
            groups.push([first]);
        }
        groupOf[i] = groupOf[first];
        groups[groupOf[i]].push(i);
    });
    return { groupOf, groups };
}

/**
 * The choice for one archive: its rule, and kept[i] = 1 where entry i
 * stays.
 * @typedef {Groups & { entries: Entry[], rule: Rule, kept: Uint8Array }} Choice
 */

/**
 * The copy map compilers read of group g in the original: its last.
 * @param {Groups} choice
 * @param {number} g
 */
export const compilersCopy = (choice, g) => choice.groups[g][choice.groups[g].length - 1];

/**
 * Sets kept to what rule keeps: under first, the first entry of each exact
 * name; under compilers, the last of each case-blind one. Copies of one
 * exact name are in one case-blind group, so only the groups are looked
 * into.
 * @param {Choice} choice
 * @param {'first' | 'compilers'} rule
 */
export function applyRule(choice, rule) {
    const { entries, groupOf, groups, kept } = choice;
    choice.rule = rule;
    for (let i = 0; i < entries.length; ++i) kept[i] = entries[i].name !== '' && groupOf[i] < 0 ? 1 : 0;
    groups.forEach((group, g) => {
        if (rule === 'compilers') return void (kept[compilersCopy(choice, g)] = 1);
        /** @type {Set<string>} */
        const seen = new Set();
        for (const i of group) {
            if (!seen.has(entries[i].name)) kept[i] = 1;
            seen.add(entries[i].name);
        }
    });
}

/**
 * @param {Entry[]} entries
 * @param {'first' | 'compilers'} rule
 * @returns {Choice}
 */
export function makeChoice(entries, rule) {
    const choice = { ...groupsOf(entries), entries, rule, kept: new Uint8Array(entries.length) };
    applyRule(choice, rule);
    return choice;
}

/**
 * Keeps entry i, a copy of a repeated name, and drops every other copy of
 * its case-blind name, so that a map shows exactly that picture.
 * @param {Choice} choice
 * @param {number} i
 */
export function tick(choice, i) {
    const g = choice.groupOf[i];
    if (g < 0) return;
    for (const j of choice.groups[g]) choice.kept[j] = j === i ? 1 : 0;
    choice.rule = 'chosen';
}

/**
 * Drops entry i where another copy of its name stays; returns whether it
 * did. A name is never left with no copy by an untick.
 * @param {Choice} choice
 * @param {number} i
 */
export function untick(choice, i) {
    const g = choice.groupOf[i];
    if (g < 0 || !choice.kept[i] || !choice.groups[g].some((j) => j !== i && choice.kept[j])) return false;
    choice.kept[i] = 0;
    choice.rule = 'chosen';
    return true;
}

/**
 * The entries that stay, in directory order, as the program takes them.
 * @param {Choice} choice
 */
export function keptList(choice) {
    const list = [];
    for (let i = 0; i < choice.kept.length; ++i) if (choice.kept[i]) list.push(i);
    return Uint32Array.from(list);
}

/**
 * The copy of group g that map compilers read from the rebuilt archive:
 * the last that stays.
 * @param {Choice} choice
 * @param {number} g
 */
export function stayingCopy(choice, g) {
    const group = choice.groups[g];
    for (let k = group.length - 1; k >= 0; --k) if (choice.kept[group[k]]) return group[k];
    return -1;
}

/**
 * How many repeated names a map compiled from the rebuilt archive shows
 * with another copy than one compiled from the original.
 * @param {Choice} choice
 */
export function unlikeCompilers(choice) {
    let unlike = 0;
    for (let g = 0; g < choice.groups.length; ++g) if (stayingCopy(choice, g) !== compilersCopy(choice, g)) ++unlike;
    return unlike;
}
