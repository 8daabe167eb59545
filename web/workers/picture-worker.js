// @ts-check
// Reads pictures off the page's thread, with the program's own reader: the
// page sends the sources once a run, then the entries whose pictures it
// wants, and paints the RGBA pixels handed back, transferred.
import createTarvelin from '../tarvelin.js';
import { drawIndexed } from '../data/pictures.js';
import { kind } from '../data/protocol.js';
import { indexedPictures, loadProgram } from './program.js';

/** @typedef {import('../data/protocol.js').SourceMessage | import('../data/protocol.js').PicturesWanted} ToPictureWorker */

// Loaded as the worker starts, before any archive is shown; the messages
// wait for it in the order they came.
const reader = loadProgram(createTarvelin).then(indexedPictures);

self.onmessage = async (/** @type {MessageEvent<ToPictureWorker>} */ { data }) => {
    const pictures = await reader;
    if (data.type === kind.source) return pictures.use(data.sources);
    /** @type {(import('../data/pictures.js').Indexed | null)[]} */
    let indexed = [];
    try {
        indexed = pictures.read(data.entries, data.options);
    } catch {
        // A source that can no longer be read (moved, deleted) shows none.
    }
    const drawn = data.entries.map((_, k) => (indexed[k] ? drawIndexed(indexed[k], data.options) : null));
    /** @type {import('../data/protocol.js').PicturesRead} */
    const answer = { type: kind.pictures, id: data.id, pictures: drawn };
    self.postMessage(answer, { transfer: drawn.flatMap((p) => (p ? [p.rgba.buffer] : [])) });
};
