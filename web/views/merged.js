// @ts-check
// One archive from several, shown: the archives in the order they are read
// (with the wad key's entries not given, and buttons that move an archive
// where the order is the user's), and a row for each texture of the
// merged archive: its picture, name, the archive it comes from, and the
// other archives' copies that differ, each of which can be taken instead.
import { visibleName } from '../data/rows.js';
import { merge as said } from '../data/texts.js';
import { pictureButton } from './entry-row.js';
import { windowedTable } from './table.js';

/** @typedef {import('../data/merged.js').Copy} Copy */
/** @typedef {import('../data/protocol.js').MergeResult} MergeResult */
/** @typedef {import('../data/protocol.js').Picture} Picture */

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
 * The archives in list (an ol): each given one's name, marked where the
 * map's wad key does not name it; the key's entries not given; with move,
 * buttons that move an archive up or down the order.
 * @param {HTMLOListElement} list
 * @param {{ names: string[], unread: Set<number>, notGiven: string[],
 *     move: ((k: number, by: number) => void) | null }} shown
 */
export function showSources(list, { names, unread, notGiven, move }) {
    const items = names.map((name, k) => {
        const li = element('li', unread.has(k) ? said.notNamed(name) : name);
        if (!move) return li;
        for (const [by, text] of /** @type {const} */ ([
            [-1, said.up(name)],
            [1, said.down(name)],
        ])) {
            const button = element('button', by < 0 ? '↑' : '↓', 'move');
            button.setAttribute('type', 'button');
            button.setAttribute('aria-label', text);
            /** @type {HTMLButtonElement} */ (button).disabled = k + by < 0 || k + by >= names.length;
            button.addEventListener('click', () => move(k, by));
            li.append(' ', button);
        }
        return li;
    });
    list.replaceChildren(...items, ...notGiven.map((entry) => element('li', said.notGiven(entry), 'failed')));
}

/**
 * What the table's rows need: the merge's result, each archive's name in
 * the order given, the pictures' reader with its options, what taking
 * another copy asks, and the dialog's larger view.
 * @typedef {{ result: MergeResult, names: string[],
 *     pictures: { read: (entries: import('../data/rows.js').Entry[],
 *         options: import('../data/protocol.js').PictureOptions) => Promise<(Picture | null)[]> },
 *     options: () => import('../data/protocol.js').PictureOptions,
 *     take: (t: number, copy: Copy) => void, showLarger: (canvas: HTMLCanvasElement) => void }} MergedRows
 */

/**
 * The merged archive's textures in tbody, in order (places in the report).
 * @param {HTMLTableSectionElement} tbody
 * @param {number[]} order
 * @param {MergedRows} context
 */
export function showMerged(tbody, order, context) {
    const { result, names, pictures, options, take, showLarger } = context;
    const report = /** @type {import('../data/merged.js').Report} */ (result.report);
    /** @param {Copy} copy the copy's archive, in the order given, and its entry */
    const placeOf = (copy) => {
        const given = report.read[copy.source];
        const entry = result.listings[given]?.[copy.entry];
        return entry ? { given, entry: { ...entry, from: given } } : null;
    };
    /** @param {Copy} copy */
    const archiveOf = (copy) => names[report.read[copy.source]] ?? '';

    /**
     * A copy's picture, drawn into target once read.
     * @param {HTMLElement} target
     * @param {Copy} copy
     * @param {string} text
     */
    function drawInto(target, copy, text) {
        const place = placeOf(copy);
        const tr = target.closest('tr');
        if (!place) return tr?.setAttribute('data-picture', 'none');
        pictures.read([place.entry], options()).then(([picture]) => {
            if (picture) target.append(pictureButton(picture, text, 'picture', showLarger));
            if (target.classList.contains('pictures')) tr?.setAttribute('data-picture', picture ? 'drawn' : 'none');
        });
    }

    /**
     * The choice of copies of texture t: the one taken, then each other
     * archive's copy that differs, each a radio button with its picture;
     * the others that hold the same bytes, named.
     * @param {number} t
     */
    function copiesCell(t) {
        const texture = report.textures[t];
        const td = element('td', '', 'copies-choice');
        if (!texture.taken) return td;
        const differing = texture.others.filter((_, k) => result.differing[t]?.[k] !== false);
        const same = texture.others.filter((_, k) => result.differing[t]?.[k] === false);
        if (differing.length === 0) td.append(same.length ? '' : said.noOther);
        else
            for (const copy of [texture.taken, ...differing]) {
                const label = document.createElement('label');
                label.className = 'copy-choice';
                const radio = document.createElement('input');
                radio.type = 'radio';
                radio.name = `take-${t}`;
                radio.className = 'take-copy';
                radio.checked = copy === texture.taken;
                radio.addEventListener('change', () => radio.checked && take(t, copy));
                const words = element('span', said.take(archiveOf(copy)));
                words.prepend(radio);
                label.append(words);
                if (copy !== texture.taken) drawInto(label, copy, `${visibleName(texture.name)} in ${archiveOf(copy)}`);
                td.append(label);
            }
        if (same.length) td.append(element('p', said.same(same.map(archiveOf).join(', ')), 'same-copies'));
        return td;
    }

    /** @param {number} i */
    function make(i) {
        const t = order[i];
        const texture = report.textures[t];
        const tr = document.createElement('tr');
        tr.dataset.texture = texture.name;
        const pictureCell = element('td', '', 'pictures');
        const from = texture.taken ? archiveOf(texture.taken) : said.missing;
        const reason = texture.reason === 'skip' ? said.skip : texture.reason === 'frame' ? said.frame : '';
        const name = element('td', visibleName(texture.name), 'name');
        if (reason) name.append(element('span', ` (${reason})`, 'hint'));
        tr.append(element('td', String(i + 1), 'number'), pictureCell, name, element('td', from, 'from'));
        tr.append(copiesCell(t));
        if (texture.taken) drawInto(pictureCell, texture.taken, visibleName(texture.name));
        else {
            tr.classList.add('missing');
            tr.dataset.picture = 'none';
        }
        if (texture.ticked) tr.dataset.ticked = 'yes';
        return tr;
    }

    const table = windowedTable(tbody, { make, removed: () => {} });
    table.show(order.map((_, i) => i));
    return table;
}
