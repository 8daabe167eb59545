// Runs the program off the page's thread, so that the page stays
// responsive and shows the console text as it comes.
import createTarvelin from './tarvelin.js';
import { compareDuplicates, readerOf } from './pictures.js';
import { loadProgram, packRows, packedBuffers, runTool } from './run.js';

// The page starts a worker before a file is chosen: the program is loaded
// and compiled while the user chooses, and the page hears when it is ready.
const loading = loadProgram(createTarvelin);
loading.then(() => self.postMessage({ type: 'ready' }),
    (error) => self.postMessage({ type: 'failed', message: String(error?.message ?? error) }));

// The page sends the chosen File itself, which reaches the worker without
// its contents being copied.
self.onmessage = async ({ data: { name, file } }) => {
    try {
        const result = await runTool(await loading, name, file, (bytes) => self.postMessage({ type: 'console', bytes }));
        const rows = packRows(result.rows);
        self.postMessage({ type: 'done', result: { ...result, rows } }, packedBuffers(rows));
        // Off the page's thread too: reading thousands of hunks from the
        // file cost the page's thread a second at 16,384 entries.
        self.postMessage({ type: 'compared', judged: await compareDuplicates(result.rows, readerOf(file)) });
    } catch (error) {
        // A rejected promise would end nowhere the page hears of.
        self.postMessage({ type: 'failed', message: String(error?.message ?? error) });
    }
};
