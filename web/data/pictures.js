// @ts-check
// The pictures an archive's hunks hold, as the page draws them: the
// program reads each (tarvelin_indexed, the reader `tarvelin-images
// export` saves with) into palette indices and colours, and here they
// become RGBA; beside it, the archive's types and its palette, and the
// hunks' bytes compared, with no DOM, so that Node can test them.
//
// Every read of bytes goes through read(start, length), which resolves
// with exactly length bytes of the source from start, zeros past its end.

import { tables } from './boundary.js';
import { readReport } from './report.js';

/** @typedef {import('./rows.js').Entry} Entry */
/** @typedef {import('./rows.js').Row} Row */
/** @typedef {import('./protocol.js').Picture} Picture */
/** @typedef {import('./protocol.js').PictureOptions} PictureOptions */
/** @typedef {(start: number, length: number) => Promise<Uint8Array>} Read */

// The archive's kind, from its magic: WAD3 is Half-Life's; anything else
// is read as WAD2.
/** @param {string} magic */
export const isWad3 = (magic) => magic === 'WAD3';

/** @param {Readonly<Record<string, number>>} named */
const byType = (named) => Object.fromEntries(Object.entries(named).map(([name, type]) => [type, name]));
/** The names each kind gives its entry types, by type: the program's table. */
const types = { wad2: byType(tables.wad2Types), wad3: byType(tables.wad3Types) };

// "0x44 texture", or the number alone for a type the format does not name.
/**
 * @param {number} type
 * @param {boolean} wad3
 */
export function typeName(type, wad3) {
    const number = `0x${type.toString(16).padStart(2, '0')}`;
    const name = types[wad3 ? 'wad3' : 'wad2'][type];
    return name ? `${number} ${name}` : number;
}

/**
 * A picture as the program reads it from its hunk: width x height palette
 * indices, the colours they are drawn through (count RGB triples; an index
 * at or past count is black), the one index drawn transparent, or -1, and
 * each index's opacity where it has them (a gradient decal's; else empty).
 * @typedef {{ width: number, height: number, indices: Uint8Array, colours: Uint8Array, count: number,
 *     transparent: number, opacity: Uint8Array }} Indexed
 */

/**
 * The pictures that tarvelin_indexed reports, in the order asked, read as
 * they are declared: null for each the program draws none of.
 * @param {Uint8Array} bytes
 * @returns {(Indexed | null)[]}
 */
export function readIndexedReport(bytes) {
    return readReport(bytes, 'indexed').pictures.map(indexedOf);
}

/**
 * A picture of a report as the program declares it (picture_fields):
 * null where it drew none.
 * @param {any} p
 * @returns {Indexed | null}
 */
export const indexedOf = (p) =>
    p.drawn ? { ...p, transparent: p.transparent === tables.sentinels.none ? -1 : p.transparent } : null;

/**
 * An indexed picture as drawn, RGBA.
 * @param {Indexed} picture
 * @returns {Picture}
 */
function paint({ width, height, indices, colours, count, transparent, opacity }) {
    const rgba = new Uint8ClampedArray(width * height * 4);
    const opaque = opacity.length === 0;
    for (let i = 0; i < width * height; ++i) {
        const index = indices[i];
        const at = i * 4;
        if (index === transparent) continue;
        if (index < count) {
            rgba[at] = colours[index * 3];
            rgba[at + 1] = colours[index * 3 + 1];
            rgba[at + 2] = colours[index * 3 + 2];
        }
        rgba[at + 3] = opaque ? 255 : (opacity[index] ?? 255);
    }
    return { width, height, rgba, seeThrough: transparent >= 0 || !opaque };
}

// What marks a fullbright pixel: a colour Quake's palette does not hold.
const fullbrightMark = [255, 0, 255];

/**
 * Each pixel of a Quake picture whose index is a fullbright one (the
 * program's range, 224 to 254, which glow in the dark) drawn in the mark's
 * colour.
 * @param {Indexed} indexed
 * @param {Picture} picture
 */
function markFullbright({ indices }, { rgba }) {
    const { first, last } = tables.fullbright;
    for (let i = 0; i < indices.length; ++i)
        if (indices[i] >= first && indices[i] <= last) rgba.set(fullbrightMark, i * 4);
}

/**
 * The picture as the page draws it, its fullbright pixels marked where
 * options ask it of a Quake picture.
 * @param {Indexed} indexed
 * @param {PictureOptions} options
 * @returns {Picture}
 */
export function drawIndexed(indexed, options) {
    const picture = paint(indexed);
    if (options.markFullbright && !options.wad3) markFullbright(indexed, picture);
    return picture;
}

// Whether two entries' hunks hold the same bytes, read a piece at a time;
// b's from readB where the two lie in different archives.
/**
 * @param {Entry} a
 * @param {Entry} b
 * @param {Read} read
 * @param {Read} [readB]
 */
export async function sameBytes(a, b, read, readB = read) {
    if (a.size !== b.size) return false;
    const piece = 1 << 20;
    for (let done = 0; done < a.size; done += piece) {
        const length = Math.min(piece, a.size - done);
        const [x, y] = await Promise.all([read(a.offset + done, length), readB(b.offset + done, length)]);
        for (let i = 0; i < length; ++i) if (x[i] !== y[i]) return false;
    }
    return true;
}

// Each duplicate compared with the copy kept under its name, a few at a
// time: [row, same] for every duplicate whose bytes could be read (a
// source moved or deleted since leaves its duplicates unjudged);
// progress(done, total) hears how far it is after each few.
/**
 * @param {Row[]} rows
 * @param {Read} read
 * @param {(done: number, total: number) => void} [progress]
 * @returns {Promise<[number, boolean][]>}
 */
export async function compareDuplicates(rows, read, progress = () => {}) {
    const duplicates = rows.flatMap((row, i) => (row.fate === 'duplicate' ? [i] : []));
    /** @type {[number, boolean][]} */
    const judged = [];
    for (let at = 0; at < duplicates.length; at += 64) {
        progress(at, duplicates.length);
        await Promise.all(
            duplicates.slice(at, at + 64).map(async (i) => {
                const same = await sameBytes(rows[i], rows[(rows[i].kept ?? 0) - 1], read).catch(() => undefined);
                if (same !== undefined) judged.push([i, same]);
            }),
        );
    }
    return judged;
}

// read(start, length) over a File through one block of it at a time, for
// reads that go through an archive in order: each read of a File costs a
// round trip (a zip of 16,384 pictures read hunk by hunk took four times
// as long), and the archive whole would cost its size in memory. A read
// past the block loads the block from its start; one larger than a block
// goes to the File.
/**
 * @param {Blob | Uint8Array} source
 * @param {number} [size] the block's
 * @returns {Read}
 */
export function blockReader(source, size = 4 << 20) {
    const direct = readerOf(source);
    /** @type {{ start: number, bytes: Uint8Array }} */
    let block = { start: 0, bytes: new Uint8Array(0) };
    return async (start, length) => {
        if (length > size) return direct(start, length);
        if (start < block.start || start + length > block.start + block.bytes.length)
            block = { start, bytes: await direct(start, size) };
        return block.bytes.slice(start - block.start, start - block.start + length);
    };
}

// read(start, length) over a Blob (a File) or bytes in memory: exactly
// length bytes, zeros past the end.
/**
 * @param {Blob | Uint8Array} source
 * @returns {Read}
 */
export function readerOf(source) {
    return async (start, length) => {
        const bytes = new Uint8Array(length);
        const end = Math.min(start + length, source instanceof Uint8Array ? source.length : source.size);
        if (end > start) {
            const part =
                source instanceof Uint8Array
                    ? source.subarray(start, end)
                    : new Uint8Array(await source.slice(start, end).arrayBuffer());
            bytes.set(part);
        }
        return bytes;
    };
}
