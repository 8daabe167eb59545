// @ts-check
// Starting the page's workers: each module worker beside the page; or, in
// the page made to be opened from disk, its inlined code as a classic
// script, since a page of no origin can start a worker only from a blob:
// URL, and a module worker not even from that. The tool's worker there
// runs after the program's own script, inlined once in the page.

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
 * The page's side of a worker that answers requests: the worker started
 * the first time it is wanted; each request numbered, and heard in the
 * messages that bear its number until hear says it is answered; where the
 * worker cannot start, or fails, each request waiting and every one after
 * is done on the page's thread instead, by its own here.
 * @template {{ id: number }} FromWorker
 * @param {string} name
 * @param {URL} url
 */
export function workerClient(name, url) {
    /** @type {Worker | null} */
    let worker = null;
    let failed = false;
    let next = 0;
    /** @type {Map<number, { hear: (data: FromWorker) => boolean, here: () => void }>} */
    const waiting = new Map();

    function giveUp() {
        failed = true;
        worker?.terminate();
        worker = null;
        for (const { here } of waiting.values()) here();
        waiting.clear();
    }

    /** The worker, started the first time it is wanted; null where there is none. */
    function started() {
        if (worker || failed) return worker;
        worker = startWorker(name, url);
        if (!worker) {
            failed = true;
            return null;
        }
        worker.onerror = (event) => {
            event.preventDefault();
            giveUp();
        };
        worker.onmessage = (/** @type {MessageEvent<FromWorker>} */ { data }) => {
            if (waiting.get(data.id)?.hear(data)) waiting.delete(data.id);
        };
        return worker;
    }

    return {
        /** Starts the worker now, for requests soon. */
        start() {
            started();
        },
        /**
         * A message that asks for no answer; none is sent where there is no worker.
         * @param {unknown} message
         */
        tell(message) {
            started()?.postMessage(message);
        },
        /**
         * Sends the request message(id) makes; hear gets each message of its
         * answer and says when it is whole.
         * @param {(id: number) => unknown} message
         * @param {(data: FromWorker) => boolean} hear
         * @param {() => void} here does the request on the page's thread
         */
        ask(message, hear, here) {
            const to = started();
            if (!to) return here();
            const id = next++;
            waiting.set(id, { hear, here });
            to.postMessage(message(id));
        },
    };
}
