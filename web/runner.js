// @ts-check
// The tool's worker, in its life: started, and the program loaded and
// compiled, before a file is chosen; ended when its run is over, its
// memory with it, as the next run's worker loads. Where no worker can
// start, the page runs the tool on its own thread.
import createTarvelin from './tarvelin.js';
import { compareDuplicates, readerOf } from './pictures.js';
import { loadProgram } from './program.js';
import { kind, unpackRows } from './protocol.js';
import { runTool } from './run.js';
import { folderName } from './storage.js';
import { outcome } from './texts.js';
import { startWorker } from './workers.js';

/** @typedef {import('./rows.js').Row} Row */
/** @typedef {import('./run.js').Keep} Keep */

/**
 * A run as the page shows it: its result, a promise of the duplicates'
 * comparison, and whether the page ran it on its own thread.
 * @typedef {{ result: import('./protocol.js').Result<Row[]>, compared: Promise<[number, boolean][]>,
 *     here: boolean }} Ran
 */

// Without a worker the archive is read whole, which the browser refuses
// past what it can hold in one buffer (2 GiB in Chromium).
export class TooLarge extends Error {}

/** @param {File} file */
async function wholeFile(file) {
    try {
        return new Uint8Array(await file.arrayBuffer());
    } catch {
        throw new TooLarge(outcome.tooLarge(file));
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
    const result = await runTool(await loadProgram(createTarvelin), file.name, bytes, () => {}, null, keep);
    return { result, compared: compareDuplicates(result.rows, readerOf(bytes)), here: true };
}

/**
 * A worker for a run; ready resolves with whether it loaded the program.
 * @typedef {{ worker: Worker | null, ready: Promise<boolean> }} Spare
 */

/** @returns {Spare} */
function spareWorker() {
    const worker = startWorker('worker', new URL('./worker.js', import.meta.url));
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
 * what failed in it. end is called once the worker is done with.
 * @param {Worker} worker
 * @param {File} file
 * @param {Keep} keep
 * @param {(bytes: Uint8Array) => void} onConsole
 * @param {() => void} end
 * @returns {Promise<Ran>}
 */
function runIn(worker, file, keep, onConsole, end) {
    /** @type {(judged: [number, boolean][]) => void} */
    let judged = () => {};
    /** @type {Promise<[number, boolean][]>} */
    const compared = new Promise((resolve) => {
        judged = resolve;
    });
    return new Promise((resolve, reject) => {
        worker.onerror = (event) => {
            event.preventDefault();
            end();
            reject(new Error(event.message || 'the worker stopped'));
        };
        worker.onmessage = (/** @type {MessageEvent<import('./protocol.js').FromToolWorker>} */ { data }) => {
            if (data.type === kind.console) onConsole(data.bytes);
            if (data.type === kind.failed) {
                end();
                reject(new Error(data.message));
            }
            if (data.type === kind.done)
                resolve({ result: { ...data.result, rows: unpackRows(data.result.rows) }, compared, here: false });
            if (data.type !== kind.compared) return;
            end();
            judged(data.judged);
        };
        /** @type {import('./protocol.js').RunMessage} */
        const message = { type: kind.run, name: file.name, file, folderName, keep };
        worker.postMessage(message);
    });
}

/** Runs the tool, one run at a time. */
export function toolRunner() {
    /** @type {Spare | null} */
    let spare = spareWorker();
    /** @type {Worker | null} */
    let current = null;
    return {
        /**
         * Ends the run going on, if any, and runs the tool on file,
         * keeping what keep says; onConsole gets the console text as it
         * comes.
         * @param {File} file
         * @param {Keep} keep
         * @param {(bytes: Uint8Array) => void} onConsole
         * @returns {Promise<Ran>}
         */
        async run(file, keep, onConsole) {
            this.stop();
            const started = spare ?? spareWorker();
            spare = null;
            current = started.worker;
            if (!started.worker || !(await started.ready)) {
                started.worker?.terminate();
                spare = spareWorker();
                return runHere(file, keep);
            }
            const ours = started.worker;
            return runIn(ours, file, keep, onConsole, () => {
                ours.terminate();
                spare ??= spareWorker();
            });
        },
        /** Ends the run going on, if any. */
        stop() {
            current?.terminate();
            current = null;
        },
    };
}
