// Pictures saved as PNG files from the page, in Chromium: one from the
// larger view and one from the copies side by side, every picture in a
// zip, with the keyboard alone, and axe-core's rules with the links shown.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { unzipSync } from 'fflate';
import UPNG from 'upng-js';
import { axeViolations, nativeImages, nativeMap, onNewPage, pageFolder, until, withBrowser } from './browser.mjs';
import { editedPixels as pixels, miptex, wadBytes } from './lumps.mjs';

const shared = withBrowser();

// WALL1 once, SKY1 twice with other pixels, and a lump with no picture.
const archive = wadBytes('WAD2', [
    { name: 'WALL1', type: 0x44, data: miptex(16, 16, pixels(0)) },
    { name: 'SKY1', type: 0x44, data: miptex(16, 16, pixels(1)) },
    { name: 'SKY1', type: 0x44, data: miptex(16, 16, pixels(2)) },
    { name: 'NOTES', type: 0x45, data: [1, 2, 3] },
]);
const given = { name: 'textures.wad', mimeType: 'application/octet-stream', buffer: archive };

// The palette indices a PNG holds, read with an independent reader.
function indicesOf(png) {
    const decoded = UPNG.decode(png);
    assert.equal(decoded.ctype, 3);
    return [...new Uint8Array(decoded.data).subarray(0, decoded.width * decoded.height)];
}

// body on a page showing the archive, its pictures drawn.
const onPage = (body, options) =>
    onNewPage(shared, options, async (page) => {
        await page.setInputFiles('input#source', given);
        await until(page, () => document.querySelectorAll('#entries tr[data-picture="drawn"]').length === 3);
        await body(page);
    });

async function downloaded(page, act) {
    const [download] = await Promise.all([page.waitForEvent('download'), act()]);
    return { name: download.suggestedFilename(), bytes: fs.readFileSync(await download.path()) };
}

test('one picture saved from the larger view, and a copy from the copies side by side', async () => {
    await onPage(async (page) => {
        await page.click('#entries tbody tr:nth-child(1) .picture-button');
        await page.waitForSelector('dialog#larger[open] > p > a.save-picture:not([hidden])');
        const one = await downloaded(page, () => page.click('dialog#larger a.save-picture'));
        assert.equal(one.name, 'WALL1.png');
        assert.deepEqual(indicesOf(one.bytes), pixels(0));
        await page.keyboard.press('Escape');
        await page.click('#entries tbody tr:nth-child(2) .picture-button >> nth=0');
        await page.waitForSelector('dialog#larger[open] figure.copy[data-entry="2"] a.save-picture:not([hidden])');
        assert.equal(await page.isVisible('dialog#larger > p > a.save-picture'), false);
        // The copy a map compiler reads takes the name; the other, its
        // number, as export saves it among the copies.
        const copy = await downloaded(page, () => page.click('figure.copy[data-entry="2"] a.save-picture'));
        assert.equal(copy.name, 'SKY1.png');
        assert.deepEqual(indicesOf(copy.bytes), pixels(2));
        const other = await downloaded(page, () => page.click('figure.copy[data-entry="1"] a.save-picture'));
        assert.equal(other.name, 'SKY1-2.png');
        assert.deepEqual(indicesOf(other.bytes), pixels(1));
    });
});

test('every picture saved in a zip, with the keyboard alone', async () => {
    await onPage(async (page) => {
        await page.focus('#palette');
        for (let k = 0; k < 20 && !(await page.evaluate(() => document.activeElement?.id === 'save-pictures')); ++k)
            await page.keyboard.press('Tab');
        const { name, bytes } = await downloaded(page, () => page.keyboard.press('Enter'));
        assert.equal(name, 'textures-pictures.zip');
        const members = unzipSync(bytes);
        assert.deepEqual(Object.keys(members), ['WALL1.png', 'copies/SKY1-2.png', 'SKY1.png']);
        assert.deepEqual(indicesOf(members['SKY1.png']), pixels(2));
        // Stored as they are: a PNG is compressed already (method 0 in each
        // local header).
        for (let at = bytes.indexOf('PK\x03\x04'); at >= 0; at = bytes.indexOf('PK\x03\x04', at + 4))
            assert.equal(bytes.readUInt16LE(at + 8), 0);
        assert.match(await page.textContent('#save-status'), /^3 pictures saved in textures-pictures\.zip\.$/);
        // The larger view's link, from the keyboard too.
        await page.focus('#entries tbody tr:nth-child(1) .picture-button');
        await page.keyboard.press('Enter');
        await page.waitForSelector('dialog#larger[open] > p > a.save-picture:not([hidden])');
        // The link comes once its PNG is made, after the dialog took the focus.
        for (
            let k = 0;
            k < 5 && !(await page.evaluate(() => document.activeElement?.className === 'save-picture'));
            ++k
        )
            await page.keyboard.press('Shift+Tab');
        assert.equal(await page.evaluate(() => document.activeElement?.className), 'save-picture');
        const one = await downloaded(page, () => page.keyboard.press('Enter'));
        assert.equal(one.name, 'WALL1.png');
    });
});

// A liquid too, whose "*" a file name holds as "#", a byte no file
// name holds, and a name's earlier copy.
const liquid = wadBytes('WAD2', [
    { name: '*WATER1', type: 0x44, data: miptex(16, 16, pixels(3)) },
    { name: '{GRATE', type: 0x44, data: miptex(16, 16, pixels(4)) },
    { name: 'sky1', type: 0x44, data: miptex(16, 16, pixels(2)) },
    { name: 'SKY1', type: 0x44, data: miptex(16, 16, pixels(1)) },
    { name: 'metal5_3*', type: 0x44, data: miptex(16, 16, pixels(0)) },
]);

test("the zip's PNGs are what tarvelin-images export saves, byte for byte", async () => {
    const file = { name: 'liquid.wad', mimeType: 'application/octet-stream', buffer: liquid };
    await onNewPage(shared, {}, async (page) => {
        await page.setInputFiles('input#source', file);
        await until(page, () => document.querySelectorAll('#entries tr[data-picture="drawn"]').length === 5);
        const { bytes } = await downloaded(page, () => page.click('#save-pictures'));
        const members = unzipSync(bytes);
        const exported = nativeImages(['export', 'liquid.wad', 'out'], [file]);
        assert.equal(exported.status, 0);
        const saved = Object.fromEntries(
            Object.entries(exported.written).map(([name, png]) => [
                path.relative('out', name).split(path.sep).join('/'),
                new Uint8Array(png),
            ]),
        );
        assert.deepEqual(Object.keys(members).sort(), [
            '#WATER1.png',
            'SKY1.png',
            'copies/sky1-3.png',
            'metal5_3%2A.png',
            '{GRATE.png',
        ]);
        assert.deepEqual({ ...members }, saved);
    });
});

// Half-Life's decals, by the archive's name: a gradient (entry 255 a red,
// each index its opacity) and a colour decal (entry 255 blue, index 255
// clear).
const ramp = Array.from({ length: 256 }, (_, i) => i);
const redKey = [...Array.from({ length: 255 }, (_, i) => [i, 0, 0]).flat(), 200, 10, 10];
const blueKey = [...Array.from({ length: 255 }, (_, i) => [0, i, 0]).flat(), 0, 0, 255];
const decals = wadBytes('WAD3', [
    { name: '{blood', type: 0x43, data: miptex(16, 16, ramp, redKey) },
    { name: '{logo', type: 0x43, data: miptex(16, 16, ramp, blueKey) },
]);

test('decals are drawn as the game draws them, and saved as tarvelin-images export saves them', async () => {
    const file = { name: 'Decals.wad', mimeType: 'application/octet-stream', buffer: decals };
    await onNewPage(shared, {}, async (page) => {
        await page.setInputFiles('input#source', file);
        await until(page, () => document.querySelectorAll('#entries tr[data-picture="drawn"]').length === 2);
        const { bytes } = await downloaded(page, () => page.click('#save-pictures'));
        const members = unzipSync(bytes);
        const exported = nativeImages(['export', 'Decals.wad', 'out'], [file]);
        assert.equal(exported.status, 0);
        const saved = Object.fromEntries(
            Object.entries(exported.written).map(([name, png]) => [path.basename(name), new Uint8Array(png)]),
        );
        assert.deepEqual({ ...members }, saved);
        // The gradient: every colour the key's, index i of opacity i.
        const blood = UPNG.decode(members['{blood.png'].buffer);
        const rgba = new Uint8Array(UPNG.toRGBA8(blood)[0]);
        assert.deepEqual([...rgba.subarray(4 * 100, 4 * 101)], [200, 10, 10, 100]);
        const logo = new Uint8Array(UPNG.toRGBA8(UPNG.decode(members['{logo.png'].buffer))[0]);
        assert.equal(logo[4 * 255 + 3], 0);
        assert.equal(logo[4 * 100 + 3], 255);
    });
});

// A spray the command line made, dropped, and one the game refuses: the
// summary says what the game makes of each, in the words check says it.
test('a spray dropped says whether the game takes it, as check says it', async () => {
    const rgba = new Uint8Array(40 * 30 * 4).map((_, i) => (i % 4 === 3 ? 255 : (i * 7) % 256));
    const png = { name: 'logo.png', buffer: Buffer.from(UPNG.encode([rgba.buffer], 40, 30, 0)) };
    const made = nativeImages(['spray', 'tempdecal.wad', 'logo.png'], [png]);
    assert.equal(made.status, 0);
    const good = made.written['tempdecal.wad'];
    const broken = Buffer.from(good);
    broken.writeUInt32LE(2, 4);
    for (const [buffer, said] of [
        [good, 'The game takes this spray: a colour spray, index 255 clear.'],
        [broken, null],
    ]) {
        const file = { name: 'tempdecal.wad', mimeType: 'application/octet-stream', buffer };
        const checked = nativeImages(['check', 'tempdecal.wad'], [file]);
        const refusals = [...checked.stdout.matchAll(/^Refused: {2}(.*)$/gm)].map((m) => m[1]);
        await onNewPage(shared, {}, async (page) => {
            await page.setInputFiles('input#source', file);
            await page.waitForSelector('#summary p#game');
            const line = await page.textContent('#summary p#game');
            assert.equal(line, said ?? `The game refuses this spray: ${refusals.join('; ')}.`);
            assert.equal(checked.status, said ? 0 : 1);
        });
    }
});

// The files export --engines writes of archive (its name and bytes), by
// their paths inside the folder given.
function engineFiles(archive, options) {
    const exported = nativeImages(['export', '--engines', ...options, archive.name, 'out'], [archive]);
    assert.equal(exported.status, 0);
    return Object.fromEntries(
        Object.entries(exported.written).map(([name, tga]) => [
            path.relative('out', name).split(path.sep).join('/'),
            new Uint8Array(tga),
        ]),
    );
}

// The archive dropped alone, and the archive written for a map that uses
// three of its textures, saved inside the map's own folder.
const liquidFile = { name: 'liquid.wad', mimeType: 'application/octet-stream', buffer: liquid };
const face = (name) => `( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) ${name} 0 0 0 1 1`;
const mapFile = {
    name: 'e1m1.map',
    mimeType: 'application/octet-stream',
    buffer: Buffer.from(
        `{\n"classname" "worldspawn"\n"wad" "liquid.wad"\n{\n${['*WATER1', '{GRATE', 'SKY1'].map(face).join('\n')}\n}\n}\n`,
    ),
};
const enginesCases = [
    {
        shown: 'an archive dropped',
        dropped: [liquidFile],
        drawn: '#entries tr[data-picture="drawn"]',
        count: 5,
        zipName: 'liquid-engines.zip',
        expected: () => engineFiles(liquidFile, []),
    },
    {
        shown: "a map's archive",
        dropped: [mapFile, liquidFile],
        drawn: '#merged tbody tr[data-picture]',
        count: 3,
        zipName: 'e1m1-textures-engines.zip',
        expected: () => {
            const written = nativeMap(mapFile, [liquidFile]);
            assert.equal(written.status, 0);
            const archive = { name: 'e1m1-textures.wad', buffer: written.output };
            return engineFiles(archive, ['--map', 'e1m1']);
        },
    },
];
for (const { shown, dropped, drawn, count, zipName, expected } of enginesCases)
    test(`the textures of ${shown} for Quake's engines in a zip are export --engines's files`, async () => {
        await onNewPage(shared, {}, async (page) => {
            await page.setInputFiles('input#source', dropped);
            await until(page, (shown) => document.querySelectorAll(shown.drawn).length === shown.count, {
                drawn,
                count,
            });
            const { name, bytes } = await downloaded(page, () => page.click('#engines-zip'));
            assert.equal(name, zipName);
            const saved = expected();
            assert.ok(Object.keys(saved).length > 0);
            assert.deepEqual({ ...unzipSync(bytes) }, saved);
            const line = await page.textContent('#save-status');
            assert.ok(line.endsWith(`for Quake's engines saved in ${zipName}.`), line);
        });
    });

test('every picture saved from the page opened from disk, its workers inlined', async () => {
    await onPage(
        async (page) => {
            const { bytes } = await downloaded(page, () => page.click('#save-pictures'));
            assert.deepEqual(Object.keys(unzipSync(bytes)), ['WALL1.png', 'copies/SKY1-2.png', 'SKY1.png']);
        },
        { url: pathToFileURL(path.join(pageFolder, 'tarvelin.html')).href },
    );
});

for (const scheme of ['light', 'dark'])
    test(`axe-core finds no violation with the pictures' links shown (${scheme})`, async () => {
        await onPage(
            async (page) => {
                await page.click('#entries tbody tr:nth-child(2) .picture-button >> nth=0');
                await page.waitForSelector('figure.copy a.save-picture:not([hidden])');
                assert.deepEqual(await axeViolations(page), []);
            },
            { scheme, bypassCSP: true },
        );
    });
