// Textures first, in Chromium: the entries as tiles (picture, name, type
// and size), chosen with the keyboard and kept for the next visit, the
// filter over them, and thousands of them windowed as the table is.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { axeViolations, onNewPage, until, withBrowser } from './browser.mjs';
import { editedTexture as texture, miptex, wadBytes } from './lumps.mjs';

const shared = withBrowser();

const given = (name, buffer) => ({ name, mimeType: 'application/octet-stream', buffer });
const few = given('few.wad', wadBytes('WAD2', [texture('city1_2', 0), texture('wall_city', 1), texture('sky1', 2)]));

const tilesOf = (page) =>
    page.$$eval('#grid .tile', (tiles) =>
        tiles.map((tile) => [tile.dataset.entry, tile.querySelector('.name').textContent, tile.dataset.picture]),
    );

test('the entries as tiles, chosen with the keyboard, the filter over them, the choice kept', async () => {
    await onNewPage(shared, { bypassCSP: true }, async (page) => {
        await page.setInputFiles('input#source', few);
        await until(page, () => document.getElementById('problems') !== null);
        await page.focus('#view');
        await page.keyboard.press('ArrowDown');
        assert.equal(await page.isVisible('#entries'), false);
        await until(page, () =>
            [...document.querySelectorAll('#grid .tile')].every((t) => t.dataset.picture === 'drawn'),
        );
        assert.deepEqual(await tilesOf(page), [
            ['1', 'city1_2', 'drawn'],
            ['2', 'wall_city', 'drawn'],
            ['3', 'sky1', 'drawn'],
        ]);
        assert.deepEqual(
            await page.$$eval('#grid .tile', (tiles) =>
                tiles.map((t) => [t.querySelector('.texture-size')?.textContent, t.dataset.problems]),
            ),
            [
                ['16 × 16', 'fullbright'],
                ['16 × 16', 'fullbright'],
                ['16 × 16', 'fullbright'],
            ],
        );
        await page.fill('input#filter', 'city 1');
        assert.deepEqual(
            (await tilesOf(page)).map(([, name]) => name),
            ['city1_2'],
        );
        assert.deepEqual(await axeViolations(page), []);
        // The next visit shows tiles at once.
        await page.reload();
        assert.equal(await page.inputValue('#view'), 'grid');
        await page.setInputFiles('input#source', few);
        await until(page, () => document.querySelectorAll('#grid .tile').length === 3);
        assert.equal(await page.isVisible('#entries'), false);
    });
});

test('each tile shows its picture, name, type, size and problems whole, wide and narrow', async () => {
    // A name shown with every byte (\\xNN), which wraps, and a texture with
    // several problems, whose marks come after the checks.
    const odd = given(
        'odd.wad',
        wadBytes('WAD2', [
            texture('\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f', 0),
            { name: 'with space', type: 0x44, data: miptex(24, 8, new Array(24 * 8).fill(230)) },
            texture('sky1', 2),
        ]),
    );
    for (const width of [1280, 390])
        await onNewPage(shared, { width, height: 800 }, async (page) => {
            await page.selectOption('#view', 'grid');
            await page.setInputFiles('input#source', odd);
            await until(page, () => document.getElementById('problems') !== null);
            await until(page, () =>
                [...document.querySelectorAll('#grid .tile')].every(
                    (t) => t.dataset.problems !== undefined && t.scrollHeight <= t.clientHeight,
                ),
            );
            const marks = await page.$$eval('#grid .tile .problem-mark', (found) =>
                found.map((mark) => {
                    const tile = /** @type {HTMLElement} */ (mark.closest('.tile')).getBoundingClientRect();
                    const box = mark.getBoundingClientRect();
                    return box.bottom <= tile.bottom && box.height > 0;
                }),
            );
            assert.ok(marks.length >= 2 && marks.every(Boolean), JSON.stringify(marks));
        });
});

test('thousands of tiles are windowed, and the last can be scrolled to', async () => {
    const many = wadBytes(
        'WAD2',
        Array.from({ length: 3000 }, (_, k) => ({
            name: `t${k}`,
            type: 0x44,
            data: miptex(16, 16, new Array(256).fill(k % 200)),
        })),
    );
    await onNewPage(shared, { width: 1280, height: 800 }, async (page) => {
        await page.selectOption('#view', 'grid');
        await page.setInputFiles('input#source', given('many.wad', many));
        await until(page, () => document.querySelectorAll('#grid .tile').length > 0);
        assert.ok((await page.locator('#grid .tile').count()) < 600);
        await page.evaluate(() => scrollTo(0, document.documentElement.scrollHeight));
        await until(page, () => document.querySelector('#grid .tile[data-entry="3000"]') !== null);
        assert.ok((await page.locator('#grid .tile').count()) < 600);
    });
});

test('axe-core finds nothing in the tiles, their problems and the larger view, in the dark', async () => {
    await onNewPage(shared, { bypassCSP: true, scheme: 'dark' }, async (page) => {
        await page.selectOption('#view', 'grid');
        await page.setInputFiles('input#source', few);
        await until(page, () => document.getElementById('problems') !== null);
        await until(page, () =>
            [...document.querySelectorAll('#grid .tile')].every((t) => t.dataset.picture === 'drawn'),
        );
        assert.deepEqual(await axeViolations(page), []);
        await page.click('#grid .tile .picture-button');
        await page.waitForSelector('dialog#larger[open]');
        assert.deepEqual(await axeViolations(page), []);
    });
});
