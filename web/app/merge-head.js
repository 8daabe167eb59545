// @ts-check
// The head of a merge shown: the run's last line, the counts (found, from
// how many archives, missing, and a compiled map's textures without a
// name), and the button that copies the missing names.
import { mergeCounts } from '../data/merged.js';
import { merge as said } from '../data/texts.js';

/** @typedef {import('../data/protocol.js').MergeResult} MergeResult */

/**
 * What the outcome line says of a run that wrote its archive: whether
 * textures are missing from it, the first thing a user reads.
 * @param {MergeResult} result
 * @param {boolean} forMap
 */
export function writtenLine(result, forMap) {
    const missing = result.report?.textures.filter((t) => !t.taken).length ?? 0;
    const nameless = result.report?.nameless ?? 0;
    if (missing) return said.writtenWithout(missing);
    if (!forMap) return said.merged;
    return nameless ? said.writtenNameless(nameless) : said.written;
}

/**
 * @param {{ status: HTMLElement, counts: HTMLElement, copyMissing: HTMLButtonElement,
 *     copyStatus: HTMLElement }} elements
 */
export function mergeHead({ status, counts, copyMissing, copyStatus }) {
    /** @type {string[]} the names of the textures no archive holds, as the table shows them */
    let missingNames = [];

    copyMissing.addEventListener('click', () =>
        navigator.clipboard.writeText(missingNames.map((name) => `${name}\n`).join('')).then(
            () => (copyStatus.textContent = said.copied(missingNames.length)),
            () => (copyStatus.textContent = said.notCopied),
        ),
    );

    /** @param {string} line */
    function clear(line) {
        status.textContent = line;
        counts.textContent = '';
        copyMissing.hidden = true;
        copyStatus.textContent = '';
    }

    return {
        running: () => clear(said.running),
        failed: () => clear(''),
        /**
         * How the run ended and its counts, of a map's archive or a plain merge.
         * @param {MergeResult} result
         * @param {boolean} forMap
         */
        show(result, forMap) {
            const report = result.report;
            clear(report ? said.outcome(report, result.mapName, result.outputName) : '');
            if (!report) return;
            const merge = mergeCounts(report, result.mapPlace);
            counts.textContent = !forMap
                ? said.plainCounts(merge.found, merge.archives)
                : result.mapPlace >= 0
                  ? said.compiledCounts(merge)
                  : said.mapCounts(merge);
            missingNames = merge.missing;
            copyMissing.hidden = merge.missing.length === 0;
        },
    };
}
