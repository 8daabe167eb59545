// The page: takes a dropped or chosen archive, runs the program on it in a
// worker (on the page itself where no worker can start), and shows the
// console text, the rebuilt archive to download, a summary and what became
// of every entry, with its picture.
import createTarvelin from './tarvelin.js';
import { runTool } from './run.js';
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

// The console text live, as the worker sends it; the run's own text
// replaces it when the run ends.
function showConsole(bytes) {
    shown += decoder.decode(bytes, { stream: true });
    consoleBox.textContent = shown;
}

function reset() {
    decoder = new TextDecoder();
    shown = '';
    consoleBox.textContent = '';
    delete consoleBox.dataset.status;
    outcome.textContent = 'Running…';
    outcome.className = '';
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

async function finish({ result, compared }, file, run) {
    consoleBox.textContent = result.consoleText;
    consoleBox.dataset.status = String(result.status);
    if (result.status === 0) {
        download.href = URL.createObjectURL(new Blob([result.output], { type: 'application/octet-stream' }));
        download.download = result.outputName;
        download.textContent = `Download ${result.outputName} (${result.output.length.toLocaleString('en')} bytes)`;
        download.hidden = false;
        outcome.textContent = 'Rebuilt.';
    } else {
        outcome.textContent = 'The archive was not rebuilt: see the message above.';
        outcome.className = 'failed';
    }
    const read = readerOf(file);
    const archivePalette = await defaultPalette(result.rows, read, quakePalette);
    if (run !== latestRun) return;
    const showDiffering = showSummary(summary, result, result.rows);
    table = showEntries({
        rows: result.rows, tbody, read, wad3: isWad3(result.header?.magic), showLarger,
        palette: () => chosenPalette ?? archivePalette, compared,
        onCompared: () => showDiffering(result.rows.filter((r) => r.same === false).length),
    });
    applyFilter();
}

// A worker that could not start: the page runs the program itself.
class NoWorker extends Error {}

// The worker of the run on the page, ended when another run starts.
let worker = null;

// Where the worker's code is: worker.js beside the page; or, in the page
// made to be opened from disk, inline, where the worker can come only from
// the page itself.
let workerUrl = null;
function workerCode() {
    const inline = document.getElementById('worker-code');
    workerUrl ??= inline ? URL.createObjectURL(new Blob([inline.textContent], { type: 'text/javascript' }))
        : new URL('./worker.js', import.meta.url);
    return workerUrl;
}

// Resolves with the result and a promise of the duplicates' comparison,
// which the worker makes after it; rejects with NoWorker if the worker
// cannot start, or with what failed in it.
function runInWorker(file) {
    let judged;
    const compared = new Promise((resolve) => { judged = resolve; });
    return new Promise((resolve, reject) => {
        let ours;
        try {
            ours = worker = new Worker(workerCode(), { type: 'module' });
        } catch {
            reject(new NoWorker());
            return;
        }
        let started = false;
        ours.onerror = (event) => {
            event.preventDefault();
            ours.terminate();
            reject(started ? new Error(event.message || 'the worker stopped') : new NoWorker());
        };
        ours.onmessage = ({ data }) => {
            started = true;
            if (data.type === 'console') showConsole(data.bytes);
            if (data.type === 'failed') {
                ours.terminate();
                reject(new Error(data.message));
            }
            if (data.type === 'done') resolve({ result: data.result, compared });
            if (data.type !== 'compared') return;
            ours.terminate();
            judged(data.judged);
        };
        ours.postMessage({ name: file.name, file });
    });
}

// Runs are numbered: a file chosen during a run ends it, and whatever the
// earlier run still sends is dropped, so that the page never offers one
// archive's rebuild under another's name.
let latestRun = 0;

async function rebuild(file) {
    const run = ++latestRun;
    worker?.terminate();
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
            const bytes = new Uint8Array(await file.arrayBuffer());
            const here = await runTool(createTarvelin, file.name, bytes, () => {});
            ran = { result: here, compared: compareDuplicates(here.rows, readerOf(bytes)) };
        }
        if (run === latestRun) await finish(ran, file, run);
    } catch (error) {
        if (run !== latestRun) return;
        consoleBox.dataset.status = 'page-error';
        outcome.textContent = `The page failed before the run ended (${error.message}); nothing was rebuilt.`;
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
    chosenPalette = new Uint8Array(await file.arrayBuffer());
    paletteStatus.textContent = `WAD2 pictures are drawn with ${file.name}.`;
    paletteStatus.className = '';
    table?.redraw();
}

chooser.addEventListener('change', () => {
    if (chooser.files.length > 0) rebuild(chooser.files[0]);
});
drop.addEventListener('dragover', (event) => {
    event.preventDefault();
    drop.classList.add('over');
});
drop.addEventListener('dragleave', () => drop.classList.remove('over'));
drop.addEventListener('drop', (event) => {
    event.preventDefault();
    drop.classList.remove('over');
    if (event.dataTransfer.files.length > 0) rebuild(event.dataTransfer.files[0]);
});
paletteChooser.addEventListener('change', () => {
    if (paletteChooser.files.length > 0) choosePalette(paletteChooser.files[0]);
});
filterText.addEventListener('input', applyFilter);
showChoice.addEventListener('change', applyFilter);
larger.querySelector('button').addEventListener('click', () => larger.close());
