// @ts-check
// The tool's workers, each run in a fresh one of the one worker client
// (workers.js): started, and the program loaded and compiled, before a
// file is chosen; ended when its run is over, its memory with it, as the
// next run's worker loads. Where no worker can start, the page runs the
// tool on its own thread.
import createTarvelin from '../tarvelin.js';
import { compareDuplicates, readerOf } from '../data/pictures.js';
import { checkTextures, loadProgram } from '../workers/program.js';
import { kind, unpackRows } from '../data/protocol.js';
import { bytesOf, editMap, imagesGiven, makeTextures, mergeArchives, placedImages, runTool } from '../workers/run.js';
import { folderName } from './storage.js';
import { outcome } from '../data/texts.js';
import { workerClient } from './workers.js';

/** @typedef {import('../data/rows.js').Row} Row */
/** @typedef {import('../data/protocol.js').Keep} Keep */

/**
 * A run as the page shows it: its result, a promise of the duplicates'
 * comparison, what ends that comparison, and whether the page ran it on
 * its own thread.
 * @typedef {{ result: import('../data/protocol.js').Result<Row[]>, compared: Promise<[number, boolean][]>,
 *     checked: Promise<import('../data/rows.js').PackedChecks | null>, stopComparing: () => void,
 *     here: boolean }} Ran
 */

/**
 * What a run tells as it goes: the console text as it comes with how many
 * entries the program has judged, and how far the comparison of the
 * duplicates is.
 * @typedef {{ console: (bytes: Uint8Array, judged?: number) => void,
 *     comparing: (done: number, total: number) => void }} Heard
 */

// Without a worker the archive is read whole, which the browser refuses
// past what it can hold in one buffer (2 GiB in Chromium).
export class TooLarge extends Error {}
const largestBuffer = 2 ** 31 - 1;

// A File the browser no longer reads: moved, changed or removed since it
// was chosen.
export class Unreadable extends Error {}

/**
 * A File's bytes, read whole as the workers read them, or the reason the
 * page cannot.
 * @param {File} file
 */
async function wholeFile(file) {
    const bytes = await bytesOf(file);
    if (bytes instanceof Uint8Array) return bytes;
    if (file.size > largestBuffer) throw new TooLarge(outcome.tooLarge(file));
    throw new Unreadable(outcome.unreadable(file.name));
}

/**
 * The page cannot repaint while the program runs on its thread, so the
 * console text is shown once, at the end; and it cannot mount the file, so
 * it reads it whole.
 * @param {File} file
 * @param {Keep} keep
 * @returns {Promise<Ran>}
 */
async function runHere(file, keep) {
    const bytes = await wholeFile(file);
    const loaded = await loadProgram(createTarvelin);
    const { opened, ...result } = await runTool(loaded, file.name, bytes, () => {}, null, keep);
    return {
        result,
        compared: compareDuplicates(result.rows, readerOf(bytes)),
        checked: Promise.resolve(checkTextures(loaded, opened)),
        stopComparing: () => {},
        here: true,
    };
}

/**
 * A merge on the page's thread, each file read whole.
 * @param {import('../data/protocol.js').MergeAsked} asked
 */
async function mergeHere({ map, archives, ...rest }) {
    /** @param {File} file */
    const whole = async (file) => ({ name: file.name, source: await wholeFile(file) });
    const files = { map: map && (await whole(map)), archives: await Promise.all(archives.map(whole)) };
    return mergeArchives(await loadProgram(createTarvelin), files, rest, () => {});
}

/**
 * A compiled map written again on the page's thread, each file read whole.
 * @param {import('../data/protocol.js').BspAsked} asked
 */
async function bspHere({ edit, map, archives }) {
    /** @param {File} file */
    const whole = async (file) => ({ name: file.name, source: await wholeFile(file) });
    const files = { map: await whole(map), archives: await Promise.all(archives.map(whole)) };
    return editMap(await loadProgram(createTarvelin), files, edit, () => {});
}

/**
 * Textures made of images on the page's thread, each file read whole.
 * @param {import('../data/protocol.js').ImagesAsked} asked
 */
async function imagesHere(asked) {
    const files = await placedImages(imagesGiven(asked), wholeFile);
    return makeTextures(await loadProgram(createTarvelin), files, asked, () => {});
}

/**
 * Runs the tool, one run at a time, each run, merge and making of images
 * in a fresh worker of the client's, whose program loaded while the user
 * chose. A run's worker stays after the run only to compare its
 * duplicates, beside the next run, which need not wait for it: 200,000
 * duplicates took three minutes.
 */
export function toolRunner() {
    /** @type {ReturnType<typeof workerClient<import('../data/protocol.js').FromToolWorker>>} */
    const client = workerClient('worker', new URL('../workers/worker.js', import.meta.url), { fresh: true });
    client.start();
    /** @type {{ end: () => void } | null} the run going on */
    let current = null;
    /** @type {{ end: () => void } | null} the merge going on, which goes beside the batch's runs */
    let merging = null;
    /** @type {string[]} the files of the private folder that runs were given, since outputs() */
    let made = [];

    /**
     * A merge or textures made of images beside the batch's runs, ending
     * the one going on: resolves with the result the answer of its kind
     * brings, rejects with what failed in it; on the page's thread where no
     * worker serves.
     * @template R
     * @param {(id: number) => import('../data/protocol.js').MergeMessage | import('../data/protocol.js').ImagesMessage |
     *     import('../data/protocol.js').BspMessage} message
     * @param {(data: import('../data/protocol.js').FromToolWorker) => R | undefined} resultOf
     * @param {(bytes: Uint8Array) => void} onConsole
     * @param {() => Promise<R>} here
     * @returns {Promise<{ result: R, here: boolean }>}
     */
    function besideTheBatch(message, resultOf, onConsole, here) {
        merging?.end();
        const asked = new Promise((resolve, reject) => {
            merging = client.ask(
                message,
                (data) => {
                    if (data.type === kind.console) onConsole(data.bytes);
                    if (data.type === kind.failed) reject(new Error(data.message));
                    const result = resultOf(data);
                    if (result !== undefined) resolve({ result, here: false });
                    return data.type === kind.failed || result !== undefined;
                },
                () => here().then((result) => resolve({ result, here: true }), reject),
                reject,
            );
        });
        // The batch's next run need not wait for its worker.
        client.start();
        return asked;
    }

    return {
        /**
         * Ends the merge going on, if any, and merges the archives asked;
         * onConsole hears the console text as it comes. here tells that it
         * ran on the page's thread.
         * @param {import('../data/protocol.js').MergeAsked} asked
         * @param {(bytes: Uint8Array) => void} onConsole
         * @returns {Promise<{ result: import('../data/protocol.js').MergeResult, here: boolean }>}
         */
        merge(asked, onConsole) {
            return besideTheBatch(
                (id) => ({ type: kind.merge, id, asked }),
                (data) => (data.type === kind.merged ? data.result : undefined),
                onConsole,
                () => mergeHere(asked),
            );
        },
        /**
         * Ends the merge or the making going on, if any, and writes the
         * compiled map asked again, as merge does.
         * @param {import('../data/protocol.js').BspAsked} asked
         * @param {(bytes: Uint8Array) => void} onConsole
         * @returns {Promise<{ result: import('../data/protocol.js').BspResult, here: boolean }>}
         */
        bsp(asked, onConsole) {
            return besideTheBatch(
                (id) => ({ type: kind.bsp, id, asked }),
                (data) => (data.type === kind.written ? data.result : undefined),
                onConsole,
                () => bspHere(asked),
            );
        },
        /**
         * Ends the merge or the making going on, if any, and makes the
         * textures asked, as merge does.
         * @param {import('../data/protocol.js').ImagesAsked} asked
         * @param {(bytes: Uint8Array) => void} onConsole
         * @returns {Promise<{ result: import('../data/protocol.js').ImagesResult, here: boolean }>}
         */
        images(asked, onConsole) {
            return besideTheBatch(
                (id) => ({ type: kind.images, id, asked }),
                (data) => (data.type === kind.made ? data.result : undefined),
                onConsole,
                () => imagesHere(asked),
            );
        },
        /**
         * Ends the run going on, if any, and runs the tool on file,
         * keeping what keep says; heard hears what it tells as it goes.
         * Resolves with the result and a promise of the comparison, which
         * the worker makes after it; rejects with what failed in it.
         * @param {File} file
         * @param {Keep} keep
         * @param {Heard} heard
         * @returns {Promise<Ran>}
         */
        run(file, keep, heard) {
            this.stop();
            const output = folderName ? { folder: folderName, file: `${crypto.randomUUID()}.wad` } : null;
            if (output) made.push(output.file);
            /** @type {(judged: [number, boolean][]) => void} */
            let judged = () => {};
            /** @type {Promise<[number, boolean][]>} */
            const compared = new Promise((resolve) => (judged = resolve));
            /** @type {(checks: import('../data/rows.js').PackedChecks | null) => void} */
            let found = () => {};
            /** @type {Promise<import('../data/rows.js').PackedChecks | null>} */
            const checked = new Promise((resolve) => (found = resolve));
            return new Promise((resolve, reject) => {
                const ours = client.ask(
                    (id) => ({ type: kind.run, id, name: file.name, file, output, keep }),
                    (data) => {
                        if (data.type === kind.console) heard.console(data.bytes, data.judged);
                        if (data.type === kind.comparing) heard.comparing(data.done, data.total);
                        if (data.type === kind.checked) found(data.checks);
                        if (data.type === kind.done) {
                            // Over: the worker only compares now, beside the next run,
                            // whose worker starts loading now.
                            if (current === ours) current = null;
                            client.start();
                            const result = { ...data.result, rows: unpackRows(data.result.rows) };
                            resolve({ result, compared, checked, stopComparing: ours.end, here: false });
                        }
                        if (data.type === kind.failed) reject(new Error(data.message));
                        if (data.type === kind.compared) judged(data.judged);
                        return data.type === kind.compared || data.type === kind.failed;
                    },
                    () => runHere(file, keep).then(resolve, reject),
                    reject,
                );
                current = ours;
            });
        },
        /** Ends the run going on, if any. */
        stop() {
            current?.end();
            current = null;
        },
        /** Ends the run going on, the merge and every comparison, as a batch or the page goes. */
        stopAll() {
            client.endAll();
            current = null;
            merging = null;
        },
        /**
         * The names of the files of the private folder that runs were given
         * since the last call: finished, failed or ended half written.
         */
        outputs() {
            const names = made;
            made = [];
            return names;
        },
    };
}
