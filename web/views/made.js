// @ts-check
// The archive in hand, shown: a row for each texture of the archive made
// (its picture as made, its name, which the user can change, its size,
// where it comes from, the warnings, and buttons that remove it and move
// it up and down), or where the run refused, a row for each image given,
// with the reason under the name of each image refused.
import { isImageFile } from '../data/images.js';
import { visibleName } from '../data/rows.js';
import { images as said } from '../data/texts.js';
import { pictureButton } from './entry-row.js';
import { windowedTable } from './table.js';

/** @typedef {import('../data/protocol.js').Picture} Picture */

/**
 * One row: a texture of the archive made (its place there, from 0) or an
 * image given that made none (place -1); an image's place among the
 * images, in the program's order (-1 for an archive's texture); what the
 * row says.
 * @typedef {{ place: number, image: number, name: string, size: string, from: string, notes: string,
 *     refused: boolean, entry: import('../data/rows.js').Entry | null, file: File | null,
 *     problems: string }} MadeRow
 */

/**
 * What the rows need: the pictures of the archive made, the larger view,
 * and what renaming, removing and moving a row (by one place) ask.
 * @typedef {{ read: (entry: import('../data/rows.js').Entry) => Promise<Picture | null>,
 *     showLarger: (canvas: HTMLCanvasElement) => void, rename: (row: MadeRow, name: string) => void,
 *     remove: (row: MadeRow) => void, move: (row: MadeRow, by: number) => void,
 *     replace: (row: MadeRow, image: File) => void }} MadeRowsContext
 */

/**
 * @param {string} tag
 * @param {string} text
 * @param {string} [className]
 */
function element(tag, text, className = '') {
    const made = document.createElement(tag);
    made.textContent = text;
    if (className) made.className = className;
    return made;
}

/**
 * An image's own picture, drawn from its file where no texture was made of it.
 * @param {File} file
 * @param {string} text
 * @param {(canvas: HTMLCanvasElement) => void} showLarger
 * @returns {Promise<HTMLElement | null>}
 */
async function imagePicture(file, text, showLarger) {
    try {
        const bitmap = await createImageBitmap(file);
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = /** @type {OffscreenCanvasRenderingContext2D} */ (canvas.getContext('2d'));
        context.drawImage(bitmap, 0, 0);
        const rgba = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
        return pictureButton({ width: bitmap.width, height: bitmap.height, rgba }, text, 'picture', showLarger);
    } catch {
        return null;
    }
}

/**
 * A button of a row's.
 * @param {string} text
 * @param {string} className
 * @param {string} label
 * @param {() => void} clicked
 */
function rowButton(text, className, label, clicked) {
    const button = element('button', text, className);
    button.setAttribute('type', 'button');
    button.setAttribute('aria-label', label);
    button.addEventListener('click', clicked);
    return button;
}

/**
 * The field that renames a row's texture, taken on Enter or when left.
 * @param {MadeRow} row
 * @param {(row: MadeRow, name: string) => void} rename
 */
function nameField(row, rename) {
    const input = document.createElement('input');
    input.type = 'text';
    input.className = 'entry-name';
    // The default too: a name being typed keeps its own undo (edit-history.js).
    input.value = input.defaultValue = row.name;
    input.spellcheck = false;
    input.setAttribute('aria-label', said.nameOf(row.name, row.from));
    input.addEventListener('change', () => input.value !== row.name && rename(row, input.value));
    return input;
}

/**
 * The chooser of a PNG image that the row's texture is made of instead,
 * under words that say so: the browser's own say only "Choose File".
 * @param {MadeRow} row
 * @param {(row: MadeRow, image: File) => void} replace
 */
function replaceField(row, replace) {
    const input = document.createElement('input');
    input.type = 'file';
    input.accept = '.png,image/png';
    input.className = 'replace-image';
    input.setAttribute('aria-label', said.replaceOf(row.name));
    input.addEventListener('change', () => input.files?.[0] && replace(row, input.files[0]));
    const label = element('label', said.replace, 'replace');
    label.append(input);
    return label;
}

/**
 * A PNG image dropped on the row replaces its texture; anything else
 * dropped goes on to the page's own drop.
 * @param {HTMLTableRowElement} tr
 * @param {MadeRow} row
 * @param {(row: MadeRow, image: File) => void} replace
 */
function takeDrops(tr, row, replace) {
    /** @param {DragEvent} event */
    const image = (event) => {
        const files = event.dataTransfer?.files;
        return files?.length === 1 && isImageFile(files[0].name) ? files[0] : null;
    };
    tr.addEventListener('dragover', () => tr.classList.add('drop-target'));
    tr.addEventListener('dragleave', () => tr.classList.remove('drop-target'));
    tr.addEventListener('drop', (event) => {
        tr.classList.remove('drop-target');
        const file = image(event);
        if (!file) return;
        event.preventDefault();
        event.stopPropagation();
        replace(row, file);
    });
}

/**
 * The rows in tbody.
 * @param {HTMLTableSectionElement} tbody
 * @param {MadeRow[]} rows
 * @param {MadeRowsContext} context
 */
export function showMade(tbody, rows, { read, showLarger, rename, remove, move, replace }) {
    /** @param {number} i */
    function make(i) {
        const row = rows[i];
        const tr = document.createElement('tr');
        tr.dataset.texture = row.name;
        tr.dataset.problems = row.problems;
        if (row.place >= 0) {
            tr.dataset.entry = String(row.place);
            takeDrops(tr, row, replace);
        }
        if (row.refused) tr.classList.add('refused');
        const pictureCell = element('td', '', 'pictures');
        const nameCell = element('td', '', 'name');
        if (row.place >= 0) nameCell.append(nameField(row, rename));
        else nameCell.textContent = visibleName(row.name);
        // Why it is refused, under its name: beside it, past the columns
        // a narrow screen shows, the reason went unseen.
        if (row.refused) nameCell.append(element('p', row.notes, 'notes failed'));
        const notes = element('td', row.refused ? '' : row.notes, 'notes');
        const removeCell = element('td', '', 'remove');
        if (row.place >= 0 || row.image >= 0)
            removeCell.append(rowButton(said.remove, 'remove-entry', said.removeOf(row.name), () => remove(row)));
        if (row.place >= 0)
            removeCell.append(
                rowButton(said.up, 'move-up', said.upOf(row.name), () => move(row, -1)),
                rowButton(said.down, 'move-down', said.downOf(row.name), () => move(row, 1)),
                replaceField(row, replace),
            );
        tr.append(element('td', String(i + 1), 'number'), pictureCell, nameCell, element('td', row.size, 'size'));
        tr.append(element('td', row.from, 'from'), notes, removeCell);
        const drawn = row.entry
            ? read(row.entry).then((picture) => picture && pictureButton(picture, row.name, 'picture', showLarger))
            : row.file
              ? imagePicture(row.file, row.name, showLarger)
              : Promise.resolve(null);
        drawn.then((picture) => {
            if (picture) pictureCell.append(picture);
            tr.dataset.picture = picture ? 'drawn' : 'none';
        });
        return tr;
    }
    const table = windowedTable(tbody, { make, removed: () => {} });
    table.show(rows.map((_, i) => i));
    return table;
}
