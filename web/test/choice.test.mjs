// The choice of which copy of a repeated name stays, as plain data: the
// groups of names compared ASCII case-blind, the copies a run kept, ticks
// and unticks, and the list the program is handed. Which copies each rule
// keeps is the program's to say (its own tests); here a run's progress
// stands for it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { keepAsRun, keptList, makeChoice, tick, unlikeCompilers, untick } from '../data/choice.js';
import { entryRows } from '../data/rows.js';

const entries = (...names) => names.map((name) => ({ offset: 12, size: 4, type: 0x44, compression: 0, name }));
/** The rows of a run that printed progress over names. */
const ranOver = (progress, names) => entryRows(entries(...names), progress, null, -1, 1000);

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
            groups: [[0, 2]],
            first: ['..#', { rule: 'first', kept: [0, 1], unlike: 1 }],
            compilers: ['#..', { rule: 'compilers', kept: [1, 2], unlike: 0 }],
        },
        {
            what: 'case variants are one name to compilers, two to the tool',
            names: ['{trigger', 'x', '{TRIGGER'],
            groups: [[0, 2]],
            // The compilers read the rebuilt archive's last copy, the very one.
            first: ['...', { rule: 'first', kept: [0, 1, 2], unlike: 0 }],
            compilers: ['#..', { rule: 'compilers', kept: [1, 2], unlike: 0 }],
        },
        {
            what: 'case variants with an exact repeat: the first keeps a copy the compilers did not read',
            names: ['a', 'A', 'a'],
            groups: [[0, 1, 2]],
            first: ['..#', { rule: 'first', kept: [0, 1], unlike: 1 }],
            compilers: ['##.', { rule: 'compilers', kept: [2], unlike: 0 }],
        },
        {
            what: 'only A to Z fold: "[" and "{", "@" and "`" stay apart',
            names: ['[A', '{a', '@', '`'],
            groups: [],
            first: ['....', { rule: 'first', kept: [0, 1, 2, 3], unlike: 0 }],
            compilers: ['....', { rule: 'compilers', kept: [0, 1, 2, 3], unlike: 0 }],
        },
        {
            what: 'empty names are in no group and always dropped',
            names: ['', 'W', ''],
            groups: [],
            first: ['$.$', { rule: 'first', kept: [1], unlike: 0 }],
            compilers: ['$.$', { rule: 'compilers', kept: [1], unlike: 0 }],
        },
        {
            what: 'an invalid entry between the copies of a name stays out of its group',
            names: ['SKY', '', 'sky'],
            groups: [[0, 2]],
            first: ['.$.', { rule: 'first', kept: [0, 2], unlike: 0 }],
            compilers: ['#$.', { rule: 'compilers', kept: [2], unlike: 0 }],
        },
    ];
    for (const c of cases) {
        const choice = makeChoice(ranOver(c.first[0], c.names), 'first');
        assert.deepEqual(choice.groups, c.groups, c.what);
        assert.deepEqual(stateOf(choice), c.first[1], c.what);
        assert.deepEqual(stateOf(makeChoice(ranOver(c.compilers[0], c.names), 'compilers')), c.compilers[1], c.what);
    }
});

test('a tick keeps its copy alone; an untick leaves a name one copy at least; a run starts over', () => {
    const names = ['{trigger', 'x', '{TRIGGER', '{Trigger'];
    const choice = makeChoice(ranOver('....', names), 'first');
    assert.deepEqual(stateOf(choice), { rule: 'first', kept: [0, 1, 2, 3], unlike: 0 });

    tick(choice, 2);
    assert.deepEqual(stateOf(choice), { rule: 'chosen', kept: [1, 2], unlike: 1 });
    assert.equal(untick(choice, 2), false, 'the only copy that stays');
    assert.deepEqual(stateOf(choice), { rule: 'chosen', kept: [1, 2], unlike: 1 });
    assert.equal(untick(choice, 0), false, 'a copy that does not stay');
    assert.equal(untick(choice, 1), false, 'a name that is not repeated');

    keepAsRun(choice, ranOver('....', names), 'first');
    assert.equal(untick(choice, 0), true, 'another copy stays');
    assert.deepEqual(stateOf(choice), { rule: 'chosen', kept: [1, 2, 3], unlike: 0 });

    keepAsRun(choice, ranOver('#.#.', names), 'compilers');
    assert.deepEqual(stateOf(choice), { rule: 'compilers', kept: [1, 3], unlike: 0 });
    keepAsRun(choice, ranOver('....', names), 'first');
    assert.deepEqual(stateOf(choice), { rule: 'first', kept: [0, 1, 2, 3], unlike: 0 });
});

// A run that keeps a later copy, or one of another letter case, names it as
// the copy kept under the dropped copies' name.
test('the rows of a run under a list name the copy kept, wherever it stands', () => {
    const source = entries('a', 'B', 'A', 'a');
    const rows = entryRows(source, '#..#', null, -1, 1000);
    assert.deepEqual(
        rows.map(({ fate, kept }) => [fate, kept]),
        [
            ['duplicate', 3],
            ['copied', undefined],
            ['copied', undefined],
            ['duplicate', 3],
        ],
    );
    const folded = entryRows(entries('a', 'A'), '#.', null, -1, 1000);
    assert.deepEqual(
        folded.map(({ fate, kept }) => [fate, kept]),
        [
            ['duplicate', 2],
            ['copied', undefined],
        ],
    );
});
