// @ts-check
// The tool's worker, in its life: started, and the program loaded and
// compiled, before a file is chosen; ended when its run is over, its
// memory with it, as the next run's worker loads. Where no worker can
// start, the page runs the tool on its own thread.
import createTarvelin from '../tarvelin.js';
import { compareDuplicates, readerOf } from '../data/pictures.js';
import { checkTextures, loadProgram } from '../workers/program.js';
import { kind, unpackRows } from '../data/protocol.js';
import { makeTextures, mergeArchives, runTool } from '../workers/run.js';
import { folderName } from './storage.js';
import { outcome } from '../data/texts.js';
import { startWorker } from './workers.js';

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
 * What a run tells as it goes: the console text as it comes, and how far
 * the comparison of the duplicates is.
 * @typedef {{ console: (bytes: Uint8Array) => void, comparing: (done: number, total: number) => void }} Heard
 */

// Without a worker the archive is read whole, which the browser refuses
// past what it can hold in one buffer (2 GiB in Chromium).
export class TooLarge extends Error {}
const largestBuffer = 2 ** 31 - 1;

// A File the browser no longer reads: moved, changed or removed since it
// was chosen.
export class Unreadable extends Error {}

/** @param {File} file */
async function wholeFile(file) {
    try {
        return new Uint8Array(await file.arrayBuffer());
    } catch {
        if (file.size > largestBuffer) throw new TooLarge(outcome.tooLarge(file));
        throw new Unreadable(outcome.unreadable(file.name));
    }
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
    const result = await runTool(loaded, file.name, bytes, () => {}, null, keep);
    return {
        result,
        compared: compareDuplicates(result.rows, readerOf(bytes)),
        checked: Promise.resolve(checkTextures(loaded, file.name)),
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
 * Textures made of images on the page's thread, each file read whole.
 * @param {import('../data/protocol.js').ImagesAsked} asked
 */
async function imagesHere({ archives, images, ...rest }) {
    const files = {
        archives: await Promise.all(archives.map(async (file) => ({ name: file.name, source: await wholeFile(file) }))),
        images: await Promise.all(images.map(async ({ name, file }) => ({ name, source: await wholeFile(file) }))),
    };
    return makeTextures(await loadProgram(createTarvelin), files, rest, () => {});
}

/**
 * Hears worker's messages: its failed message, or an error of its own, goes
 * to fail, every other to hear.
 * @param {Worker} worker
 * @param {(data: import('../data/protocol.js').FromToolWorker) => void} hear
 * @param {(error: Error) => void} fail
 */
function listen(worker, hear, fail) {
    worker.onerror = (event) => {
        event.preventDefault();
        fail(new Error(event.message || 'the worker stopped'));
    };
    worker.onmessage = (/** @type {MessageEvent<import('../data/protocol.js').FromToolWorker>} */ { data }) => {
        if (data.type === kind.failed) fail(new Error(data.message));
        else hear(data);
    };
}

/**
 * A merge or textures made of images in worker, once it is ready:
 * resolves with the result the answer of its kind brings, rejects with
 * what failed in it.
 * @template R
 * @param {Worker} worker
 * @param {import('../data/protocol.js').MergeMessage | import('../data/protocol.js').ImagesMessage} message
 * @param {(data: import('../data/protocol.js').FromToolWorker) => R | undefined} resultOf
 * @param {(bytes: Uint8Array) => void} onConsole
 * @returns {Promise<R>}
 */
function askIn(worker, message, resultOf, onConsole) {
    return new Promise((resolve, reject) => {
        listen(
            worker,
            (data) => {
                if (data.type === kind.console) onConsole(data.bytes);
                const result = resultOf(data);
                if (result !== undefined) resolve(result);
            },
            reject,
        );
        worker.postMessage(message);
    });
}

/**
 * A worker for a run; ready resolves with whether it loaded the program.
 * @typedef {{ worker: Worker | null, ready: Promise<boolean> }} Spare
 */

/** @returns {Spare} */
function spareWorker() {
    const worker = startWorker('worker', new URL('../workers/worker.js', import.meta.url));
    if (!worker) return { worker, ready: Promise.resolve(false) };
    const ready = new Promise((resolve) => {
        worker.onerror = (event) => {
            event.preventDefault();
            resolve(false);
        };
        worker.onmessage = ({ data }) => resolve(data.type === kind.ready);
    });
    return { worker, ready };
}

/**
 * The run in worker, once it is ready: resolves with the result and a
 * promise of the comparison, which the worker makes after it; rejects with
 * what failed in it. ran is called once the run is over and the worker
 * only compares, end once the worker is done with.
 * @param {Worker} worker
 * @param {File} file
 * @param {Keep} keep
 * @param {{ folder: string, file: string } | null} output where in the private file system the
 *     rebuilt archive goes, if it can
 * @param {Heard} heard
 * @param {{ ran: () => void, end: () => void }} life
 * @returns {Promise<Ran>}
 */
function runIn(worker, file, keep, output, heard, { ran, end }) {
    /** @type {(judged: [number, boolean][]) => void} */
    let judged = () => {};
    /** @type {Promise<[number, boolean][]>} */
    const compared = new Promise((resolve) => {
        judged = resolve;
    });
    /** @type {(checks: import('../data/rows.js').PackedChecks | null) => void} */
    let found = () => {};
    /** @type {Promise<import('../data/rows.js').PackedChecks | null>} */
    const checked = new Promise((resolve) => {
        found = resolve;
    });
    return new Promise((resolve, reject) => {
        const hear = (/** @type {import('../data/protocol.js').FromToolWorker} */ data) => {
            if (data.type === kind.console) heard.console(data.bytes);
            if (data.type === kind.comparing) heard.comparing(data.done, data.total);
            if (data.type === kind.done) {
                ran();
                const result = { ...data.result, rows: unpackRows(data.result.rows) };
                resolve({ result, compared, checked, stopComparing: end, here: false });
            }
            if (data.type === kind.checked) found(data.checks);
            if (data.type !== kind.compared) return;
            end();
            judged(data.judged);
        };
        listen(worker, hear, (error) => {
            end();
            reject(error);
        });
        /** @type {import('../data/protocol.js').RunMessage} */
        const message = { type: kind.run, name: file.name, file, output, keep };
        worker.postMessage(message);
    });
}

/**
 * Runs the tool, one run at a time. A run's worker stays after the run
 * only to compare its duplicates, beside the next run, which need not wait
 * for it: 200,000 duplicates took three minutes.
 */
export function toolRunner() {
    /** @type {Spare | null} */
    let spare = spareWorker();
    /** @type {Worker | null} */
    let current = null;
    /** @type {Set<Worker>} the workers of runs over, comparing */
    const comparing = new Set();
    /** @type {string[]} the files of the private folder that runs were given, since outputs() */
    let made = [];
    /** @type {Worker | null} the merge going on, which goes beside the batch's runs */
    let merging = null;

    /**
     * The spare worker, once it has loaded the program; taken(worker) hears
     * it at once, so that it can be ended while it loads. Null where none
     * could: the caller runs on the page's thread. Another spare starts for
     * what comes next.
     * @param {(worker: Worker | null) => void} taken
     */
    async function readyWorker(taken) {
        const started = spare ?? spareWorker();
        spare = null;
        taken(started.worker);
        if (started.worker && (await started.ready)) return started.worker;
        started.worker?.terminate();
        spare = spareWorker();
        return null;
    }

    /**
     * A run beside the batch's, in the spare worker (the one before it
     * ended), or on the page's thread where none starts.
     * @template R
     * @param {() => Promise<R>} here
     * @param {(worker: Worker) => Promise<R>} inWorker
     * @returns {Promise<{ result: R, here: boolean }>}
     */
    async function besideTheBatch(here, inWorker) {
        merging?.terminate();
        const ours = await readyWorker((worker) => (merging = worker));
        if (!ours) return { result: await here(), here: true };
        spare = spareWorker();
        try {
            return { result: await inWorker(ours), here: false };
        } finally {
            ours.terminate();
            if (merging === ours) merging = null;
        }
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
        async merge(asked, onConsole) {
            return besideTheBatch(
                () => mergeHere(asked),
                (ours) =>
                    askIn(
                        ours,
                        { type: kind.merge, asked },
                        (data) => (data.type === kind.merged ? data.result : undefined),
                        onConsole,
                    ),
            );
        },
        /**
         * Ends the merge or the making going on, if any, and makes the
         * textures asked, as merge does.
         * @param {import('../data/protocol.js').ImagesAsked} asked
         * @param {(bytes: Uint8Array) => void} onConsole
         * @returns {Promise<{ result: import('../data/protocol.js').ImagesResult, here: boolean }>}
         */
        async images(asked, onConsole) {
            return besideTheBatch(
                () => imagesHere(asked),
                (ours) =>
                    askIn(
                        ours,
                        { type: kind.images, asked },
                        (data) => (data.type === kind.made ? data.result : undefined),
                        onConsole,
                    ),
            );
        },
        /**
         * Ends the run going on, if any, and runs the tool on file,
         * keeping what keep says; heard hears what it tells as it goes.
         * @param {File} file
         * @param {Keep} keep
         * @param {Heard} heard
         * @returns {Promise<Ran>}
         */
        async run(file, keep, heard) {
            this.stop();
            const ours = await readyWorker((worker) => (current = worker));
            if (!ours) return runHere(file, keep);
            const output = folderName ? { folder: folderName, file: `${crypto.randomUUID()}.wad` } : null;
            if (output) made.push(output.file);
            return runIn(ours, file, keep, output, heard, {
                ran() {
                    if (current === ours) current = null;
                    comparing.add(ours);
                    spare ??= spareWorker();
                },
                end() {
                    ours.terminate();
                    comparing.delete(ours);
                    if (current === ours) current = null;
                    spare ??= spareWorker();
                },
            });
        },
        /** Ends the run going on, if any. */
        stop() {
            current?.terminate();
            current = null;
        },
        /** Ends the run going on and every comparison, as a batch or the page goes. */
        stopAll() {
            this.stop();
            merging?.terminate();
            merging = null;
            for (const worker of comparing) worker.terminate();
            comparing.clear();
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
