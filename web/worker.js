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

// A file for the rebuilt archive in the page's folder of the origin's
// private file system, with its sync access handle; null where the browser
// gives the worker none (a page opened from disk, some private windows),
// and the archive stays in memory.
async function outputFile(folderName) {
    try {
        const root = await navigator.storage.getDirectory();
        const folder = await root.getDirectoryHandle(folderName, { create: true });
        const handle = await folder.getFileHandle(`${crypto.randomUUID()}.wad`, { create: true });
        return { handle, access: await handle.createSyncAccessHandle() };
    } catch {
        return null;
    }
}

// The page sends the chosen File itself, which reaches the worker without
// its contents being copied, and the name of its folder for the output.
self.onmessage = async ({ data: { name, file, folderName } }) => {
    try {
        const opfs = folderName && await outputFile(folderName);
        const result = await runTool(await loading, name, file, (bytes) => self.postMessage({ type: 'console', bytes }),
            opfs);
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
