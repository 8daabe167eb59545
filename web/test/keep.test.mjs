// Which copy of a repeated name stays, on the page in Chromium: the tool's
// rule gives the native tool's bytes, the compilers' rule the last copy of
// each case-blind name, a tick by hand that copy; the side-by-side view;
// a change during a run; the keyboard; and axe-core in both schemes.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';
import { lowerAscii } from '../data/names.js';
import { axeViolations, nativeRun, onNewPage, until, withBrowser } from './browser.mjs';
import { editedTexture as texture, entriesOf, wadBytes } from './lumps.mjs';

// A texture archive as texture tools leave it: edited textures appended
// under their old names, one of them in another letter case, and an entry
// with no name. Each copy's pixels are its own.
const lumps = [
    texture('WALL1', 0),
    texture('{trigger', 1),
    texture('SKY1', 2),
    { name: '', type: 0x44, data: [1, 2, 3] },
    texture('FLOOR', 3),
    texture('WALL1', 4),
    texture('{TRIGGER', 5),
    texture('SKY1', 6),
    texture('sky1', 7),
];
const archive = wadBytes('WAD2', lumps);
const native = nativeRun('textures.wad', archive);

const shared = withBrowser();

// A table tall enough for every row of the archive.
const onPage = (options, body) => onNewPage(shared, { ...options, height: 3000 }, body);

// Waits for the run that rule made: its download, its comparison, its
// pictures.
async function rebuiltBy(page, rule) {
    await until(
        page,
        (rule) => {
            const download = document.getElementById('download');
            return (
                !download.hidden &&
                download.dataset.keep === rule &&
                'differing' in document.getElementById('summary').dataset
            );
        },
        rule,
    );
    await until(page, () => !document.querySelector('#entries tr[data-picture="pending"]'));
}

async function downloaded(page) {
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('a#download')]);
    assert.equal(download.suggestedFilename(), 'textures-rebuilt.wad');
    return fs.readFileSync(await download.path());
}

// Each checkbox of the table, by its label: ticked or not.
const ticks = (page) =>
    page.$$eval('#entries input.keep-copy', (boxes) =>
        Object.fromEntries(boxes.map((box) => [box.getAttribute('aria-label'), box.checked])),
    );

// The hunk of each entry of an archive, by name.
function hunksOf(file) {
    return entriesOf(file).map((entry) => ({
        name: entry.name,
        bytes: file.subarray(entry.offset, entry.offset + entry.size),
    }));
}

// For every case-blind name, the rebuilt archive holds exactly one entry:
// the source's last copy, its name and bytes.
function assertLastCopies(rebuilt) {
    const last = new Map();
    for (const hunk of hunksOf(archive)) if (hunk.name) last.set(lowerAscii(hunk.name), hunk);
    const kept = hunksOf(rebuilt);
    assert.equal(kept.length, last.size);
    for (const hunk of kept) assert.deepEqual(hunk, last.get(lowerAscii(hunk.name)));
}

const chooseArchive = (page) =>
    page.setInputFiles('input#source', { name: 'textures.wad', mimeType: 'application/octet-stream', buffer: archive });

const unlikeCompilers = (page) => page.getAttribute('#summary', 'data-unlike-compilers');

test('first gives the native archive, compilers the last copies, a tick that copy, and first again', async () => {
    await onPage({}, async (page) => {
        await chooseArchive(page);
        await rebuiltBy(page, 'first');
        assert.deepEqual(await downloaded(page), native.output);
        assert.equal(await unlikeCompilers(page), '1');
        assert.deepEqual(await ticks(page), {
            'Keep #1 WALL1': true,
            'Keep #2 {trigger': true,
            'Keep #3 SKY1': true,
            'Keep #6 WALL1': false,
            'Keep #7 {TRIGGER': true,
            'Keep #8 SKY1': false,
            'Keep #9 sky1': true,
        });
        assert.deepEqual(await page.$$eval('#entries .keep-text', (spans) => spans.map((s) => s.textContent)), [
            '#1 stays; compilers read #6 of the original',
            '#2 and #7 stay; compilers read #7 of the original',
            '#3 and #9 stay; compilers read #9 of the original',
            '#1 stays; compilers read #6 of the original',
            '#2 and #7 stay; compilers read #7 of the original',
            '#3 and #9 stay; compilers read #9 of the original',
            '#3 and #9 stay; compilers read #9 of the original',
        ]);

        await page.selectOption('select#keep', 'compilers');
        await rebuiltBy(page, 'compilers');
        assertLastCopies(await downloaded(page));
        assert.equal(await unlikeCompilers(page), '0');
        assert.match(await page.textContent('#console'), /Processing:\n###\$\.\.\.#\.\n/);
        assert.equal(
            await page.textContent('#entries tbody tr:nth-child(1) .result'),
            'duplicate of #6, a different lump: dropped',
        );

        // The first WALL1 by hand: it alone of its name stays.
        await page.check('#entries input[aria-label="Keep #1 WALL1"]');
        await rebuiltBy(page, 'chosen');
        assert.equal(await page.inputValue('select#keep'), 'chosen');
        assert.equal((await ticks(page))['Keep #6 WALL1'], false);
        const chosen = hunksOf(await downloaded(page));
        assert.deepEqual(
            chosen.map((hunk) => hunk.name),
            ['WALL1', 'FLOOR', '{TRIGGER', 'sky1'],
        );
        assert.deepEqual(chosen[0].bytes, Buffer.from(lumps[0].data));
        assert.equal(await unlikeCompilers(page), '1');

        // The one copy of a name that stays cannot be unticked.
        await page.click('#entries input[aria-label="Keep #1 WALL1"]');
        assert.equal((await ticks(page))['Keep #1 WALL1'], true);
        assert.match(await page.textContent('#keep-status'), /^#1 WALL1 is the only copy of its name that stays/);

        // A filter keeps the choice.
        await page.fill('#filter', 'wall');
        assert.deepEqual(await ticks(page), { 'Keep #1 WALL1': true, 'Keep #6 WALL1': false });
        await page.fill('#filter', '');

        await page.selectOption('select#keep', 'first');
        await rebuiltBy(page, 'first');
        assert.deepEqual(await downloaded(page), native.output);
        assert.equal((await ticks(page))['Keep #6 WALL1'], false);
    });
});

test('a repeated name shows every copy side by side, and a copy is chosen there', async () => {
    await onPage({}, async (page) => {
        await chooseArchive(page);
        await rebuiltBy(page, 'first');
        await page.click('#entries tbody tr:nth-child(8) .picture-button >> nth=0');
        await page.waitForSelector('dialog#larger[open] figure.copy');
        const copies = () =>
            page.$$eval('dialog#larger figure.copy', (figures) =>
                figures.map((f) => [
                    f.dataset.stays,
                    f.querySelector('input').checked,
                    f.querySelector('figcaption').textContent,
                ]),
            );
        assert.equal(await page.textContent('dialog#larger .caption'), 'Every copy of SKY1, side by side');
        assert.deepEqual(await copies(), [
            ['yes', true, '#3 SKY1: 16 × 16 pixels, 380 bytes; stays Keep #3 SKY1'],
            ['no', false, '#8 SKY1: 16 × 16 pixels, 380 bytes; dropped Keep #8 SKY1'],
            ['yes', true, '#9 sky1: 16 × 16 pixels, 380 bytes; stays Keep #9 sky1'],
        ]);
        assert.equal(await page.isHidden('dialog#larger > canvas'), true);
        await page.check('dialog#larger figure.copy:nth-child(2) input');
        assert.deepEqual(
            (await copies()).map(([stays]) => stays),
            ['no', 'yes', 'no'],
        );
        await page.click('dialog#larger button');
        await rebuiltBy(page, 'chosen');
        const sky = hunksOf(await downloaded(page)).filter((hunk) => lowerAscii(hunk.name) === 'sky1');
        assert.deepEqual(sky, [{ name: 'SKY1', bytes: Buffer.from(lumps[7].data) }]);
    });
});

// A change of choice during a run ends it: the table and the download are
// the last choice's, and so is the console.
test('a rule chosen during a run replaces the run', async () => {
    await onPage({}, async (page) => {
        await chooseArchive(page);
        await page.selectOption('select#keep', 'compilers');
        await rebuiltBy(page, 'compilers');
        assertLastCopies(await downloaded(page));
        assert.match(await page.textContent('#console'), /Processing:\n###\$\.\.\.#\.\n/);
        assert.deepEqual(await page.$$eval('#entries tbody tr', (trs) => trs.map((tr) => tr.dataset.fate)), [
            'duplicate',
            'duplicate',
            'duplicate',
            'invalid',
            'copied',
            'copied',
            'copied',
            'duplicate',
            'copied',
        ]);
    });
});

test('the rule, the checkboxes and the copies side by side work from the keyboard', async () => {
    await onPage({}, async (page) => {
        await chooseArchive(page);
        await rebuiltBy(page, 'first');
        await page.focus('select#keep');
        await page.keyboard.press('ArrowDown');
        await rebuiltBy(page, 'compilers');

        const focused = () => page.evaluate(() => document.activeElement?.getAttribute('aria-label') ?? '');
        for (let i = 0; i < 40 && (await focused()) !== 'Keep #1 WALL1'; ++i) await page.keyboard.press('Tab');
        assert.equal(await focused(), 'Keep #1 WALL1');
        await page.keyboard.press('Space');
        await rebuiltBy(page, 'chosen');
        // The rows are made again for the new run; the focus stays on the box.
        assert.equal(await focused(), 'Keep #1 WALL1');
        assert.equal((await ticks(page))['Keep #1 WALL1'], true);

        // Back to the row's picture, and its copies side by side: the
        // dialog opens on the first copy's checkbox.
        await page.keyboard.press('Shift+Tab');
        await page.keyboard.press('Enter');
        await page.waitForSelector('dialog#larger[open] figure.copy');
        // On past the first copy's file, once it is offered.
        const inFigure = () => page.evaluate(() => document.activeElement.closest('figure')?.dataset.entry);
        for (let i = 0; i < 3 && (await inFigure()) !== '5'; ++i) await page.keyboard.press('Tab');
        assert.equal(await inFigure(), '5');
        assert.equal(await page.evaluate(() => document.activeElement.type), 'checkbox');
        await page.keyboard.press('Space');
        await page.keyboard.press('Escape');
        assert.equal(await page.getAttribute('dialog#larger', 'open'), null);
        await rebuiltBy(page, 'chosen');
        assert.equal((await ticks(page))['Keep #6 WALL1'], true);
    });
});

for (const scheme of ['light', 'dark'])
    test(`axe-core finds no violation with the checkboxes and the copies shown (${scheme})`, async () => {
        await onPage({ scheme, bypassCSP: true }, async (page) => {
            await chooseArchive(page);
            await rebuiltBy(page, 'first');
            const violations = () => axeViolations(page);
            assert.deepEqual(await violations(), [], 'the table');
            await page.click('#entries tbody tr:nth-child(1) .picture-button >> nth=0');
            await page.waitForSelector('dialog#larger[open] figure.copy');
            assert.deepEqual(await violations(), [], 'the copies');
        });
    });
