// @ts-check
// The page's wiring: takes the archives dropped or chosen, has the tool run
// on each in turn, and shows for the one picked (the last one run, until
// the user picks another) the console text, the rebuilt archive to
// download, a summary and what became of every entry, with its picture;
// the user chooses which copy of a repeated name stays, and the tool runs
// again on that archive.
import { archiveList } from '../views/archives.js';
import { countStatuses, finishItem, makeBatch, pickItem, runAgain, startNext, waitAgain } from '../data/batch.js';
import { applyRule, keptList, makeChoice, tick, untick } from '../data/choice.js';
import { showEntries } from '../views/entries.js';
import { showCopies, showLarger } from '../views/larger.js';
import { writeIntoFolder } from './folder.js';
import { keepOffline } from './offline.js';
import { pictureSource } from './picture-source.js';
import { defaultPalette, isWad3, paletteSize, readerOf } from '../data/pictures.js';
import { quakePalette } from '../quake-palette.js';
import { countsOf, progressOf } from '../data/rows.js';
import { TooLarge, Unreadable, toolRunner } from './runner.js';
import { holdFolder, removeOutput, removeOutputs } from './storage.js';
import { showSummary } from '../views/summary.js';
import {
    batchLine,
    comparingLine,
    downloadText,
    keepRefused,
    keepScope,
    outcome as said,
    palette as paletteText,
    replaceAsked,
    stillComparing,
    updateWaiting,
    writtenLine,
} from '../data/texts.js';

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
const keepScopeLine = byId('keep-scope');
const compareStatus = byId('compare-status');
const viewStatus = byId('view-status');
const chooseAgain = /** @type {HTMLButtonElement} */ (byId('choose-again'));
const againChooser = /** @type {HTMLInputElement} */ (byId('again'));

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
 * in the page; its download's URL; and how far the comparison of its last
 * run's duplicates is, while it goes on; ranBy numbers the run that made
 * ran.
 * @typedef {{ file: File, rule: import('../data/choice.js').Rule, choice: import('../data/choice.js').Choice | null,
 *     ran: Ran | null, ranBy: number, error: unknown, url: string | null,
 *     comparing: { done: number, total: number } | null }} Archive
 */
/** @type {Archive[]} */
let archives = [];
let batch = makeBatch([]);
/** @type {ReturnType<typeof archiveList> | null} */
let list = null;
/** The choice of the archive shown, once its run is in. */
const shownChoice = () => archives[batch.shown]?.choice ?? null;
/** @type {import('../data/rows.js').Row[]} the rows of the table shown */
let shownRows = [];
/** @type {ReturnType<typeof showCopies> | null} the copies in the dialog, while they are shown */
let dialogCopies = null;
// The row whose picture opened the dialog, or -1: the focus goes back to
// it when the dialog closes.
let dialogRow = -1;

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
    chooseAgain.hidden = true;
    // The comparison of the duplicates is the last of a run to come in.
    delete summary.dataset.differing;
    compareStatus.textContent = '';
    if (keepTable) return;
    // The dialog shows this table's pictures: it goes with it.
    dialogRow = -1;
    if (larger.open) larger.close();
    table?.stop();
    table = null;
    tbody.replaceChildren();
    summary.hidden = true;
    summary.replaceChildren();
    viewStatus.textContent = '';
}

/**
 * The outcome of archive i's run, with its download; a source the browser
 * no longer reads is said so, with the control that chooses it again.
 * @param {number} i
 */
function showOutcome(i) {
    const { ran, url, file } = archives[i];
    const result = /** @type {Ran} */ (ran).result;
    consoleBox.textContent = result.consoleText;
    consoleBox.dataset.status = String(result.status);
    if (!url) {
        outcome.textContent = result.unreadable ? said.unreadable(file.name) : said.notRebuilt;
        outcome.className = 'failed';
        chooseAgain.hidden = !result.unreadable;
        return;
    }
    const name = batch.items[i].output;
    download.href = url;
    download.download = name;
    download.dataset.keep = result.keep;
    download.textContent = downloadText(name, result.outputSize ?? 0);
    download.hidden = false;
    outcome.textContent = said.rebuilt;
}

/** How far the comparison of the duplicates of the archive shown is, while it goes on. */
function showComparing() {
    const comparing = archives[batch.shown]?.comparing ?? null;
    compareStatus.textContent = comparing ? comparingLine(comparing.done, comparing.total) : '';
    viewStatus.textContent = comparing && showChoice.value === 'differing' ? stillComparing : '';
}

function applyFilter() {
    table?.filter(filterText.value, /** @type {import('../data/rows.js').View} */ (showChoice.value));
    showComparing();
}

// Runs are numbered: a batch started or a choice changed during a run ends
// it, and whatever the earlier run still sends is dropped, so that the
// page never offers one archive's rebuild under another's name.
let latestRun = 0;
// Showings too: an archive picked while another's table is being made.
let latestShowing = 0;

/**
 * The row's checkbox or picture, if any, that holds the focus, with its
 * row's entry.
 * @returns {{ row: number, control: 'keep' | 'picture' } | null}
 */
function focusedControl() {
    const focused = document.activeElement;
    if (!(focused instanceof HTMLElement) || !tbody.contains(focused)) return null;
    const control = focused.classList.contains('keep-copy')
        ? 'keep'
        : focused.classList.contains('picture-button')
          ? 'picture'
          : null;
    const number = focused.closest('tr')?.querySelector('td.number')?.textContent;
    return control && number ? { row: Number(number) - 1, control } : null;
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
    dialogRow = i;
    if (!choice || g < 0) return showLarger(larger, canvas);
    const rows = shownRows;
    const group = choice.groups[g].map((j) => rows[j]);
    const read = await pictures.read(group, { wad3, palette });
    if (rows === shownRows) dialogCopies = showCopies(larger, choice, g, rows, read, changeKeep);
}

/**
 * Shows what the page failed at in an archive's run, and nothing of an
 * earlier run's.
 * @param {unknown} error
 */
function showPageError(error) {
    reset(false);
    consoleBox.dataset.status = 'page-error';
    outcome.textContent = pageErrorText(error);
    outcome.className = 'failed';
    chooseAgain.hidden = !(error instanceof Unreadable);
}

/** @param {unknown} error */
const pageErrorText = (error) =>
    error instanceof TooLarge || error instanceof Unreadable
        ? error.message
        : said.pageFailed(/** @type {Error} */ (error).message);

/**
 * Shows archive i's last run: its console text, outcome and download, its
 * summary, and its table, made anew (the focused checkbox kept).
 * @param {number} i
 */
async function showArchive(i) {
    const showing = ++latestShowing;
    const archive = archives[i];
    list?.markShown();
    keepChoice.value = archive.rule;
    if (!archive.ran) return archive.error === null ? undefined : showPageError(archive.error);
    const { result, compared, here } = archive.ran;
    showOutcome(i);
    if (here) outcome.textContent += said.noWorker;
    const archivePalette = await defaultPalette(result.rows, readerOf(archive.file), quakePalette);
    if (showing !== latestShowing) return;
    // The choice stays over the runs of one listing; a source that could
    // not be listed this time, or was chosen again, starts anew.
    if (archive.choice?.entries.length === result.rows.length) archive.choice.entries = result.rows;
    else archive.choice = makeChoice(result.rows, result.keep === 'chosen' ? 'first' : result.keep);
    const choice = archive.choice;
    const keep = { choice, change: changeKeep };
    const showDiffering = showSummary(summary, result, choice);
    // An archive the tool could not read has nothing to sum up.
    summary.hidden = result.header === null;
    showComparing();
    pictures.use(archive.file);
    const focused = focusedControl();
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
    if (focused) table.focus(focused.row, focused.control);
}

/** The rule for the whole archive that select#keep names, where it names one. */
const ruleChosen = () => (keepChoice.value === 'compilers' ? 'compilers' : 'first');

/**
 * Which entries an archive's next run keeps.
 * @param {Archive} archive
 * @returns {import('../data/protocol.js').Keep}
 */
function keepOf(archive) {
    if (archive.rule === 'chosen' && archive.choice) return { rule: 'chosen', list: keptList(archive.choice) };
    return { rule: archive.rule === 'compilers' ? 'compilers' : 'first' };
}

/**
 * How an archive's run ended, for its item in the list.
 * @param {Archive} archive
 * @returns {import('../views/archives.js').Ended}
 */
function endedOf(archive) {
    if (!archive.ran) return { line: pageErrorText(archive.error), download: null };
    const { result } = archive.ran;
    const line = result.unreadable
        ? said.unreadable(archive.file.name)
        : (result.consoleText.trimEnd().split('\n').pop() ?? '');
    const name = batch.items[archives.indexOf(archive)].output;
    const download = archive.url ? { url: archive.url, name, size: result.outputSize ?? 0 } : null;
    return { line, download };
}

/**
 * Archive i's run ended, with ran or with what failed in the page: its
 * item is marked, it is shown if it is the one to show, and the next
 * archive runs, while this one's duplicates are compared. A failed archive
 * does not stop the others.
 * @param {number} i
 * @param {number} run
 * @param {Ran | null} ran
 * @param {unknown} error
 */
function ended(i, run, ran, error) {
    if (run !== latestRun) {
        ran?.stopComparing();
        return;
    }
    const archive = archives[i];
    const replaced = archive.ran?.result.output ?? null;
    archive.ran?.stopComparing();
    if (archive.url) URL.revokeObjectURL(archive.url);
    archive.ran = ran;
    archive.ranBy = run;
    archive.error = error;
    archive.comparing = ran ? { done: 0, total: countsOf(ran.result.rows).duplicates } : null;
    const comparedNow = () => {
        if (archive.ranBy !== run) return;
        archive.comparing = null;
        if (archives[batch.shown] === archive) showComparing();
    };
    ran?.compared.then(comparedNow, comparedNow);
    const output = ran?.result.status === 0 ? ran.result.output : null;
    archive.url = output ? URL.createObjectURL(output) : null;
    finishItem(batch, i, archive.url !== null);
    if (batch.shown === i) showArchive(i);
    list?.mark(i, endedOf(archive));
    batchStatus.textContent = batchLine(countStatuses(batch), batch.items.length);
    removeOutput(replaced);
    runNext();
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
        keepChoice.value = archive.rule;
    }
    /** @type {import('./runner.js').Heard} */
    const heard = {
        console: (bytes) => run === latestRun && batch.shown === i && showConsole(bytes),
        comparing(done, total) {
            if (archive.ranBy !== run || !archive.comparing) return;
            archive.comparing = { done, total };
            if (batch.shown === i) showComparing();
        },
    };
    runner.run(archive.file, keepOf(archive), heard).then(
        (ran) => ended(i, run, ran, null),
        (error) => ended(i, run, null, error),
    );
}

/**
 * A new batch: the archives run one after another, each starting from the
 * rule chosen; the last batch's archives and their outputs go.
 * @param {File[]} files
 */
/**
 * A new batch: the archives run one after another, each starting from the
 * rule chosen; the last batch's archives and their outputs go.
 * @param {File[]} files
 */
async function rebuildAll(files) {
    runner.stopAll();
    ++latestRun;
    for (const archive of archives) if (archive.url) URL.revokeObjectURL(archive.url);
    if (keepChoice.value === 'chosen') keepChoice.value = 'first';
    const rule = ruleChosen();
    archives = files.map((file) => ({
        file,
        rule,
        choice: null,
        ran: null,
        ranBy: 0,
        error: null,
        url: null,
        comparing: null,
    }));
    batch = makeBatch(files.map((file) => file.name));
    keepStatus.textContent = '';
    writeStatus.textContent = '';
    // One archive is a run as ever; the list is for several.
    batchPart.hidden = files.length < 2;
    list = archiveList(archivesList, batch, pickArchive);
    batchStatus.textContent = batchLine(countStatuses(batch), files.length);
    sayKeepScope();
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
    keepChoice.value = archives[i].rule;
    const status = batch.items[i].status;
    if (status === 'done' || status === 'failed') showArchive(i);
    else if (status === 'waiting') outcome.textContent = said.waiting;
}

/** Says, for a batch, which of its archives select#keep's rule applies to. */
function sayKeepScope() {
    const ticked = archives.flatMap((archive, i) => (archive.rule === 'chosen' ? [batch.items[i].label] : []));
    keepScopeLine.textContent = archives.length > 1 ? keepScope(ticked) : '';
}

/** The rows in view and the copies in the dialog marked as the choice stands, and the archive rebuilt so. */
function keepChanged() {
    table?.markKept();
    dialogCopies?.mark();
    sayKeepScope();
    if (batch.shown < 0) return;
    runAgain(batch, batch.shown);
    runNext();
}

/**
 * A tick or an untick of entry i's checkbox, in the table or the dialog.
 * The one copy of a name that stays cannot be unticked: why is said
 * beside the box, and told to assistive technology.
 * @param {number} i
 * @param {boolean} ticked
 */
function changeKeep(i, ticked) {
    const choice = shownChoice();
    if (!choice) return;
    if (ticked) tick(choice, i);
    else if (!untick(choice, i)) {
        const refused = keepRefused(shownRows[i], i);
        keepStatus.textContent = refused;
        table?.markKept();
        dialogCopies?.mark();
        table?.refuse(i, refused);
        dialogCopies?.refuse(i, refused);
        return;
    }
    keepStatus.textContent = '';
    keepChoice.value = 'chosen';
    archives[batch.shown].rule = 'chosen';
    keepChanged();
}

/**
 * select#keep's rule for the whole archive: it applies to the archive
 * shown, and to every other of the batch whose copies were not ticked by
 * hand; those already rebuilt by another rule run again after it.
 */
function changeRule() {
    keepStatus.textContent = '';
    const rule = ruleChosen();
    archives.forEach((archive, i) => {
        if (i !== batch.shown && archive.rule === 'chosen') return;
        archive.rule = rule;
        if (archive.choice) applyRule(archive.choice, rule);
        if (i !== batch.shown && batch.items[i].status === 'done' && archive.ran?.result.keep !== rule) {
            waitAgain(batch, i);
            list?.mark(i, null);
        }
    });
    keepChanged();
}

/**
 * The file of the archive shown, chosen again by the user after the
 * browser refused to read it: the archive runs on what it holds now,
 * its choice of copies made anew.
 * @param {File} file
 */
function rebuildAgain(file) {
    const archive = archives[batch.shown];
    if (!archive) return;
    archive.file = file;
    archive.choice = null;
    if (archive.rule === 'chosen') archive.rule = 'first';
    keepChanged();
}

/** Writes every rebuilt archive into a folder the user picks, each under its own name, and says which. */
async function writeAllIntoFolder() {
    const rebuilt = archives.flatMap(({ url, ran }, i) =>
        url && ran?.result.output ? [{ name: batch.items[i].output, bytes: ran.result.output }] : [],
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

/**
 * The files of a chooser, which is cleared, so that choosing the same
 * file again (saved since by a texture tool) is a change the browser
 * tells.
 * @param {HTMLInputElement} input
 */
function taken(input) {
    const files = [...(input.files ?? [])];
    input.value = '';
    return files;
}

chooser.addEventListener('change', () => {
    const files = taken(chooser);
    if (files.length) rebuildAll(files);
});
chooseAgain.addEventListener('click', () => againChooser.click());
againChooser.addEventListener('change', () => {
    const [file] = taken(againChooser);
    if (file) rebuildAgain(file);
});
keepChoice.addEventListener('change', changeRule);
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
// The browser gives the focus back to the control that opened the dialog;
// where a new run's table has replaced that control, the same row's
// picture takes it.
larger.addEventListener('close', () => {
    dialogCopies = null;
    if (dialogRow >= 0 && !tbody.contains(document.activeElement)) table?.focus(dialogRow, 'picture');
    dialogRow = -1;
});
// A page that goes away ends its runs and removes its rebuilt archives,
// which the next page could not remove while a run still wrote one.
addEventListener('pagehide', (event) => {
    if (event.persisted) return;
    runner.stopAll();
    removeOutputs();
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
