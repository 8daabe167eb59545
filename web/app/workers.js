// @ts-check
// Starting the page's workers: each module worker beside the page; or, in
// the page made to be opened from disk, its inlined code as a classic
// script, since a page of no origin can start a worker only from a blob:
// URL, and a module worker not even from that. The tool's worker there
// runs after the program's own script, inlined once in the page.
import { kind } from '../data/protocol.js';

/**
 * A worker from the module at url, or from the page's inlined code for it
 * (the element #<name>-code); null where none can be made.
 * @param {string} name
 * @param {URL} url
 * @returns {Worker | null}
 */
export function startWorker(name, url) {
    const inline = document.getElementById(`${name}-code`);
    const program = inline?.dataset.program ? document.getElementById(inline.dataset.program) : null;
    try {
        if (!inline) return new Worker(url, { type: 'module' });
        const code = [program?.textContent ?? '', inline.textContent ?? ''];
        return new Worker(URL.createObjectURL(new Blob(code, { type: 'text/javascript' })));
    } catch {
        return null;
    }
}

/**
 * The page's side of workers that answer requests, each request numbered
 * and heard in the messages that bear its number until hear says it is
 * answered; where a worker cannot start, or fails before it is ready,
 * each request waiting (and in one shared worker, every one after) is
 * done on the page's thread instead, by its own here.
 *
 * Shared, one worker serves every request, started the first time it is
 * wanted. Fresh, each request has a worker of its own, which ends once
 * the request is answered or ended: a spare is started ahead (by start(),
 * and as each request ends), so that its program loads before it is
 * wanted, and tells when it has (kind.ready); one that fails after that
 * tells the request's failed, where it has one.
 * @template {{ id: number }} FromWorker
 * @param {string} name
 * @param {URL} url
 * @param {{ fresh?: boolean }} [how]
 */
export function workerClient(name, url, { fresh = false } = {}) {
    /** @type {Worker | null} the shared worker */
    let worker = null;
    let failed = false;
    /** @type {Worker | null} the fresh worker started ahead */
    let spare = null;
    let next = 0;
    /**
     * @typedef {{ hear: (data: FromWorker) => boolean, here: () => void, failed?: (error: Error) => void,
     *     worker: Worker }} Waiting
     */
    /** @type {Map<number, Waiting>} */
    const waiting = new Map();
    /** @type {Set<Worker>} the fresh workers that said they are ready */
    const ready = new Set();

    /** @param {number} id */
    function done(id) {
        const request = waiting.get(id);
        waiting.delete(id);
        if (fresh && request) {
            request.worker.terminate();
            ready.delete(request.worker);
            spare ??= made();
        }
    }

    /**
     * worker failed: its requests go to the page's thread, or, where a
     * fresh worker was ready and the request hears failures, to failed.
     * @param {Worker} from
     * @param {Error} error
     */
    function giveUp(from, error) {
        if (!fresh) failed = true;
        for (const [id, request] of [...waiting])
            if (request.worker === from) {
                done(id);
                if (fresh && ready.has(from) && request.failed) request.failed(error);
                else request.here();
            }
        from.terminate();
        ready.delete(from);
        if (from === worker) worker = null;
    }

    /** A worker heard as the client hears its workers; null where none can start. */
    function made() {
        const started = startWorker(name, url);
        if (!started) return null;
        started.onerror = (event) => {
            event.preventDefault();
            giveUp(started, new Error(event.message || 'the worker stopped'));
        };
        started.onmessage = (/** @type {MessageEvent<FromWorker & { type?: string }>} */ { data }) => {
            if (data.id === undefined && data.type === kind.ready) return void ready.add(started);
            if (data.id === undefined && data.type === kind.failed)
                return giveUp(started, new Error('the worker could not load the program'));
            if (waiting.get(data.id)?.hear(data)) done(data.id);
        };
        return started;
    }

    /** The worker a request goes to, started where it must be; null where there is none. */
    function workerFor() {
        // The next spare waits for start(), or for this request to end: one
        // loading beside a run took the run a tenth longer at a million
        // entries.
        if (fresh) {
            const taken = spare ?? made();
            spare = null;
            return taken;
        }
        if (worker || failed) return worker;
        worker = made();
        if (!worker) failed = true;
        return worker;
    }

    return {
        /** Starts the worker now (a fresh one ahead), for requests soon. */
        start() {
            if (fresh) spare ??= made();
            else workerFor();
        },
        /**
         * A message that asks for no answer, to the shared worker; none is
         * sent where there is no worker.
         * @param {unknown} message
         */
        tell(message) {
            workerFor()?.postMessage(message);
        },
        /**
         * Sends the request message(id) makes; hear gets each message of its
         * answer and says when it is whole. end() drops it, and ends a fresh
         * worker with it.
         * @param {(id: number) => unknown} message
         * @param {(data: FromWorker) => boolean} hear
         * @param {() => void} here does the request on the page's thread
         * @param {(error: Error) => void} [failed] hears a fresh worker that failed once ready
         */
        ask(message, hear, here, failed) {
            const to = workerFor();
            if (!to) {
                here();
                return { end() {} };
            }
            const id = next++;
            waiting.set(id, { hear, here, failed, worker: to });
            to.postMessage(message(id));
            return { end: () => done(id) };
        },
        /** Ends every fresh worker and the requests in them, as the page goes. */
        endAll() {
            for (const id of [...waiting.keys()]) done(id);
        },
    };
}
