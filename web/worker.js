// Runs the program off the page's thread, so that the page stays
// responsive and shows the console text as it comes.
import createTarvelin from './tarvelin.js';
import { compareDuplicates, readerOf } from './pictures.js';
import { joinedBytes, loadProgram, runTool } from './run.js';

// The page starts a worker before a file is chosen: the program is loaded
// and compiled while the user chooses, and the page hears when it is ready.
const loading = loadProgram(createTarvelin);
loading.then(() => self.postMessage({ type: 'ready' }),
    (error) => self.postMessage({ type: 'failed', message: String(error?.message ?? error) }));

// The page sends the chosen File itself, which reaches the worker without
// its contents being copied.
self.onmessage = async ({ data: { name, file } }) => {
    // Sent every 30 ms at most: a message for each write would cost the
    // page more than the run.
    let pending = [];
    let sent = 0;
    const send = () => {
        if (pending.length > 0) self.postMessage({ type: 'console', bytes: joinedBytes(pending) });
        pending = [];
        sent = performance.now();
    };
    try {
        const result = await runTool(await loading, name, file, (bytes) => {
            pending.push(bytes);
            if (performance.now() - sent > 30) send();
        });
        send();
        self.postMessage({ type: 'done', result });
        // Off the page's thread too: reading thousands of hunks from the
        // file cost the page's thread a second at 16,384 entries.
        self.postMessage({ type: 'compared', judged: await compareDuplicates(result.rows, readerOf(file)) });
    } catch (error) {
        // A rejected promise would end nowhere the page hears of.
        self.postMessage({ type: 'failed', message: String(error?.message ?? error) });
    }
};
