// @ts-check
// The table of one run: a row per source entry in the windowed table, the
// pictures of the rows that come near the view, the duplicates marked once
// they are compared, and the filter over the rows.
import {
    markChecked,
    markCompared,
    markKept,
    mayHoldPicture,
    rowElement,
    showPictures,
    tileElement,
} from './entry-row.js';
import { windowedGrid } from './grid.js';
import { applyChecks, shownRows } from '../data/rows.js';
import { windowedTable } from './table.js';

/** @typedef {import('../data/rows.js').Row} Row */
/** @typedef {import('../data/rows.js').View} View */

/**
 * What the table of a run is made with. pictures reads pictures (from
 * pictureSource); palette gives the palette for WAD2 pictures as it is
 * now; compared resolves with the duplicates' comparison, [row, same] for
 * each, and onCompared is called once the rows are marked with it;
 * checked resolves with the textures' checks, and onChecked is called once
 * the rows are marked with them; showLarger shows a picture of row i
 * larger; keep is the choice of copies.
 * @typedef {object} TableContext
 * @property {Row[]} rows
 * @property {HTMLTableSectionElement} tbody
 * @property {boolean} wad3
 * @property {{ read: (entries: import('../data/rows.js').Entry[], options: import('../data/protocol.js').PictureOptions)
 *     => Promise<(import('../data/protocol.js').Picture | null)[]> }} pictures
 * @property {() => Uint8Array} palette
 * @property {(canvas: HTMLCanvasElement, i: number) => void} showLarger
 * @property {Promise<[number, boolean][]>} compared
 * @property {() => void} onCompared
 * @property {Promise<import('../data/rows.js').PackedChecks | null>} checked
 * @property {() => void} onChecked
 * @property {import('./entry-row.js').KeepControl} keep
 * @property {HTMLElement} grid the tiles' box
 * @property {'table' | 'grid'} layout which of the two shows the rows
 */

/**
 * Draws the pictures of the rows that come near the view, those that came
 * together read in one go; redraw reads every one again.
 * @param {TableContext} context
 * @param {Map<number, HTMLElement>} elements the rows (or the tiles) in the document
 */
function pictureDrawer(context, elements) {
    const { rows } = context;
    /** @type {number[]} */
    const waiting = [];
    let drawing = false;
    // Bumped by a redraw, so that pictures read with the palette before it
    // are not shown.
    let generation = 0;

    /** @param {number[]} batch */
    async function drawBatch(batch) {
        const drawn = generation;
        const kept = batch.map((i) => (rows[i].kept ? rows[/** @type {number} */ (rows[i].kept) - 1] : null));
        const asked = [...batch.map((i) => rows[i]), ...kept.filter((row) => row !== null)];
        const read = await context.pictures.read(asked, { wad3: context.wad3, palette: context.palette() });
        if (drawn !== generation) return;
        let k = batch.length;
        batch.forEach((i, n) => {
            const keptPicture = kept[n] ? read[k++] : null;
            const tr = elements.get(i);
            // The kept copy is drawn beside a duplicate's own picture only.
            if (!tr) return;
            showPictures(
                tr,
                { row: rows[i], picture: read[n], kept: kept[n], keptPicture: read[n] && keptPicture },
                (canvas) => context.showLarger(canvas, i),
            );
            if (i === focusWanted) focusPicture(i);
        });
    }
    // The row whose picture takes the focus once it is drawn: the focus was
    // on its picture in the table this one replaces.
    let focusWanted = -1;
    /** @param {number} i */
    function focusPicture(i) {
        const button = elements.get(i)?.querySelector('.picture-button');
        if (button instanceof HTMLElement) button.focus({ preventScroll: true });
        focusWanted = button ? -1 : i;
    }
    async function drawWaiting() {
        if (drawing) return;
        drawing = true;
        while (waiting.length > 0) await drawBatch(waiting.splice(0));
        drawing = false;
    }
    /** @type {WeakMap<Element, number>} */
    const indexOf = new WeakMap();
    const observer = new IntersectionObserver(
        (seen) => {
            for (const entry of seen) {
                if (!entry.isIntersecting) continue;
                observer.unobserve(entry.target);
                waiting.push(/** @type {number} */ (indexOf.get(entry.target)));
            }
            drawWaiting();
        },
        { rootMargin: '200px' },
    );
    return {
        /**
         * @param {number} i
         * @param {HTMLElement} tr
         */
        watch(i, tr) {
            indexOf.set(tr, i);
            if (tr.dataset.picture === 'pending') observer.observe(tr);
        },
        /** @param {HTMLElement} tr */
        unwatch: (tr) => observer.unobserve(tr),
        redraw() {
            ++generation;
            waiting.length = 0;
            for (const [i, tr] of elements) {
                if (!mayHoldPicture(rows[i])) continue;
                tr.dataset.picture = 'pending';
                observer.unobserve(tr);
                observer.observe(tr);
            }
        },
        focusPicture,
        stop: () => observer.disconnect(),
    };
}

// A tile's size in pixels, as style.css lays it out.
const tileSize = { width: 150, height: 196, gap: 8 };

/**
 * Shows the table of a run; returns what filters it, redraws its pictures
 * and stops it.
 * @param {TableContext} context
 */
export function showEntries(context) {
    const { rows } = context;
    /** @type {Map<number, HTMLTableRowElement>} */
    const elements = new Map();
    const drawer = pictureDrawer(context, elements);
    /** @type {Map<number, HTMLElement>} */
    const tiles = new Map();
    const tileDrawer = pictureDrawer(context, tiles);
    // Once the textures are checked, every row is marked as it is made.
    let checksKnown = false;
    /**
     * What makes the elements of one of the two layouts: each marked with
     * the checks once they are known, kept in placed and drawn by drawer.
     * @template {HTMLElement} E
     * @param {(i: number) => E} build
     * @param {Map<number, E>} placed
     * @param {ReturnType<typeof pictureDrawer>} drawing
     */
    const madeWith = (build, placed, drawing) => ({
        /** @param {number} i */
        make(i) {
            const element = build(i);
            if (checksKnown) markChecked(element, rows[i]);
            placed.set(i, element);
            drawing.watch(i, element);
            return element;
        },
        /**
         * @param {number} i
         * @param {E} element
         */
        removed(i, element) {
            drawing.unwatch(element);
            placed.delete(i);
        },
    });
    const table = windowedTable(
        context.tbody,
        madeWith((i) => rowElement(rows[i], i, context.wad3, context.keep), elements, drawer),
    );
    // The tiles, the same rows shown in a grid.
    const grid = windowedGrid(
        context.grid,
        madeWith((i) => tileElement(rows[i], i, context.wad3), tiles, tileDrawer),
        tileSize,
    );
    let layout = context.layout;
    // The filter last set: the rows a view of differing duplicates shows
    // are known only once they are compared.
    /** @type {{ text: string, view: View }} */
    let shown = { text: '', view: 'all' };
    /**
     * Shows only the rows whose name holds text (ASCII case-blind) and
     * that the view picks.
     * @param {string} text
     * @param {View} view
     */
    function filter(text, view) {
        shown = { text, view };
        const order = shownRows(rows, text, view);
        (layout === 'grid' ? grid : table).show(order);
        shownOrder = order;
    }
    /** @type {number[]} the rows shown now, in either layout */
    let shownOrder = [];
    filter('', 'all');

    let stopped = false;
    context.compared.then((judged) => {
        if (stopped) return;
        for (const [i, same] of judged) rows[i].same = same;
        for (const [i, tr] of elements) markCompared(tr, rows[i]);
        if (shown.view === 'differing') filter(shown.text, shown.view);
        context.onCompared();
    });
    context.checked.then((checks) => {
        if (stopped || !checks) return;
        applyChecks(rows, checks);
        checksKnown = true;
        for (const [i, tr] of elements) markChecked(tr, rows[i]);
        for (const [i, tile] of tiles) markChecked(tile, rows[i]);
        if (shown.view === 'problems') filter(shown.text, shown.view);
        context.onChecked();
    });

    return {
        filter,
        // Draws every picture again, as their rows come into view, with the
        // palette as it is now.
        redraw() {
            drawer.redraw();
            tileDrawer.redraw();
        },
        /**
         * The rows shown as a table or as tiles, the other emptied.
         * @param {'table' | 'grid'} wanted
         */
        setLayout(wanted) {
            if (wanted === layout) return;
            layout = wanted;
            (layout === 'grid' ? table : grid).show([]);
            (layout === 'grid' ? grid : table).show(shownOrder);
        },
        // The rows in the document marked with the choice as it is now.
        markKept() {
            for (const [i, tr] of elements) markKept(tr, i, context.keep.choice);
        },
        /**
         * Puts the focus on row i's checkbox or picture, if the row is in
         * the document; a picture still to be drawn takes it once it is.
         * @param {number} i
         * @param {'keep' | 'picture'} control
         */
        focus(i, control) {
            if (control === 'picture') drawer.focusPicture(i);
            else elements.get(i)?.querySelector('input')?.focus({ preventScroll: true });
        },
        /**
         * Says beside row i's checkbox why it cannot be unticked.
         * @param {number} i
         * @param {string} text
         */
        refuse(i, text) {
            const refusal = elements.get(i)?.querySelector('.keep-refusal');
            if (refusal) refusal.textContent = text;
        },
        stop() {
            stopped = true;
            drawer.stop();
            tileDrawer.stop();
            table.stop();
            grid.stop();
            context.grid.replaceChildren();
        },
    };
}
