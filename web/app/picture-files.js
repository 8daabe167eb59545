// @ts-check
// The page's side of the files' worker: a picture as a PNG, and every
// picture of an archive in a zip, made off the page's thread; where the
// worker cannot start, or fails, made on the page's thread with the same
// code.
import { blockReader, readerOf, readIndexed } from '../data/pictures.js';
import { pngOf, zipOfPictures } from '../data/png.js';
import { kind } from '../data/protocol.js';
import { workerClient } from './workers.js';

/** @typedef {import('../data/protocol.js').PictureOptions} PictureOptions */
/** @typedef {import('../data/rows.js').Entry} Entry */

/**
 * @param {Uint8Array} png
 */
const pngBlob = (png) => new Blob([/** @type {BlobPart} */ (png)], { type: 'image/png' });

/** Makes pictures into files, in a worker where one starts. */
export function pictureFiles() {
    /** @type {ReturnType<typeof workerClient<import('../data/protocol.js').FromFilesWorker>>} */
    const client = workerClient('files-worker', new URL('../workers/files-worker.js', import.meta.url));
    const { ask } = client;

    return {
        /**
         * Starts the worker, for files asked soon: as an archive is shown,
         * not at each click.
         */
        prepare() {
            client.start();
        },
        /**
         * The picture of entry, in source (a File or its bytes), as a PNG;
         * null where the page draws none, as for a picture that cannot be
         * read.
         * @param {Blob | Uint8Array} source
         * @param {Entry} entry
         * @param {PictureOptions} options
         * @returns {Promise<Blob | null>}
         */
        png(source, entry, options) {
            return new Promise((resolve) => {
                const here = () =>
                    readIndexed(entry, readerOf(source), options).then(
                        (picture) => resolve(picture && pngBlob(pngOf(picture))),
                        () => resolve(null),
                    );
                ask(
                    (id) => ({ type: kind.png, id, source, entry, options }),
                    (data) => {
                        resolve(data.type === kind.png && data.png ? pngBlob(data.png) : null);
                        return true;
                    },
                    here,
                );
            });
        },
        /**
         * Every picture of entries, in source, as PNGs in a zip; progress
         * hears how far it is.
         * @param {Blob} source
         * @param {import('../data/png.js').Placed[]} entries
         * @param {PictureOptions} options
         * @param {(done: number, total: number) => void} progress
         * @returns {Promise<{ zip: Blob, count: number }>}
         */
        zip(source, entries, options, progress) {
            return new Promise((resolve, reject) => {
                const here = () => zipOfPictures(entries, blockReader(source), options, progress).then(resolve, reject);
                ask(
                    (id) => ({ type: kind.zip, id, source, entries, options }),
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
