// @ts-check
// The page's side of the files' worker: a picture as a PNG, and every
// picture of an archive in a zip, made off the page's thread by the
// program; where the worker cannot start, or fails, made on the page's
// thread with the same code.
import { kind } from '../data/protocol.js';
import {
    pngOfEntry,
    sprayOf,
    spriteMadeOf,
    spriteOf,
    spriteZipOf,
    zipForEngines,
    zipOfPictures,
} from '../workers/picture-out.js';
import { workerClient } from './workers.js';

/** @typedef {import('../data/protocol.js').PictureOptions} PictureOptions */

/**
 * @param {import('../data/protocol.js').PictureFile | null} file
 * @returns {{ name: string, png: Blob } | null}
 */
const asBlob = (file) =>
    file && { name: file.name, png: new Blob([/** @type {BlobPart} */ (file.png)], { type: 'image/png' }) };

/** Makes pictures into files, in a worker where one starts. */
export function pictureFiles() {
    /** @type {ReturnType<typeof workerClient<import('../data/protocol.js').FromFilesWorker>>} */
    const client = workerClient('files-worker', new URL('../workers/files-worker.js', import.meta.url));
    const { ask } = client;

    /**
     * What the worker answers the request wanted (its number added) with:
     * take's of the message it answers with, or its failure; where no
     * worker starts, here's.
     * @template T
     * @param {(id: number) => import('../data/protocol.js').ToFilesWorker} wanted
     * @param {(data: import('../data/protocol.js').FromFilesWorker) => T | undefined} take
     * @param {() => Promise<T>} here
     * @returns {Promise<T>}
     */
    function answered(wanted, take, here) {
        return new Promise((resolve, reject) => {
            ask(
                wanted,
                (data) => {
                    const taken = take(data);
                    if (taken !== undefined) resolve(taken);
                    if (data.type === kind.failed) reject(new Error(data.message));
                    return true;
                },
                () => here().then(resolve, reject),
            );
        });
    }

    return {
        /**
         * Starts the worker, for files asked soon: as an archive is shown,
         * not at each click.
         */
        prepare() {
            client.start();
        },
        /**
         * The picture of entry index of source (a File or its bytes) as a
         * PNG, with the name the zip gives it; null where the page draws
         * none, as for a picture that cannot be read.
         * @param {Blob | Uint8Array} source
         * @param {number} index
         * @param {PictureOptions} options
         * @returns {Promise<{ name: string, png: Blob } | null>}
         */
        png(source, index, options) {
            return new Promise((resolve) => {
                const here = () =>
                    pngOfEntry(source, index, options).then(
                        (file) => resolve(asBlob(file)),
                        () => resolve(null),
                    );
                ask(
                    (id) => ({ type: kind.png, id, source, index, options }),
                    (data) => {
                        resolve(data.type === kind.png ? asBlob(data.file) : null);
                        return true;
                    },
                    here,
                );
            });
        },
        /**
         * The textures of source for Quake's engines in a zip, as
         * `tarvelin-images export --engines` writes them in the palette the
         * pictures are drawn with, one map's inside textures/<map>/.
         * @param {Blob} source
         * @param {PictureOptions} options
         * @param {string} map the map's name, or '' for textures of no one map
         * @returns {Promise<{ zip: Blob, count: number }>}
         */
        engines(source, options, map) {
            return answered(
                (id) => ({ type: kind.engines, id, source, options, map }),
                (data) => (data.type === kind.zipped ? { zip: data.zip, count: data.count } : undefined),
                () => zipForEngines(source, options.palette, map),
            );
        },
        /**
         * A spray of image, as `tarvelin-images spray` makes it.
         * @param {File} image
         * @param {import('../data/protocol.js').SprayAsked} asked
         * @returns {Promise<import('../data/protocol.js').Spray>}
         */
        spray(image, asked) {
            return answered(
                (id) => ({ type: kind.spray, id, image, asked }),
                (data) => (data.type === kind.spray ? data.spray : undefined),
                () => sprayOf(image, asked),
            );
        },
        /**
         * A sprite read by the program, its pictures as played, those of
         * range (all where none) drawn.
         * @param {File} file
         * @param {import('../data/protocol.js').SpritePictures} [range]
         * @returns {Promise<import('../data/protocol.js').SpriteRead>}
         */
        sprite(file, range) {
            return answered(
                (id) => ({ type: kind.sprite, id, file, range }),
                (data) => (data.type === kind.sprite ? data.sprite : undefined),
                () => spriteOf(file, range),
            );
        },
        /**
         * A sprite's PNGs and text in a zip, as `tarvelin-images export`
         * writes them.
         * @param {File} file
         * @returns {Promise<{ zip: Blob, count: number }>}
         */
        spriteZip(file) {
            return answered(
                (id) => ({ type: kind.spriteZip, id, file }),
                (data) => (data.type === kind.zipped ? { zip: data.zip, count: data.count } : undefined),
                () => spriteZipOf(file),
            );
        },
        /**
         * A sprite made of images, as `tarvelin-images sprite` makes it.
         * @param {File[]} images
         * @param {import('../data/protocol.js').SpriteAsked} asked
         * @returns {Promise<import('../data/protocol.js').SpriteMade>}
         */
        makeSprite(images, asked) {
            return answered(
                (id) => ({ type: kind.spriteMake, id, images, asked }),
                (data) => (data.type === kind.spriteMake ? data.made : undefined),
                () => spriteMadeOf(images, asked),
            );
        },
        /**
         * Every picture of the total entries of source as PNGs in a zip;
         * progress hears how far it is.
         * @param {Blob} source
         * @param {number} total
         * @param {PictureOptions} options
         * @param {(done: number, total: number) => void} progress
         * @returns {Promise<{ zip: Blob, count: number }>}
         */
        zip(source, total, options, progress) {
            return new Promise((resolve, reject) => {
                const here = () => zipOfPictures(source, total, options, progress).then(resolve, reject);
                ask(
                    (id) => ({ type: kind.zip, id, source, total, options }),
                    (data) => {
                        if (data.type === kind.zipping) progress(data.done, data.total);
                        if (data.type === kind.zipped) resolve({ zip: data.zip, count: data.count });
                        if (data.type === kind.failed) reject(new Error(data.message));
                        return data.type !== kind.zipping;
                    },
                    here,
                );
            });
        },
    };
}
