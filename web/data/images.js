// @ts-check
// Textures made of images in the page: which files dropped are images, the
// name the download gives the archive, and what a run made, read from the
// report the program writes.
import { suffixed } from './batch.js';
import { tables } from './boundary.js';
import { readReport } from './report.js';

/** @param {string} name */
export const isImageFile = (name) => /\.png$/i.test(name);

/**
 * Whether a file is taken as a sprite, by its name (.spr, letter case aside).
 * @param {string} name
 */
export const isSpriteFile = (name) => /\.spr$/i.test(name);

/**
 * The archive made: of images alone, textures.wad; with archives, the first
 * one's name with -edited.
 * @param {string[]} archives
 */
export const imagesOutputName = (archives) => (archives.length ? suffixed(archives[0], '-edited') : 'textures.wad');

/**
 * A texture of the archive made: its name, the input it comes from (in
 * the program's order), whether an image made it, its size (0 x 0 for an
 * entry that is no texture), and its warnings; a fault, its code (faults)
 * and what its words name; an input that gave no texture, its place in
 * the program's order and why (a code of nothingTaken).
 * @typedef {{ name: string, input: number, fromImage: boolean, width: number, height: number,
 *     warnings: number }} MadeTexture
 * @typedef {{ why: number, path: string, role: number, seen: number, width: number, height: number,
 *     count: number, line: number, item: number, other: string }} Fault
 * @typedef {{ input: number, why: number }} EmptyInput
 * The report: what the run failed on (one, or none), the edit refused
 * (none: the boundary's none), the command line that makes the same
 * archive, each image refused.
 * @typedef {{ failure: Fault[], refusedEdit: number, command: string, refused: Fault[],
 *     textures: MadeTexture[], empty: EmptyInput[] }} ImagesReport
 */

/** The warnings' flags, as the program writes them. */
export const warning = tables.warnings;

/** Why an input gave no texture, as the program writes it. */
export const nothingTaken = tables.nothingTaken;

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
