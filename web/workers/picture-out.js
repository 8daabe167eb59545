// @ts-check
// Pictures saved as files by the program itself, as `tarvelin-images
// export` saves them: one picture as a PNG, or every picture of an archive
// in a zip, the PNGs and their names the program's; a spray, as
// `tarvelin-images spray` makes it; and sprites read, saved and made. Runs in the files'
// worker, or on the page's thread where no worker starts.
import createTarvelin from '../tarvelin.js';
import { zipWriter } from '../data/png.js';
import { engineFiles, loadProgram, makeSprite, makeSpray, openPictures, readSprite, spriteFiles } from './program.js';

/** @typedef {import('../data/protocol.js').PictureOptions} PictureOptions */

/** @type {Promise<import('./program.js').LoadedProgram> | null} the next save's program, loaded ahead */
let ahead = null;

/** A program of its own for one save: the one loaded ahead, where there is one. */
function programForOne() {
    const taken = ahead ?? loadProgram(createTarvelin);
    ahead = null;
    return taken;
}

/**
 * Loads and compiles the next save's program now, where it waits for it:
 * a save then starts at once, still on a program no save used before.
 */
export function loadAhead() {
    ahead ??= loadProgram(createTarvelin);
}

/**
 * Entry index's picture in source as a PNG and the name the zip gives it;
 * null where the page draws none.
 * @param {Blob | Uint8Array} source
 * @param {number} index
 * @param {PictureOptions} options
 * @returns {Promise<{ name: string, png: Uint8Array } | null>}
 */
export async function pngOfEntry(source, index, options) {
    const save = openPictures(await programForOne(), source, options);
    return save(index, 1)[0] ?? null;
}

// The entries whose pictures are saved at a time, between two reports of
// how far it is.
const step = 256;

/**
 * Every picture of the total entries of source as a PNG, in a zip whose
 * members are stored as they are (a PNG is compressed already), in the
 * entries' order; progress(done, total) hears after each few hundred.
 * @param {Blob | Uint8Array} source
 * @param {number} total
 * @param {PictureOptions} options
 * @param {(done: number, total: number) => void} [progress]
 * @returns {Promise<{ zip: Blob, count: number }>}
 */
export async function zipOfPictures(source, total, options, progress = () => {}) {
    const save = openPictures(await programForOne(), source, options);
    const writer = zipWriter();
    let count = 0;
    for (let first = 0; first < total; first += step) {
        progress(first, total);
        for (const { name, png } of save(first, step)) {
            writer.add(name, png);
            ++count;
        }
    }
    progress(total, total);
    return { zip: writer.end(), count };
}

/**
 * The textures of source for Quake's engines in a zip, the files as
 * `tarvelin-images export --engines` writes them, in the palette given,
 * inside textures/<map>/ for one map's (textures/ where map is '').
 * @param {Blob | Uint8Array} source
 * @param {Uint8Array} palette
 * @param {string} map
 * @returns {Promise<{ zip: Blob, count: number }>}
 */
export async function zipForEngines(source, palette, map) {
    const files = engineFiles(await programForOne(), source, palette, map);
    const writer = zipWriter();
    for (const { name, bytes } of files) writer.add(name, bytes);
    return { zip: writer.end(), count: files.length };
}

/**
 * A spray of image, as `tarvelin-images spray` makes it.
 * @param {File} image
 * @param {import('../data/protocol.js').SprayAsked} asked
 * @returns {Promise<import('../data/protocol.js').Spray>}
 */
export async function sprayOf(image, asked) {
    return makeSpray(await programForOne(), { name: image.name, source: image }, asked);
}

/**
 * A sprite read by the program, its pictures (those of range, where
 * given) drawn as its engines draw them.
 * @param {File} file
 * @param {import('../data/protocol.js').SpritePictures} [range]
 * @returns {Promise<import('../data/protocol.js').SpriteRead>}
 */
export async function spriteOf(file, range) {
    return readSprite(await programForOne(), { name: file.name, source: file }, range);
}

/**
 * A sprite's PNGs and text in a zip, the files as `tarvelin-images export`
 * writes them, in their order.
 * @param {File} file
 * @returns {Promise<{ zip: Blob, count: number }>}
 */
export async function spriteZipOf(file) {
    const files = spriteFiles(await programForOne(), { name: file.name, source: file });
    const writer = zipWriter();
    for (const { name, bytes } of files) writer.add(name, bytes);
    return { zip: writer.end(), count: files.length };
}

/**
 * A sprite made of images, as `tarvelin-images sprite` makes it.
 * @param {File[]} images
 * @param {import('../data/protocol.js').SpriteAsked} asked
 * @returns {Promise<import('../data/protocol.js').SpriteMade>}
 */
export async function spriteMadeOf(images, asked) {
    return makeSprite(
        await programForOne(),
        images.map((image) => ({ name: image.name, source: image })),
        asked,
    );
}
