// @ts-check
// The archive shown: its run's outcome, its summary and its table, the
// view chosen over the rows, and the focus kept across the tables that a
// new run makes; its pictures larger (larger-control.js) and saved in a
// zip (pictures-zip.js, which a map's archive shares).
import { keepAsRun, makeChoice } from '../data/choice.js';
import { isWad3 } from '../data/pictures.js';
import { comparingLine, outcome as said, stillComparing } from '../data/texts.js';
import { showEntries } from '../views/entries.js';
import { runView } from '../views/run-view.js';
import { showProblems, showSummary } from '../views/summary.js';
import { largerControl } from './larger-control.js';
import { Unreadable } from './runner.js';
import { archiveShown, failureText } from './session.js';

/**
 * @typedef {import('../views/run-view.js').RunElements & {
 *     tbody: HTMLTableSectionElement, summary: HTMLElement, compareStatus: HTMLElement,
 *     viewStatus: HTMLElement, filterText: HTMLInputElement, showChoice: HTMLSelectElement,
 *     larger: HTMLDialogElement, keepChoice: HTMLSelectElement, viewChoice: HTMLSelectElement,
 *     grid: HTMLElement, tableRegion: HTMLElement }} ShownElements
 */

/**
 * What the archive shown needs besides its elements: the batch, the
 * pictures' reader and their zips, the palette the user chose, and what a
 * tick asks.
 * @typedef {{ session: import('./session.js').Session,
 *     pictures: ReturnType<typeof import('./picture-source.js').pictureSource>,
 *     files: ReturnType<typeof import('./picture-files.js').pictureFiles>,
 *     zip: ReturnType<typeof import('./pictures-zip.js').picturesZip>,
 *     paletteFor: ReturnType<typeof import('./palette-control.js').paletteControl>['paletteFor'],
 *     change: (i: number, ticked: boolean) => void }} ShownNeeds
 */

const layoutKey = 'tarvelin-layout';

/**
 * The layout select#view chooses.
 * @param {HTMLSelectElement} choice
 * @returns {'table' | 'grid'}
 */
const layoutOf = (choice) => (choice.value === 'grid' ? 'grid' : 'table');

/**
 * The choice of copies that archive's rows keep: as the run left it,
 * over the runs of one listing; a source that could not be listed this
 * time, or was chosen again, starts anew. A run that failed leaves the
 * choice it had.
 * @param {import('./session.js').Archive} archive
 * @param {import('../data/protocol.js').Result<import('../data/rows.js').Row[]>} result
 */
function choiceOf(archive, result) {
    if (archive.choice?.entries.length !== result.rows.length) archive.choice = makeChoice(result.rows, result.keep);
    else if (result.status === 0) keepAsRun(archive.choice, result.rows, result.keep);
    else archive.choice.entries = result.rows;
    return archive.choice;
}

/**
 * @param {ShownElements} elements
 * @param {ShownNeeds} needs
 */
export function shownArchive(elements, { session, pictures, files, zip, paletteFor, change }) {
    const { tbody, summary, compareStatus, viewStatus, filterText, showChoice, larger, keepChoice } = elements;
    const { viewChoice, grid, tableRegion } = elements;

    const run = runView(elements);
    /** @type {ReturnType<typeof showEntries> | null} the table of the run shown */
    let table = null;
    /** @type {import('../data/rows.js').Row[]} the rows of the table shown */
    let shownRows = [];
    /** @type {import('./session.js').Archive | null} the archive whose table is shown */
    let tableOf = null;
    // Showings are numbered: an archive picked, or a run started, while
    // another's table is being made.
    let latestShowing = 0;
    const dialog = largerControl(larger, {
        session,
        pictures,
        files,
        change,
        rowsShown: () => shownRows,
        focusRow: (i) => table?.focus(i, 'picture'),
        tbody,
    });

    /**
     * Clears what the last run showed, and drops a table still to come
     * from it. A run for a change of choice keeps its table, whose rows
     * the user is working in, until the new one is in.
     * @param {boolean} keepTable
     */
    function reset(keepTable) {
        ++latestShowing;
        run.clear();
        // The comparison of the duplicates is the last of a run to come in.
        delete summary.dataset.differing;
        compareStatus.textContent = '';
        if (keepTable) return;
        // The dialog shows this table's pictures: it goes with it.
        dialog.dismiss();
        table?.stop();
        table = null;
        tableOf = null;
        zip.use(null);
        tbody.replaceChildren();
        summary.hidden = true;
        summary.replaceChildren();
        viewStatus.textContent = '';
    }

    /** How far the comparison of the duplicates of the archive shown is, while it goes on. */
    function showComparing() {
        const comparing = archiveShown(session)?.comparing ?? null;
        compareStatus.textContent = comparing ? comparingLine(comparing.done, comparing.total) : '';
        viewStatus.textContent = comparing && showChoice.value === 'differing' ? stillComparing : '';
    }

    function applyFilter() {
        table?.filter(filterText.value, /** @type {import('../data/rows.js').View} */ (showChoice.value));
        showComparing();
    }

    /**
     * The row's checkbox or picture, if any, that holds the focus, with
     * its row's entry.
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
     * Shows what the page failed at in an archive's run, and nothing of an
     * earlier run's.
     * @param {unknown} error
     */
    function showPageError(error) {
        reset(false);
        run.pageError(failureText(error), error instanceof Unreadable);
    }

    /**
     * Shows archive i's last run: its console text, outcome and download,
     * its summary, and its table, made anew (the focused control kept).
     * @param {number} i
     */
    async function show(i) {
        const showing = ++latestShowing;
        const archive = session.archives[i];
        keepChoice.value = archive.rule;
        if (!archive.ran) return archive.error === null ? undefined : showPageError(archive.error);
        const { result, compared, checked, here } = archive.ran;
        const rebuilt = archive.url ? { url: archive.url, name: session.batch.items[i].output } : null;
        run.ended(result, rebuilt, result.unreadable ? archive.file.name : null);
        if (here) run.add(said.noWorker);
        const palette = paletteFor(result.palette);
        if (showing !== latestShowing) return;
        const choice = choiceOf(archive, result);
        const showDiffering = showSummary(summary, result, choice);
        // An archive the tool could not read has nothing to sum up.
        summary.hidden = result.header === null;
        showComparing();
        pictures.use(archive.file);
        const focused = focusedControl();
        table?.stop();
        // Another archive's pictures in the dialog would stand over this table.
        if (tableOf !== archive) dialog.dismiss();
        tableOf = archive;
        shownRows = result.rows;
        const wad3 = isWad3(result.header?.magic ?? '');
        const drawnWith = () => ({ wad3, palette: palette() });
        zip.use({ file: archive.file, name: archive.file.name, count: result.rows.length, drawnWith, map: '' });
        table = showEntries({
            rows: result.rows,
            tbody,
            wad3,
            pictures,
            palette,
            showLarger: (canvas, i) => dialog.open(canvas, i, drawnWith()),
            compared,
            onCompared: () => showDiffering(result.rows.filter((r) => r.same === false).length),
            checked,
            onChecked: () => showProblems(summary, result.rows),
            grid,
            layout: layoutOf(viewChoice),
            keep: { choice, change },
        });
        // A view chosen before the run applies to its table.
        if (filterText.value !== '' || showChoice.value !== 'all') applyFilter();
        if (focused) table.focus(focused.row, focused.control);
    }

    filterText.addEventListener('input', applyFilter);
    showChoice.addEventListener('change', applyFilter);

    /** The table or the tiles, as select#view chooses. */
    function showLayout() {
        const layout = layoutOf(viewChoice);
        tableRegion.hidden = layout === 'grid';
        grid.hidden = layout !== 'grid';
        table?.setLayout(layout);
    }
    viewChoice.addEventListener('change', () => {
        try {
            localStorage.setItem(layoutKey, layoutOf(viewChoice));
        } catch {
            // A private window may keep nothing: the choice holds for this visit.
        }
        showLayout();
    });
    // The layout the user chose last, kept for the next visit.
    viewChoice.value = localStorage.getItem(layoutKey) === 'grid' ? 'grid' : 'table';
    showLayout();

    return {
        reset,
        show,
        showComparing,
        /** @param {import('../data/choice.js').Rule} rule the rule of the archive shown, in select#keep */
        keepRule(rule) {
            keepChoice.value = rule;
        },
        /**
         * @param {Uint8Array} bytes the console text as it comes
         * @param {number} [judged] how many entries the program has judged
         */
        grow: (bytes, judged) => run.grow(bytes, judged),
        /** @param {string} text said in place of the outcome */
        say: (text) => run.say(text),
        /** @param {number} i the entry of a row of the table shown */
        rowOf: (i) => shownRows[i],
        /** The rows in view and the copies in the dialog marked as the choice stands. */
        markKept() {
            table?.markKept();
            dialog.markKept();
        },
        /**
         * Says beside entry i's boxes why they cannot be unticked.
         * @param {number} i
         * @param {string} text
         */
        refuse(i, text) {
            table?.refuse(i, text);
            dialog.refuse(i, text);
        },
        /** Draws the pictures again, with the palette as it is now. */
        redraw: () => table?.redraw(),
    };
}
