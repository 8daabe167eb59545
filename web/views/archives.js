// @ts-check
// The list of a batch's archives: each one's status, its console outcome in
// a line and its download once its run ends, and a button that shows its
// table. Made once a batch, then changed in place, so that the focus stays.
import { downloadText, statusText } from '../data/texts.js';

/** @typedef {import('../data/batch.js').Batch} Batch */

/**
 * How an archive's run ended: the line that tells it, and the rebuilt
 * archive to download, if any.
 * @typedef {{ line: string, download: { url: string, name: string, size: number } | null }} Ended
 */

/**
 * @param {string} className
 * @param {string} text
 */
function span(className, text) {
    const element = document.createElement('span');
    element.className = className;
    element.textContent = text;
    return element;
}

/**
 * The items of batch in list (an ol); pick(i) is called when the user
 * asks to see item i. Returns what marks an item as its status changes,
 * and the one shown.
 * @param {HTMLOListElement} list
 * @param {Batch} batch
 * @param {(i: number) => void} pick
 */
export function archiveList(list, batch, pick) {
    const items = batch.items.map((item, i) => {
        const li = document.createElement('li');
        const button = document.createElement('button');
        button.type = 'button';
        button.className = 'show-archive';
        button.textContent = item.label;
        button.addEventListener('click', () => pick(i));
        li.append(button, ' ', span('status', ''), ' ', span('outcome', ''));
        return li;
    });
    /**
     * Item i as the batch has it, with how its run ended, if it has.
     * @param {number} i
     * @param {Ended | null} ended
     */
    function mark(i, ended) {
        const li = items[i];
        const status = batch.items[i].status;
        li.dataset.status = status;
        /** @type {HTMLElement} */ (li.querySelector('.status')).textContent = statusText[status];
        /** @type {HTMLElement} */ (li.querySelector('.outcome')).textContent = ended?.line ?? '';
        li.querySelector('a')?.remove();
        if (!ended?.download) return;
        const link = document.createElement('a');
        link.href = ended.download.url;
        link.download = ended.download.name;
        link.textContent = downloadText(ended.download.name, ended.download.size);
        li.append(' ', link);
    }
    // Each waits from the moment it is listed.
    items.forEach((_, i) => mark(i, null));
    list.replaceChildren(...items);
    return {
        mark,
        /** Marks the item shown. */
        markShown() {
            items.forEach((li, i) => {
                const button = /** @type {HTMLElement} */ (li.querySelector('button'));
                if (i === batch.shown) button.setAttribute('aria-current', 'true');
                else button.removeAttribute('aria-current');
            });
        },
    };
}
