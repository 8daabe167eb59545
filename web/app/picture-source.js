// @ts-check
// The page's side of the pictures' worker: asks it for the pictures of
// entries and gets their pixels back. Where it cannot start, or fails, the
// pictures are read on the page's thread with the same reader.
import { readPicture, readerOf } from '../data/pictures.js';
import { kind } from '../data/protocol.js';
import { workerClient } from './workers.js';

/** @typedef {import('../data/rows.js').Entry} Entry */
/** @typedef {import('../data/protocol.js').Picture} Picture */
/** @typedef {import('../data/protocol.js').PictureOptions} PictureOptions */

/**
 * On the page's thread.
 * @param {Entry[]} entries
 * @param {ReturnType<typeof readerOf>[]} reads
 * @param {PictureOptions} options
 */
const readHere = (entries, reads, options) =>
    Promise.all(entries.map((entry) => readPicture(entry, reads[entry.from ?? 0], options).catch(() => null)));

/**
 * An entry's own fields, without what the row adds.
 * @param {Entry} entry
 * @returns {Entry}
 */
const entryOnly = ({ offset, size, type, compression, name, from }) => ({
    offset,
    size,
    type,
    compression,
    name,
    from,
});

/** Reads pictures for the page, in a worker where one starts. */
export function pictureSource() {
    /** @type {ReturnType<typeof workerClient<import('../data/protocol.js').PicturesRead>>} */
    const client = workerClient('picture-worker', new URL('../workers/picture-worker.js', import.meta.url));
    client.start();
    /** @type {ReturnType<typeof readerOf>[]} */
    let reads = [];
    return {
        /**
         * The archives the pictures come from, each a File or its bytes:
         * an entry's from (0 where it has none) is its archive's place.
         * @param {(Blob | Uint8Array)[]} sources
         */
        use(...sources) {
            reads = sources.map(readerOf);
            /** @type {import('../data/protocol.js').SourceMessage} */
            const message = { type: kind.source, sources };
            client.tell(message);
        },
        /**
         * The pictures of entries, null for each that holds none or cannot
         * be read.
         * @param {Entry[]} entries
         * @param {PictureOptions} options
         * @returns {Promise<(Picture | null)[]>}
         */
        read(entries, options) {
            return new Promise((resolve) =>
                client.ask(
                    (id) =>
                        /** @type {import('../data/protocol.js').PicturesWanted} */ ({
                            type: kind.pictures,
                            id,
                            entries: entries.map(entryOnly),
                            options,
                        }),
                    (data) => {
                        resolve(data.pictures);
                        return true;
                    },
                    () => readHere(entries, reads, options).then(resolve),
                ),
            );
        },
    };
}
