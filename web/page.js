// @ts-check
// The page's wiring: takes a dropped or chosen archive, has the tool run on
// it, and shows the console text, the rebuilt archive to download, a
// summary and what became of every entry, with its picture; the user
// chooses which copy of a repeated name stays, and the tool runs again.
import { applyRule, keptList, makeChoice, tick, untick } from './choice.js';
import { showEntries } from './entries.js';
import { showCopies, showLarger } from './larger.js';
import { keepOffline } from './offline.js';
import { pictureSource } from './picture-source.js';
import { defaultPalette, isWad3, paletteSize, readerOf } from './pictures.js';
import { quakePalette } from './quake-palette.js';
import { progressOf } from './rows.js';
import { TooLarge, toolRunner } from './runner.js';
import { holdFolder } from './storage.js';
import { showSummary } from './summary.js';
import { downloadText, keepRefused, outcome as said, palette as paletteText, updateWaiting } from './texts.js';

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
const keepChoice = /** @type {HTMLSelectElement} */ (byId('keep'));
const keepStatus = byId('keep-status');

holdFolder();
const runner = toolRunner();
const pictures = pictureSource();

let decoder = new TextDecoder();
let shown = '';
/** @type {Uint8Array | null} the palette the user chose for WAD2 pictures, if any */
let chosenPalette = null;
/** @type {ReturnType<typeof showEntries> | null} the table of the run shown */
let table = null;
/** @type {File | null} the archive chosen */
let chosenFile = null;
/**
 * The copies of repeated names that stay, made from the archive's first
 * run and kept over the runs a change of choice starts.
 * @type {import('./choice.js').Choice | null}
 */
let choice = null;
/** @type {import('./rows.js').Row[]} the rows of the table shown */
let shownRows = [];
/** @type {(() => void) | null} marks the copies in the dialog again, while they are shown */
let markDialog = null;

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

/**
 * Clears what the last run showed. A run for a change of choice keeps its
 * table, whose rows the user is working in, until the new one is in.
 * @param {boolean} keepTable
 */
function reset(keepTable) {
    decoder = new TextDecoder();
    shown = '';
    consoleBox.textContent = '';
    delete consoleBox.dataset.status;
    outcome.textContent = said.running;
    outcome.className = '';
    announcedAt = performance.now();
    if (download.href) URL.revokeObjectURL(download.href);
    download.removeAttribute('href');
    delete download.dataset.keep;
    download.hidden = true;
    // The comparison of the duplicates is the last of a run to come in.
    delete summary.dataset.differing;
    if (keepTable) return;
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
    download.dataset.keep = result.keep;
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
 * The checkbox, if any, that holds the focus: its row's entry, or -1.
 * @returns {number}
 */
function focusedKeep() {
    const focused = document.activeElement;
    if (!(focused instanceof HTMLInputElement) || !focused.classList.contains('keep-copy')) return -1;
    const number = focused.closest('tr')?.querySelector('td.number')?.textContent;
    return number ? Number(number) - 1 : -1;
}

/**
 * Shows the copies of row i's name side by side, where it is repeated;
 * else canvas's picture alone.
 * @param {HTMLCanvasElement} canvas
 * @param {number} i
 * @param {Uint8Array} palette
 * @param {boolean} wad3
 */
async function showPicture(canvas, i, palette, wad3) {
    const g = choice?.groupOf[i] ?? -1;
    if (!choice || g < 0) return showLarger(larger, canvas);
    const rows = shownRows;
    const group = choice.groups[g].map((j) => rows[j]);
    const read = await pictures.read(group, { wad3, palette });
    if (rows === shownRows) markDialog = showCopies(larger, choice, g, rows, read, changeKeep);
}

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
    if (choice) choice.entries = result.rows;
    else choice = makeChoice(result.rows, result.keep === 'chosen' ? 'first' : result.keep);
    const keep = { choice, change: changeKeep };
    const showDiffering = showSummary(summary, result, choice);
    pictures.use(file);
    const focused = focusedKeep();
    table?.stop();
    shownRows = result.rows;
    const wad3 = isWad3(result.header?.magic ?? '');
    const palette = () => chosenPalette ?? archivePalette;
    table = showEntries({
        rows: result.rows,
        tbody,
        wad3,
        pictures,
        palette,
        showLarger: (canvas, i) => showPicture(canvas, i, palette(), wad3),
        compared,
        onCompared: () => showDiffering(result.rows.filter((r) => r.same === false).length),
        keep,
    });
    // A view chosen before the run applies to its table.
    if (filterText.value !== '' || showChoice.value !== 'all') applyFilter();
    if (focused >= 0) table.focusKeep(focused);
}

/** The rule for the whole archive that select#keep names, where it names one. */
const ruleChosen = () => (keepChoice.value === 'compilers' ? 'compilers' : 'first');

/**
 * Which entries the next run keeps, as the choice stands.
 * @returns {import('./run.js').Keep}
 */
function keepAsChosen() {
    if (choice && keepChoice.value === 'chosen') return { rule: 'chosen', list: keptList(choice) };
    return { rule: ruleChosen() };
}

/**
 * Runs the tool on file, ending the run going on; again, for a change of
 * choice on the same archive.
 * @param {File} file
 * @param {boolean} again
 */
async function rebuild(file, again) {
    const run = ++latestRun;
    reset(again);
    try {
        const ran = await runner.run(file, keepAsChosen(), (bytes) => run === latestRun && showConsole(bytes));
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
 * A new archive: its choice starts from the rule chosen.
 * @param {File} file
 */
function rebuildNew(file) {
    chosenFile = file;
    choice = null;
    if (keepChoice.value === 'chosen') keepChoice.value = 'first';
    keepStatus.textContent = '';
    rebuild(file, false);
}

/** The rows in view and the copies in the dialog marked as the choice stands, and the archive rebuilt so. */
function keepChanged() {
    table?.markKept();
    markDialog?.();
    if (chosenFile) rebuild(chosenFile, true);
}

/**
 * A tick or an untick of entry i's checkbox, in the table or the dialog.
 * @param {number} i
 * @param {boolean} ticked
 */
function changeKeep(i, ticked) {
    if (!choice) return;
    if (ticked) tick(choice, i);
    else if (!untick(choice, i)) {
        keepStatus.textContent = keepRefused(shownRows[i], i);
        table?.markKept();
        markDialog?.();
        return;
    }
    keepStatus.textContent = '';
    keepChoice.value = 'chosen';
    keepChanged();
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

keepOffline(
    () => latestRun === 0,
    () => {
        byId('update').textContent = updateWaiting;
    },
);

/**
 * What the browser hands over when the page is opened on files from the
 * file manager, where it supports file handling.
 * @typedef {{ setConsumer: (consumer: (params: { files: FileSystemFileHandle[] }) => void) => void }} LaunchQueue
 */
/** @type {LaunchQueue | undefined} */
const launchQueue = /** @type {any} */ (window).launchQueue;
launchQueue?.setConsumer(async ({ files }) => {
    if (files.length > 0) rebuildNew(await files[0].getFile());
});

chooser.addEventListener('change', () => {
    if (chooser.files?.length) rebuildNew(chooser.files[0]);
});
keepChoice.addEventListener('change', () => {
    keepStatus.textContent = '';
    if (choice) applyRule(choice, ruleChosen());
    keepChanged();
});
paletteChooser.addEventListener('change', () => {
    if (paletteChooser.files?.length) choosePalette(paletteChooser.files[0]);
});
filterText.addEventListener('input', applyFilter);
showChoice.addEventListener('change', applyFilter);
/** @type {HTMLButtonElement} */ (larger.querySelector('button')).addEventListener('click', () => larger.close());
larger.addEventListener('close', () => {
    markDialog = null;
});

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
    if (files.length > 0) rebuildNew(files[0]);
});
