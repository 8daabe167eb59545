// @ts-check
// Reads pictures off the page's thread: the page sends the source once a
// run, then the entries whose pictures it wants, and paints the RGBA pixels
// handed back, transferred.
import { readPicture, readerOf } from '../data/pictures.js';
import { kind } from '../data/protocol.js';

/** @typedef {import('../data/protocol.js').SourceMessage | import('../data/protocol.js').PicturesWanted} ToPictureWorker */

/** @type {ReturnType<typeof readerOf>[]} */
let reads = [];

self.onmessage = async (/** @type {MessageEvent<ToPictureWorker>} */ { data }) => {
    if (data.type === kind.source) {
        reads = data.sources.map(readerOf);
        return;
    }
    // A source that can no longer be read (moved, deleted) shows none.
    const pictures = await Promise.all(
        data.entries.map((entry) => readPicture(entry, reads[entry.from ?? 0], data.options).catch(() => null)),
    );
    /** @type {import('../data/protocol.js').PicturesRead} */
    const answer = { type: kind.pictures, id: data.id, pictures };
    self.postMessage(answer, { transfer: pictures.flatMap((p) => (p ? [p.rgba.buffer] : [])) });
};
