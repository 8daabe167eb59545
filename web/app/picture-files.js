// @ts-check
// The page's side of the files' worker: a picture as a PNG, and every
// picture of an archive in a zip, made off the page's thread; where the
// worker cannot start, or fails, made on the page's thread with the same
// code.
import { blockReader, readerOf, readIndexed } from '../data/pictures.js';
import { pngOf, zipOfPictures } from '../data/png.js';
import { kind } from '../data/protocol.js';
import { startWorker } from './workers.js';

/** @typedef {import('../data/protocol.js').PictureOptions} PictureOptions */
/** @typedef {import('../data/rows.js').Entry} Entry */

/**
 * @param {Uint8Array} png
 */
const pngBlob = (png) => new Blob([/** @type {BlobPart} */ (png)], { type: 'image/png' });

/** Makes pictures into files, in a worker where one starts. */
export function pictureFiles() {
    /** @type {Worker | null} */
    let worker = null;
    let next = 0;
    /** @type {Map<number, { answer: (data: import('../data/protocol.js').FromFilesWorker) => void, here: () => void }>} */
    const waiting = new Map();

    // A worker that fails leaves what it was asked to the page's thread.
    function giveUp() {
        worker?.terminate();
        worker = null;
        for (const { here } of waiting.values()) here();
        waiting.clear();
    }
    /** The worker, started the first time it is wanted, or null. */
    function started() {
        if (worker) return worker;
        worker = startWorker('files-worker', new URL('../workers/files-worker.js', import.meta.url));
        if (!worker) return null;
        worker.onerror = (event) => {
            event.preventDefault();
            giveUp();
        };
        worker.onmessage = (/** @type {MessageEvent<import('../data/protocol.js').FromFilesWorker>} */ { data }) => {
            const asked = waiting.get(data.id);
            if (data.type !== kind.zipping) waiting.delete(data.id);
            asked?.answer(data);
        };
        return worker;
    }

    /**
     * Sends message to the worker; answer hears what comes back, here is
     * called instead where there is no worker, or it fails.
     * @param {(id: number) => import('../data/protocol.js').ToFilesWorker} message
     * @param {(data: import('../data/protocol.js').FromFilesWorker) => void} answer
     * @param {() => void} here
     */
    function ask(message, answer, here) {
        const to = started();
        if (!to) return here();
        const id = next++;
        waiting.set(id, { answer, here });
        to.postMessage(message(id));
    }

    return {
        /**
         * Starts the worker, for files asked soon: as an archive is shown,
         * not at each click.
         */
        prepare() {
            started();
        },
        /**
         * The picture of entry, in source (a File or its bytes), as a PNG;
         * null where the page draws none.
         * @param {Blob | Uint8Array} source
         * @param {Entry} entry
         * @param {PictureOptions} options
         * @returns {Promise<Blob | null>}
         */
        png(source, entry, options) {
            return new Promise((resolve, reject) => {
                const here = () =>
                    readIndexed(entry, readerOf(source), options).then(
                        (picture) => resolve(picture && pngBlob(pngOf(picture))),
                        reject,
                    );
                ask(
                    (id) => ({ type: kind.png, id, source, entry, options }),
                    (data) => {
                        if (data.type === kind.png) resolve(data.png && pngBlob(data.png));
                        if (data.type === kind.failed) reject(new Error(data.message));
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
                    },
                    here,
                );
            });
        },
    };
}
