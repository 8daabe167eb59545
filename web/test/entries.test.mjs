// The entries of a run on the page, in Chromium: every picture equal, pixel
// for pixel, to what the picture reader gives under Node; duplicates beside
// the copy kept; the summary; the filter; a chosen palette; a run that
// stops; narrow screens; the keyboard; and axe-core's WCAG 2.1 A and AA
// rules in both colour schemes.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { isWad3 } from '../data/pictures.js';
import { axeViolations, nativeRun, programPictures, root, until, withBrowser } from './browser.mjs';
import { entriesOf, indices, miptex, pastTheEnd, qpic, wadBytes } from './lumps.mjs';

const quake = new Uint8Array(fs.readFileSync(path.join(root, 'resources', 'quake-palette.lmp')));
const example = fs.readFileSync(path.join(root, 'examples', 'damaged.wad'));
const colours = (n, k) => Array.from({ length: 3 * n }, (_, i) => (i * k + 40) % 256);

const wad3 = wadBytes('WAD3', [
    { name: 'CRATE1', type: 0x43, data: miptex(16, 16, indices(256), colours(256, 7)) },
    { name: '{GRATE', type: 0x43, data: miptex(8, 8, [255, ...indices(63)], colours(256, 3)) },
    { name: 'FEW', type: 0x43, data: miptex(8, 8, indices(64), colours(5, 11)) },
    { name: 'LOGO', type: 0x42, data: qpic(6, 4, indices(24), colours(256, 5)) },
    { name: 'FONT', type: 0x46, data: new Array(100).fill(1) },
    { name: 'CRATE1', type: 0x43, data: miptex(8, 8, indices(64), colours(256, 7)) },
]);

// A magic that is neither WAD2 nor WAD3, damaged headers, a compressed
// lump, hunks past the end of the file and a directory cut short.
const damagedLumps = [
    { name: 'GOOD', type: 0x44, data: miptex(8, 8, indices(64)) },
    { name: 'WIDE', type: 0x44, data: [...miptex(8, 8, indices(64))].map((b, i) => (i === 16 ? 0 : b)) },
    { name: 'PACKED', type: 0x44, data: miptex(8, 8, indices(64)), compression: 1 },
    { name: 'CONBACK', type: 0x42, data: qpic(4, 4, [255, ...indices(15)]) },
    { name: 'PALETTE', type: 0x40, data: colours(256, 9) },
    { name: 'FAR', type: 0x44, data: [], offset: 0x7fff0000, size: 64 },
    { name: 'TAIL', type: 0x44, data: miptex(8, 8, indices(64)), size: 5000 },
    { name: 'LOST', type: 0x44, data: [] },
];
const damagedWhole = wadBytes('WAD?', damagedLumps);
const damaged = damagedWhole.subarray(0, damagedWhole.length - 40);

const shared = withBrowser();

async function open({ width = 1000, height = 4000, scheme = 'light', bypassCSP = false } = {}) {
    const context = await shared.browser.newContext({ viewport: { width, height }, colorScheme: scheme, bypassCSP });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    await page.goto(`${shared.served.origin}/index.html`);
    return { context, page, errors };
}

// Runs body(page, errors) on a page of its own, closed after it.
async function onPage(options, body) {
    const { context, page, errors } = await open(options);
    try {
        await body(page, errors);
    } finally {
        await context.close();
    }
}

// Gives the page the archive and waits for the table to stand, its
// duplicates compared and every picture near the view drawn or refused.
async function run(page, name, bytes) {
    await page.setInputFiles('input#source', { name, mimeType: 'application/octet-stream', buffer: bytes });
    await page.waitForSelector('#summary[data-differing]');
    await settled(page);
}

const settled = (page) => until(page, () => !document.querySelector('#entries tr[data-picture="pending"]'));

// Each row's picture state, and the pixels of its pictures.
function shownPictures(page) {
    return page.$$eval('#entries tbody tr', (rows) =>
        rows.map((row) => {
            const pixels = (canvas) =>
                canvas && {
                    width: canvas.width,
                    height: canvas.height,
                    rgba: Array.from(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data),
                };
            return {
                state: row.dataset.picture,
                picture: pixels(row.querySelector('canvas.picture')),
                kept: pixels(row.querySelector('canvas.kept')),
            };
        }),
    );
}

// What the program reads of the archive's entries, on a page's own
// thread, as the page draws it.
async function readerPictures(page, bytes, palette) {
    const entries = entriesOf(bytes);
    // The archive's own palette lump where it has one, else Quake's.
    const own = entries.find((e) => /^palette$/i.test(e.name) && e.type === 0x40 && e.size === 768);
    const options = {
        wad3: isWad3(bytes.subarray(0, 4).toString('latin1')),
        palette: palette ?? (own ? new Uint8Array(bytes.subarray(own.offset, own.offset + 768)) : quake),
    };
    return programPictures(page, bytes, entries, options);
}

function assertSamePictures(shown, expected) {
    assert.equal(shown.length, expected.length);
    shown.forEach((row, i) => {
        assert.equal(row.state, expected[i] ? 'drawn' : 'none', `row ${i + 1}`);
        assert.deepEqual(row.picture, expected[i], `row ${i + 1}`);
    });
}

describe("pictures equal the reader's", () => {
    for (const [name, bytes] of [
        ['damaged.wad', example],
        ['half-life.wad', wad3],
        ['broken.wad', damaged],
    ]) {
        test(name, async () => {
            await onPage({}, async (page, errors) => {
                await run(page, name, bytes);
                assertSamePictures(await shownPictures(page), await readerPictures(page, bytes));
                assert.deepEqual(errors, []);
            });
        });
    }
});

test('duplicates name the copy kept, whether its bytes are the same, and show it beside them', async () => {
    await onPage({}, async (page) => {
        await run(page, 'damaged.wad', example);
        const rows = await page.$$eval('#entries tbody tr', (trs) =>
            trs.map((tr) => ({
                kept: tr.dataset.kept,
                same: tr.dataset.same,
                result: tr.querySelector('td:last-child').textContent,
                differs: tr.classList.contains('differs'),
                name: tr.querySelector('td.name').textContent,
            })),
        );
        assert.deepEqual(
            rows.map((r) => [r.kept, r.same]),
            [
                [undefined, undefined],
                [undefined, undefined],
                [undefined, undefined],
                ['1', 'no'],
                [undefined, undefined],
                [undefined, undefined],
                ['2', 'yes'],
                [undefined, undefined],
                [undefined, undefined],
            ],
        );
        assert.equal(rows[3].result, 'duplicate of #1, a different lump: dropped');
        assert.equal(rows[6].result, 'duplicate of #2, same bytes');
        assert.deepEqual(
            rows.map((r) => r.differs),
            rows.map((_, i) => i === 3),
        );
        assert.equal(rows[2].name, '(no name)');
        const pictures = await shownPictures(page);
        const reader = await readerPictures(page, example);
        assert.deepEqual(pictures[3].kept, reader[0]);
        assert.deepEqual(pictures[6].kept, reader[1]);
    });
});

// Scrolls, as a script would, until the row of entry n (from 1) is in
// the document and in view: the table renders only the rows near the view,
// and a table too tall to lay out maps its scroll position onto the rows in
// proportion.
async function reach(page, n) {
    for (const started = Date.now(); Date.now() - started < 20000;) {
        const found = await page.evaluate((n) => {
            const rows = [...document.querySelectorAll('#entries tbody tr')];
            const row = rows.find((tr) => tr.ariaRowIndex === String(n + 1));
            // Not scrollIntoView, which Chromium stops short at 2^24 pixels;
            // in steps, since mapped rows move faster than the view.
            if (row) {
                const box = row.getBoundingClientRect();
                if (box.top >= 0 && box.bottom <= innerHeight) return true;
                const off = box.top - innerHeight / 2;
                scrollBy(0, Math.sign(off) * Math.min(Math.abs(off), innerHeight / 4));
                return false;
            }
            const body = document.querySelector('#entries tbody').getBoundingClientRect();
            const count = Number(document.getElementById('entries').ariaRowCount) - 1;
            scrollTo(0, body.top + scrollY + ((n - 1) / Math.max(1, count - 1)) * (body.height - innerHeight));
            return false;
        }, n);
        if (found) return page.locator(`#entries tbody tr[aria-rowindex="${n + 1}"]`);
        await new Promise((resolve) => setTimeout(resolve, 20));
    }
    throw new Error(`row ${n} never came into the document`);
}

const fateOf = { '.': 'copied', '#': 'duplicate', $: 'invalid' };
const progressOf = (stdout) => stdout.slice(stdout.indexOf('Processing:\n') + 12).split('\n')[0];

describe('many entries', () => {
    // 16,384 small textures: every tenth repeats the name of the third
    // before it with other pixels, every twentieth has no name.
    const many = wadBytes(
        'WAD2',
        Array.from({ length: 16384 }, (_, i) => ({
            name: i % 20 === 13 ? '' : `tex${i % 10 === 9 ? i - 3 : i}`,
            type: 0x44,
            data: miptex(
                8,
                8,
                indices(64).map((x) => (x + (i % 10 === 9 ? 1 : 0)) % 256),
            ),
        })),
    );

    test('16,384 entries: a row scrolled into view is complete', async () => {
        const native = nativeRun('many.wad', many);
        const fates = [...progressOf(native.stdout)].map((mark) => fateOf[mark]);
        await onPage({ height: 800 }, async (page, errors) => {
            const expected = await readerPictures(page, many);
            await page.setInputFiles('input#source', {
                name: 'many.wad',
                mimeType: 'application/octet-stream',
                buffer: many,
            });
            await page.waitForSelector('#summary[data-differing]');
            assert.equal(await page.getAttribute('table#entries', 'aria-rowcount'), '16385');
            assert.ok((await page.locator('#entries tbody tr').count()) < 1000);
            for (const n of [8200, 8203, 16380, 16384, 1]) {
                const row = await reach(page, n);
                await until(
                    page,
                    (n) =>
                        document.querySelector(`#entries tr[aria-rowindex="${n + 1}"]`)?.dataset.picture !== 'pending',
                    n,
                );
                const shown = await row.evaluate((tr) => ({
                    number: tr.cells[0].textContent,
                    fate: tr.dataset.fate,
                    kept: tr.dataset.kept,
                    same: tr.dataset.same,
                    picture: tr.dataset.picture,
                    pixels: Array.from(
                        tr.querySelector('canvas.picture').getContext('2d').getImageData(0, 0, 8, 8).data,
                    ),
                }));
                const duplicate = fates[n - 1] === 'duplicate';
                assert.deepEqual(
                    shown,
                    {
                        number: String(n),
                        fate: fates[n - 1],
                        kept: duplicate ? String(n - 3) : undefined,
                        same: duplicate ? 'no' : undefined,
                        picture: 'drawn',
                        pixels: expected[n - 1].rgba,
                    },
                    `row ${n}`,
                );
            }
            assert.deepEqual(errors, []);
        });
    });

    test("the room for the rows not rendered belongs to no row, and takes no row's tint", async () => {
        await onPage({ height: 800 }, async (page) => {
            await page.setInputFiles('input#source', {
                name: 'many.wad',
                mimeType: 'application/octet-stream',
                buffer: many,
            });
            await page.waitForSelector('#summary[data-differing]');
            await reach(page, 8200);
            const padding = await page.$$eval('#entries tbody td', (tds) =>
                Math.max(
                    ...tds.map((td) => {
                        const style = getComputedStyle(td);
                        return Math.max(parseFloat(style.paddingTop), parseFloat(style.paddingBottom));
                    }),
                ),
            );
            assert.ok(padding < 10, `a cell's padding is ${padding} px`);
            const room = await page.$eval('#entries tbody', (tbody) => [
                tbody.rows[0].getBoundingClientRect().top - tbody.getBoundingClientRect().top,
                getComputedStyle(tbody, '::before').backgroundColor,
            ]);
            assert.ok(room[0] > 100000, `the room before the rows is ${room[0]} px`);
            assert.equal(room[1], 'rgba(0, 0, 0, 0)');
        });
    });

    test('a million entries past the end of a 12-byte file: the download and the last row', async () => {
        const header = pastTheEnd(1000000);
        const native = nativeRun('million.wad', header);
        assert.equal(native.status, 0);
        const context = await shared.browser.newContext({ acceptDownloads: true });
        try {
            const page = await context.newPage();
            await page.goto(`${shared.served.origin}/index.html`);
            await page.setInputFiles('input#source', {
                name: 'million.wad',
                mimeType: 'application/octet-stream',
                buffer: header,
            });
            await page.waitForSelector('#summary[data-differing]', { timeout: 60000 });
            assert.equal(await page.getAttribute('pre#console', 'data-status'), '0');
            assert.equal(await page.textContent('pre#console'), native.stdout);
            const [download] = await Promise.all([page.waitForEvent('download'), page.click('a#download')]);
            assert.deepEqual(fs.readFileSync(await download.path()), native.output);
            const last = await reach(page, 1000000);
            assert.equal(await last.getAttribute('data-fate'), 'invalid');
            assert.equal(await last.locator('td.name').textContent(), '(no name)');
        } finally {
            await context.close();
        }
    });
});

describe('rows past what a browser lays out', () => {
    // 12 bytes claiming 2,000,000 entries: every one reads as invalid.
    const header = pastTheEnd(2000000);
    // The rows in view, by number, and whether they follow each other.
    const inView = (page) =>
        page.$$eval('#entries tbody tr', (trs) => {
            const seen = trs
                .filter((tr) => {
                    const box = tr.getBoundingClientRect();
                    return box.bottom > 0 && box.top < innerHeight;
                })
                .map((tr) => Number(tr.cells[0].textContent));
            return {
                first: seen[0],
                last: seen.at(-1),
                contiguous: seen.every((n, i) => i === 0 || n === seen[i - 1] + 1),
            };
        });
    const settle = () => new Promise((resolve) => setTimeout(resolve, 300));

    test('2,000,000 entries: the first and the last row by the keyboard, by scrolling and through the filter', async () => {
        await onPage({ height: 800 }, async (page, errors) => {
            await page.setInputFiles('input#source', {
                name: 'two million.wad',
                mimeType: 'application/octet-stream',
                buffer: header,
            });
            await page.waitForSelector('#summary[data-differing]', { timeout: 60000 });
            await page.focus('.scroll');
            await page.keyboard.press('End');
            await settle();
            const end = await inView(page);
            assert.equal(end.last, 2000000);
            assert.ok(end.contiguous);
            await page.keyboard.press('Home');
            await settle();
            assert.equal(await page.evaluate(() => scrollY), 0);
            // From the table's top, which lies below the view's first page.
            await page.evaluate(() =>
                scrollTo(0, document.getElementById('entries').getBoundingClientRect().top + scrollY),
            );
            await settle();
            let before = (await inView(page)).first;
            assert.equal(before, 1);
            for (let step = 0; step < 3; ++step) {
                await page.keyboard.press('PageDown');
                await settle();
                const now = await inView(page);
                assert.ok(now.first > before && now.contiguous, `Page Down ${step + 1}: ${JSON.stringify(now)}`);
                before = now.first;
            }
            const middle = await reach(page, 1000000);
            assert.equal(await middle.locator('td.number').first().textContent(), '1000000');
            await page.selectOption('select#show', 'dropped');
            await page.evaluate(() => scrollTo(0, document.documentElement.scrollHeight));
            await settle();
            assert.equal((await inView(page)).last, 2000000);
            assert.deepEqual(errors, []);
        });
    });
});

describe('the summary', () => {
    const summaryOf = (page) => page.$eval('#summary', (s) => ({ ...s.dataset, text: s.textContent }));
    test('of the example', async () => {
        await onPage({}, async (page) => {
            await run(page, 'damaged.wad', example);
            const summary = await summaryOf(page);
            assert.deepEqual(
                { ...summary, text: undefined },
                {
                    copied: '5',
                    duplicates: '2',
                    differing: '1',
                    invalid: '2',
                    caseTwins: '0',
                    pastEnd: '0',
                    unlikeCompilers: '2',
                    text: undefined,
                },
            );
            assert.match(summary.text, /Source archive: 4,004 bytes\. Rebuilt archive: 2,412 bytes\./);
            assert.match(summary.text, /took the last copy of a repeated name; the rebuilt archive keeps the first/);
        });
    });
    test('of a damaged archive: the hunks past the end, the directory cut short, the magic', async () => {
        await onPage({}, async (page) => {
            await run(page, 'broken.wad', damaged);
            const summary = await summaryOf(page);
            assert.equal(summary.pastEnd, '2');
            assert.equal(summary.copied, '7');
            assert.match(summary.text, /The directory is cut short by the end of the file: entries from #7 on/);
            assert.match(summary.text, /The magic is "WAD\?", neither WAD2 nor WAD3/);
            const results = await page.$$eval('#entries td.result', (tds) => tds.map((td) => td.textContent));
            assert.match(results[5], /; 64 bytes past the end of the file, written as zeros$/);
        });
    });
});

test('the filter and the choice of rows', async () => {
    await onPage({}, async (page) => {
        await run(page, 'damaged.wad', example);
        const visible = () =>
            page.$$eval('#entries tbody tr', (trs) =>
                trs.filter((tr) => !tr.hidden).map((tr) => tr.cells[0].textContent),
            );
        await page.fill('input#filter', 'sky');
        assert.deepEqual(await visible(), ['2', '7']);
        await page.fill('input#filter', '');
        await page.selectOption('select#show', 'dropped');
        assert.deepEqual(await visible(), ['3', '4', '7', '8']);
        await page.selectOption('select#show', 'differing');
        assert.deepEqual(await visible(), ['4']);
        await page.fill('input#filter', 'WALL');
        assert.deepEqual(await visible(), ['4']);
        await page.selectOption('select#show', 'all');
        assert.deepEqual(await visible(), ['1', '4']);
    });
});

test('a chosen palette redraws the pictures; a file of another size is refused', async () => {
    await onPage({}, async (page) => {
        await run(page, 'damaged.wad', example);
        const before = await shownPictures(page);
        await page.setInputFiles('input#palette', {
            name: 'short.lmp',
            mimeType: 'application/octet-stream',
            buffer: Buffer.alloc(700),
        });
        await until(page, () => document.getElementById('palette-status').textContent !== '');
        assert.match(
            await page.textContent('#palette-status'),
            /short\.lmp holds 700 bytes; a palette holds exactly 768/,
        );
        await settled(page);
        assert.deepEqual(await shownPictures(page), before);
        const hexen = Buffer.from(colours(256, 17));
        await page.setInputFiles('input#palette', {
            name: 'hexen.lmp',
            mimeType: 'application/octet-stream',
            buffer: hexen,
        });
        await until(page, () => /hexen\.lmp/.test(document.getElementById('palette-status').textContent));
        await settled(page);
        assertSamePictures(await shownPictures(page), await readerPictures(page, example, new Uint8Array(hexen)));
    });
});

// The program says at which entry it stopped, the last one included; the
// summary of a failed run speaks of no rebuilt archive.
test('a run that fails names the entry it stopped at, and those it did not reach', async () => {
    const huge = { name: 'HUGE', type: 0x44, data: [], size: 0xfffffff0 };
    const stoppedHere = ['stopped', 'the run stopped here: see the message above'];
    const cases = [
        {
            lumps: [{ name: 'FIRST', type: 0x44, data: [1, 2, 3] }, huge, { name: 'LAST', type: 0x44, data: [4] }],
            rows: [['copied', 'copied before the run stopped'], stoppedHere, ['not reached', 'not reached']],
        },
        { lumps: [huge], rows: [stoppedHere] },
        {
            lumps: [{ name: 'FAR', type: 0x44, data: [], offset: 0x7fff0000, size: 64 }, huge],
            rows: [
                ['copied', 'copied before the run stopped; 64 bytes past the end of the file, written as zeros'],
                stoppedHere,
            ],
        },
    ];
    await onPage({}, async (page) => {
        for (const { lumps, rows } of cases) {
            await page.setInputFiles('input#source', {
                name: 'huge.wad',
                mimeType: 'application/octet-stream',
                buffer: wadBytes('WAD2', lumps),
            });
            await page.waitForSelector('#summary[data-differing]');
            assert.deepEqual(
                await page.$$eval('#entries tbody tr', (trs) =>
                    trs.map((tr) => [tr.dataset.fate, tr.querySelector('.result').textContent]),
                ),
                rows,
                lumps.map((l) => l.name).join(' '),
            );
            assert.equal(await page.getAttribute('pre#console', 'data-status'), '1');
            assert.doesNotMatch(await page.textContent('#summary'), /rebuilt/i);
        }
    });
});

test('a view chosen before a run applies to its table', async () => {
    await onPage({}, async (page) => {
        await page.selectOption('select#show', 'differing');
        await run(page, 'damaged.wad', example);
        assert.deepEqual(await page.$$eval('#entries tbody tr', (trs) => trs.map((tr) => tr.cells[0].textContent)), [
            '4',
        ]);
    });
});

test('the filter folds ASCII letters only, and says that it searches every name', async () => {
    const names = wadBytes('WAD2', [
        { name: 'CAF\u00c9', type: 0x44, data: [1] },
        { name: 'caf\u00e9', type: 0x44, data: [2] },
    ]);
    await onPage({}, async (page) => {
        await run(page, 'names.wad', names);
        const visible = () => page.$$eval('#entries tbody tr', (trs) => trs.map((tr) => tr.cells[0].textContent));
        for (const [text, rows] of [
            ['CAF\u00e9', ['2']],
            ['caf\u00c9', ['1']],
            ['\u00e9', ['2']],
            ['caf', ['1', '2']],
        ]) {
            await page.fill('input#filter', text);
            assert.deepEqual(await visible(), rows, text);
        }
        const hint = await page.$eval(
            'input#filter',
            (input) => document.getElementById(input.getAttribute('aria-describedby'))?.textContent,
        );
        assert.match(hint ?? '', /searches every name/);
    });
});

// Contrast themes drop backgrounds and shadows: each state keeps a border.
test('kept, dropped and differing rows stay apart in forced colours', async () => {
    await onPage({}, async (page) => {
        await page.emulateMedia({ forcedColors: 'active' });
        await run(page, 'damaged.wad', example);
        const marks = await page.$$eval('#entries tbody tr', (trs) =>
            trs.map((tr) => {
                const style = getComputedStyle(tr.cells[0]);
                return `${tr.dataset.fate}${tr.classList.contains('differs') ? ' differs' : ''}: ${style.borderLeftStyle} ${parseFloat(style.borderLeftWidth) >= 3}`;
            }),
        );
        assert.deepEqual(marks, [
            'copied: none false',
            'copied: none false',
            'invalid: dashed true',
            'duplicate differs: solid true',
            'copied: none false',
            'copied: none false',
            'duplicate: dashed true',
            'invalid: dashed true',
            'copied: none false',
        ]);
    });
});

test('a palette that cannot be read is told, and changes nothing', async () => {
    await onPage({}, async (page, errors) => {
        await run(page, 'damaged.wad', example);
        const before = await shownPictures(page);
        // As when the file was removed after it was chosen.
        await page.evaluate(() => {
            const read = File.prototype.arrayBuffer;
            File.prototype.arrayBuffer = function arrayBuffer() {
                return this.name === 'gone.lmp'
                    ? Promise.reject(new DOMException('gone', 'NotReadableError'))
                    : read.call(this);
            };
        });
        await page.setInputFiles('input#palette', {
            name: 'gone.lmp',
            mimeType: 'application/octet-stream',
            buffer: Buffer.alloc(768),
        });
        await until(page, () => document.getElementById('palette-status').textContent !== '');
        assert.match(await page.textContent('#palette-status'), /^gone\.lmp could not be read/);
        await settled(page);
        assert.deepEqual(await shownPictures(page), before);
        assert.equal(await page.isVisible('a#download'), true);
        assert.deepEqual(errors, []);
    });
});

test('at 390 pixels wide nothing is clipped, and each header stands over its cells', async () => {
    await onPage({ width: 390 }, async (page) => {
        await run(page, 'damaged.wad', example);
        const layout = await page.evaluate(() => {
            const box = document.querySelector('.scroll');
            const table = document.getElementById('entries');
            const clipped = [...table.querySelectorAll('th, td')].filter(
                (cell) => cell.scrollWidth > cell.clientWidth + 1,
            ).length;
            const heads = [...table.tHead.rows[0].cells].map((th) => [
                th.getBoundingClientRect().left,
                th.getBoundingClientRect().right,
            ]);
            const misaligned = [...table.tBodies[0].rows].flatMap((tr) =>
                [...tr.cells].filter(
                    (td, i) =>
                        Math.abs(td.getBoundingClientRect().left - heads[i][0]) > 1 ||
                        Math.abs(td.getBoundingClientRect().right - heads[i][1]) > 1,
                ),
            ).length;
            const pageWide = document.documentElement.scrollWidth > document.documentElement.clientWidth;
            return {
                clipped,
                misaligned,
                pageWide,
                scrolls: box.scrollWidth >= table.offsetWidth && box.clientWidth <= 390,
            };
        });
        assert.deepEqual(layout, { clipped: 0, misaligned: 0, pageWide: false, scrolls: true });
    });
});

test('the choosers, the filter and the larger view work from the keyboard', async () => {
    await onPage({}, async (page) => {
        await run(page, 'damaged.wad', example);
        const focusable = [];
        for (let i = 0; i < 17; ++i) {
            await page.keyboard.press('Tab');
            focusable.push(await page.evaluate(() => document.activeElement.id || document.activeElement.className));
        }
        for (const id of ['source', 'palette', 'keep', 'filter', 'show', 'keep-copy', 'picture-button'])
            assert.ok(focusable.includes(id), id);
        // FLOOR, whose name is not repeated: its picture alone.
        await page.focus('#entries tbody tr:nth-child(6) .picture-button');
        await page.keyboard.press('Enter');
        assert.equal(await page.getAttribute('dialog#larger', 'open'), '');
        assert.match(await page.textContent('dialog#larger .caption'), /^FLOOR, 16 × 16 pixels$/);
        await page.keyboard.press('Escape');
        assert.equal(await page.getAttribute('dialog#larger', 'open'), null);
        const labels = await page.$$eval('canvas.picture', (cs) =>
            cs.map((c) => [c.getAttribute('role'), c.getAttribute('aria-label')]),
        );
        assert.deepEqual(labels[0], ['img', 'WALL1_1, 16 × 16 pixels']);
    });
});

describe('axe-core finds no violation of WCAG 2.1 A and AA', () => {
    const check = async (page, when) => assert.deepEqual(await axeViolations(page), [], when);
    for (const scheme of ['light', 'dark']) {
        test(scheme, async () => {
            // The check is injected as a script of its own, which the page's
            // policy would refuse.
            await onPage({ scheme, bypassCSP: true }, async (page) => {
                await check(page, 'before a run');
                await run(page, 'damaged.wad', example);
                await page.evaluate(() => {
                    document.getElementById('show').value = 'all';
                });
                await check(page, 'after a run');
            });
        });
    }
});
