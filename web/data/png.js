// @ts-check
// Pictures as files: an indexed picture as an indexed PNG that keeps its
// palette indices, the names those files take, safe on every system, and
// every picture of an archive in one zip.
import PngEncoder from '../node_modules/fast-png/lib/png_encoder.js';
import { writeCrc } from '../node_modules/fast-png/lib/helpers/crc.js';
import { Zip, ZipPassThrough } from '../node_modules/fflate/esm/browser.js';
import { readIndexed } from './pictures.js';

/** @typedef {import('./pictures.js').Indexed} Indexed */

// The palette's 256 entries: the picture's colours, and black for an
// index past them, as the page draws it.
/** @param {Indexed} picture */
function paletteOf({ colours, count }) {
    return Array.from({ length: 256 }, (_, i) =>
        i < count ? [colours[3 * i], colours[3 * i + 1], colours[3 * i + 2]] : [0, 0, 0],
    );
}

/**
 * The picture as a PNG of colour type 3, 8 bits: its indices as they are,
 * its palette, and a tRNS chunk where an index is drawn transparent.
 * @param {Indexed} picture
 * @returns {Uint8Array}
 */
export function pngOf(picture) {
    const { width, height, indices, transparent } = picture;
    const palette = paletteOf(picture);
    const encoder = new PngEncoder({ width, height, data: indices, depth: 8, channels: 1, palette });
    // fast-png 8.0.0 writes the alphas of the entries not opaque alone, so
    // that a reader gives the first of them, index 0, the alpha meant for
    // index 255. tRNS holds an alpha for every entry up to the last not
    // opaque, those after it opaque.
    if (transparent >= 0) {
        const trns = /** @type {any} */ (encoder);
        palette.forEach((colour) => colour.push(255));
        palette[transparent][3] = 0;
        trns.encodeTRNS = () => {
            encoder.writeUint32(transparent + 1);
            encoder.writeChars('tRNS');
            for (let i = 0; i <= transparent; ++i) encoder.writeByte(palette[i][3]);
            writeCrc(encoder, 4 + transparent + 1);
        };
    }
    return encoder.encode();
}

// What stands for a character some file system refuses in a name: the
// characters Windows refuses, control characters, and bytes past ASCII,
// which a name's bytes give no one way to read.
export const standIn = '_';
// Names Windows keeps for its devices, at a name's start up to its first
// dot or its end: Windows takes "aux.wad" as the device too.
const device = /^(con|prn|aux|nul|com[0-9]|lpt[0-9])(?=\.|$)/i;

/**
 * An entry's name made a file's name, without its extension: each refused
 * character, and each space or dot at the end (which Windows drops), as the
 * stand-in; a device's name before the first dot, or an empty name,
 * followed by it. Nothing is left
 * of a path: no separator, no "." or "..".
 * @param {string} name
 */
export function safeName(name) {
    let safe = name.replace(/[\x00-\x1f\x7f-\uffff<>:"/\\|?*]/g, standIn);
    safe = safe.replace(/[. ]+$/, (end) => standIn.repeat(end.length));
    return safe === '' ? standIn : safe.replace(device, `$1${standIn}`);
}

/**
 * The PNG's name for each entry (its name and its place in the archive,
 * from 0), every one unique with letter case ignored, as Windows and macOS
 * ignore it: a name that more than one entry would take gets each one's
 * number (its place from 1, as the page shows it), "sky1-3.png".
 * @param {{ name: string, index: number }[]} entries
 * @returns {string[]}
 */
export function pngNames(entries) {
    const safe = entries.map(({ name }) => safeName(name));
    /** @type {Map<string, number>} */
    const uses = new Map();
    for (const name of safe) uses.set(name.toLowerCase(), (uses.get(name.toLowerCase()) ?? 0) + 1);
    const taken = new Set();
    return entries.map(({ index }, k) => {
        let name = uses.get(safe[k].toLowerCase()) === 1 ? safe[k] : `${safe[k]}-${index + 1}`;
        // A name that is itself another's numbered form ("a-2" beside two "a").
        while (taken.has(name.toLowerCase())) name = `${name}-${index + 1}`;
        taken.add(name.toLowerCase());
        return `${name}.png`;
    });
}

/**
 * An entry whose picture may go into the zip, with its place in the
 * archive (from 0).
 * @typedef {import('./rows.js').Entry & { index: number }} Placed
 */

// The zip's bytes gathered into a Blob a few MiB at a time: the browser
// holds a Blob's bytes outside the worker's heap.
const gathered = 4 << 20;

/**
 * Every picture of entries as a PNG, in a zip whose members are stored as
 * they are (a PNG is compressed already): one for each entry the page
 * draws a picture for, in their order, named by pngNames over every entry
 * (so that the copies of a repeated name are told apart whether or not
 * each holds a picture). progress(done, total) hears after each few
 * entries. Holds one picture and its PNG at a time, and the zip made so
 * far as a Blob; read is best a blockReader.
 * @param {Placed[]} entries
 * @param {import('./pictures.js').Read} read
 * @param {import('./protocol.js').PictureOptions} options
 * @param {(done: number, total: number) => void} [progress]
 * @returns {Promise<{ zip: Blob, count: number }>}
 */
export async function zipOfPictures(entries, read, options, progress = () => {}) {
    const names = pngNames(entries);
    let zip = new Blob([]);
    /** @type {Uint8Array[]} */
    let pending = [];
    let pendingBytes = 0;
    const gather = () => {
        zip = new Blob([zip, .../** @type {BlobPart[]} */ (pending)], { type: 'application/zip' });
        pending = [];
        pendingBytes = 0;
    };
    /** @type {unknown} */
    let failure = null;
    const writer = new Zip((error, chunk) => {
        if (error) failure = error;
        pending.push(chunk);
        pendingBytes += chunk.length;
        if (pendingBytes >= gathered) gather();
    });
    let count = 0;
    for (let k = 0; k < entries.length; ++k) {
        if (k % 16 === 0) progress(k, entries.length);
        const picture = await readIndexed(entries[k], read, options).catch(() => null);
        if (!picture) continue;
        const member = new ZipPassThrough(names[k]);
        writer.add(member);
        member.push(pngOf(picture), true);
        ++count;
    }
    writer.end();
    if (failure) throw failure;
    gather();
    progress(entries.length, entries.length);
    return { zip, count };
}
