// @ts-check
// The keep choice's control: select#keep's rule, which applies to the
// archive shown and to every other of the batch not ticked by hand, and
// the ticks of the copies that stay; each change runs the archive shown
// again. Also the archive chosen again after the browser refused to read
// it.
import { tick, untick } from '../data/choice.js';
import { keepRefused, keepScope } from '../data/texts.js';
import { archiveShown } from './session.js';

/**
 * @typedef {{ keepChoice: HTMLSelectElement, keepStatus: HTMLElement, keepScopeLine: HTMLElement }} KeepElements
 */

/**
 * @param {KeepElements} elements
 * @param {{ session: import('./session.js').Session, shown: ReturnType<typeof import('./shown.js').shownArchive>,
 *     batch: ReturnType<typeof import('./batch-control.js').batchControl>,
 *     merge: ReturnType<typeof import('./merge-control.js').mergeControl> }} needs
 */
export function keepControl({ keepChoice, keepStatus, keepScopeLine }, { session, shown, batch, merge }) {
    /** The rule for the whole archive that select#keep names, where it names one. */
    const ruleChosen = () => (keepChoice.value === 'compilers' ? 'compilers' : 'first');

    /** Says, for a batch, which of its archives select#keep's rule applies to. */
    function sayScope() {
        const { archives, batch } = session;
        const ticked = archives.flatMap((archive, i) => (archive.rule === 'chosen' ? [batch.items[i].label] : []));
        keepScopeLine.textContent = archives.length > 1 ? keepScope(ticked) : '';
    }

    /** The rows and the dialog marked as the choice stands, and the archive shown rebuilt so. */
    function changed() {
        shown.markKept();
        sayScope();
        batch.runShownAgain();
    }

    /**
     * A tick or an untick of entry i's checkbox, in the table or the
     * dialog. The one copy of a name that stays cannot be unticked: why is
     * said beside the box, and told to assistive technology.
     * @param {number} i
     * @param {boolean} ticked
     */
    function change(i, ticked) {
        const archive = archiveShown(session);
        if (!archive?.choice) return;
        if (ticked) tick(archive.choice, i);
        else if (!untick(archive.choice, i)) {
            const refused = keepRefused(shown.rowOf(i), i);
            keepStatus.textContent = refused;
            shown.markKept();
            shown.refuse(i, refused);
            return;
        }
        keepStatus.textContent = '';
        keepChoice.value = 'chosen';
        archive.rule = 'chosen';
        changed();
    }

    /**
     * select#keep's rule for the whole archive: it applies to the archive
     * shown, and to every other of the batch whose copies were not ticked
     * by hand; those already rebuilt by another rule run again after it.
     */
    function changeRule() {
        keepStatus.textContent = '';
        const rule = ruleChosen();
        // Shown, a plain merge takes the rule across its archives.
        if (merge.active()) return merge.changeRule(rule);
        session.archives.forEach((archive, i) => {
            if (i !== session.batch.shown && archive.rule === 'chosen') return;
            // Its copies are marked as the run by the rule leaves them.
            archive.rule = rule;
            const done = session.batch.items[i].status === 'done';
            if (i !== session.batch.shown && done && archive.ran?.result.keep !== rule) batch.waitAgain(i);
        });
        changed();
    }
    keepChoice.addEventListener('change', changeRule);

    return {
        change,
        /**
         * The rule a new batch starts from: the one chosen, or the tool's
         * where the last batch's copies were ticked by hand.
         * @returns {import('../data/choice.js').Rule}
         */
        ruleForBatch() {
            if (keepChoice.value === 'chosen') keepChoice.value = 'first';
            keepStatus.textContent = '';
            return ruleChosen();
        },
        sayScope,
        /**
         * The file of the archive shown, chosen again by the user after the
         * browser refused to read it: the archive runs on what it holds
         * now, its choice of copies made anew.
         * @param {File} file
         */
        rebuildAgain(file) {
            const archive = archiveShown(session);
            if (!archive) return;
            archive.file = file;
            archive.choice = null;
            if (archive.rule === 'chosen') archive.rule = 'first';
            changed();
        },
    };
}
