// @ts-check
// The archive in hand, shown as a table or as tiles: a row for each
// texture of the archive made (its picture as made, its name, which the
// user can change, its size, where it comes from, the warnings, buttons
// that remove it and move it up and down, a handle to drag it by, and the
// image to make it of instead), or where the run refused, a row for each
// image given, with the reason under the name of each image refused.
import { isImageFile } from '../data/images.js';
import { visibleName } from '../data/rows.js';
import { images as said } from '../data/texts.js';
import { pictureButton } from './entry-row.js';
import { windowedGrid } from './grid.js';
import { windowedTable } from './table.js';

// The tiles' size, as the style sheet lays them out (.made-grid): wider
// than an archive's, for the edits under each picture.
const madeTileSize = { width: 216, height: 270, gap: 8 };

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
 * What the rows need: the pictures of the archive made, those the rows
 * showed before (by texture) and whether they are still the textures' own
 * (the rows show an edit the program has yet to make) or stand until
 * those of the archive made are drawn, the larger view, and what
 * renaming, removing and moving a row (by so many places) ask.
 * @typedef {{ read: (entry: import('../data/rows.js').Entry) => Promise<Picture | null>,
 *     shownBefore: Map<string, Element>, stillOwn: boolean,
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
 * An element of class className holding content.
 * @param {string} tag
 * @param {string} className
 * @param {(Node | string)[]} content
 */
function holding(tag, className, content) {
    const made = element(tag, '', className);
    made.append(...content);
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

// What a row dragged carries: its place, which no file dropped carries.
const draggedRow = 'application/x-tarvelin-place';

/**
 * The handle a row is dragged by to another row's place; the keyboard
 * has the Up and Down buttons.
 * @param {MadeRow} row
 */
function dragHandle(row) {
    const handle = element('span', '⠿', 'drag-handle');
    handle.draggable = true;
    handle.title = said.dragOf(row.name);
    handle.setAttribute('aria-hidden', 'true');
    handle.addEventListener('dragstart', (event) => {
        event.dataTransfer?.setData(draggedRow, String(row.place));
        if (event.dataTransfer) event.dataTransfer.effectAllowed = 'move';
    });
    return handle;
}

/**
 * A row dragged onto the row moves to its place; a PNG image dropped on
 * it replaces its texture; anything else dropped goes on to the page's
 * own drop.
 * @param {HTMLElement} tr the row or tile
 * @param {MadeRow} row
 * @param {{ replace: (row: MadeRow, image: File) => void, moveFrom: (place: number, to: MadeRow) => void }} edits
 */
function takeDrops(tr, row, { replace, moveFrom }) {
    /** @param {DragEvent} event */
    const image = (event) => {
        const files = event.dataTransfer?.files;
        return files?.length === 1 && isImageFile(files[0].name) ? files[0] : null;
    };
    tr.addEventListener('dragover', (event) => {
        tr.classList.add('drop-target');
        if (event.dataTransfer?.types.includes(draggedRow)) event.preventDefault();
    });
    tr.addEventListener('dragleave', () => tr.classList.remove('drop-target'));
    tr.addEventListener('drop', (event) => {
        tr.classList.remove('drop-target');
        const from = event.dataTransfer?.getData(draggedRow);
        const file = image(event);
        if (!from && !file) return;
        event.preventDefault();
        event.stopPropagation();
        if (from) moveFrom(Number(from), row);
        else if (file) replace(row, file);
    });
}

/**
 * What a row shows, in a table's cells or a tile's lines: its number (and
 * the handle it is dragged by), its picture's place, its name (a field
 * where it can be renamed, with why it is refused), its size, where it
 * comes from, its notes and its edits.
 * @param {MadeRow} row
 * @param {number} i its place among the rows shown
 * @param {MadeRowsContext} context
 */
function partsOf(row, i, { rename, remove, move, replace }) {
    const number = document.createDocumentFragment();
    if (row.place >= 0) number.append(dragHandle(row));
    number.append(String(i + 1));
    const name = document.createDocumentFragment();
    if (row.place >= 0) name.append(nameField(row, rename));
    else name.append(visibleName(row.name));
    // Why it is refused, under its name: beside it, past the columns a
    // narrow screen shows, the reason went unseen.
    if (row.refused) name.append(element('p', row.notes, 'notes failed'));
    /** @type {HTMLElement[]} */
    const edits = [];
    if (row.place >= 0 || row.image >= 0)
        edits.push(rowButton(said.remove, 'remove-entry', said.removeOf(row.name), () => remove(row)));
    if (row.place >= 0)
        edits.push(
            rowButton(said.up, 'move-up', said.upOf(row.name), () => move(row, -1)),
            rowButton(said.down, 'move-down', said.downOf(row.name), () => move(row, 1)),
            replaceField(row, replace),
        );
    return { number, name, size: row.size, from: row.from, notes: row.refused ? '' : row.notes, edits };
}

/**
 * A row of the table.
 * @param {ReturnType<typeof partsOf>} parts
 * @param {HTMLElement} pictures where its picture goes
 */
function rowOf({ number, name, size, from, notes, edits }, pictures) {
    const cell = (/** @type {string} */ className, /** @type {(Node | string)[]} */ ...content) =>
        holding('td', className, content);
    const tr = document.createElement('tr');
    tr.append(cell('number', number), pictures, cell('name', name), cell('size', size), cell('from', from));
    tr.append(cell('notes', notes), cell('remove', ...edits));
    return tr;
}

/**
 * A tile: its picture above its name, its lines and its edits.
 * @param {ReturnType<typeof partsOf>} parts
 * @param {HTMLElement} pictures where its picture goes
 */
function tileOf({ number, name, size, from, notes, edits }, pictures) {
    const tile = element('figure', '', 'tile');
    const caption = document.createElement('figcaption');
    const line = (/** @type {string} */ className, /** @type {(Node | string)[]} */ ...content) =>
        holding('span', className, content);
    caption.append(line('name', number, ' ', name), line('size', size), line('from', from), line('notes', notes));
    caption.append(line('remove', ...edits));
    tile.append(pictures, caption);
    return tile;
}

/**
 * The rows in the table's body, or as tiles in a grid.
 * @param {{ tbody: HTMLTableSectionElement } | { grid: HTMLElement }} where
 * @param {MadeRow[]} rows
 * @param {MadeRowsContext} context
 */
export function showMade(where, rows, context) {
    const { read, shownBefore, stillOwn, showLarger, move } = context;
    /**
     * The row at place from moved to the place of row to.
     * @param {number} from
     * @param {MadeRow} to
     */
    function moveFrom(from, to) {
        const dragged = rows.find((row) => row.place === from);
        if (dragged && dragged !== to) move(dragged, to.place - from);
    }

    /**
     * The picture the row's texture showed before, until its own is drawn.
     * @param {MadeRow} row
     * @param {HTMLElement} shown its element
     * @param {HTMLElement} pictures where its picture goes
     */
    function drawIn(row, shown, pictures) {
        const before = (row.place >= 0 && shownBefore.get(row.name)) || null;
        shownBefore.delete(row.name);
        if (before) pictures.append(before);
        const drawn =
            before && stillOwn
                ? Promise.resolve(before)
                : row.entry
                  ? read(row.entry).then(
                        (picture) => picture && pictureButton(picture, row.name, 'picture', showLarger),
                    )
                  : row.file
                    ? imagePicture(row.file, row.name, showLarger)
                    : Promise.resolve(null);
        drawn.then((picture) => {
            pictures.replaceChildren(...(picture ? [picture] : []));
            shown.dataset.picture = picture ? 'drawn' : 'none';
        });
    }

    /**
     * @template {HTMLElement} E
     * @param {(parts: ReturnType<typeof partsOf>, pictures: HTMLElement) => E} layOut
     * @param {string} pictureTag
     */
    const maker = (layOut, pictureTag) => (/** @type {number} */ i) => {
        const row = rows[i];
        const pictures = element(pictureTag, '', 'pictures');
        const shown = layOut(partsOf(row, i, context), pictures);
        shown.dataset.texture = row.name;
        shown.dataset.problems = row.problems;
        if (row.place >= 0) {
            shown.dataset.entry = String(row.place);
            takeDrops(shown, row, { replace: context.replace, moveFrom });
        }
        if (row.refused) shown.classList.add('refused');
        drawIn(row, shown, pictures);
        return shown;
    };
    const view =
        'tbody' in where
            ? windowedTable(where.tbody, { make: maker(rowOf, 'td'), removed: () => {} })
            : windowedGrid(where.grid, { make: maker(tileOf, 'div'), removed: () => {} }, madeTileSize);
    view.show(rows.map((_, i) => i));
    return view;
}
