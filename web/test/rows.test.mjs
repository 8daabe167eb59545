// The page's plain-data modules under Node: the rows made from a listing
// and a run's report, the filter over them, the window of rows for a view,
// and every module of the page parsed as Node would.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { applyChecks, countsOf, entryRows, problemCounts, shownRows, visibleName } from '../data/rows.js';
import { windowOf } from '../views/table.js';
import { root } from './browser.mjs';

const none = 0xffffffff;
/** An entry of the listing: name and compilers' copy (where it has one) as given. */
const entry = (name, compilersCopy = undefined) => ({
    offset: 12,
    size: 4,
    type: 0x44,
    compression: 0,
    name,
    compilersCopy,
});

describe('entryRows', () => {
    const cases = [
        {
            what: 'fates from the progress, duplicates naming the row kept',
            source: [entry('A', 3), entry('B', 1), entry(''), entry('A', 3), entry('D', 4)],
            progress: '..$#.',
            kept: [12, 16, 20],
            keptCopies: [none, none, none, 0, none],
            stopped: -1,
            want: [
                { fate: 'copied', newOffset: 12 },
                { fate: 'copied', newOffset: 16 },
                { fate: 'invalid' },
                { fate: 'duplicate', kept: 1 },
                { fate: 'copied', newOffset: 20 },
            ],
        },
        {
            what: 'a run stopped at its last entry, as the program tells',
            source: [entry('A'), entry('HUGE')],
            progress: '..',
            kept: null,
            keptCopies: [],
            stopped: 1,
            want: [{ fate: 'copied' }, { fate: 'stopped' }],
        },
        {
            what: 'a run stopped in the middle, the rest not reached',
            source: [entry('A'), entry('HUGE'), entry('C')],
            progress: '..',
            kept: null,
            keptCopies: [],
            stopped: 1,
            want: [{ fate: 'copied' }, { fate: 'stopped' }, { fate: 'not reached' }],
        },
        {
            what: 'a run that failed after its last entry stopped at none',
            source: [entry('A'), entry('B')],
            progress: '..',
            kept: null,
            keptCopies: [],
            stopped: -1,
            want: [{ fate: 'copied' }, { fate: 'copied' }],
        },
    ];
    for (const c of cases) {
        test(c.what, () => {
            const rows = entryRows(structuredClone(c.source), c.progress, c.kept, c.stopped, c.keptCopies);
            assert.deepEqual(
                rows.map(({ fate, kept, newOffset }) =>
                    Object.fromEntries(Object.entries({ fate, kept, newOffset }).filter(([, v]) => v !== undefined)),
                ),
                c.want,
            );
        });
    }

    test("kept names that share the compilers' copy, and copied hunks past the end of the source", () => {
        const rows = entryRows(
            [{ ...entry('SKY', 1), pastEnd: 10 }, entry('sky', 1), entry('CAF\u00c9', 2), entry('caf\u00e9', 3)],
            '....',
            null,
            -1,
            [],
        );
        assert.deepEqual(
            rows.map((r) => [r.pastEnd, r.caseTwins]),
            [
                [10, ['sky']],
                [0, ['SKY']],
                [0, undefined],
                [0, undefined],
            ],
        );
        assert.deepEqual(countsOf(rows), { copied: 4, duplicates: 0, invalid: 0, caseTwins: 2, pastEnd: 1 });
    });
});

test('shownRows: the views, and names folded in ASCII only', () => {
    const rows = entryRows(
        [entry('CAF\u00c9'), entry('caf\u00e9'), entry(''), entry('caf\u00e9'), entry('WALL')],
        '..$#.',
        null,
        -1,
        [],
    );
    rows[3].same = false;
    const cases = [
        ['', 'all', [0, 1, 2, 3, 4]],
        ['', 'dropped', [2, 3]],
        ['', 'differing', [3]],
        ['CAF\u00e9', 'all', [1, 3]],
        ['caf\u00c9', 'all', [0]],
        ['wall', 'all', [4]],
        ['\u00e9', 'dropped', [3]],
    ];
    for (const [text, view, want] of cases) assert.deepEqual(shownRows(rows, text, view), want, `${text} / ${view}`);
});

test('visibleName: every byte of a name seen, and each shown form read one way only', () => {
    const cases = [
        ['sky', 'sky'],
        ['sky ', 'sky␣'],
        ['a b  ', 'a b␣␣'],
        [' lead', ' lead'],
        ['*water\x7f', '*water\\x7f'],
        ['tab\t', 'tab\\x09'],
        ['nbsp\xa0 ', 'nbsp\\xa0␣'],
        ['caf\xe9', 'caf\\xe9'],
        ['back\\slash', 'back\\\\slash'],
        ['x\\x7f', 'x\\\\x7f'],
        ['\x00', '\\x00'],
    ];
    for (const [name, shown] of cases) assert.equal(visibleName(name), shown, JSON.stringify(name));
    assert.equal(new Set(cases.map(([name]) => visibleName(name))).size, cases.length);
    // The filter finds a name by what the page shows of it, too.
    const rows = entryRows([entry('*water\x7f'), entry('sky '), entry('sky')], '...', null, -1, []);
    assert.deepEqual(shownRows(rows, '\\x7f', 'all'), [0]);
    assert.deepEqual(shownRows(rows, 'sky␣', 'all'), [1]);
    assert.deepEqual(shownRows(rows, 'sky', 'all'), [1, 2]);
});

test('shownRows: each word of the text in the name, in any order', () => {
    const rows = entryRows([entry('city1_2'), entry('WALL_city'), entry('city2'), entry('sky ')], '....', null, -1, []);
    const cases = [
        ['city 1', [0]],
        ['1  city', [0]],
        ['city wall', [1]],
        ['  ', [0, 1, 2, 3]],
        ['city sky', []],
        ['sky␣ sky', [3]],
    ];
    for (const [text, want] of cases) assert.deepEqual(shownRows(rows, text, 'all'), want, JSON.stringify(text));
});

describe('windowOf', () => {
    // Rows rendered where the view stands, one to one and mapped.
    test('one to one below the tallest body', () => {
        assert.deepEqual(windowOf(3000, 800, 1000, 30, 100), {
            first: 100,
            last: 127,
            start: 0,
            end: 227,
            before: 0,
            room: 30000,
            mapped: false,
        });
    });
    test('mapped: the first and the last row reached, the room never negative', () => {
        const count = 4294967295,
            height = 30,
            view = 800;
        const top = windowOf(0, view, count, height, 100);
        assert.equal(top.first, 0);
        assert.equal(top.start, 0);
        const room = top.room;
        const bottom = windowOf(room - view, view, count, height, 100);
        assert.equal(bottom.end, count);
        assert.equal(bottom.last, count);
        // The rows rendered cover the view, but for a sliver of a row where
        // a row would stand before the body's top.
        for (const at of [0, 1, 400, room / 2, room - view - 1, room - view]) {
            const w = windowOf(at, view, count, height, 100);
            const block = (w.end - w.start) * height;
            assert.ok(w.mapped && w.before >= 0 && w.before + block <= room + 1e-3, `at ${at}`);
            assert.ok(w.before <= at + height && w.before + block >= Math.min(room, at + view) - height, `at ${at}`);
        }
    });
});

test('every module of the page parses as Node reads it', () => {
    const web = path.join(root, 'web');
    const names = fs
        .readdirSync(web, { recursive: true })
        .filter((n) => /\.(js|cjs|mjs)$/.test(n) && !n.startsWith('node_modules'));
    for (const name of names) {
        const checked = spawnSync(process.execPath, ['--check', path.join(web, name)], { encoding: 'utf8' });
        assert.equal(checked.status, 0, `${name}: ${checked.stderr}`);
    }
});

test("the program's checks on the rows: each problem's name, none on what is no texture or has no name", () => {
    const rows = entryRows(
        [entry('odd'), entry(''), entry('notes'), entry('good'), entry('worst')],
        '.$...',
        null,
        -1,
        [],
    );
    applyChecks(rows, {
        problems: Uint8Array.of(1, 32, 255, 0, 63),
        width: Uint32Array.of(24, 0, 0, 16, 520),
        height: Uint32Array.of(16, 0, 0, 16, 16),
        fullbright: Uint32Array.of(0, 0, 0, 0, 7),
    });
    assert.deepEqual(
        rows.map((row) => row.check?.problems ?? null),
        [['size'], null, null, [], ['size', 'name', 'too-large', 'mips', 'fullbright', 'short']],
    );
    assert.deepEqual(rows[4].check, {
        problems: ['size', 'name', 'too-large', 'mips', 'fullbright', 'short'],
        width: 520,
        height: 16,
        fullbright: 7,
    });
    assert.deepEqual(problemCounts(rows), { size: 2, name: 1, 'too-large': 1, mips: 1, fullbright: 1, short: 1 });
    assert.deepEqual(shownRows(rows, '', 'problems'), [0, 4]);
});
