// @ts-check
// Runs the tool off the page's thread, so that the page stays responsive
// and shows the console text as it comes.
import createTarvelin from '../tarvelin.js';
import { compareDuplicates, readerOf } from '../data/pictures.js';
import { checkTextures, loadProgram } from './program.js';
import { kind, packRows, packedBuffers } from '../data/protocol.js';
import { bytesOf, editMap, imagesGiven, makeTextures, mergeArchives, placedImages, runTool } from './run.js';

/** @param {unknown} error */
const messageOf = (error) => String(/** @type {Error} */ (error)?.message ?? error);

// The page starts a worker before a file is chosen: the program is loaded
// and compiled while the user chooses, and the page hears when it is ready
// (or that it could not load), in messages of no request.
const loading = loadProgram(createTarvelin);
loading.then(
    () => self.postMessage({ type: kind.ready }),
    (error) => self.postMessage({ type: kind.failed, message: messageOf(error) }),
);

/**
 * The file for the rebuilt archive that the page named, in its folder of
 * the origin's private file system, with its sync access handle; null
 * where the browser gives the worker none (a page opened from disk, some
 * private windows), and the archive stays in memory.
 * @param {{ folder: string, file: string }} output
 * @returns {Promise<import('./program.js').PrivateOutput | null>}
 */
async function outputFile(output) {
    try {
        const root = await navigator.storage.getDirectory();
        const folder = await root.getDirectoryHandle(output.folder, { create: true });
        const handle = await folder.getFileHandle(output.file, { create: true });
        // A worker's call, which the page's DOM types do not hold.
        const access = await /** @type {any} */ (handle).createSyncAccessHandle();
        return { handle, access };
    } catch {
        return null;
    }
}

// A merge reads a few hunks scattered through each archive, and each read
// of a File costs the browser a round trip of about a millisecond: 200
// hunks of 12 archives took 250 ms so, against 60 ms for reading their 33
// MB whole, all at once. Archives up to this much in all are read whole;
// larger ones where they lie.
const wholeUpTo = 256 << 20;

/**
 * A merge of the Files asked.
 * @param {import('../data/protocol.js').MergeAsked} asked
 * @param {(bytes: Uint8Array) => void} onConsole
 */
async function merge({ map, archives, ...rest }, onConsole) {
    const whole = [map, ...archives].reduce((total, file) => total + (file?.size ?? 0), 0) <= wholeUpTo;
    /** @param {File} file */
    const placed = async (file) => ({ name: file.name, source: whole ? await bytesOf(file) : file });
    const files = { map: map && (await placed(map)), archives: await Promise.all(archives.map(placed)) };
    return mergeArchives(await loading, files, rest, onConsole);
}

/**
 * Textures made of the Files asked, each read whole where they are small
 * enough together, as a merge's.
 * @param {import('../data/protocol.js').ImagesAsked} asked
 * @param {(bytes: Uint8Array) => void} onConsole
 */
async function makeImages(asked, onConsole) {
    const given = imagesGiven(asked);
    const all = [...given.archives, ...given.images, ...given.replacing];
    const whole = all.reduce((total, file) => total + file.size, 0) <= wholeUpTo;
    const files = await placedImages(given, async (file) => (whole ? bytesOf(file) : file));
    return makeTextures(await loading, files, asked, onConsole);
}

/**
 * A compiled map of the Files asked written again, each read whole where
 * they are small enough together, as a merge's.
 * @param {import('../data/protocol.js').BspAsked} asked
 * @param {(bytes: Uint8Array) => void} onConsole
 */
async function writeMap({ edit, map, archives }, onConsole) {
    const whole = [map, ...archives].reduce((total, file) => total + file.size, 0) <= wholeUpTo;
    /** @param {File} file */
    const placed = async (file) => ({ name: file.name, source: whole ? await bytesOf(file) : file });
    const files = { map: await placed(map), archives: await Promise.all(archives.map(placed)) };
    return editMap(await loading, files, edit, onConsole);
}

/**
 * @typedef {import('../data/protocol.js').RunMessage | import('../data/protocol.js').MergeMessage |
 *     import('../data/protocol.js').ImagesMessage | import('../data/protocol.js').BspMessage} ToToolWorker
 */
self.onmessage = async (/** @type {MessageEvent<ToToolWorker>} */ { data }) => {
    // Every answer bears its request's number.
    const { id } = data;
    /**
     * @param {import('../data/protocol.js').ToolAnswer} message
     * @param {Transferable[]} [transfer]
     */
    const tell = (message, transfer = []) => self.postMessage({ ...message, id }, { transfer });
    /**
     * @param {Uint8Array} bytes
     * @param {number} [judged]
     */
    const onConsole = (bytes, judged) => tell({ type: kind.console, bytes, judged });
    try {
        if (data.type === kind.merge) return tell({ type: kind.merged, result: await merge(data.asked, onConsole) });
        if (data.type === kind.images)
            return tell({ type: kind.made, result: await makeImages(data.asked, onConsole) });
        if (data.type === kind.bsp) return tell({ type: kind.written, result: await writeMap(data.asked, onConsole) });
        const { name, file, output, keep } = data;
        const opfs = output ? await outputFile(output) : null;
        const { opened, ...result } = await runTool(await loading, name, file, onConsole, opfs, keep);
        const rows = packRows(result.rows);
        tell({ type: kind.done, result: { ...result, rows } }, packedBuffers(rows));
        // The textures' checks after the table, from the source the run
        // listed, still open: they read every texture.
        const checks = checkTextures(await loading, opened);
        tell({ type: kind.checked, checks }, checks ? Object.values(checks).map((a) => a.buffer) : []);
        // Off the page's thread too: reading thousands of hunks from the
        // file cost the page's thread a second at 16,384 entries. The page
        // hears how far it is every quarter of a second.
        let toldAt = performance.now();
        const progress = (/** @type {number} */ done, /** @type {number} */ total) => {
            if (performance.now() - toldAt < 250) return;
            toldAt = performance.now();
            tell({ type: kind.comparing, done, total });
        };
        tell({ type: kind.compared, judged: await compareDuplicates(result.rows, readerOf(file), progress) });
    } catch (error) {
        // A rejected promise would end nowhere the page hears of.
        tell({ type: kind.failed, message: messageOf(error) });
    }
};
