// @ts-check
// The archive shown: its run's outcome, its summary and its table, the
// view chosen over the rows, the pictures larger or the copies of a name
// side by side in the dialog, and the focus kept across the tables that a
// new run makes.
import { makeChoice } from '../data/choice.js';
import { defaultPalette, isWad3, readerOf } from '../data/pictures.js';
import { comparingLine, label, pictureFiles, outcome as said, stillComparing } from '../data/texts.js';
import { quakePalette } from '../quake-palette.js';
import { showEntries } from '../views/entries.js';
import { offerPng, saveAs, showCopies, showLarger } from '../views/larger.js';
import { safeName } from '../data/png.js';
import { runView } from '../views/run-view.js';
import { showSummary } from '../views/summary.js';
import { Unreadable } from './runner.js';
import { archiveShown, failureText } from './session.js';

/**
 * @typedef {import('../views/run-view.js').RunElements & {
 *     tbody: HTMLTableSectionElement, summary: HTMLElement, compareStatus: HTMLElement,
 *     viewStatus: HTMLElement, filterText: HTMLInputElement, showChoice: HTMLSelectElement,
 *     larger: HTMLDialogElement, keepChoice: HTMLSelectElement, saveLine: HTMLElement,
 *     saveButton: HTMLButtonElement, saveStatus: HTMLElement }} ShownElements
 */

/**
 * What the archive shown needs besides its elements: the batch, the
 * pictures' reader, the palette the user chose, and what a tick asks.
 * @typedef {{ session: import('./session.js').Session,
 *     pictures: ReturnType<typeof import('./picture-source.js').pictureSource>,
 *     files: ReturnType<typeof import('./picture-files.js').pictureFiles>,
 *     chosenPalette: () => Uint8Array | null, change: (i: number, ticked: boolean) => void }} ShownNeeds
 */

/**
 * @param {ShownElements} elements
 * @param {ShownNeeds} needs
 */
export function shownArchive(elements, { session, pictures, files, chosenPalette, change }) {
    const { tbody, summary, compareStatus, viewStatus, filterText, showChoice, larger, keepChoice } = elements;
    const { saveLine, saveButton, saveStatus } = elements;
    const run = runView(elements);
    /** @type {ReturnType<typeof showEntries> | null} the table of the run shown */
    let table = null;
    /** @type {import('../data/rows.js').Row[]} the rows of the table shown */
    let shownRows = [];
    /** @type {ReturnType<typeof showCopies> | null} the copies in the dialog, while they are shown */
    let dialogCopies = null;
    // The row whose picture opened the dialog, or -1: the focus goes back
    // to it when the dialog closes.
    let dialogRow = -1;
    // Showings are numbered: an archive picked while another's table is
    // being made.
    let latestShowing = 0;
    /** @type {(() => import('../data/protocol.js').PictureOptions) | null} how the table shown draws its pictures */
    let drawnWith = null;
    // The zip of every picture being made, for the showing it was asked in.
    let zipping = 0;

    /**
     * Clears what the last run showed. A run for a change of choice keeps
     * its table, whose rows the user is working in, until the new one is in.
     * @param {boolean} keepTable
     */
    function reset(keepTable) {
        run.clear();
        // The comparison of the duplicates is the last of a run to come in.
        delete summary.dataset.differing;
        compareStatus.textContent = '';
        if (keepTable) return;
        // The dialog shows this table's pictures: it goes with it.
        dialogRow = -1;
        if (larger.open) larger.close();
        table?.stop();
        table = null;
        drawnWith = null;
        saveLine.hidden = true;
        saveStatus.textContent = '';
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
     * Shows the copies of row i's name side by side, where it is repeated;
     * else canvas's picture alone.
     * @param {HTMLCanvasElement} canvas
     * @param {number} i
     * @param {Uint8Array} palette
     * @param {boolean} wad3
     */
    async function showPicture(canvas, i, palette, wad3) {
        const archive = archiveShown(session);
        const choice = archive?.choice ?? null;
        const g = choice?.groupOf[i] ?? -1;
        dialogRow = i;
        const rows = shownRows;
        /**
         * Row j's PNG offered through link, once made.
         * @param {Element | null} link
         * @param {number} j
         * @param {string} [number] the row's number, for a copy among others
         */
        const offer = (link, j, number = '') =>
            archive &&
            files.png(archive.file, rows[j], { wad3, palette }).then(
                (png) =>
                    offerPng(
                        /** @type {HTMLAnchorElement} */ (link),
                        png,
                        `${safeName(rows[j].name)}.png`,
                        number + label(rows[j]),
                    ),
                () => {},
            );
        if (!choice || g < 0) {
            showLarger(larger, canvas);
            return offer(larger.querySelector('a.save-picture'), i);
        }
        const group = choice.groups[g].map((j) => rows[j]);
        const read = await pictures.read(group, { wad3, palette });
        if (rows !== shownRows) return;
        dialogCopies = showCopies(larger, choice, g, rows, read, change);
        for (const j of choice.groups[g])
            offer(larger.querySelector(`figure.copy[data-entry="${j}"] a.save-picture`), j, `#${j + 1} `);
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
        const { result, compared, here } = archive.ran;
        const rebuilt = archive.url ? { url: archive.url, name: session.batch.items[i].output } : null;
        run.ended(result, rebuilt, result.unreadable ? archive.file.name : null);
        if (here) run.add(said.noWorker);
        const archivePalette = await defaultPalette(result.rows, readerOf(archive.file), quakePalette);
        if (showing !== latestShowing) return;
        // The choice stays over the runs of one listing; a source that
        // could not be listed this time, or was chosen again, starts anew.
        if (archive.choice?.entries.length === result.rows.length) archive.choice.entries = result.rows;
        else archive.choice = makeChoice(result.rows, result.keep === 'chosen' ? 'first' : result.keep);
        const choice = archive.choice;
        const showDiffering = showSummary(summary, result, choice);
        // An archive the tool could not read has nothing to sum up.
        summary.hidden = result.header === null;
        showComparing();
        pictures.use(archive.file);
        const focused = focusedControl();
        table?.stop();
        shownRows = result.rows;
        const wad3 = isWad3(result.header?.magic ?? '');
        const palette = () => chosenPalette() ?? archivePalette;
        drawnWith = () => ({ wad3, palette: palette() });
        files.prepare();
        saveLine.hidden = result.rows.length === 0;
        table = showEntries({
            rows: result.rows,
            tbody,
            wad3,
            pictures,
            palette,
            showLarger: (canvas, i) => showPicture(canvas, i, palette(), wad3),
            compared,
            onCompared: () => showDiffering(result.rows.filter((r) => r.same === false).length),
            keep: { choice, change },
        });
        // A view chosen before the run applies to its table.
        if (filterText.value !== '' || showChoice.value !== 'all') applyFilter();
        if (focused) table.focus(focused.row, focused.control);
    }

    /**
     * Every picture of the archive shown, as PNGs in a zip made off the
     * page's thread, how far it is said as it goes, saved as
     * <archive>-pictures.zip.
     */
    async function saveEveryPicture() {
        const archive = archiveShown(session);
        if (!archive || !drawnWith || saveButton.ariaDisabled === 'true') return;
        const asked = ++zipping;
        const rows = shownRows;
        const name = `${archive.file.name.replace(/\.wad$/i, '')}-pictures.zip`;
        const entries = rows.map(({ offset, size, type, compression, name }, index) => ({
            offset,
            size,
            type,
            compression,
            name,
            index,
        }));
        const say = (/** @type {string} */ text) => asked === zipping && (saveStatus.textContent = text);
        saveButton.ariaDisabled = 'true';
        try {
            const progress = (/** @type {number} */ done, /** @type {number} */ total) =>
                say(pictureFiles.zipping(done, total));
            const { zip, count } = await files.zip(archive.file, entries, drawnWith(), progress);
            if (asked !== zipping || rows !== shownRows) return;
            if (count === 0) return say(pictureFiles.none);
            saveAs(zip, name);
            say(pictureFiles.zipped(count, name));
        } catch (error) {
            say(pictureFiles.failed(String(/** @type {Error} */ (error)?.message ?? error)));
        } finally {
            saveButton.ariaDisabled = null;
        }
    }
    saveButton.addEventListener('click', saveEveryPicture);

    filterText.addEventListener('input', applyFilter);
    showChoice.addEventListener('change', applyFilter);
    /** @type {HTMLButtonElement} */ (larger.querySelector('button')).addEventListener('click', () => larger.close());
    // The browser gives the focus back to the control that opened the
    // dialog; where a new run's table has replaced that control, the same
    // row's picture takes it.
    larger.addEventListener('close', () => {
        dialogCopies = null;
        if (dialogRow >= 0 && !tbody.contains(document.activeElement)) table?.focus(dialogRow, 'picture');
        dialogRow = -1;
    });

    return {
        reset,
        show,
        showComparing,
        /** @param {import('../data/choice.js').Rule} rule the rule of the archive shown, in select#keep */
        keepRule(rule) {
            keepChoice.value = rule;
        },
        /** @param {Uint8Array} bytes the console text as it comes */
        grow: (bytes) => run.grow(bytes),
        /** @param {string} text said in place of the outcome */
        say: (text) => run.say(text),
        /** @param {number} i the entry of a row of the table shown */
        rowOf: (i) => shownRows[i],
        /** The rows in view and the copies in the dialog marked as the choice stands. */
        markKept() {
            table?.markKept();
            dialogCopies?.mark();
        },
        /**
         * Says beside entry i's boxes why they cannot be unticked.
         * @param {number} i
         * @param {string} text
         */
        refuse(i, text) {
            table?.refuse(i, text);
            dialogCopies?.refuse(i, text);
        },
        /** Draws the pictures again, with the palette as it is now. */
        redraw: () => table?.redraw(),
    };
}
