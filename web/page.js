// @ts-check
// The page's wiring: takes the archives dropped or chosen, has the tool run
// on each in turn, and shows for the one picked (the last one run, until
// the user picks another) the console text, the rebuilt archive to
// download, a summary and what became of every entry, with its picture;
// the user chooses which copy of a repeated name stays, and the tool runs
// again on that archive.
import { archiveList } from './archives.js';
import { countStatuses, finishItem, makeBatch, pickItem, runAgain, startNext } from './batch.js';
import { applyRule, keptList, makeChoice, tick, untick } from './choice.js';
import { showEntries } from './entries.js';
import { showCopies, showLarger } from './larger.js';
import { writeIntoFolder } from './folder.js';
import { keepOffline } from './offline.js';
import { pictureSource } from './picture-source.js';
import { defaultPalette, isWad3, paletteSize, readerOf } from './pictures.js';
import { quakePalette } from './quake-palette.js';
import { progressOf } from './rows.js';
import { TooLarge, toolRunner } from './runner.js';
import { holdFolder, removeOutput, removeOutputs } from './storage.js';
import { showSummary } from './summary.js';
import {
    batchLine,
    downloadText,
    keepRefused,
    outcome as said,
    palette as paletteText,
    replaceAsked,
    updateWaiting,
    writtenLine,
} from './texts.js';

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
const batchPart = byId('batch');
const batchStatus = byId('batch-status');
const archivesList = /** @type {HTMLOListElement} */ (byId('archives'));
const writeAll = /** @type {HTMLButtonElement} */ (byId('write-all'));
const writeStatus = byId('write-status');

holdFolder();
const runner = toolRunner();
const pictures = pictureSource();

let decoder = new TextDecoder();
let shown = '';
/** @type {Uint8Array | null} the palette the user chose for WAD2 pictures, if any */
let chosenPalette = null;
/** @type {ReturnType<typeof showEntries> | null} the table of the run shown */
let table = null;
/**
 * An archive of the batch: its file; the rule its next run keeps by, and
 * the copies of repeated names that stay (made from its first run, kept
 * over the runs a change of choice starts); its last run, or what failed
 * in the page; and its download's URL.
 * @typedef {{ file: File, rule: import('./choice.js').Rule, choice: import('./choice.js').Choice | null,
 *     ran: Ran | null, error: unknown, url: string | null }} Archive
 */
/** @type {Archive[]} */
let archives = [];
let batch = makeBatch([]);
/** @type {ReturnType<typeof archiveList> | null} */
let list = null;
/** The choice of the archive shown, once its run is in. */
const shownChoice = () => archives[batch.shown]?.choice ?? null;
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

/**
 * @param {Ran['result']} result
 * @param {string | null} url the rebuilt archive's
 */
function showOutcome(result, url) {
    consoleBox.textContent = result.consoleText;
    consoleBox.dataset.status = String(result.status);
    if (!url) {
        outcome.textContent = said.notRebuilt;
        outcome.className = 'failed';
        return;
    }
    download.href = url;
    download.download = result.outputName;
    download.dataset.keep = result.keep;
    download.textContent = downloadText(result.outputName, result.outputSize ?? 0);
    download.hidden = false;
    outcome.textContent = said.rebuilt;
}

function applyFilter() {
    table?.filter(filterText.value, /** @type {import('./rows.js').View} */ (showChoice.value));
}

// Runs are numbered: a batch started or a choice changed during a run ends
// it, and whatever the earlier run still sends is dropped, so that the
// page never offers one archive's rebuild under another's name.
let latestRun = 0;
// Showings too: an archive picked while another's table is being made.
let latestShowing = 0;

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
    const choice = shownChoice();
    const g = choice?.groupOf[i] ?? -1;
    if (!choice || g < 0) return showLarger(larger, canvas);
    const rows = shownRows;
    const group = choice.groups[g].map((j) => rows[j]);
    const read = await pictures.read(group, { wad3, palette });
    if (rows === shownRows) markDialog = showCopies(larger, choice, g, rows, read, changeKeep);
}

/**
 * Shows what the page failed at in an archive's run.
 * @param {unknown} error
 */
function showPageError(error) {
    consoleBox.dataset.status = 'page-error';
    outcome.textContent = pageErrorText(error);
    outcome.className = 'failed';
}

/** @param {unknown} error */
const pageErrorText = (error) =>
    error instanceof TooLarge ? error.message : said.pageFailed(/** @type {Error} */ (error).message);

/**
 * Shows archive i's last run: its console text, outcome and download, its
 * summary, and its table, made anew (the focused checkbox kept).
 * @param {number} i
 */
async function showArchive(i) {
    const showing = ++latestShowing;
    const archive = archives[i];
    list?.markShown();
    if (!archive.ran) return archive.error === null ? undefined : showPageError(archive.error);
    const { result, compared, here } = archive.ran;
    showOutcome(result, archive.url);
    if (here) outcome.textContent += said.noWorker;
    const archivePalette = await defaultPalette(result.rows, readerOf(archive.file), quakePalette);
    if (showing !== latestShowing) return;
    if (archive.choice) archive.choice.entries = result.rows;
    else archive.choice = makeChoice(result.rows, result.keep === 'chosen' ? 'first' : result.keep);
    const choice = archive.choice;
    keepChoice.value = archive.rule;
    const keep = { choice, change: changeKeep };
    const showDiffering = showSummary(summary, result, choice);
    pictures.use(archive.file);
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
 * Which entries an archive's next run keeps.
 * @param {Archive} archive
 * @returns {import('./run.js').Keep}
 */
function keepOf(archive) {
    if (archive.rule === 'chosen' && archive.choice) return { rule: 'chosen', list: keptList(archive.choice) };
    return { rule: archive.rule === 'compilers' ? 'compilers' : 'first' };
}

/**
 * How an archive's run ended, for its item in the list.
 * @param {Archive} archive
 * @returns {import('./archives.js').Ended}
 */
function endedOf(archive) {
    if (!archive.ran) return { line: pageErrorText(archive.error), download: null };
    const { result } = archive.ran;
    const line = result.consoleText.trimEnd().split('\n').pop() ?? '';
    const download = archive.url ? { url: archive.url, name: result.outputName, size: result.outputSize ?? 0 } : null;
    return { line, download };
}

/**
 * Archive i's run ended, with ran or with what failed in the page: its
 * item is marked, it is shown if it is the one to show, and the next
 * archive runs once this one's duplicates are compared. A failed archive
 * does not stop the others.
 * @param {number} i
 * @param {number} run
 * @param {Ran | null} ran
 * @param {unknown} error
 */
function ended(i, run, ran, error) {
    if (run !== latestRun) return;
    const archive = archives[i];
    const replaced = archive.ran?.result.output ?? null;
    if (archive.url) URL.revokeObjectURL(archive.url);
    archive.ran = ran;
    archive.error = error;
    const output = ran?.result.status === 0 ? ran.result.output : null;
    archive.url = output ? URL.createObjectURL(output) : null;
    finishItem(batch, i, archive.url !== null);
    if (batch.shown === i) showArchive(i);
    list?.mark(i, endedOf(archive));
    batchStatus.textContent = batchLine(countStatuses(batch), batch.items.length);
    removeOutput(replaced);
    // The worker compares the duplicates after its run; the next run, which
    // ends that worker, waits for it.
    const next = () => run === latestRun && runNext();
    if (ran) ran.compared.then(next, next);
    else next();
}

/** Runs the next archive of the batch, if one waits, ending the run going on. */
function runNext() {
    // A run that this one replaces before it ended waits again.
    const replaced = batch.items.findIndex((item) => item.status === 'running');
    const i = startNext(batch);
    if (replaced >= 0 && replaced !== i) list?.mark(replaced, null);
    if (i < 0) return;
    const archive = archives[i];
    const run = ++latestRun;
    list?.mark(i, null);
    if (batch.shown === i) {
        reset(archive.ran !== null);
        list?.markShown();
    }
    runner
        .run(archive.file, keepOf(archive), (bytes) => run === latestRun && batch.shown === i && showConsole(bytes))
        .then(
            (ran) => ended(i, run, ran, null),
            (error) => ended(i, run, null, error),
        );
}

/**
 * A new batch: the archives run one after another, each starting from the
 * rule chosen; the last batch's archives and their outputs go.
 * @param {File[]} files
 */
async function rebuildAll(files) {
    runner.stop();
    ++latestRun;
    for (const archive of archives) if (archive.url) URL.revokeObjectURL(archive.url);
    if (keepChoice.value === 'chosen') keepChoice.value = 'first';
    const rule = ruleChosen();
    archives = files.map((file) => ({ file, rule, choice: null, ran: null, error: null, url: null }));
    batch = makeBatch(files.map((file) => file.name));
    keepStatus.textContent = '';
    writeStatus.textContent = '';
    // One archive is a run as ever; the list is for several.
    batchPart.hidden = files.length < 2;
    list = archiveList(archivesList, batch, pickArchive);
    batchStatus.textContent = batchLine(countStatuses(batch), files.length);
    reset(false);
    await removeOutputs();
    runNext();
}

/**
 * The user picks archive i: its table and choices are shown from now on.
 * @param {number} i
 */
function pickArchive(i) {
    pickItem(batch, i);
    reset(false);
    list?.markShown();
    const status = batch.items[i].status;
    if (status === 'done' || status === 'failed') showArchive(i);
    else if (status === 'waiting') outcome.textContent = said.waiting;
}

/** The rows in view and the copies in the dialog marked as the choice stands, and the archive rebuilt so. */
function keepChanged() {
    table?.markKept();
    markDialog?.();
    if (batch.shown < 0) return;
    runAgain(batch, batch.shown);
    runNext();
}

/**
 * A tick or an untick of entry i's checkbox, in the table or the dialog.
 * @param {number} i
 * @param {boolean} ticked
 */
function changeKeep(i, ticked) {
    const choice = shownChoice();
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
    archives[batch.shown].rule = 'chosen';
    keepChanged();
}

/** Writes every rebuilt archive into a folder the user picks, and says which. */
async function writeAllIntoFolder() {
    const rebuilt = archives.flatMap(({ url, ran }) =>
        url && ran?.result.output ? [{ name: ran.result.outputName, bytes: ran.result.output }] : [],
    );
    const done = await writeIntoFolder(rebuilt, (name) => confirm(replaceAsked(name)));
    if (done) writeStatus.textContent = writtenLine(done);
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
    if (files.length > 0) rebuildAll(await Promise.all(files.map((handle) => handle.getFile())));
});

chooser.addEventListener('change', () => {
    if (chooser.files?.length) rebuildAll([...chooser.files]);
});
keepChoice.addEventListener('change', () => {
    keepStatus.textContent = '';
    const archive = archives[batch.shown];
    if (!archive) return;
    archive.rule = ruleChosen();
    if (archive.choice) applyRule(archive.choice, archive.rule);
    keepChanged();
});
// Where the browser cannot write into a folder the user picks, the button
// stays hidden.
writeAll.hidden = !('showDirectoryPicker' in window);
writeAll.addEventListener('click', writeAllIntoFolder);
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
    if (files.length > 0) rebuildAll([...files]);
});
