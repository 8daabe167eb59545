// @ts-check
// Makes pictures into files off the page's thread, with the program: one
// picture as a PNG, or every picture of an archive in a zip, telling how
// far it is every quarter of a second; or a spray of an image.
import { kind } from '../data/protocol.js';
import {
    loadAhead,
    pngOfEntry,
    sprayOf,
    spriteMadeOf,
    spriteOf,
    spriteZipOf,
    zipForEngines,
    zipOfPictures,
} from './picture-out.js';

/** @param {import('../data/protocol.js').FromFilesWorker} message */
const tell = (message) => self.postMessage(message);

// The first request's program loads as the worker starts, which is as
// an archive is shown or the spray maker opened, and each next one's as a
// request ends: loading one beside a zip being made would slow it.
loadAhead();

self.onmessage = async (/** @type {MessageEvent<import('../data/protocol.js').ToFilesWorker>} */ { data }) => {
    const { id } = data;
    try {
        if (data.type === kind.spray)
            return tell({ type: kind.spray, id, spray: await sprayOf(data.image, data.asked) });
        if (data.type === kind.sprite)
            return tell({ type: kind.sprite, id, sprite: await spriteOf(data.file, data.range) });
        if (data.type === kind.spriteZip) return tell({ type: kind.zipped, id, ...(await spriteZipOf(data.file)) });
        if (data.type === kind.spriteMake)
            return tell({ type: kind.spriteMake, id, made: await spriteMadeOf(data.images, data.asked) });
        const { options } = data;
        if (data.type === kind.png)
            return tell({ type: kind.png, id, file: await pngOfEntry(data.source, data.index, options) });
        if (data.type === kind.engines) {
            const { zip, count } = await zipForEngines(data.source, options.palette, data.map);
            return tell({ type: kind.zipped, id, zip, count });
        }
        let toldAt = performance.now();
        const progress = (/** @type {number} */ done, /** @type {number} */ total) => {
            if (performance.now() - toldAt < 250) return;
            toldAt = performance.now();
            tell({ type: kind.zipping, id, done, total });
        };
        const { zip, count } = await zipOfPictures(data.source, data.total, options, progress);
        tell({ type: kind.zipped, id, zip, count });
    } catch (error) {
        tell({ type: kind.failed, id, message: String(/** @type {Error} */ (error)?.message ?? error) });
    } finally {
        loadAhead();
    }
};
