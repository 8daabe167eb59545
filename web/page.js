// The page: takes a dropped or chosen archive, runs the program on it in a
// worker (on the page itself where no worker can start), and shows the
// console text, the rebuilt archive to download, a summary and what became
// of every entry, with its picture.
import createTarvelin from './tarvelin.js';
import { loadProgram, runTool, unpackRows } from './run.js';
import { compareDuplicates, defaultPalette, isWad3, paletteSize, readerOf } from './pictures.js';
import { quakePalette } from './quake-palette.js';
import { showEntries, showSummary } from './table.js';

const byId = (id) => document.getElementById(id);
const consoleBox = byId('console');
const outcome = byId('outcome');
const download = byId('download');
const tbody = byId('entries').tBodies[0];
const summary = byId('summary');
const chooser = byId('source');
const drop = byId('drop');
const paletteChooser = byId('palette');
const paletteStatus = byId('palette-status');
const filterText = byId('filter');
const showChoice = byId('show');
const larger = byId('larger');

let decoder = new TextDecoder();
let shown = '';
// The palette the user chose for WAD2 pictures, if any.
let chosenPalette = null;
// The table of the run shown.
let table = null;

// How often the outcome, a live region, tells a run's progress: a screen
// reader reads each change whole.
const announceEvery = 5000;
let announcedAt = 0;

// The console text live, as the worker sends it, kept in view at its end;
// the run's own text replaces it when the run ends. The console is no live
// region: it changes every 30 ms or so.
function showConsole(bytes) {
    shown += decoder.decode(bytes, { stream: true });
    consoleBox.textContent = shown;
    consoleBox.scrollTop = consoleBox.scrollHeight;
    if (performance.now() - announcedAt < announceEvery) return;
    announcedAt = performance.now();
    const start = shown.indexOf('Processing:\n');
    if (start < 0) return;
    const done = shown.length - start - 'Processing:\n'.length;
    outcome.textContent = `Running: ${done.toLocaleString('en')} ${done === 1 ? 'entry' : 'entries'} so far…`;
}

function reset() {
    decoder = new TextDecoder();
    shown = '';
    consoleBox.textContent = '';
    delete consoleBox.dataset.status;
    outcome.textContent = 'Running…';
    outcome.className = '';
    announcedAt = performance.now();
    if (download.href) URL.revokeObjectURL(download.href);
    download.removeAttribute('href');
    download.hidden = true;
    table?.stop();
    table = null;
    tbody.replaceChildren();
    summary.hidden = true;
    summary.replaceChildren();
}

function showLarger(canvas) {
    const big = larger.querySelector('canvas');
    big.width = canvas.width;
    big.height = canvas.height;
    big.getContext('2d').drawImage(canvas, 0, 0);
    big.setAttribute('role', 'img');
    big.setAttribute('aria-label', canvas.getAttribute('aria-label'));
    larger.querySelector('.caption').textContent = canvas.getAttribute('aria-label');
    larger.showModal();
}

// Said after the outcome of a run the page made on its own thread.
const noWorker = ' No worker could start in this browser, so the page ran the tool on its own thread and '
    + 'could show nothing until it ended.';

async function finish({ result, compared, here }, file, run) {
    consoleBox.textContent = result.consoleText;
    consoleBox.dataset.status = String(result.status);
    if (result.status === 0) {
        download.href = URL.createObjectURL(result.output);
        download.download = result.outputName;
        download.textContent = `Download ${result.outputName} (${result.outputSize.toLocaleString('en')} bytes)`;
        download.hidden = false;
        outcome.textContent = 'Rebuilt.';
    } else {
        outcome.textContent = 'The archive was not rebuilt: see the message above.';
        outcome.className = 'failed';
    }
    if (here) outcome.textContent += noWorker;
    const read = readerOf(file);
    const archivePalette = await defaultPalette(result.rows, read, quakePalette);
    if (run !== latestRun) return;
    const showDiffering = showSummary(summary, result, result.rows);
    table = showEntries({
        rows: result.rows, tbody, read, wad3: isWad3(result.header?.magic), showLarger,
        palette: () => chosenPalette ?? archivePalette, compared,
        onCompared: () => showDiffering(result.rows.filter((r) => r.same === false).length),
    });
    // The table stands with every row: rendered again only for a filter set.
    if (filterText.value !== '' || showChoice.value !== 'all') applyFilter();
}

// A worker that could not start: the page runs the program itself.
class NoWorker extends Error {}

// The worker: the module worker.js beside the page; or, in the page made
// to be opened from disk, its inlined code as a classic script, since a
// page of no origin can start a worker only from a blob: URL, and a module
// worker not even from that. ready resolves with whether it loaded the
// program. The worker is made before the file is chosen, which spares a
// run the program's loading and compiling.
function startWorker() {
    const inline = document.getElementById('worker-code');
    let worker;
    try {
        worker = inline ? new Worker(URL.createObjectURL(new Blob([inline.textContent], { type: 'text/javascript' })))
            : new Worker(new URL('./worker.js', import.meta.url), { type: 'module' });
    } catch {
        return { ready: Promise.resolve(false) };
    }
    const ready = new Promise((resolve) => {
        worker.onerror = (event) => {
            event.preventDefault();
            resolve(false);
        };
        worker.onmessage = ({ data }) => resolve(data.type === 'ready');
    });
    return { worker, ready };
}

// This page's folder in the origin's private file system, where its worker
// writes the rebuilt archives, held under a lock of the same name while
// the page is open; null where either is missing, and the archives stay in
// memory. Folders whose lock no one holds or waits for are left from pages
// closed since, and removed.
const folderName = navigator.locks && crypto.randomUUID ? `rebuilt-${crypto.randomUUID()}` : null;
async function removeLeftovers() {
    try {
        const root = await navigator.storage.getDirectory();
        const { held, pending } = await navigator.locks.query();
        const live = new Set([...held, ...pending].map((lock) => lock.name));
        for await (const name of root.keys())
            if (name.startsWith('rebuilt-') && !live.has(name)) await root.removeEntry(name, { recursive: true });
    } catch {
        // No private file system here, or nothing to remove.
    }
}
if (folderName) {
    navigator.locks.request(folderName, () => new Promise(() => {}));
    removeLeftovers();
}
// Only the latest run's archive is offered: the earlier ones are removed
// before a run starts, with any a stopped worker left behind.
async function removeOutputs() {
    try {
        await (await navigator.storage.getDirectory()).removeEntry(folderName, { recursive: true });
    } catch {
        // None yet, or no private file system here.
    }
}

// The worker for the next run, and the one of the run on the page, ended
// when another run starts.
let spare = startWorker();
let worker = null;

// Resolves with the result and a promise of the duplicates' comparison,
// which the worker makes after it; rejects with NoWorker if the worker
// cannot start, or with what failed in it.
async function runInWorker(file) {
    const started = spare;
    spare = null;
    worker = started.worker;
    if (!(await started.ready)) {
        started.worker?.terminate();
        throw new NoWorker();
    }
    const ours = started.worker;
    if (folderName) await removeOutputs();
    // Its memory goes with it; the next run's worker loads meanwhile.
    const end = () => {
        ours.terminate();
        spare ??= startWorker();
    };
    let judged;
    const compared = new Promise((resolve) => { judged = resolve; });
    return new Promise((resolve, reject) => {
        ours.onerror = (event) => {
            event.preventDefault();
            end();
            reject(new Error(event.message || 'the worker stopped'));
        };
        ours.onmessage = ({ data }) => {
            if (data.type === 'console') showConsole(data.bytes);
            if (data.type === 'failed') {
                end();
                reject(new Error(data.message));
            }
            if (data.type === 'done') resolve({ result: { ...data.result, rows: unpackRows(data.result.rows) }, compared });
            if (data.type !== 'compared') return;
            end();
            judged(data.judged);
        };
        ours.postMessage({ name: file.name, file, folderName });
    });
}

// Without a worker the archive is read whole, which the browser refuses
// past what it can hold in one buffer (2 GiB in Chromium).
class TooLarge extends Error {}
async function wholeFile(file) {
    try {
        return new Uint8Array(await file.arrayBuffer());
    } catch {
        throw new TooLarge(`${file.name} (${file.size.toLocaleString('en')} bytes) is larger than this page can `
            + 'read at once; no worker could start in this browser, and without one the page must read the archive '
            + 'whole. Nothing was rebuilt.');
    }
}

// Runs are numbered: a file chosen during a run ends it, and whatever the
// earlier run still sends is dropped, so that the page never offers one
// archive's rebuild under another's name.
let latestRun = 0;

async function rebuild(file) {
    const run = ++latestRun;
    worker?.terminate();
    spare ??= startWorker();
    reset();
    try {
        let ran;
        try {
            ran = await runInWorker(file);
        } catch (error) {
            if (!(error instanceof NoWorker)) throw error;
            // The page cannot repaint while the program runs on its
            // thread, so the console text is shown once, at the end; and
            // it cannot mount the file, so it reads it whole.
            const bytes = await wholeFile(file);
            const result = await runTool(await loadProgram(createTarvelin), file.name, bytes, () => {});
            ran = { result, compared: compareDuplicates(result.rows, readerOf(bytes)), here: true };
        }
        if (run === latestRun) await finish(ran, file, run);
    } catch (error) {
        if (run !== latestRun) return;
        consoleBox.dataset.status = 'page-error';
        outcome.textContent = error instanceof TooLarge ? error.message
            : `The page failed before the run ended (${error.message}); nothing was rebuilt.`;
        outcome.className = 'failed';
    }
}

function applyFilter() {
    table?.filter(filterText.value, showChoice.value);
}

async function choosePalette(file) {
    if (file.size !== paletteSize) {
        paletteStatus.textContent = `${file.name} holds ${file.size.toLocaleString('en')} bytes; a palette holds ` +
            `exactly ${paletteSize} (256 colours). The pictures keep their palette.`;
        paletteStatus.className = 'failed';
        return;
    }
    let bytes;
    try {
        bytes = new Uint8Array(await file.arrayBuffer());
    } catch {
        paletteStatus.textContent = `${file.name} could not be read (moved or removed since it was chosen?). ` +
            'The pictures keep their palette.';
        paletteStatus.className = 'failed';
        return;
    }
    chosenPalette = bytes;
    paletteStatus.textContent = `WAD2 pictures are drawn with ${file.name}.`;
    paletteStatus.className = '';
    table?.redraw();
}

chooser.addEventListener('change', () => {
    if (chooser.files.length > 0) rebuild(chooser.files[0]);
});
// A file dropped anywhere on the page is dropped on the zone: left to the
// browser, it would open in the page's place and end the run. The zone is
// lit while a drag is over it; entering and leaving its own children fire
// on it too, so the drags inside it are counted.
let dragsInside = 0;
const lightZone = () => drop.classList.toggle('over', dragsInside > 0);
const carriesFiles = (event) => event.dataTransfer?.types.includes('Files');
document.addEventListener('dragover', (event) => {
    if (carriesFiles(event)) event.preventDefault();
});
drop.addEventListener('dragenter', () => {
    ++dragsInside;
    lightZone();
});
drop.addEventListener('dragleave', () => {
    dragsInside = Math.max(0, dragsInside - 1);
    lightZone();
});
document.addEventListener('drop', (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    dragsInside = 0;
    lightZone();
    if (event.dataTransfer.files.length > 0) rebuild(event.dataTransfer.files[0]);
});
paletteChooser.addEventListener('change', () => {
    if (paletteChooser.files.length > 0) choosePalette(paletteChooser.files[0]);
});
filterText.addEventListener('input', applyFilter);
showChoice.addEventListener('change', applyFilter);
larger.querySelector('button').addEventListener('click', () => larger.close());
