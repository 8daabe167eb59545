// The pictures the page draws, read by the program (in Chromium, on the
// page's thread) of archives the tests make: each rule of which bytes make
// a picture, with the pixels expected computed here from the palette
// bytes; damaged and compressed lumps give no picture; random and
// truncated hunks never throw, hang or give a picture past the limit;
// and, under Node, the types' names and the bytes compared. Which palette
// an archive's pictures take by default the program tells (its tests).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { readerOf, sameBytes, typeName } from '../data/pictures.js';
import { programPictures, withBrowser } from './browser.mjs';
import { entriesOf, indices, le32, miptex, qpic, wadBytes } from './lumps.mjs';

// The widest and tallest picture the program reads.
const limit = 4096;

const shared = withBrowser();
/** @type {Promise<import('playwright-core').Page> | null} the page the program reads on, opened when first asked */
let opened = null;
const pageOf = () =>
    (opened ??= shared.browser.newPage().then(async (page) => {
        await page.goto(`${shared.served.origin}/index.html`);
        return page;
    }));
after(async () => (await opened)?.close());

const quake = new Uint8Array(
    fs.readFileSync(
        path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'resources', 'quake-palette.lmp'),
    ),
);

// An archive of lumps { name, type, data, size, compression, offset }: its
// bytes, its entries as the page lists them, and a reader of its bytes.
function archive(lumps) {
    const file = wadBytes('WAD2', lumps);
    return { bytes: [...file], read: readerOf(new Uint8Array(file)), entries: entriesOf(file) };
}

// What the program reads of entry of an archive's bytes, as the page draws it.
async function readPicture(entry, bytes, options) {
    const [picture] = await programPictures(await pageOf(), bytes, [entry], options);
    return picture && { ...picture, rgba: Uint8ClampedArray.from(picture.rgba) };
}

// What the rules give for each index: the palette's colour, black past
// its count, and alpha 0 for the transparent index.
function expected(indices, colours, count, transparent = -1) {
    return Uint8ClampedArray.from(
        indices.flatMap((i) => {
            if (i === transparent) return [0, 0, 0, 0];
            return i < count ? [colours[3 * i], colours[3 * i + 1], colours[3 * i + 2], 255] : [0, 0, 0, 255];
        }),
    );
}

const wad2 = { wad3: false, palette: quake };

async function pictureOf(lump, options) {
    const { bytes, entries } = archive([lump]);
    return readPicture(entries[0], bytes, options);
}

describe('WAD2', () => {
    test('a miptex is level 0 through the palette', async () => {
        const level0 = indices(16 * 8);
        const picture = await pictureOf({ name: 'WALL', type: 0x44, data: miptex(16, 8, level0) }, wad2);
        assert.deepEqual([picture.width, picture.height], [16, 8]);
        assert.deepEqual(picture.rgba, expected(level0, quake, 256));
    });

    test('a chosen palette draws the same indices in its colours', async () => {
        const chosen = new Uint8Array(768).map((_, i) => 255 - (i % 256));
        const level0 = indices(64);
        const picture = await pictureOf(
            { name: 'WALL', type: 0x44, data: miptex(8, 8, level0) },
            { wad3: false, palette: chosen },
        );
        assert.deepEqual(picture.rgba, expected(level0, chosen, 256));
    });

    test('a fence texture ({name}) has index 255 transparent', async () => {
        const level0 = [255, 0, 255, 1, ...indices(60)];
        const picture = await pictureOf({ name: '{FENCE', type: 0x44, data: miptex(8, 8, level0) }, wad2);
        assert.deepEqual(picture.rgba, expected(level0, quake, 256, 255));
        assert.equal(picture.rgba[3], 0);
    });

    test('a qpic has index 255 transparent', async () => {
        const pixels = [255, ...indices(23)];
        const picture = await pictureOf({ name: 'CONBACK', type: 0x42, data: qpic(6, 4, pixels) }, wad2);
        assert.deepEqual([picture.width, picture.height], [6, 4]);
        assert.deepEqual(picture.rgba, expected(pixels, quake, 256, 255));
    });

    test('a palette lump is a 16 x 16 swatch of its own colours', async () => {
        const own = Array.from({ length: 768 }, (_, i) => (i * 13) % 256);
        const picture = await pictureOf({ name: 'PALETTE', type: 0x40, data: own }, wad2);
        assert.deepEqual([picture.width, picture.height], [16, 16]);
        assert.deepEqual(
            picture.rgba,
            expected(
                Array.from({ length: 256 }, (_, i) => i),
                own,
                256,
            ),
        );
    });
});

describe('WAD3', () => {
    const wad3 = { wad3: true, palette: quake };

    test('a miptex with 256 colours of its own', async () => {
        const colours = Array.from({ length: 768 }, (_, i) => (i * 11) % 256);
        const level0 = indices(16 * 16);
        const picture = await pictureOf({ name: 'CRATE', type: 0x43, data: miptex(16, 16, level0, colours) }, wad3);
        assert.deepEqual(picture.rgba, expected(level0, colours, 256));
    });

    test('a miptex with fewer colours: indices past them are black', async () => {
        const colours = [10, 20, 30, 40, 50, 60, 70, 80, 90];
        const level0 = [0, 1, 2, 3, 200, ...indices(59)];
        const picture = await pictureOf({ name: 'CRATE', type: 0x43, data: miptex(8, 8, level0, colours) }, wad3);
        assert.deepEqual(picture.rgba, expected(level0, colours, 3));
    });

    test('a fence texture has index 255 transparent', async () => {
        const colours = Array.from({ length: 768 }, (_, i) => i % 256);
        const level0 = [255, 254, ...indices(62)];
        const picture = await pictureOf({ name: '{GRATE', type: 0x43, data: miptex(8, 8, level0, colours) }, wad3);
        assert.deepEqual(picture.rgba, expected(level0, colours, 256, 255));
    });

    test('a qpic with its own palette, index 255 opaque', async () => {
        const colours = Array.from({ length: 768 }, (_, i) => (i * 5) % 256);
        const pixels = [255, ...indices(11)];
        const picture = await pictureOf({ name: 'LOGO', type: 0x42, data: qpic(4, 3, pixels, colours) }, wad3);
        assert.deepEqual(picture.rgba, expected(pixels, colours, 256));
    });

    test('0x44 is no texture and 0x43 no texture in WAD2', async () => {
        const colours = new Array(768).fill(1);
        assert.equal(await pictureOf({ name: 'A', type: 0x44, data: miptex(8, 8, indices(64), colours) }, wad3), null);
        assert.equal(await pictureOf({ name: 'A', type: 0x43, data: miptex(8, 8, indices(64)) }, wad2), null);
    });
});

test('type names', () => {
    assert.deepEqual(
        [0x40, 0x42, 0x43, 0x44, 0x46].map((t) => typeName(t, false)),
        ['0x40 palette', '0x42 picture', '0x43', '0x44 texture', '0x46'],
    );
    assert.deepEqual(
        [0x40, 0x42, 0x43, 0x44, 0x46].map((t) => typeName(t, true)),
        ['0x40', '0x42 picture', '0x43 texture', '0x44', '0x46 font'],
    );
});

// Damaged lumps: each gives no picture and no exception.
describe('no picture', () => {
    const good = miptex(8, 8, indices(64));
    const patched = (bytes, at, value) => {
        const copy = [...bytes];
        copy.splice(at, 4, ...le32(value));
        return copy;
    };
    const cases = [
        ['a compressed lump', { type: 0x44, data: good, compression: 1 }, wad2],
        ['width 0', { type: 0x44, data: patched(good, 16, 0) }, wad2],
        ['height 4097', { type: 0x44, data: patched(good, 20, 4097) }, wad2],
        ['an absurd width', { type: 0x44, data: patched(good, 16, 0xffffffff) }, wad2],
        ['level 0 behind the header', { type: 0x44, data: patched(good, 24, 39) }, wad2],
        ['level 0 past the hunk', { type: 0x44, data: patched(good, 24, good.length - 63) }, wad2],
        ['a hunk shorter than its header', { type: 0x44, data: good.slice(0, 39) }, wad2],
        ['a hunk whose stored size is shorter than its level 0', { type: 0x44, data: good, size: 100 }, wad2],
        [
            'a WAD3 palette count of 257',
            { type: 0x43, data: [...good, 1, 1, ...new Array(771).fill(0)] },
            { wad3: true },
        ],
        ['a WAD3 palette past the hunk', { type: 0x43, data: [...good, 255, 0, 1, 2, 3] }, { wad3: true }],
        ['a WAD3 palette without its count', { type: 0x43, data: good }, { wad3: true }],
        ['a qpic past the hunk', { type: 0x42, data: qpic(8, 8, indices(63)) }, wad2],
        ['a colormap', { type: 0x40, data: new Array(16384).fill(0) }, wad2],
        ['the WAD3 font', { type: 0x46, data: good }, { wad3: true }],
        ['an unknown type', { type: 0x45, data: good }, wad2],
    ];
    for (const [what, lump, options] of cases) {
        test(what, async () => {
            assert.equal(await pictureOf({ name: 'DAMAGED', ...lump }, { palette: quake, ...options }), null);
        });
    }
    test('a hunk past the end of the file reads as zeros: no picture', async () => {
        const { bytes, entries } = archive([{ name: 'FAR', type: 0x44, data: [], offset: 1e9, size: 1000 }]);
        assert.equal(await readPicture(entries[0], bytes, wad2), null);
    });
});

test('same bytes', async () => {
    const { read, entries } = archive([
        { name: 'A', type: 0x44, data: [1, 2, 3] },
        { name: 'A', type: 0x44, data: [1, 2, 3] },
        { name: 'A', type: 0x44, data: [1, 2, 4] },
        { name: 'A', type: 0x44, data: [1, 2] },
    ]);
    assert.equal(await sameBytes(entries[0], entries[1], read), true);
    assert.equal(await sameBytes(entries[0], entries[2], read), false);
    assert.equal(await sameBytes(entries[0], entries[3], read), false);
    // Past the end of the file both read as zeros.
    assert.equal(await sameBytes({ offset: 1e6, size: 5 }, { offset: 2e6, size: 5 }, read), true);
});

// Random hunks, and valid ones cut short or with bytes changed: the reader
// returns a picture within the limit or null, never throws, and each call
// stays within a second.
test('random and truncated hunks', async () => {
    let state = 0x2545f491;
    const random = (n) => {
        state ^= state << 13;
        state ^= state >>> 17;
        state ^= state << 5;
        return (state >>> 0) % n;
    };
    const valid = [
        miptex(16, 16, indices(256)),
        miptex(16, 16, indices(256), new Array(768).fill(7)),
        qpic(8, 8, indices(64)),
        qpic(8, 8, indices(64), new Array(30).fill(3)),
        new Array(768).fill(5),
    ];
    for (let round = 0; round < 3000; ++round) {
        let data = [...valid[random(valid.length)]];
        const how = random(3);
        if (how === 0) data = data.slice(0, random(data.length + 1));
        if (how === 1) for (let k = random(8); k > 0; --k) data[random(data.length)] = random(256);
        if (how === 2) data = Array.from({ length: random(200) }, () => random(256));
        const lump = { name: random(2) ? '{X' : 'X', type: 0x40 + random(8), data };
        const started = performance.now();
        const picture = await pictureOf(lump, { wad3: random(2) === 1, palette: quake });
        assert.ok(performance.now() - started < 1000);
        if (picture) {
            assert.ok(picture.width >= 1 && picture.width <= limit && picture.height >= 1 && picture.height <= limit);
            assert.equal(picture.rgba.length, picture.width * picture.height * 4);
        }
    }
});

// The picture reader keeps one program from one request to the next: the
// second's pictures are those a program of its own reads, whatever the
// first left (an archive of other bytes at the same offsets, other options).
test('a program reused by two requests leaves nothing of the first in the second', async () => {
    const first = archive([
        { name: 'WALL', type: 0x43, data: miptex(16, 16, indices(256), new Array(768).fill(7)) },
        { name: 'PIC', type: 0x42, data: qpic(8, 8, indices(64), new Array(30).fill(3)) },
    ]);
    const second = archive([
        { name: 'WALL', type: 0x44, data: miptex(8, 8, new Array(64).fill(9)) },
        { name: 'CUT', type: 0x44, data: miptex(8, 8, indices(64)).slice(0, 60) },
    ]);
    const page = await pageOf();
    const [reused, fresh] = await page.evaluate(
        async ({ first, second, palette }) => {
            const { indexedPictures, loadProgram } = await import('./workers/program.js');
            const createTarvelin = (await import('./tarvelin.js')).default;
            const reader = () => loadProgram(createTarvelin).then(indexedPictures);
            const [one, other] = await Promise.all([reader(), reader()]);
            const asked = { wad3: false, palette: Uint8Array.from(palette) };
            one.use([Uint8Array.from(first.bytes)]);
            one.read(first.entries, { wad3: true, palette: new Uint8Array(768) });
            one.use([Uint8Array.from(second.bytes)]);
            const plain = (/** @type {any[]} */ pictures) =>
                pictures.map((p) => p && { ...p, indices: Array.from(p.indices), colours: Array.from(p.colours) });
            other.use([Uint8Array.from(second.bytes)]);
            return [plain(one.read(second.entries, asked)), plain(other.read(second.entries, asked))];
        },
        {
            first: { bytes: first.bytes, entries: first.entries },
            second: { bytes: second.bytes, entries: second.entries },
            palette: Array.from(quake),
        },
    );
    assert.deepEqual(reused, fresh);
    assert.equal(fresh[1], null);
    assert.deepEqual(fresh[0].indices, new Array(64).fill(9));
});
