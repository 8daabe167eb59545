// @ts-check
// The summary above the table: the counts in words and in data- attributes,
// the sizes, and what the tool repaired without a word.
import { countsOf, problemCounts } from '../data/rows.js';
import { unlikeCompilers } from '../data/choice.js';
import { differingLine, gameLine, problemsLine, summaryLines, unlikeCompilersLine } from '../data/texts.js';

/** @typedef {import('../data/rows.js').Row} Row */

/** @param {string} text */
function paragraph(text) {
    const p = document.createElement('p');
    p.textContent = text;
    return p;
}

/**
 * Shows the summary of a run made with choice; returns what adds the count
 * of differing duplicates once they are compared.
 * @param {HTMLElement} summary
 * @param {import('../data/protocol.js').Result<Row[]>} result
 * @param {import('../data/choice.js').Choice} choice
 * @returns {(differing: number) => void}
 */
export function showSummary(summary, result, choice) {
    const { rows } = result;
    const counts = countsOf(rows);
    const unlike = unlikeCompilers(choice);
    Object.assign(summary.dataset, counts, { unlikeCompilers: unlike });
    delete summary.dataset.differing;
    const lines = summaryLines(result, rows.length, counts);
    if (choice.groups.length > 0) lines.push(unlikeCompilersLine(unlike));
    summary.replaceChildren(...lines.map(paragraph));
    if (result.game) {
        const { text, refused } = gameLine(result.game);
        const p = paragraph(text);
        p.id = 'game';
        if (refused) p.className = 'warning';
        summary.append(p);
    }
    summary.hidden = false;
    return (differing) => {
        summary.dataset.differing = String(differing);
        const p = paragraph(differingLine(differing, result.status === 0 && result.keep === 'first'));
        if (differing > 0) p.className = 'warning';
        if (counts.duplicates > 0) summary.append(p);
    };
}

/**
 * The textures' problems in the summary, once they are checked: p#problems,
 * each problem's count in its data- attribute (data-too-large for
 * too-large).
 * @param {HTMLElement} summary
 * @param {Row[]} rows
 */
export function showProblems(summary, rows) {
    const counts = problemCounts(rows);
    const p = paragraph(problemsLine(counts));
    p.id = 'problems';
    for (const [problem, n] of Object.entries(counts)) p.setAttribute(`data-${problem}`, String(n));
    if (Object.values(counts).some((n) => n > 0)) p.className = 'warning';
    summary.querySelector('#problems')?.remove();
    summary.append(p);
}
