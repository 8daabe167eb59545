// The spray maker, in Chromium: an image chosen makes the spray the
// command line makes of it, shown as the game draws it, with the command;
// a gradient of the image's colour or of one chosen, at a size chosen; a file that is no
// image refused; with the keyboard alone, and at 390 px.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';
import UPNG from 'upng-js';
import { axeViolations, nativeCommand, onNewPage, until, withBrowser } from './browser.mjs';

const shared = withBrowser();

// A disc on nothing, 60 x 50.
const rgba = new Uint8Array(60 * 50 * 4);
for (let p = 0; p < 60 * 50; ++p) {
    const [x, y] = [p % 60, Math.floor(p / 60)];
    rgba.set([200, x * 4, 40, (x - 30) ** 2 + (y - 25) ** 2 < 400 ? 255 : 0], p * 4);
}
const logo = { name: 'logo.png', mimeType: 'image/png', buffer: Buffer.from(UPNG.encode([rgba.buffer], 60, 50, 0)) };

/** The spray made in page, once its status says so. */
async function sprayed(page) {
    await page.waitForSelector('#spray-download:not([hidden])');
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#spray-download')]);
    return {
        name: download.suggestedFilename(),
        bytes: fs.readFileSync(await download.path()),
        command: await page.textContent('#spray-command'),
        status: await page.textContent('#spray-status'),
    };
}

test("a spray made in the page is the command line's, its command shown", async () => {
    await onNewPage(shared, { bypassCSP: true }, async (page) => {
        await page.click('#spray-maker summary');
        await page.setInputFiles('#spray-image', logo);
        for (const [kind, expected] of [
            ['#spray-colour-kind', 'tarvelin-images spray tempdecal.wad logo.png'],
            ['#spray-gradient-kind', 'tarvelin-images spray --gradient tempdecal.wad logo.png'],
        ]) {
            await page.check(kind);
            await until(page, (c) => document.querySelector('#spray-command')?.textContent === c, expected);
            const made = await sprayed(page);
            assert.equal(made.name, 'tempdecal.wad');
            assert.equal(made.command, expected);
            const native = nativeCommand(made.command, [logo]);
            assert.equal(native.status, 0);
            assert.deepEqual(new Uint8Array(made.bytes), new Uint8Array(native.written['tempdecal.wad']));
            assert.match(made.status, /spray of 64 × 64 .*from "logo\.png" \(60 × 50\): 6,296 bytes of the 20,480/);
        }
        // A colour chosen for the gradient, then the image's own again.
        await page.fill('#spray-colour', '#123456');
        await page.dispatchEvent('#spray-colour', 'change');
        const expected = 'tarvelin-images spray --gradient --colour 123456 tempdecal.wad logo.png';
        await until(page, (c) => document.querySelector('#spray-command')?.textContent === c, expected);
        assert.deepEqual(
            new Uint8Array((await sprayed(page)).bytes),
            new Uint8Array(nativeCommand(expected, [logo]).written['tempdecal.wad']),
        );
        await page.click('#spray-own-colour');
        await until(
            page,
            () =>
                document.querySelector('#spray-command')?.textContent ===
                'tarvelin-images spray --gradient tempdecal.wad logo.png',
        );
        // A smaller size chosen: its bytes as offered, the command line's file.
        const offered = await page.$$eval('#spray-size option', (options) => options.map((o) => o.textContent));
        assert.equal(offered[0], '64 × 64: 6,296 bytes');
        await page.selectOption('#spray-size', '1');
        await until(page, () => document.querySelector('#spray-command')?.textContent?.includes('--size'));
        const smaller = await sprayed(page);
        const [width, height, bytes] = /** @type {RegExpMatchArray} */ (
            offered[1]?.match(/(\d+) × (\d+): (.*) bytes/)
        ).slice(1);
        assert.equal(
            smaller.command,
            `tarvelin-images spray --gradient --size ${width}x${height} tempdecal.wad logo.png`,
        );
        assert.match(smaller.status, new RegExp(`${width} × ${height} .*: ${bytes} bytes`));
        assert.deepEqual(
            new Uint8Array(smaller.bytes),
            new Uint8Array(nativeCommand(smaller.command, [logo]).written['tempdecal.wad']),
        );
        assert.deepEqual(await axeViolations(page), []);
    });
});

test('a file that is no image is refused, in the words the command line says it', async () => {
    await onNewPage(shared, {}, async (page) => {
        await page.click('#spray-maker summary');
        await page.setInputFiles('#spray-image', {
            name: 'notes.txt',
            mimeType: 'text/plain',
            buffer: Buffer.from('notes'),
        });
        await until(page, () => document.querySelector('#spray-status')?.className === 'failed');
        assert.equal(
            await page.textContent('#spray-status'),
            '"notes.txt" is no image this reads: a PNG, JPEG, BMP, TGA or GIF.',
        );
        assert.equal(await page.isHidden('#spray-download'), true);
    });
});

test('the spray maker with the keyboard alone, at 390 px', async () => {
    await onNewPage(shared, { width: 390 }, async (page) => {
        await page.focus('#spray-maker summary');
        await page.keyboard.press('Enter');
        await page.setInputFiles('#spray-image', logo);
        await page.waitForSelector('#spray-download:not([hidden])');
        await page.focus('#spray-colour-kind');
        await page.keyboard.press('ArrowDown');
        await until(page, () => document.querySelector('#spray-command')?.textContent?.includes('--gradient'));
        assert.equal(await page.evaluate(() => document.documentElement.scrollWidth <= 390), true);
        const shown = await page.evaluate(() => {
            const canvas = /** @type {HTMLCanvasElement} */ (document.querySelector('#spray-view'));
            return { width: canvas.width, right: canvas.getBoundingClientRect().right };
        });
        assert.equal(shown.width, 64 + 64);
        assert.ok(shown.right <= 390, `the spray's view ends at ${shown.right}`);
    });
});
