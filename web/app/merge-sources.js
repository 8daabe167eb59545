// @ts-check
// The archives of a merge listed as the console lists them, and the focus
// on the arrow of the archive just moved once the list is made anew.
import { listedSources } from '../data/merged.js';
import { showSources } from '../views/merged.js';

/**
 * @param {HTMLOListElement} list
 * @param {HTMLElement} unread
 */
export function mergeSources(list, unread) {
    /** @type {{ given: number, by: number } | null} the archive just moved, whose button takes the focus */
    let moved = null;

    /** The button of the archive just moved: the same way, or the other at an end. */
    function focusMoved() {
        if (!moved) return;
        const buttons = list.querySelectorAll(`li[data-given="${moved.given}"] button`);
        const button = /** @type {HTMLButtonElement | undefined} */ (buttons[moved.by < 0 ? 0 : 1]);
        /** @type {HTMLButtonElement | undefined} */ (
            button?.disabled ? buttons[moved.by < 0 ? 1 : 0] : button
        )?.focus();
        moved = null;
    }

    return {
        /**
         * The archive now given at place given moved by places: its arrow
         * takes the focus once the list is shown anew.
         * @param {number} given
         * @param {number} by
         */
        moving(given, by) {
            moved = { given, by };
        },
        /**
         * @param {import('../data/merged.js').Report | null} report
         * @param {string[]} names the archives' names, in the order given
         * @param {((k: number, by: number) => void) | null} move the arrows' action; none for a map's
         */
        show(report, names, move) {
            showSources(list, unread, listedSources(report, names), move);
            focusMoved();
        },
    };
}
