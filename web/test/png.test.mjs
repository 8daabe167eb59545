// Pictures as PNG files, under Node: for each kind of picture the page
// draws, the PNG read back with an independent reader holds the hunk's
// very indices and the palette the page draws them with, every chunk's
// checksum right, and draws as the page does; and the names the files
// take, safe and unique.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';
import UPNG from 'upng-js';
import { pngNames, pngOf, safeName } from '../data/png.js';
import { readerOf, readIndexed, readPicture } from '../data/pictures.js';
import { indices, miptex, qpic } from './lumps.mjs';

const quake = new Uint8Array(
    fs.readFileSync(
        path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'resources', 'quake-palette.lmp'),
    ),
);
const colours = (n, seed) => Array.from({ length: 3 * n }, (_, i) => (i * 11 + seed) % 256);

// Each chunk's type, length and whether its checksum is right.
function chunksOf(png) {
    const chunks = [];
    for (let at = 8; at < png.length;) {
        const length = png.readUInt32BE(at);
        const type = png.toString('latin1', at + 4, at + 8);
        const crc = png.readUInt32BE(at + 8 + length);
        chunks.push({ type, length, crcRight: zlib.crc32(png.subarray(at + 4, at + 8 + length)) === crc });
        at += 12 + length;
    }
    return chunks;
}

// Each case: the hunk, how it is read, the indices the PNG must hold, the
// palette the page draws with (256 triples) and the index drawn
// transparent, or -1.
const wad2 = { wad3: false, palette: quake };
const pixels = indices(16 * 8);
const fence = pixels.map((v, i) => (i % 5 === 0 ? 255 : v));
const characters = indices(128 * 128).map((v, i) => (i % 7 === 0 ? 0 : v));
const own = colours(256, 3);
const few = colours(16, 5);
const cases = [
    { what: 'a WAD2 texture', name: 'WALL1', type: 0x44, data: miptex(16, 8, pixels), options: wad2, indices: pixels },
    {
        what: 'a fence texture',
        name: '{FENCE',
        type: 0x44,
        data: miptex(16, 8, fence),
        options: wad2,
        indices: fence,
        transparent: 255,
    },
    {
        what: 'a picture',
        name: 'PIC',
        type: 0x42,
        data: qpic(16, 8, fence),
        options: wad2,
        indices: fence,
        transparent: 255,
    },
    {
        what: 'the palette lump',
        name: 'PALETTE',
        type: 0x40,
        data: colours(256, 9),
        options: wad2,
        indices: Array.from({ length: 256 }, (_, i) => i),
        palette: colours(256, 9),
    },
    {
        what: 'the console characters',
        name: 'CONCHARS',
        type: 0x44,
        data: characters,
        options: wad2,
        indices: characters,
        transparent: 0,
    },
    {
        what: 'a WAD3 texture, its own palette',
        name: 'brick',
        type: 0x43,
        data: miptex(16, 8, pixels, own),
        options: { wad3: true, palette: quake },
        indices: pixels,
        palette: own,
    },
    {
        what: 'a WAD3 texture of 16 colours',
        name: 'few',
        type: 0x43,
        data: miptex(16, 8, pixels, few),
        options: { wad3: true, palette: quake },
        indices: pixels,
        palette: [...few, ...new Array(3 * 240).fill(0)],
    },
    // The hunk's last 28 pixels lie past the end of the archive: zeros, as drawn.
    {
        what: 'a texture cut short',
        name: 'CUT',
        type: 0x44,
        data: miptex(16, 8, pixels).slice(0, 40 + 100),
        size: 40 + 128 + 32 + 8 + 2,
        options: wad2,
        indices: [...pixels.slice(0, 100), ...new Array(28).fill(0)],
    },
];

for (const c of cases)
    test(`the PNG of ${c.what} holds its indices and the palette drawn with`, async () => {
        const bytes = new Uint8Array([...new Array(12).fill(0), ...c.data]);
        const entry = { offset: 12, size: c.size ?? c.data.length, type: c.type, compression: 0, name: c.name };
        const read = readerOf(bytes);
        const png = Buffer.from(pngOf(await readIndexed(entry, read, c.options)));
        const chunks = chunksOf(png);
        assert.ok(chunks.every((chunk) => chunk.crcRight));
        const decoded = UPNG.decode(png);
        assert.equal(decoded.ctype, 3);
        assert.equal(decoded.depth, 8);
        // The reader unfilters the rows in place: the first width x height bytes.
        const rows = new Uint8Array(decoded.data).subarray(0, decoded.width * decoded.height);
        assert.deepEqual([...rows], c.indices);
        assert.deepEqual(decoded.tabs.PLTE, [...(c.palette ?? quake)]);
        const transparent = c.transparent ?? -1;
        if (transparent < 0) assert.equal(decoded.tabs.tRNS, undefined);
        else assert.deepEqual(decoded.tabs.tRNS, [...new Array(transparent).fill(255), 0]);
        // Drawn, it is the page's picture pixel for pixel; a transparent
        // pixel's colour does not show.
        const drawn = await readPicture(entry, read, c.options);
        const rgba = new Uint8Array(UPNG.toRGBA8(decoded)[0]);
        for (let i = 0; i < rgba.length; i += 4) {
            assert.equal(rgba[i + 3], drawn.rgba[i + 3], `alpha of pixel ${i / 4}`);
            if (rgba[i + 3]) assert.deepEqual([...rgba.subarray(i, i + 3)], [...drawn.rgba.subarray(i, i + 3)]);
        }
    });

test('names made safe for a file on every system', () => {
    const table = [
        ['*water1', '_water1'],
        ['+0button', '+0button'],
        ['{trigger', '{trigger'],
        ['caf\xe9', 'caf_'],
        ['a\x01b\x7f', 'a_b_'],
        ['a/b\\c', 'a_b_c'],
        ['<>:"|?*', '_______'],
        ['..', '__'],
        ['.', '_'],
        ['sky ', 'sky_'],
        ['con', 'con_'],
        ['LPT1', 'LPT1_'],
        ['aux.wad', 'aux_.wad'],
        ['lpt1.old', 'lpt1_.old'],
        ['NUL.tar.gz', 'NUL_.tar.gz'],
        ['con.', 'con_'],
        ['console.x', 'console.x'],
        ['console', 'console'],
        ['', '_'],
        ['abcdefghijklmnop', 'abcdefghijklmnop'],
    ];
    for (const [name, safe] of table) assert.equal(safeName(name), safe, JSON.stringify(name));
});

test("the names of an archive's PNGs are unique, letter case ignored", () => {
    const names = ['{trigger', 'sky1', '{TRIGGER', 'a', 'sky1', 'a', 'a-6', '*lava', '_lava'];
    assert.deepEqual(pngNames(names.map((name, index) => ({ name, index }))), [
        '{trigger-1.png',
        'sky1-2.png',
        '{TRIGGER-3.png',
        'a-4.png',
        'sky1-5.png',
        'a-6.png',
        'a-6-7.png',
        '_lava-8.png',
        '_lava-9.png',
    ]);
});
