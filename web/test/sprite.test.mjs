// Sprites in Chromium: one dropped plays as the game plays it, its facts,
// problems and tiles shown, its PNGs and text saved as the command line
// exports them; one engines refuse says why; images made a sprite in the
// maker are the command line's sprite, the command shown.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';
import { unzipSync } from 'fflate';
import { encode } from 'fast-png';
import { axeViolations, nativeCommand, nativeImages, onNewPage, until, withBrowser } from './browser.mjs';

const shared = withBrowser();

/**
 * An RGBA image of width x height, its pixels of their place.
 * @param {string} name
 * @param {number} width
 * @param {number} height
 * @param {number} seed
 */
function image(name, width, height, seed) {
    const rgba = new Uint8Array(width * height * 4);
    for (let p = 0; p < width * height; ++p)
        rgba.set([(p * seed) % 256, (p * 3) % 256, seed * 40, p % width < 2 ? 0 : 255], p * 4);
    return {
        name,
        mimeType: 'image/png',
        buffer: Buffer.from(encode({ width, height, data: rgba, channels: 4, depth: 8 })),
    };
}
const frames = [image('a.png', 12, 10, 1), image('b.png', 7, 16, 2)];

// A Half-Life additive sprite of a group of two, from the command line.
const madeBy = nativeImages(
    ['sprite', '--half-life', '--format', 'additive', '--interval', '0.05', 'glow.spr', 'a.png', 'b.png'],
    frames,
);
const glow = { name: 'glow.spr', mimeType: 'application/octet-stream', buffer: madeBy.written['glow.spr'] };

/** @param {number[]} words little-endian 32-bit integers */
const le = (...words) => {
    const bytes = Buffer.alloc(4 * words.length);
    words.forEach((w, k) => bytes.writeInt32LE(w, 4 * k));
    return bytes;
};
/** @param {number[]} values little-endian floats */
const floats = (...values) => {
    const bytes = Buffer.alloc(4 * values.length);
    values.forEach((f, k) => bytes.writeFloatLE(f, 4 * k));
    return bytes;
};
/** A Quake sprite's header of this version and frame count. */
const header = (/** @type {number} */ version, /** @type {number} */ count) =>
    Buffer.concat([Buffer.from('IDSP'), le(version, 2), floats(1), le(1, 1, count), floats(0), le(0)]);

/** Downloads what clicking selector offers. */
async function downloaded(page, selector) {
    const [download] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
    return { name: download.suggestedFilename(), bytes: fs.readFileSync(await download.path()) };
}

test('a sprite dropped plays, its facts and pictures shown, its zip the command line export', async () => {
    assert.equal(madeBy.status, 0);
    await onNewPage(shared, { bypassCSP: true }, async (page) => {
        await page.setInputFiles('#source', glow);
        await until(page, () => document.getElementById('sprite-status')?.textContent?.includes('sprite'));
        assert.equal(
            await page.textContent('#sprite-status'),
            '"glow.spr" is a Half-Life sprite (version 2) of 1 frame, parallel, additive: 2 pictures.',
        );
        const facts = await page.$$eval('#sprite-facts tr', (rows) => rows.map((r) => r.textContent));
        assert.ok(facts.includes('Texture format1: additive'), facts.join(' | '));
        assert.ok(facts.includes('Width × height12 × 16'), facts.join(' | '));
        assert.equal(await page.textContent('#sprite-problems'), 'Every engine loads it.');
        const tiles = await page.$$eval('#sprite-tiles figcaption', (c) => c.map((e) => e.textContent));
        assert.deepEqual(tiles, [
            'Frame 0, picture 0: 12 × 10, origin -6, 5; 0.00 to 0.05 s',
            'Frame 0, picture 1: 7 × 16, origin -3, 8; 0.05 to 0.10 s',
        ]);
        // Played: each picture in its turn; paused, it stays.
        for (const k of ['1', '0', '1'])
            await until(page, (shown) => document.getElementById('sprite-dark')?.dataset.shown === shown, k);
        await page.click('#sprite-pause');
        assert.equal(await page.getAttribute('#sprite-pause', 'aria-pressed'), 'true');
        const still = await page.getAttribute('#sprite-dark', 'data-shown');
        await page.waitForTimeout(120);
        assert.equal(await page.getAttribute('#sprite-dark', 'data-shown'), still);

        await page.click('#sprite-save');
        await page.waitForSelector('#sprite-zip:not([hidden])');
        const zip = await downloaded(page, '#sprite-zip');
        assert.equal(zip.name, 'glow.zip');
        const native = nativeImages(['export', 'glow.spr', 'out'], [glow]);
        const expected = Object.fromEntries(
            Object.entries(native.written).map(([name, bytes]) => [name.replace(/^out\//, ''), new Uint8Array(bytes)]),
        );
        assert.deepEqual({ ...unzipSync(new Uint8Array(zip.bytes)) }, expected);
        assert.deepEqual(await axeViolations(page), []);
    });
});

test('a sprite engines refuse says why, and one no engine reads is refused', async () => {
    await onNewPage(shared, {}, async (page) => {
        // An angled group of seven views, the first ending at 0.
        const pictures = Array.from({ length: 7 }, () => Buffer.concat([le(0, 0, 1, 1), Buffer.of(5)]));
        const seven = Buffer.concat([header(1, 1), le(2, 7), floats(0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6), ...pictures]);
        await page.setInputFiles('#source', { name: 'seven.spr', mimeType: 'application/octet-stream', buffer: seven });
        await until(page, () => document.getElementById('sprite-problems')?.textContent?.includes('Refused'));
        assert.deepEqual(await page.$$eval('#sprite-problems li', (l) => l.map((e) => e.textContent)), [
            'Refused by engines: an interval of a group is at or below 0.',
            'Refused by engines: an angled group has other than 8 frames.',
        ]);
        await page.setInputFiles('#source', {
            name: 'later.spr',
            mimeType: 'application/octet-stream',
            buffer: header(3, 0),
        });
        await until(page, () => document.getElementById('sprite-status')?.className === 'failed');
        assert.equal(
            await page.textContent('#sprite-status'),
            '"later.spr" is a sprite of version 3: engines read versions 1 and 2.',
        );
    });
});

test("images made a sprite in the maker are the command line's, shown and saved", async () => {
    await onNewPage(shared, {}, async (page) => {
        await page.click('#sprite-maker summary');
        await page.check('#sprite-half-life');
        await page.selectOption('#sprite-format', 'alphatest');
        await page.fill('#sprite-interval', '0.1');
        await page.dispatchEvent('#sprite-interval', 'change');
        await page.setInputFiles('#sprite-images', frames);
        const expected = 'tarvelin-images sprite --half-life --format alphatest --interval 0.1 a.spr a.png b.png';
        await until(page, (c) => document.getElementById('sprite-command')?.textContent === c, expected);
        const made = await downloaded(page, '#sprite-download');
        assert.equal(made.name, 'a.spr');
        const native = nativeCommand(expected, frames);
        assert.equal(native.status, 0);
        assert.deepEqual(new Uint8Array(made.bytes), new Uint8Array(native.written['a.spr']));
        assert.match(
            await page.textContent('#sprite-status'),
            /Half-Life sprite \(version 2\) of 1 frame, parallel, alphatest/,
        );
    });
});
