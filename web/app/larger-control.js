// @ts-check
// The larger view of the archive shown's pictures, in the page's dialog:
// a picture alone, or every copy of a repeated name side by side with the
// boxes that keep them; each offered as a PNG under the name the zip of
// every picture gives it. The focus goes back to the row that opened it,
// in whichever table is shown by then.
import { label } from '../data/texts.js';
import { tables } from '../data/boundary.js';
import { drawLarger, offerPng, playFrames, showCopies, showLarger, showSky } from '../views/larger.js';
import { archiveShown } from './session.js';

/** @typedef {import('../data/rows.js').Row} Row */

/**
 * What the dialog needs besides its element: the batch, the pictures'
 * readers, what a tick asks, the rows of the table shown, and what gives
 * row i's picture the focus in it.
 * @typedef {{ session: import('./session.js').Session,
 *     pictures: ReturnType<typeof import('./picture-source.js').pictureSource>,
 *     files: ReturnType<typeof import('./picture-files.js').pictureFiles>,
 *     change: (i: number, ticked: boolean) => void, rowsShown: () => Row[],
 *     focusRow: (i: number) => void, tbody: HTMLTableSectionElement }} LargerNeeds
 */

/**
 * @param {HTMLDialogElement} larger
 * @param {LargerNeeds} needs
 */
export function largerControl(larger, { session, pictures, files, change, rowsShown, focusRow, tbody }) {
    /** @type {ReturnType<typeof showCopies> | null} the copies in the dialog, while they are shown */
    let copies = null;
    // The row whose picture opened the dialog, or -1.
    let opener = -1;
    /**
     * Shows the copies of row i's name side by side, where it is repeated;
     * else canvas's picture alone.
     * @param {HTMLCanvasElement} canvas
     * @param {number} i
     * @param {import('../data/protocol.js').PictureOptions} options
     */
    async function open(canvas, i, options) {
        const archive = archiveShown(session);
        const choice = archive?.choice ?? null;
        const g = choice?.groupOf[i] ?? -1;
        opener = i;
        const rows = rowsShown();
        /**
         * Row j's PNG offered through link, once made.
         * @param {Element | null} link
         * @param {number} j
         * @param {string} [number] the row's number, for a copy among others
         */
        const offer = (link, j, number = '') =>
            archive &&
            files.png(archive.file, j, options).then(
                (file) =>
                    offerPng(
                        /** @type {HTMLAnchorElement} */ (link),
                        file?.png ?? null,
                        // A copy's file stands in a folder of copies in the zip alone.
                        file?.name.split('/').pop() ?? '',
                        number + label(rows[j]),
                    ),
                () => {},
            );
        if (!choice || g < 0) {
            showLarger(larger, canvas);
            offer(larger.querySelector('a.save-picture'), i);
            shownWith = { canvas, i, rows, options };
            markLine.hidden = options.wad3;
            return showAsTheEngine(canvas, i, rows, withMarks(options));
        }
        markLine.hidden = true;
        const group = choice.groups[g].map((j) => rows[j]);
        const read = await pictures.read(group, options);
        if (rows !== rowsShown()) return;
        copies = showCopies(larger, choice, g, rows, read, change);
        for (const j of choice.groups[g])
            offer(larger.querySelector(`figure.copy[data-entry="${j}"] a.save-picture`), j, `#${j + 1} `);
    }

    /**
     * Row i's picture as the engine shows it: an animation's frames played,
     * a sky's two layers one over the other.
     * @param {HTMLCanvasElement} canvas
     * @param {number} i
     * @param {Row[]} rows
     * @param {import('../data/protocol.js').PictureOptions} options
     */
    async function showAsTheEngine(canvas, i, rows, options) {
        if (options.markFullbright) {
            const [marked] = await pictures.read([rows[i]], options);
            if (!larger.open || opener !== i || !marked) return;
            const context = /** @type {CanvasRenderingContext2D} */ (
                canvas.ownerDocument.createElement('canvas').getContext('2d')
            );
            context.canvas.width = marked.width;
            context.canvas.height = marked.height;
            context.putImageData(new ImageData(marked.rgba, marked.width, marked.height), 0, 0);
            drawLarger(larger, context.canvas);
            canvas = context.canvas;
        }
        const frames = rows[i].frames ?? [];
        if (frames.length > 1) {
            const read = await pictures.read(
                frames.map((j) => rows[j]),
                options,
            );
            if (!larger.open || opener !== i) return;
            const drawn = frames.flatMap((j, k) => {
                const picture = read[k];
                return picture ? [{ name: rows[j].name, picture }] : [];
            });
            if (drawn.length > 1)
                playFrames(larger, drawn, tables.frameMilliseconds[options.wad3 ? 'halfLife' : 'quake']);
            return;
        }
        if (options.wad3) return;
        const [layered] = await pictures.read([rows[i]], { ...options, skies: true });
        if (larger.open && opener === i && layered) showSky(larger, layered);
    }

    const markLine = /** @type {HTMLElement} */ (larger.querySelector('.mark-line'));
    const markBox = /** @type {HTMLInputElement} */ (larger.querySelector('#mark-fullbright'));
    /** @type {{ canvas: HTMLCanvasElement, i: number, rows: Row[], options: import('../data/protocol.js').PictureOptions } | null} */
    let shownWith = null;
    /** @param {import('../data/protocol.js').PictureOptions} options */
    const withMarks = (options) => ({ ...options, markFullbright: markBox.checked });
    // The picture shown drawn again, its fullbright pixels marked or not.
    markBox.addEventListener('change', () => {
        if (!shownWith || !larger.open) return;
        const { canvas, i, rows, options } = shownWith;
        drawLarger(larger, canvas);
        showAsTheEngine(canvas, i, rows, withMarks(options));
    });

    /** @type {HTMLButtonElement} */ (larger.querySelector('button')).addEventListener('click', () => larger.close());
    // The browser gives the focus back to the control that opened the
    // dialog; where a new run's table has replaced that control, the same
    // row's picture takes it.
    larger.addEventListener('close', () => {
        copies = null;
        shownWith = null;
        if (opener >= 0 && !tbody.contains(document.activeElement)) focusRow(opener);
        opener = -1;
    });

    return {
        open,
        /** Closes the dialog, whose table goes: the focus goes to no row of it. */
        dismiss() {
            opener = -1;
            if (larger.open) larger.close();
        },
        /** The copies in the dialog marked as the choice stands. */
        markKept: () => copies?.mark(),
        /**
         * @param {number} i
         * @param {string} text why entry i's box cannot be unticked
         */
        refuse: (i, text) => copies?.refuse(i, text),
    };
}
