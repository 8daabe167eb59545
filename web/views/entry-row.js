// @ts-check
// What goes in a row of the table: an entry's number, pictures, name, type,
// size and result.
import { tables } from '../data/boundary.js';
import { compilersCopy } from '../data/choice.js';
import { typeName } from '../data/pictures.js';
import { visibleName } from '../data/rows.js';
import { keepLabel, keepText, label, number, problemsText, resultText, textureSize } from '../data/texts.js';

/** @typedef {import('../data/rows.js').Row} Row */
/** @typedef {import('../data/choice.js').Choice} Choice */

/**
 * The choice of copies the rows show, and what a tick or an untick of row
 * i's checkbox asks.
 * @typedef {{ choice: Choice, change: (i: number, ticked: boolean) => void }} KeepControl
 */
/** @typedef {import('../data/protocol.js').Picture} Picture */

// The types the program draws a picture of, in either kind of archive.
/** @type {Set<number>} */
const pictureTypes = new Set([...Object.values(tables.wad2Pictures), ...Object.values(tables.wad3Pictures)]);

/**
 * Whether a row's entry may hold a picture the page can draw.
 * @param {Row} row
 */
export const mayHoldPicture = (row) => row.compression === 0 && pictureTypes.has(row.type);

/**
 * @param {HTMLTableRowElement} tr
 * @param {string | Node} content
 * @param {string} className
 */
function cell(tr, content, className) {
    const td = document.createElement('td');
    td.className = className;
    td.append(content);
    tr.append(td);
    return td;
}

/** @param {Row} row */
function nameContent(row) {
    if (row.name) return visibleName(row.name);
    const none = document.createElement('span');
    none.className = 'no-name';
    none.textContent = '(no name)';
    return none;
}

/**
 * A duplicate's comparison with the copy kept, once it is made.
 * @param {HTMLTableRowElement} tr
 * @param {Row} row
 */
export function markCompared(tr, row) {
    if (row.fate !== 'duplicate' || row.same === undefined) return;
    tr.dataset.same = row.same ? 'yes' : 'no';
    tr.classList.toggle('differs', !row.same);
    /** @type {HTMLElement} */ (tr.querySelector('.result')).textContent = resultText(row);
}

/**
 * Row i's checkbox and words as the choice stands: ticked where the entry
 * stays, with the copies of its name that stay and the one compilers read.
 * @param {HTMLTableRowElement} tr
 * @param {number} i
 * @param {Choice} choice
 */
export function markKept(tr, i, choice) {
    const g = choice.groupOf[i];
    if (g < 0) return;
    const stays = choice.kept[i] === 1;
    tr.dataset.stays = stays ? 'yes' : 'no';
    /** @type {HTMLInputElement} */ (tr.querySelector('input.keep-copy')).checked = stays;
    /** @type {HTMLElement} */ (tr.querySelector('.keep-refusal')).textContent = '';
    const staying = choice.groups[g].filter((j) => choice.kept[j]).map((j) => j + 1);
    /** @type {HTMLElement} */ (tr.querySelector('.keep-text')).textContent = keepText(
        staying,
        compilersCopy(choice, g) + 1,
    );
}

/**
 * What the checks found in row's texture: data-problems (empty where it
 * has none, as on every row that is no texture), and its size and its
 * problems beside its type.
 * @param {HTMLElement} tr a row, or a tile
 * @param {Row} row
 */
export function markChecked(tr, row) {
    tr.dataset.problems = row.check?.problems.join(' ') ?? '';
    if (!row.check || tr.querySelector('.texture-size')) return;
    // A hunk too short for the header holds no size.
    if (row.check.width > 0 || row.check.height > 0) {
        const size = document.createElement('span');
        size.className = 'texture-size';
        size.textContent = textureSize(row.check.width, row.check.height);
        tr.querySelector('.type')?.append(size);
    }
    if (row.check.problems.length === 0) return;
    const mark = document.createElement('span');
    mark.className = 'problem-mark';
    mark.textContent = problemsText(row.check);
    tr.querySelector('.type')?.append(mark);
}

/**
 * The checkbox that keeps entry i, in a row or among the copies side by
 * side: a tick or an untick goes to change.
 * @param {number} i
 * @param {KeepControl['change']} change
 */
export function keepBox(i, change) {
    const box = document.createElement('input');
    box.type = 'checkbox';
    box.className = 'keep-copy';
    box.addEventListener('change', () => change(i, box.checked));
    return box;
}

/**
 * The keep cell of entry i: where its name is repeated (ASCII case-blind),
 * a checkbox for it and what stays.
 * @param {HTMLTableRowElement} tr
 * @param {Row} row
 * @param {number} i
 * @param {KeepControl} keep
 */
function keepCell(tr, row, i, keep) {
    const td = cell(tr, '', 'keep');
    if (keep.choice.groupOf[i] < 0) return;
    const box = keepBox(i, keep.change);
    box.setAttribute('aria-label', keepLabel(row, i));
    const said = document.createElement('span');
    said.className = 'keep-text';
    // Why the box cannot be unticked, where the user looks.
    const refusal = document.createElement('span');
    refusal.className = 'keep-refusal';
    td.append(box, ' ', said, refusal);
    markKept(tr, i, keep.choice);
}

/**
 * The row of entry i, its pictures still to come.
 * @param {Row} row
 * @param {number} i
 * @param {boolean} wad3
 * @param {KeepControl} keep
 */
export function rowElement(row, i, wad3, keep) {
    const tr = document.createElement('tr');
    tr.dataset.fate = row.fate;
    tr.dataset.picture = mayHoldPicture(row) ? 'pending' : 'none';
    if (row.kept) tr.dataset.kept = String(row.kept);
    if (row.caseTwins) tr.classList.add('case-twin');
    cell(tr, String(i + 1), 'number');
    const pictures = document.createElement('div');
    pictures.className = 'pictures';
    cell(tr, pictures, 'picture-cell');
    cell(tr, nameContent(row), 'name');
    keepCell(tr, row, i, keep);
    cell(tr, typeName(row.type, wad3), 'type');
    cell(tr, number(row.size), 'number');
    cell(tr, resultText(row), 'result');
    markCompared(tr, row);
    return tr;
}

/**
 * A canvas of the picture's own pixels, drawn 1:1, in a button that shows
 * it larger; its text alternative is its label and size.
 * @param {Picture} picture
 * @param {string} text
 * @param {string} className
 * @param {(canvas: HTMLCanvasElement) => void} showLarger
 */
export function pictureButton(picture, text, className, showLarger) {
    const canvas = document.createElement('canvas');
    canvas.className = className;
    canvas.width = picture.width;
    canvas.height = picture.height;
    canvas.setAttribute('role', 'img');
    canvas.setAttribute('aria-label', `${text}, ${picture.width} × ${picture.height} pixels`);
    const context = /** @type {CanvasRenderingContext2D} */ (canvas.getContext('2d'));
    context.putImageData(new ImageData(picture.rgba, picture.width, picture.height), 0, 0);
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'picture-button';
    button.title = `Show ${text} larger`;
    button.append(canvas);
    button.addEventListener('click', () => showLarger(canvas));
    return button;
}

/**
 * Draws a row's picture, and beside a duplicate's the kept copy's, or
 * marks that it has none.
 * @param {HTMLElement} tr a row, or a tile
 * @param {{ row: Row, picture: Picture | null, kept: Row | null, keptPicture: Picture | null }} drawn
 * @param {(canvas: HTMLCanvasElement) => void} showLarger
 */
export function showPictures(tr, { row, picture, kept, keptPicture }, showLarger) {
    const target = /** @type {HTMLElement} */ (tr.querySelector('.pictures'));
    target.replaceChildren();
    // Transparent pixels (a fence's, as the program draws them) over a checkerboard, as an editor shows them.
    const fence = (/** @type {Picture} */ p) => (p.seeThrough ? ' fence' : '');
    if (picture) target.append(pictureButton(picture, label(row), `picture${fence(picture)}`, showLarger));
    if (kept && keptPicture)
        target.append(
            pictureButton(keptPicture, `kept #${row.kept} ${label(kept)}`, `kept${fence(keptPicture)}`, showLarger),
        );
    tr.dataset.picture = picture ? 'drawn' : 'none';
}

/**
 * Entry i's tile: its picture (drawn as the row's is), its number, its name
 * and its type.
 * @param {Row} row
 * @param {number} i
 * @param {boolean} wad3
 */
export function tileElement(row, i, wad3) {
    const tile = document.createElement('figure');
    tile.className = 'tile';
    tile.dataset.entry = String(i + 1);
    tile.dataset.fate = row.fate;
    tile.dataset.picture = mayHoldPicture(row) ? 'pending' : 'none';
    const pictures = document.createElement('div');
    pictures.className = 'pictures';
    const caption = document.createElement('figcaption');
    const place = document.createElement('span');
    place.className = 'number';
    place.textContent = `#${i + 1} `;
    const name = document.createElement('span');
    name.className = 'name';
    name.append(nameContent(row));
    const type = document.createElement('span');
    type.className = 'type';
    type.textContent = typeName(row.type, wad3);
    caption.append(place, name, type);
    tile.append(pictures, caption);
    return tile;
}
