// @ts-check
// What the page says of a run: the console text byte for byte, the outcome
// line (a status region), the download of the rebuilt archive, and the
// control that chooses again a source the browser no longer reads.
import { downloadText, outcome as said } from '../data/texts.js';

// How often the outcome, a live region, tells a run's progress: a screen
// reader reads each change whole.
const announceEvery = 5000;

/**
 * @typedef {object} RunElements
 * @property {HTMLElement} consoleBox
 * @property {HTMLElement} outcome
 * @property {HTMLAnchorElement} download
 * @property {HTMLButtonElement} chooseAgain
 */

/**
 * The run's view over its elements.
 * @param {RunElements} elements
 */
export function runView({ consoleBox, outcome, download, chooseAgain }) {
    let decoder = new TextDecoder();
    let shown = '';
    let announcedAt = 0;

    /**
     * Tells the progress, at most every few seconds.
     * @param {number} judged the entries the program has judged
     */
    function announceProgress(judged) {
        if (performance.now() - announcedAt < announceEvery) return;
        announcedAt = performance.now();
        outcome.textContent = said.progress(judged);
    }

    /**
     * @param {string} text
     * @param {boolean} failed
     */
    function say(text, failed) {
        outcome.textContent = text;
        outcome.className = failed ? 'failed' : '';
    }

    // The console is folded under the rows, and opens by itself where a
    // run failed: what went wrong is in it.
    const fold = consoleBox.closest('details');
    /** @param {boolean} failed */
    const unfold = (failed) => fold && (fold.open = failed);

    return {
        /** Clears what the last run showed, for a run that starts. */
        clear() {
            decoder = new TextDecoder();
            shown = '';
            consoleBox.textContent = '';
            delete consoleBox.dataset.status;
            say(said.running, false);
            announcedAt = performance.now();
            download.removeAttribute('href');
            delete download.dataset.keep;
            download.hidden = true;
            chooseAgain.hidden = true;
        },
        /**
         * The console text live, as the worker sends it, kept in view at
         * its end; the run's own text replaces it when the run ends. The
         * console is no live region: it changes every 30 ms or so.
         * @param {Uint8Array} bytes
         * @param {number} [judged] how many entries the program has judged, where it judges entries
         */
        grow(bytes, judged) {
            shown += decoder.decode(bytes, { stream: true });
            consoleBox.textContent = shown;
            consoleBox.scrollTop = consoleBox.scrollHeight;
            if (judged) announceProgress(judged);
        },
        /**
         * How a run ended: its console text and status, and the rebuilt
         * archive to download, if any; unreadable names a source the
         * browser no longer reads, which the user may choose again.
         * @param {Pick<import('../data/protocol.js').Result<unknown>, 'status' | 'consoleText' | 'keep' | 'outputSize'>} result
         * @param {{ url: string, name: string } | null} rebuilt
         * @param {string | null} unreadable
         */
        ended(result, rebuilt, unreadable) {
            consoleBox.textContent = result.consoleText;
            consoleBox.dataset.status = String(result.status);
            unfold(result.status !== 0);
            if (!rebuilt) {
                say(unreadable ? said.unreadable(unreadable) : said.notRebuilt, true);
                chooseAgain.hidden = !unreadable;
                return;
            }
            download.href = rebuilt.url;
            download.download = rebuilt.name;
            download.dataset.keep = result.keep;
            download.textContent = downloadText(rebuilt.name, result.outputSize ?? 0);
            download.hidden = false;
            say(said.rebuilt, false);
        },
        /**
         * What the page's own code failed at; unreadable where the source
         * could not be read any more.
         * @param {string} text
         * @param {boolean} unreadable
         */
        pageError(text, unreadable) {
            consoleBox.dataset.status = 'page-error';
            unfold(true);
            say(text, true);
            chooseAgain.hidden = !unreadable;
        },
        /** @param {string} text said in place of the outcome */
        say: (text) => say(text, false),
        /** @param {string} text said after the outcome */
        add(text) {
            outcome.textContent += text;
        },
    };
}
