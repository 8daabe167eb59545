// Pictures as the engine shows them, in Chromium's larger view: an
// animation's frames played in order at Quake's rate and listed, a sky's
// front layer over its back, and a fence over a checkerboard.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { onNewPage, until, withBrowser } from './browser.mjs';
import { miptex, wadBytes } from './lumps.mjs';

const shared = withBrowser();
const quake = fs.readFileSync(
    path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'resources', 'quake-palette.lmp'),
);
const colourOf = (index) => [...quake.subarray(3 * index, 3 * index + 3), 255];

const frame = (name, index) => ({ name, type: 0x44, data: miptex(16, 16, new Array(256).fill(index)) });
// A sky of 32 x 16: the front (left half) black at its first pixel and
// index 5 elsewhere, the back (right half) index 9.
const sky = Array.from({ length: 32 * 16 }, (_, p) => (p % 32 >= 16 ? 9 : p === 0 ? 0 : 5));
const archive = wadBytes('WAD2', [
    frame('+0btn', 10),
    frame('+1BTN', 20),
    frame('+2btn', 30),
    frame('+4btn', 40),
    { name: 'sky1', type: 0x44, data: miptex(32, 16, sky) },
    frame('{grate', 255),
    { name: 'glow', type: 0x44, data: miptex(16, 16, [240, ...new Array(255).fill(5)]) },
]);
const given = { name: 'engine.wad', mimeType: 'application/octet-stream', buffer: archive };

async function opened(page, row) {
    await page.click(`#entries tbody tr:nth-child(${row}) .picture-button`);
    await page.waitForSelector('dialog#larger[open]');
}

test("an animation's frames play in order at five a second, and are listed", async () => {
    await onNewPage(shared, {}, async (page) => {
        await page.setInputFiles('input#source', given);
        await until(page, () =>
            [...document.querySelectorAll('#entries tbody tr')].every((tr) => tr.dataset.picture !== 'pending'),
        );
        await opened(page, 2);
        await page.waitForSelector('dialog#larger ol.frames:not([hidden])');
        assert.deepEqual(await page.$$eval('dialog#larger ol.frames li', (lis) => lis.map((li) => li.textContent)), [
            '+0btn',
            '+1BTN',
            '+2btn',
        ]);
        // The frames shown, sampled for 1.3 s: in order from the one opened, each for about 200 ms.
        const seen = await page.evaluate(async () => {
            const big = document.querySelector('dialog#larger canvas');
            const changes = [];
            const start = performance.now();
            while (performance.now() - start < 1300) {
                const at = big.dataset.frame;
                if (changes.length === 0 || changes.at(-1).frame !== at)
                    changes.push({ frame: at, at: performance.now() });
                await new Promise((resolve) => setTimeout(resolve, 20));
            }
            return changes;
        });
        const frames = seen.map((c) => Number(c.frame));
        for (let k = 1; k < frames.length; ++k)
            assert.equal(frames[k], (frames[k - 1] + 1) % 3, JSON.stringify(frames));
        assert.ok(frames.length >= 5, JSON.stringify(frames));
        // Five frames a second: the middle of the times each frame was held,
        // which a busy machine can only lengthen now and then.
        const gaps = seen
            .slice(2)
            .map((c, k) => c.at - seen[k + 1].at)
            .sort((a, b) => a - b);
        const middle = gaps[Math.floor(gaps.length / 2)];
        assert.ok(middle > 150 && middle < 400, `frames held ${JSON.stringify(gaps)} ms`);
        // Each frame's own pixels.
        const pixel = await page.evaluate(() => {
            const big = document.querySelector('dialog#larger canvas');
            return [Number(big.dataset.frame), [...big.getContext('2d').getImageData(0, 0, 1, 1).data]];
        });
        assert.deepEqual(pixel[1], colourOf([10, 20, 30][pixel[0]]));
        await page.keyboard.press('Escape');
        assert.equal(await page.isVisible('dialog#larger ol.frames'), false);
    });
});

test("a sky's front layer over its back, and a fence over a checkerboard", async () => {
    await onNewPage(shared, {}, async (page) => {
        await page.setInputFiles('input#source', given);
        await until(page, () =>
            [...document.querySelectorAll('#entries tbody tr')].every((tr) => tr.dataset.picture !== 'pending'),
        );
        await opened(page, 5);
        await until(page, () => document.querySelector('dialog#larger canvas').dataset.layers === 'front over back');
        const drawn = await page.evaluate(() => {
            const big = document.querySelector('dialog#larger canvas');
            const data = big.getContext('2d').getImageData(0, 0, 2, 1).data;
            return {
                width: big.width,
                height: big.height,
                first: [...data.subarray(0, 4)],
                second: [...data.subarray(4, 8)],
            };
        });
        assert.deepEqual(drawn, { width: 16, height: 16, first: colourOf(9), second: colourOf(5) });
        assert.match(await page.textContent('dialog#larger .caption'), /front layer .* over its back layer/);
        await page.keyboard.press('Escape');
        const fence = await page.$eval(
            '#entries tbody tr:nth-child(6) canvas',
            (c) => getComputedStyle(c).backgroundImage,
        );
        assert.match(fence, /conic-gradient/);
        await opened(page, 6);
        assert.match(
            await page.$eval('dialog#larger canvas', (c) => getComputedStyle(c).backgroundImage),
            /conic-gradient/,
        );
        assert.equal(await page.$eval('dialog#larger canvas', (c) => c.dataset.layers ?? ''), '');
    });
});

test('fullbright pixels marked when the user asks', async () => {
    await onNewPage(shared, {}, async (page) => {
        await page.setInputFiles('input#source', given);
        await until(page, () =>
            [...document.querySelectorAll('#entries tbody tr')].every((tr) => tr.dataset.picture !== 'pending'),
        );
        await opened(page, 7);
        const pixels = () =>
            page.evaluate(() => {
                const data = document
                    .querySelector('dialog#larger canvas')
                    .getContext('2d')
                    .getImageData(0, 0, 2, 1).data;
                return [[...data.subarray(0, 4)], [...data.subarray(4, 8)]];
            });
        assert.deepEqual(await pixels(), [colourOf(240), colourOf(5)]);
        await page.focus('#mark-fullbright');
        await page.keyboard.press('Space');
        await until(
            page,
            () =>
                document.querySelector('dialog#larger canvas').getContext('2d').getImageData(0, 0, 1, 1).data[1] === 0,
        );
        assert.deepEqual(await pixels(), [[255, 0, 255, 255], colourOf(5)]);
        await page.keyboard.press('Space');
        assert.deepEqual(await pixels(), [colourOf(240), colourOf(5)]);
    });
});
