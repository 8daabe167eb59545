// @ts-check
// The summary above the table: the counts in words and in data- attributes,
// the sizes, and what the tool repaired without a word.
import { countsOf } from './rows.js';
import { differingLine, summaryLines } from './texts.js';

/** @typedef {import('./rows.js').Row} Row */

/** @param {string} text */
function paragraph(text) {
    const p = document.createElement('p');
    p.textContent = text;
    return p;
}

/**
 * Shows the summary of a run; returns what adds the count of differing
 * duplicates once they are compared.
 * @param {HTMLElement} summary
 * @param {import('./protocol.js').Result<Row[]>} result
 * @returns {(differing: number) => void}
 */
export function showSummary(summary, result) {
    const { rows } = result;
    const counts = countsOf(rows);
    Object.assign(summary.dataset, counts);
    delete summary.dataset.differing;
    summary.replaceChildren(...summaryLines(result, rows.length, counts).map(paragraph));
    summary.hidden = false;
    return (differing) => {
        summary.dataset.differing = String(differing);
        const p = paragraph(differingLine(differing, result.status === 0));
        if (differing > 0) p.className = 'warning';
        if (counts.duplicates > 0) summary.append(p);
    };
}
