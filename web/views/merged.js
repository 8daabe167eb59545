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
 * text with a place to break after each "/" and "\\", where a path may
 * wrap on a narrow screen.
 * @param {string} text
 */
function breakable(text) {
    return text.split(/(?<=[/\\])/).flatMap((part, k) => (k ? [document.createElement('wbr'), part] : [part]));
}

/**
 * The archives in list (an ol) as listedSources gives them: each read one's
 * name, each of the key's entries not given; with move, buttons that move
 * an archive up or down the order. The names given and not read in
 * unreadLine.
 * @param {HTMLOListElement} list
 * @param {HTMLElement} unreadLine
 * @param {ReturnType<typeof import('../data/merged.js').listedSources>} sources
 * @param {((k: number, by: number) => void) | null} move
 */
export function showSources(list, unreadLine, { listed, unread }, move) {
    const items = listed.map(({ text, given, found }) => {
        const li = element('li', '', found ? '' : 'failed');
        li.append(...breakable(found ? text : said.notGiven(text)));
        if (!move || given < 0) return li;
        li.dataset.given = String(given);
        for (const [by, label] of /** @type {const} */ ([
            [-1, said.up(text)],
            [1, said.down(text)],
        ])) {
            const button = element('button', by < 0 ? '↑' : '↓', 'move');
            button.setAttribute('type', 'button');
            button.setAttribute('aria-label', label);
            /** @type {HTMLButtonElement} */ (button).disabled = given + by < 0 || given + by >= listed.length;
            button.addEventListener('click', () => move(given, by));
            li.append(' ', button);
        }
        return li;
    });
    list.replaceChildren(...items);
    unreadLine.replaceChildren(...(unread.length ? breakable(said.notNamed(unread)) : []));
    unreadLine.hidden = unread.length === 0;
}

/**
 * What the table's rows need: the merge's result (with each archive's name
 * in the order given), the pictures' reader with its options for each
 * archive given, what taking
 * another copy asks, and the dialog's larger view.
 * @typedef {{ result: MergeResult,
 *     pictures: { read: (entries: import('../data/rows.js').Entry[],
 *         options: import('../data/protocol.js').PictureOptions) => Promise<(Picture | null)[]> },
 *     options: (given: number) => import('../data/protocol.js').PictureOptions,
 *     take: (t: number, copy: Copy) => void, showLarger: (canvas: HTMLCanvasElement) => void }} MergedRows
 */

/**
 * @param {Copy} a
 * @param {Copy} b
 */
const byPlace = (a, b) => a.source - b.source || a.entry - b.entry;

/**
 * The merged archive's textures in tbody, in order (places in the report).
 * @param {HTMLTableSectionElement} tbody
 * @param {number[]} order
 * @param {MergedRows} context
 */
export function showMerged(tbody, order, context) {
    const { result, pictures, options, take, showLarger } = context;
    const names = result.names;
    const report = /** @type {import('../data/merged.js').Report} */ (result.report);
    /** @param {Copy} copy the copy's archive, in the order given, and its entry */
    const placeOf = (copy) => {
        const given = report.read[copy.source];
        const entry = result.listings[given]?.[copy.entry];
        return entry ? { given, entry: { ...entry, from: given } } : null;
    };
    /** @param {Copy} copy */
    const archiveOf = (copy) => {
        const given = report.read[copy.source];
        return given === result.mapPlace ? said.theMap : (names[given] ?? '');
    };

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
        pictures.read([place.entry], options(place.given)).then(([picture]) => {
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
            // In the order the archives are read, which a pick leaves as it
            // is: the arrow keys reach every copy in turn.
            for (const copy of [texture.taken, ...differing].sort(byPlace)) {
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
                if (copy !== texture.taken)
                    drawInto(label, copy, said.copyIn(visibleName(texture.name), archiveOf(copy)));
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
        const inMap = texture.taken && report.read[texture.taken.source] === result.mapPlace;
        const from = !texture.taken ? said.missing : inMap ? said.inMap : archiveOf(texture.taken);
        const reason = texture.reason === 'skip' ? said.skip : texture.reason === 'frame' ? said.frame : '';
        const name = element('td', visibleName(texture.name), 'name');
        if (reason) name.append(element('span', ` (${reason})`, 'hint'));
        tr.append(element('td', String(i + 1), 'number'), pictureCell, name, element('td', from, 'from'));
        tr.append(copiesCell(t));
        const taken = texture.taken && placeOf(texture.taken);
        tr.dataset.problems = (taken && result.problems[taken.entry.name]) ?? '';
        if (texture.taken)
            drawInto(pictureCell, texture.taken, said.copyIn(visibleName(texture.name), archiveOf(texture.taken)));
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
