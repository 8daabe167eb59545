// Problems found first, in Chromium: what the engines refuse or get wrong
// in each texture, marked on its row (data-problems) with its size, counted
// in the summary (#problems), and the rows that have any shown alone; and
// none on a sound archive.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { axeViolations, onNewPage, until, withBrowser } from './browser.mjs';
import { le32, miptex, wadBytes } from './lumps.mjs';

const shared = withBrowser();

const plain = (n) => new Array(n).fill(5);
const given = (name, buffer) => ({ name, mimeType: 'application/octet-stream', buffer });
// A texture whose level 1 lies over its level 0.
function shuffled() {
    const bytes = miptex(16, 16, plain(256));
    bytes.splice(28, 4, ...le32(40));
    return bytes;
}
const quake = wadBytes('WAD2', [
    { name: 'sound', type: 0x44, data: miptex(16, 16, plain(256)) },
    { name: 'odd', type: 0x44, data: miptex(24, 16, plain(24 * 16)) },
    { name: 'bright', type: 0x44, data: miptex(16, 16, [224, 240, 254, ...plain(253)]) },
    { name: 'sixteen_bytes_ab', type: 0x44, data: miptex(16, 16, plain(256)) },
    { name: 'shuffled', type: 0x44, data: shuffled() },
    { name: 'cut', type: 0x44, data: miptex(16, 16, plain(256)).slice(0, 100) },
    { name: 'notes', type: 0x45, data: [1, 2, 3] },
]);
const halfLife = wadBytes('WAD3', [
    { name: 'large', type: 0x43, data: miptex(528, 16, plain(528 * 16), new Array(768).fill(1)) },
    { name: 'fine', type: 0x43, data: miptex(64, 64, plain(64 * 64), new Array(768).fill(1)) },
]);

// The archive shown, its textures checked.
async function checked(page, file) {
    await page.setInputFiles('input#source', file);
    await until(page, () => document.getElementById('problems') !== null);
}

const problemsOf = (page) =>
    page.$$eval('#entries tbody tr', (trs) =>
        trs.map((tr) => [
            tr.querySelector('td.name').textContent,
            tr.dataset.problems,
            tr.querySelector('.texture-size')?.textContent ?? '',
        ]),
    );

test("each texture's problems on its row and in the summary, and the rows that have any", async () => {
    await onNewPage(shared, { bypassCSP: true }, async (page) => {
        await checked(page, given('quake.wad', quake));
        assert.deepEqual(await problemsOf(page), [
            ['sound', '', '16 × 16'],
            ['odd', 'size', '24 × 16'],
            ['bright', 'fullbright', '16 × 16'],
            ['sixteen_bytes_ab', 'name', '16 × 16'],
            ['shuffled', 'mips', '16 × 16'],
            ['cut', 'mips short', '16 × 16'],
            ['notes', '', ''],
        ]);
        const summary = await page.$eval('#problems', (p) => ({ ...p.dataset, text: p.textContent }));
        assert.deepEqual(summary, {
            size: '1',
            name: '1',
            tooLarge: '0',
            mips: '2',
            fullbright: '1',
            short: '1',
            text:
                'Problems the engines meet: 1 texture with a side not a multiple of 16 (Quake stops with an error); ' +
                '1 texture with a name no map can hold (16 bytes without its end, a space, a quote, // or a byte not printable ASCII); 2 textures whose mip levels disagree with their ' +
                'size; 1 texture with fullbright pixels (they glow in the dark); 1 texture whose hunk is shorter than ' +
                'the texture.',
        });
        assert.match(await page.textContent('#entries tbody tr:nth-child(3) .problem-mark'), /3 fullbright/);
        await page.selectOption('#show', 'problems');
        assert.deepEqual(
            (await problemsOf(page)).map(([name]) => name),
            ['odd', 'bright', 'sixteen_bytes_ab', 'shuffled', 'cut'],
        );
        assert.deepEqual(await axeViolations(page), []);
    });
    await onNewPage(shared, {}, async (page) => {
        await checked(page, given('hl.wad', halfLife));
        assert.deepEqual(await problemsOf(page), [
            ['large', 'too-large', '528 × 16'],
            ['fine', '', '64 × 64'],
        ]);
        // A sound archive says so.
        await checked(
            page,
            given(
                'fine.wad',
                wadBytes('WAD3', [
                    { name: 'fine', type: 0x43, data: miptex(64, 64, plain(4096), new Array(768).fill(1)) },
                ]),
            ),
        );
        assert.equal(await page.textContent('#problems'), 'The engines meet no problem in these textures.');
    });
});

test("a map's textures and the textures made of images are marked as the archive's rows are", async () => {
    const face = (name) => `( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) ${name} 0 0 0 1 1`;
    const mapText = `{\n"classname" "worldspawn"\n{\n${['odd', 'sound', 'bright', 'gone'].map(face).join('\n')}\n}\n}\n`;
    await onNewPage(shared, {}, async (page) => {
        await page.setInputFiles('input#source', [given('m.map', Buffer.from(mapText)), given('quake.wad', quake)]);
        await until(page, () => !/Merging/.test(document.getElementById('merge-status').textContent));
        await until(page, () => document.querySelectorAll('#merged tbody tr').length === 4);
        const marked = await page.$$eval('#merged tbody tr', (trs) =>
            trs.map((tr) => [tr.dataset.texture, tr.dataset.problems]),
        );
        assert.deepEqual(marked, [
            ['gone', ''],
            ['odd', 'size'],
            ['sound', ''],
            ['bright', 'fullbright'],
        ]);
    });
});
