// @ts-check
// The page's wiring: takes a dropped or chosen archive, has the tool run on
// it, and shows the console text, the rebuilt archive to download, a
// summary and what became of every entry, with its picture.
import { showEntries } from './entries.js';
import { showLarger } from './larger.js';
import { pictureSource } from './picture-source.js';
import { defaultPalette, isWad3, paletteSize, readerOf } from './pictures.js';
import { quakePalette } from './quake-palette.js';
import { progressOf } from './rows.js';
import { TooLarge, toolRunner } from './runner.js';
import { holdFolder } from './storage.js';
import { showSummary } from './summary.js';
import { downloadText, outcome as said, palette as paletteText } from './texts.js';

/** @typedef {import('./runner.js').Ran} Ran */

/**
 * @template {HTMLElement} T
 * @param {string} id
 */
const byId = (id) => /** @type {T} */ (document.getElementById(id));
const consoleBox = byId('console');
const outcome = byId('outcome');
const download = /** @type {HTMLAnchorElement} */ (byId('download'));
const tbody = /** @type {HTMLTableElement} */ (byId('entries')).tBodies[0];
const summary = byId('summary');
const chooser = /** @type {HTMLInputElement} */ (byId('source'));
const drop = byId('drop');
const paletteChooser = /** @type {HTMLInputElement} */ (byId('palette'));
const paletteStatus = byId('palette-status');
const filterText = /** @type {HTMLInputElement} */ (byId('filter'));
const showChoice = /** @type {HTMLSelectElement} */ (byId('show'));
const larger = /** @type {HTMLDialogElement} */ (byId('larger'));

holdFolder();
const runner = toolRunner();
const pictures = pictureSource();

let decoder = new TextDecoder();
let shown = '';
/** @type {Uint8Array | null} the palette the user chose for WAD2 pictures, if any */
let chosenPalette = null;
/** @type {ReturnType<typeof showEntries> | null} the table of the run shown */
let table = null;

// How often the outcome, a live region, tells a run's progress: a screen
// reader reads each change whole.
const announceEvery = 5000;
let announcedAt = 0;

/** Tells the progress, at most every few seconds. */
function announceProgress() {
    if (performance.now() - announcedAt < announceEvery) return;
    announcedAt = performance.now();
    if (shown.includes('Processing:\n')) outcome.textContent = said.progress(progressOf(shown).length);
}

/**
 * The console text live, as the worker sends it, kept in view at its end;
 * the run's own text replaces it when the run ends. The console is no live
 * region: it changes every 30 ms or so.
 * @param {Uint8Array} bytes
 */
function showConsole(bytes) {
    shown += decoder.decode(bytes, { stream: true });
    consoleBox.textContent = shown;
    consoleBox.scrollTop = consoleBox.scrollHeight;
    announceProgress();
}

function reset() {
    decoder = new TextDecoder();
    shown = '';
    consoleBox.textContent = '';
    delete consoleBox.dataset.status;
    outcome.textContent = said.running;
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

/** @param {Ran['result']} result */
function showOutcome(result) {
    consoleBox.textContent = result.consoleText;
    consoleBox.dataset.status = String(result.status);
    if (result.status !== 0 || !result.output) {
        outcome.textContent = said.notRebuilt;
        outcome.className = 'failed';
        return;
    }
    download.href = URL.createObjectURL(result.output);
    download.download = result.outputName;
    download.textContent = downloadText(result.outputName, result.outputSize ?? 0);
    download.hidden = false;
    outcome.textContent = said.rebuilt;
}

function applyFilter() {
    table?.filter(filterText.value, /** @type {import('./rows.js').View} */ (showChoice.value));
}

// Runs are numbered: a file chosen during a run ends it, and whatever the
// earlier run still sends is dropped, so that the page never offers one
// archive's rebuild under another's name.
let latestRun = 0;

/**
 * @param {Ran} ran
 * @param {File} file
 * @param {number} run
 */
async function finish({ result, compared, here }, file, run) {
    showOutcome(result);
    if (here) outcome.textContent += said.noWorker;
    const archivePalette = await defaultPalette(result.rows, readerOf(file), quakePalette);
    if (run !== latestRun) return;
    const showDiffering = showSummary(summary, result);
    pictures.use(file);
    table = showEntries({
        rows: result.rows,
        tbody,
        wad3: isWad3(result.header?.magic ?? ''),
        pictures,
        palette: () => chosenPalette ?? archivePalette,
        showLarger: (canvas) => showLarger(larger, canvas),
        compared,
        onCompared: () => showDiffering(result.rows.filter((r) => r.same === false).length),
    });
    // A view chosen before the run applies to its table.
    if (filterText.value !== '' || showChoice.value !== 'all') applyFilter();
}

/** @param {File} file */
async function rebuild(file) {
    const run = ++latestRun;
    reset();
    try {
        const ran = await runner.run(file, (bytes) => run === latestRun && showConsole(bytes));
        if (run === latestRun) await finish(ran, file, run);
    } catch (error) {
        if (run !== latestRun) return;
        consoleBox.dataset.status = 'page-error';
        outcome.textContent =
            error instanceof TooLarge ? error.message : said.pageFailed(/** @type {Error} */ (error).message);
        outcome.className = 'failed';
    }
}

/**
 * @param {string} text
 * @param {boolean} failed
 */
function paletteSays(text, failed) {
    paletteStatus.textContent = text;
    paletteStatus.className = failed ? 'failed' : '';
}

/** @param {File} file */
async function choosePalette(file) {
    if (file.size !== paletteSize) return paletteSays(paletteText.wrongSize(file, paletteSize), true);
    try {
        chosenPalette = new Uint8Array(await file.arrayBuffer());
    } catch {
        return paletteSays(paletteText.unreadable(file), true);
    }
    paletteSays(paletteText.chosen(file), false);
    table?.redraw();
}

chooser.addEventListener('change', () => {
    if (chooser.files?.length) rebuild(chooser.files[0]);
});
paletteChooser.addEventListener('change', () => {
    if (paletteChooser.files?.length) choosePalette(paletteChooser.files[0]);
});
filterText.addEventListener('input', applyFilter);
showChoice.addEventListener('change', applyFilter);
/** @type {HTMLButtonElement} */ (larger.querySelector('button')).addEventListener('click', () => larger.close());

// A file dropped anywhere on the page is dropped on the zone: left to the
// browser, it would open in the page's place and end the run. The zone is
// lit while a drag is over it; entering and leaving its own children fire
// on it too, so the drags inside it are counted.
let dragsInside = 0;
const lightZone = () => drop.classList.toggle('over', dragsInside > 0);
/** @param {DragEvent} event */
const carriesFiles = (event) => event.dataTransfer?.types.includes('Files') ?? false;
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
    const files = /** @type {DataTransfer} */ (event.dataTransfer).files;
    if (files.length > 0) rebuild(files[0]);
});
