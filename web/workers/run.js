// @ts-check
// One run of the tool on an archive, as the page shows it: the program's
// run, and a row for each source entry. The worker and the page, where no
// worker can start, both call runTool.
import { runProgram } from './program.js';
import { entryRows, progressOf } from '../data/rows.js';
import { rebuiltName } from '../data/batch.js';
import { keptList, makeChoice } from '../data/choice.js';

/** @typedef {import('./program.js').LoadedProgram} LoadedProgram */
/** @typedef {import('./program.js').PrivateOutput} PrivateOutput */
/** @typedef {import('../data/rows.js').Row} Row */

/** @typedef {import('../data/protocol.js').Keep} Keep */

/**
 * The list a program's run keeps, from the source's listing.
 * @param {Keep} keep
 * @returns {(listed: import('./program.js').Listing | null) => Uint32Array | null}
 */
const listFor = (keep) => (listed) => {
    if (keep.rule === 'chosen') return keep.list;
    if (keep.rule === 'compilers' && listed) return keptList(makeChoice(listed.entries, 'compilers'));
    return null;
};

/**
 * Runs the tool (a program from loadProgram) on source, named sourceName:
 * the archive's bytes, or in a worker its File. onConsole gets the console
 * text as it comes, a Uint8Array at a time; the rebuilt archive goes to
 * memory, or with opfs to that file. keep says which entries stay.
 * @param {LoadedProgram} loaded
 * @param {string} sourceName
 * @param {Blob | Uint8Array} source
 * @param {(bytes: Uint8Array) => void} onConsole
 * @param {PrivateOutput | null} [opfs]
 * @param {Keep} [keep]
 * @returns {Promise<import('../data/protocol.js').Result<Row[]>>}
 */
export async function runTool(loaded, sourceName, source, onConsole, opfs = null, keep = { rule: 'first' }) {
    const outputName = rebuiltName(sourceName);
    const run = await runProgram(loaded, sourceName, outputName, source, onConsole, opfs, listFor(keep));
    const sourceSize = source instanceof Uint8Array ? source.length : source.size;
    const listed = run.source;
    const rows = entryRows(listed?.entries ?? null, progressOf(run.consoleText), run.kept, run.stopped, sourceSize);
    const header = listed && { magic: listed.magic, entryCount: listed.entryCount, dirOffset: listed.dirOffset };
    return {
        status: run.status,
        consoleText: run.consoleText,
        unreadable: run.unreadable,
        output: run.output,
        outputSize: run.outputSize,
        outputName,
        keep: keep.rule,
        rows,
        header,
        sourceSize,
        seconds: run.seconds,
        reserved: run.reserved,
        batched: run.batched,
        heapBytes: run.heapBytes,
    };
}
