// @ts-check
// The page's side of the pictures' worker: asks it for the pictures of
// entries and gets their pixels back. Where it cannot start, or fails, the
// pictures are read on the page's thread with the same reader, the
// program's, loaded there when first needed.
import createTarvelin from '../tarvelin.js';
import { drawIndexed } from '../data/pictures.js';
import { kind } from '../data/protocol.js';
import { indexedPictures, loadProgram, ownName } from '../workers/program.js';
import { workerClient } from './workers.js';

/** @typedef {import('../data/rows.js').Entry} Entry */
/** @typedef {import('../data/protocol.js').Picture} Picture */
/** @typedef {import('../data/protocol.js').PictureOptions} PictureOptions */

/**
 * The program's reader on the page's thread, where no worker reads: each
 * archive read whole into memory once it is first asked of.
 */
function readerHere() {
    /** @type {Promise<ReturnType<typeof indexedPictures>> | null} */
    let loaded = null;
    /** @type {(Blob | Uint8Array)[]} */
    let sources = [];
    /** @type {Promise<void> | null} the sources placed for the program */
    let placed = null;
    let used = 0;
    return {
        /** @param {(Blob | Uint8Array)[]} given */
        use(given) {
            sources = given;
            placed = null;
            ++used;
        },
        /**
         * @param {Entry[]} entries
         * @param {PictureOptions} options
         * @returns {Promise<(Picture | null)[]>}
         */
        async read(entries, options) {
            const asked = used;
            const pictures = await (loaded ??= loadProgram(createTarvelin).then(indexedPictures));
            /** @param {Blob | Uint8Array} source */
            const bytes = async (source) =>
                source instanceof Uint8Array ? source : new Uint8Array(await source.arrayBuffer());
            placed ??= Promise.all(sources.map(bytes)).then((all) => {
                if (asked === used) pictures.use(all, sources.map(ownName));
            });
            await placed;
            if (asked !== used) return entries.map(() => null);
            return pictures.read(entries, options).map((p) => p && drawIndexed(p, options));
        },
    };
}

/**
 * An entry's own fields, without what the row adds.
 * @param {Entry} entry
 * @returns {Entry}
 */
const entryOnly = ({ offset, size, type, compression, name, index, from }) => ({
    offset,
    size,
    type,
    compression,
    name,
    index,
    from,
});

/** Reads pictures for the page, in a worker where one starts. */
export function pictureSource() {
    /** @type {ReturnType<typeof workerClient<import('../data/protocol.js').PicturesRead>>} */
    const client = workerClient('picture-worker', new URL('../workers/picture-worker.js', import.meta.url));
    client.start();
    const here = readerHere();
    return {
        /**
         * The archives the pictures come from, each a File or its bytes:
         * an entry's from (0 where it has none) is its archive's place.
         * @param {(Blob | Uint8Array)[]} sources
         */
        use(...sources) {
            here.use(sources);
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
                    () => here.read(entries, options).then(resolve, () => resolve(entries.map(() => null))),
                ),
            );
        },
    };
}
