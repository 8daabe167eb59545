// @ts-check
// Textures made of images in the page: which files dropped are images, the
// names the program and the download give them, and what a run made, read
// from the report the program writes.
import { suffixed } from './batch.js';
import { tables } from './boundary.js';
import { lowerAscii } from './names.js';
import { readReport } from './report.js';

/** @param {string} name */
export const isImageFile = (name) => /\.png$/i.test(name);

/**
 * The archive made: of images alone, textures.wad; with archives, the first
 * one's name with -edited.
 * @param {string[]} archives
 */
export const imagesOutputName = (archives) => (archives.length ? suffixed(archives[0], '-edited') : 'textures.wad');

/**
 * The texture an image's file names: its name without .png, "%" and two
 * hex digits standing for their character, a leading "#" for "*", as the
 * program takes it.
 * @param {string} fileName
 */
export function textureOf(fileName) {
    const name = fileName
        .replace(/\.png$/i, '')
        .replace(/%([0-9a-f]{2})/gi, (_, hex) => String.fromCharCode(parseInt(hex, 16)));
    return fileName.startsWith('#') ? `*${name.slice(1)}` : name;
}

/**
 * The file an image is given to the program as, for the texture name
 * chosen: "*" as "#", "%", a leading "#" and a character a file's name
 * cannot hold as "%" and two hex digits, then .png.
 * @param {string} texture
 */
export const fileOf = (texture) =>
    `${texture.replace(/[%<>:"/\\|?*\x00-\x1f\x7f-\uffff]|^#/g, (c, at) =>
        at === 0 && c === '*' ? '#' : `%${c.charCodeAt(0).toString(16).toUpperCase().padStart(2, '0')}`,
    )}.png`;

/**
 * Why a name chosen cannot be given to an image, where it cannot: the name
 * of another image (letter case aside), which the program would refuse.
 * @param {string} texture
 * @param {string[]} others the other images' names
 * @returns {'repeated' | null}
 */
export function nameRefused(texture, others) {
    return others.some((other) => lowerAscii(other) === lowerAscii(texture)) ? 'repeated' : null;
}

/**
 * The program's order: the archives as given, then the images in the byte
 * order of their names, as a folder of them is read; each image by its
 * texture's file name.
 * @template T
 * @param {{ texture: string, file: T }[]} images
 */
export function imagesInOrder(images) {
    return images
        .map((image) => ({ ...image, name: fileOf(image.texture) }))
        .sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
}

/**
 * A texture of the archive made: its name, the input it comes from (in
 * the program's order), whether an image made it, an image's size, and
 * its warnings; an image refused, the file's name as given and why.
 * @typedef {{ name: string, input: number, fromImage: boolean, width: number, height: number,
 *     warnings: number }} MadeTexture
 * @typedef {{ path: string, why: string }} RefusedImage
 * @typedef {{ failed: string, refused: RefusedImage[], textures: MadeTexture[] }} ImagesReport
 */

/** The warnings' flags, as the program writes them. */
export const warning = tables.warnings;

/**
 * The report that tarvelin_images writes, read as it is declared.
 * @param {Uint8Array} bytes
 * @returns {ImagesReport}
 */
export function readImagesReport(bytes) {
    const report = readReport(bytes, 'images');
    return {
        ...report,
        textures: report.textures.map((/** @type {any} */ t) => ({ ...t, fromImage: t.fromImage === 1 })),
    };
}
