// @ts-check
// Makes pictures into files off the page's thread: one picture as a PNG,
// or every picture of an archive in a zip, telling how far it is every
// quarter of a second.
import { blockReader, readerOf, readIndexed } from '../data/pictures.js';
import { pngOf, zipOfPictures } from '../data/png.js';
import { kind } from '../data/protocol.js';

/** @param {import('../data/protocol.js').FromFilesWorker} message */
const tell = (message) => self.postMessage(message);

self.onmessage = async (/** @type {MessageEvent<import('../data/protocol.js').ToFilesWorker>} */ { data }) => {
    const { id, options } = data;
    try {
        if (data.type === kind.png) {
            const picture = await readIndexed(data.entry, readerOf(data.source), options);
            return tell({ type: kind.png, id, png: picture && pngOf(picture) });
        }
        let toldAt = performance.now();
        const progress = (/** @type {number} */ done, /** @type {number} */ total) => {
            if (performance.now() - toldAt < 250) return;
            toldAt = performance.now();
            tell({ type: kind.zipping, id, done, total });
        };
        const { zip, count } = await zipOfPictures(data.entries, blockReader(data.source), options, progress);
        tell({ type: kind.zipped, id, zip, count });
    } catch (error) {
        tell({ type: kind.failed, id, message: String(/** @type {Error} */ (error)?.message ?? error) });
    }
};
