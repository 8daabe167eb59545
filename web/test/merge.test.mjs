// One archive from several, in Chromium: a map with its archives, given at
// once and one after another, against tarvelin-map's own run; a copy taken
// by hand, with the keyboard alone; a plain merge of a batch by each rule
// and order; and axe-core's rules with the merge shown.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';
import { axeViolations, nativeMap, onNewPage, until, withBrowser } from './browser.mjs';
import { editedTexture as texture, entriesOf, wadBytes } from './lumps.mjs';

const shared = withBrowser();

const given = (name, buffer) => ({ name, mimeType: 'application/octet-stream', buffer });
// Two archives that disagree on WALL1 (named in other letter case in the
// later one) and agree on SKY1; a map whose key names them as a Windows
// editor writes them, and uses a texture neither holds.
const base = given('base.wad', wadBytes('WAD2', [texture('WALL1', 0), texture('SKY1', 1), texture('OLD', 2)]));
const later = given('later.wad', wadBytes('WAD2', [texture('wall1', 5), texture('FLOOR', 6), texture('SKY1', 1)]));
const face = (name) => `( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) ${name} 0 0 0 1 1`;
const mapText = (key) =>
    `{\n"classname" "worldspawn"\n"wad" "${key}"\n{\n${['WALL1', 'SKY1', 'FLOOR', 'GONE'].map(face).join('\n')}\n}\n}\n`;
const map = given('e1m1.map', Buffer.from(mapText('C:/Quake/id1/wads/BASE.WAD;C:/Quake/id1/wads/Later.wad;gone.wad')));

const onPage = (body, options) => onNewPage(shared, options, body);

// The merge shown has ended, and the pictures of its rows are drawn.
async function merged(page) {
    await until(page, () => !/Merging/.test(document.getElementById('merge-status').textContent));
    await until(page, () => [...document.querySelectorAll('#merged tbody tr')].every((tr) => tr.dataset.picture));
}

const rowsOf = (page) =>
    page.$$eval('#merged tbody tr', (trs) =>
        trs.map((tr) => [...tr.querySelectorAll('td')].slice(2, 5).map((td) => td.textContent.trim())),
    );

async function downloadOf(page) {
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('a#download')]);
    return { name: download.suggestedFilename(), bytes: fs.readFileSync(await download.path()) };
}

// The hunk the archive holds under name.
function hunkOf(wad, name) {
    const entry = entriesOf(wad).find((e) => e.name.toLowerCase() === name.toLowerCase());
    return entry && wad.subarray(entry.offset, entry.offset + entry.size);
}

test("a map with its archives, given at once or one after another, is tarvelin-map's archive", async () => {
    const native = nativeMap(map, [base, later]);
    // The archives as given, in their order; the key decides the order read.
    const ways = [
        { steps: [[map, base, later]], listed: ['base.wad', 'later.wad'] },
        { steps: [[later, map], [base]], listed: ['later.wad', 'base.wad'] },
    ];
    for (const { steps, listed } of ways)
        await onPage(async (page) => {
            for (const files of steps) {
                await page.setInputFiles('input#source', files);
                await merged(page);
            }
            assert.equal(await page.textContent('#console'), native.stdout);
            assert.equal(await page.getAttribute('#console', 'data-status'), '1');
            assert.equal(await page.isVisible('#entries'), false);
            assert.equal(await page.isVisible('#keep'), false);
            const sources = await page.$$eval('#merge-sources li', (lis) => lis.map((li) => li.textContent));
            assert.deepEqual(sources, [...listed, 'gone.wad: not given; drop or choose it with the map']);
            // Those no archive holds first; the later archive's copy, the
            // earlier one's that differs offered beside it.
            assert.deepEqual(await rowsOf(page), [
                ['GONE', 'No archive holds it', ''],
                ['WALL1', 'later.wad', 'Take it from later.wadTake it from base.wad'],
                ['SKY1', 'later.wad', 'The same bytes in base.wad'],
                ['FLOOR', 'later.wad', 'In no other archive'],
            ]);
            const { name, bytes } = await downloadOf(page);
            assert.equal(name, 'e1m1-textures.wad');
            assert.deepEqual(bytes, native.output);
        });
});

test('a copy taken by hand, with the keyboard alone, is the one the download holds', async () => {
    await onPage(async (page) => {
        await page.setInputFiles('input#source', [map, base, later]);
        await merged(page);
        // From the download's link, on through the page to WALL1's other copy.
        await page.focus('a#download');
        for (let k = 0; k < 40; ++k) {
            await page.keyboard.press('Tab');
            if (await page.evaluate(() => document.activeElement?.classList.contains('take-copy'))) break;
        }
        assert.equal(await page.evaluate(() => document.activeElement.closest('tr').dataset.texture), 'WALL1');
        await page.keyboard.press('ArrowRight');
        await until(page, () => document.querySelector('#merged tr[data-ticked="yes"]'));
        await merged(page);
        assert.deepEqual((await rowsOf(page))[1], ['WALL1', 'base.wad', 'Take it from base.wadTake it from later.wad']);
        // The focus stays on the texture's copies, on the one taken.
        assert.equal(await page.evaluate(() => document.activeElement.closest('tr')?.dataset.texture), 'WALL1');
        assert.match(await page.textContent('#console'), /WALL1: "base.wad", as chosen \(also in "later.wad"\)/);
        const { bytes } = await downloadOf(page);
        assert.deepEqual(hunkOf(bytes, 'WALL1'), hunkOf(base.buffer, 'WALL1'));
        assert.deepEqual(hunkOf(bytes, 'FLOOR'), hunkOf(later.buffer, 'FLOOR'));
    });
});

test('a plain merge of a batch takes every name once, by the rule and the order of its archives', async () => {
    await onPage(async (page) => {
        await page.setInputFiles('input#source', [base, later]);
        await until(page, () =>
            [...document.querySelectorAll('#archives li')].every((li) => li.dataset.status === 'done'),
        );
        await page.click('#merge-all');
        await merged(page);
        // The batch's own lines make way for the merge.
        for (const selector of ['#entries', '#keep-scope', '#summary', '#save-pictures'])
            assert.equal(await page.isVisible(selector), false, selector);
        const names = async () => entriesOf((await downloadOf(page)).bytes).map((e) => e.name);
        // The tool's rule: each exact name's first copy, the archives in order.
        const first = await downloadOf(page);
        assert.equal(first.name, 'base-merged.wad');
        assert.deepEqual(await names(), ['WALL1', 'SKY1', 'OLD', 'wall1', 'FLOOR']);
        assert.deepEqual(hunkOf(first.bytes, 'SKY1'), hunkOf(base.buffer, 'SKY1'));
        assert.equal(
            await page.textContent('#console'),
            [
                'TARVELIN-MAP v1.0',
                'Writes one archive of every name the archives given hold, each once.',
                '',
                'Merging 2 archives, every name once: its first copy, as tarvelin keeps it',
                '  1. "base.wad"',
                '  2. "later.wad"',
                'In more than one archive, taken from the first:',
                '  SKY1: "base.wad" (also in "later.wad")',
                '',
                'Finished: 5 textures from 2 archives in "base-merged.wad"',
                '',
            ].join('\n'),
        );
        // The compilers': the last archive's copy, letter case ignored.
        await page.selectOption('#keep', 'compilers');
        await merged(page);
        assert.deepEqual(await names(), ['OLD', 'wall1', 'FLOOR', 'SKY1']);
        // The order decides: later first, base's copies win.
        await page.click('#merge-sources li:nth-child(2) button[aria-label="Move later.wad up"]');
        await merged(page);
        assert.deepEqual(await page.$$eval('#merge-sources li', (lis) => lis.map((li) => li.firstChild.textContent)), [
            'later.wad',
            'base.wad',
        ]);
        const swapped = await downloadOf(page);
        assert.equal(swapped.name, 'later-merged.wad');
        assert.deepEqual(hunkOf(swapped.bytes, 'WALL1'), hunkOf(base.buffer, 'WALL1'));
        // Picking an archive of the batch shows it again, the merge gone.
        await page.click('#archives li:nth-child(1) button');
        assert.equal(await page.isVisible('#merge'), false);
        assert.equal(await page.isVisible('#entries'), true);
        await page.waitForSelector('#summary:not([hidden])');
    });
});

for (const scheme of ['light', 'dark'])
    test(`axe-core finds no violation with a map's archive shown (${scheme})`, async () => {
        await onPage(
            async (page) => {
                await page.setInputFiles('input#source', [map, base, later]);
                await merged(page);
                assert.deepEqual(await axeViolations(page), []);
            },
            { scheme, bypassCSP: true },
        );
    });
