// @ts-check
// The page's side of the pictures' worker: asks it for the pictures of
// entries and gets their pixels back. Where it cannot start, or fails, the
// pictures are read on the page's thread with the same reader.
import { readPicture, readerOf } from '../data/pictures.js';
import { kind } from '../data/protocol.js';
import { startWorker } from './workers.js';

/** @typedef {import('../data/rows.js').Entry} Entry */
/** @typedef {import('../data/protocol.js').Picture} Picture */
/** @typedef {import('../data/protocol.js').PictureOptions} PictureOptions */

/**
 * On the page's thread.
 * @param {Entry[]} entries
 * @param {ReturnType<typeof readerOf>} read
 * @param {PictureOptions} options
 */
const readHere = (entries, read, options) =>
    Promise.all(entries.map((entry) => readPicture(entry, read, options).catch(() => null)));

/**
 * An entry's own fields, without what the row adds.
 * @param {Entry} entry
 * @returns {Entry}
 */
const entryOnly = ({ offset, size, type, compression, name }) => ({ offset, size, type, compression, name });

/** Reads pictures for the page, in a worker where one starts. */
export function pictureSource() {
    let worker = startWorker('picture-worker', new URL('../workers/picture-worker.js', import.meta.url));
    /** @type {ReturnType<typeof readerOf>} */
    let read = readerOf(new Uint8Array(0));
    /** @type {Map<number, { entries: Entry[], options: PictureOptions, resolve: (p: (Picture | null)[]) => void }>} */
    const waiting = new Map();
    let next = 0;
    // A worker that fails leaves what it was asked to the page.
    const giveUp = () => {
        worker?.terminate();
        worker = null;
        for (const { entries, options, resolve } of waiting.values()) readHere(entries, read, options).then(resolve);
        waiting.clear();
    };
    if (worker) {
        worker.onerror = (event) => {
            event.preventDefault();
            giveUp();
        };
        worker.onmessage = (/** @type {MessageEvent<import('../data/protocol.js').PicturesRead>} */ { data }) => {
            waiting.get(data.id)?.resolve(data.pictures);
            waiting.delete(data.id);
        };
    }
    return {
        /**
         * The archive the pictures come from: a File, or its bytes.
         * @param {Blob | Uint8Array} source
         */
        use(source) {
            read = readerOf(source);
            /** @type {import('../data/protocol.js').SourceMessage} */
            const message = { type: kind.source, source };
            worker?.postMessage(message);
        },
        /**
         * The pictures of entries, null for each that holds none.
         * @param {Entry[]} entries
         * @param {PictureOptions} options
         * @returns {Promise<(Picture | null)[]>}
         */
        read(entries, options) {
            if (!worker) return readHere(entries, read, options);
            const id = next++;
            /** @type {import('../data/protocol.js').PicturesWanted} */
            const message = { type: kind.pictures, id, entries: entries.map(entryOnly), options };
            worker.postMessage(message);
            return new Promise((resolve) => waiting.set(id, { entries, options, resolve }));
        },
    };
}
