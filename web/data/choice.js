// @ts-check
// Which copy of a repeated name stays, as plain data with no DOM. Map
// compilers compare names ASCII case-blind and read the last copy of a
// name; the tool compares them exactly and keeps the first. A user who
// sees the copies side by side decides. Which entries are copies of one
// name the program tells.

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
 * Entries are one name's copies where they share the copy map compilers
 * read, as the program lists them.
 * @param {Entry[]} entries
 * @returns {Groups}
 */
export function groupsOf(entries) {
    const groupOf = new Int32Array(entries.length).fill(-1);
    /** @type {number[][]} */
    const groups = [];
    // By the compilers' copy: the first entry that shares it.
    const firstOf = new Int32Array(entries.length).fill(-1);
    entries.forEach((entry, i) => {
        const copy = entry.compilersCopy;
        if (copy === undefined || copy >= entries.length) return;
        const first = firstOf[copy];
        if (first < 0) {
            firstOf[copy] = i;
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
 * The copy map compilers read of group g in the original, as the program
 * lists it for each of the group's entries.
 * @param {Choice} choice
 * @param {number} g
 */
export const compilersCopy = (choice, g) => /** @type {number} */ (choice.entries[choice.groups[g][0]].compilersCopy);

/**
 * The choice as a run of the program left it: the rule it ran by, and
 * kept[i] = 1 where the program copied entry i. The rules themselves are
 * the program's; the page only groups the names and takes ticks.
 * @param {Choice} choice
 * @param {import('./rows.js').Row[]} rows
 * @param {Rule} rule
 */
export function keepAsRun(choice, rows, rule) {
    choice.entries = rows;
    choice.rule = rule;
    rows.forEach((row, i) => (choice.kept[i] = row.fate === 'copied' ? 1 : 0));
}

/**
 * The choice over the rows of a run.
 * @param {import('./rows.js').Row[]} rows
 * @param {Rule} rule the rule the run kept by
 * @returns {Choice}
 */
export function makeChoice(rows, rule) {
    const choice = { ...groupsOf(rows), entries: rows, rule, kept: new Uint8Array(rows.length) };
    keepAsRun(choice, rows, rule);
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
