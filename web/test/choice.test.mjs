// The choice of which copy of a repeated name stays, as plain data: the
// groups of names compared ASCII case-blind, the copies a run kept, ticks
// and unticks, and the list the program is handed. Which copies each rule
// keeps, and which entries are one name's copies, is the program's to say
// (its own tests); here a run's progress and a listing's compilers' copies
// stand for it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { keepAsRun, keptList, makeChoice, tick, unlikeCompilers, untick } from '../data/choice.js';
import { entryRows } from '../data/rows.js';

/** Entries of names, each with its compilers' copy (if any) as the program lists it. */
const entries = (names, copies) =>
    names.map((name, i) => ({ offset: 12, size: 4, type: 0x44, compression: 0, name, compilersCopy: copies[i] }));
/** The rows of a run that printed progress over names. */
const ranOver = (progress, names, copies) => entryRows(entries(names, copies), progress, null, -1, []);

/** What a choice keeps, and how it stands against the compilers. */
const stateOf = (choice) => ({
    rule: choice.rule,
    kept: [...keptList(choice)],
    unlike: unlikeCompilers(choice),
});

test('the groups of a choice, and how the copies a run kept stand against the compilers', () => {
    const cases = [
        {
            what: 'an exact name repeated: first keeps the first copy, compilers the last',
            names: ['A', 'B', 'A'],
            copies: [2, 1, 2],
            groups: [[0, 2]],
            first: ['..#', { rule: 'first', kept: [0, 1], unlike: 1 }],
            compilers: ['#..', { rule: 'compilers', kept: [1, 2], unlike: 0 }],
        },
        {
            what: 'case variants are one name to compilers, two to the tool',
            names: ['{trigger', 'x', '{TRIGGER'],
            copies: [2, 1, 2],
            groups: [[0, 2]],
            // The compilers read the rebuilt archive's last copy, the very one.
            first: ['...', { rule: 'first', kept: [0, 1, 2], unlike: 0 }],
            compilers: ['#..', { rule: 'compilers', kept: [1, 2], unlike: 0 }],
        },
        {
            what: 'case variants with an exact repeat: the first keeps a copy the compilers did not read',
            names: ['a', 'A', 'a'],
            copies: [2, 2, 2],
            groups: [[0, 1, 2]],
            first: ['..#', { rule: 'first', kept: [0, 1], unlike: 1 }],
            compilers: ['##.', { rule: 'compilers', kept: [2], unlike: 0 }],
        },
        {
            what: 'only A to Z fold: "[" and "{", "@" and "`" stay apart',
            names: ['[A', '{a', '@', '`'],
            copies: [0, 1, 2, 3],
            groups: [],
            first: ['....', { rule: 'first', kept: [0, 1, 2, 3], unlike: 0 }],
            compilers: ['....', { rule: 'compilers', kept: [0, 1, 2, 3], unlike: 0 }],
        },
        {
            what: 'empty names are in no group and always dropped',
            names: ['', 'W', ''],
            copies: [undefined, 1, undefined],
            groups: [],
            first: ['$.$', { rule: 'first', kept: [1], unlike: 0 }],
            compilers: ['$.$', { rule: 'compilers', kept: [1], unlike: 0 }],
        },
        {
            what: 'an invalid entry between the copies of a name stays out of its group',
            names: ['SKY', '', 'sky'],
            copies: [2, undefined, 2],
            groups: [[0, 2]],
            first: ['.$.', { rule: 'first', kept: [0, 2], unlike: 0 }],
            compilers: ['#$.', { rule: 'compilers', kept: [2], unlike: 0 }],
        },
    ];
    for (const c of cases) {
        const choice = makeChoice(ranOver(c.first[0], c.names, c.copies), 'first');
        assert.deepEqual(choice.groups, c.groups, c.what);
        assert.deepEqual(stateOf(choice), c.first[1], c.what);
        assert.deepEqual(
            stateOf(makeChoice(ranOver(c.compilers[0], c.names, c.copies), 'compilers')),
            c.compilers[1],
            c.what,
        );
    }
});

test('a tick keeps its copy alone; an untick leaves a name one copy at least; a run starts over', () => {
    const names = ['{trigger', 'x', '{TRIGGER', '{Trigger'];
    const copies = [3, 1, 3, 3];
    const choice = makeChoice(ranOver('....', names, copies), 'first');
    assert.deepEqual(stateOf(choice), { rule: 'first', kept: [0, 1, 2, 3], unlike: 0 });

    tick(choice, 2);
    assert.deepEqual(stateOf(choice), { rule: 'chosen', kept: [1, 2], unlike: 1 });
    assert.equal(untick(choice, 2), false, 'the only copy that stays');
    assert.deepEqual(stateOf(choice), { rule: 'chosen', kept: [1, 2], unlike: 1 });
    assert.equal(untick(choice, 0), false, 'a copy that does not stay');
    assert.equal(untick(choice, 1), false, 'a name that is not repeated');

    keepAsRun(choice, ranOver('....', names, copies), 'first');
    assert.equal(untick(choice, 0), true, 'another copy stays');
    assert.deepEqual(stateOf(choice), { rule: 'chosen', kept: [1, 2, 3], unlike: 0 });

    keepAsRun(choice, ranOver('#.#.', names, copies), 'compilers');
    assert.deepEqual(stateOf(choice), { rule: 'compilers', kept: [1, 3], unlike: 0 });
    keepAsRun(choice, ranOver('....', names, copies), 'first');
    assert.deepEqual(stateOf(choice), { rule: 'first', kept: [0, 1, 2, 3], unlike: 0 });
});
