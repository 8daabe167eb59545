// @ts-check
// The batch the page works on, shared by its controls: each archive with
// its file, the rule and choice it keeps by and its last run, and the
// batch as plain data.
import { makeBatch } from '../data/batch.js';
import { outcome as said } from '../data/texts.js';
import { TooLarge, Unreadable } from './runner.js';

/** @typedef {import('./runner.js').Ran} Ran */

/**
 * An archive of the batch: its file; the rule its next run keeps by, and
 * the copies of repeated names that stay (made from its first run, kept
 * over the runs a change of choice starts); its last run, or what failed
 * in the page; its download's URL; and how far the comparison of its last
 * run's duplicates is, while it goes on; ranBy numbers the run that made
 * ran.
 * @typedef {{ file: File, rule: import('../data/choice.js').Rule, choice: import('../data/choice.js').Choice | null,
 *     ran: Ran | null, ranBy: number, error: unknown, url: string | null,
 *     comparing: { done: number, total: number } | null }} Archive
 */

/**
 * The archives; the batch; and the number of the latest run: a batch
 * started or a choice changed during a run ends it, and whatever the
 * earlier run still sends is dropped, so that the page never offers one
 * archive's rebuild under another's name.
 * @typedef {{ archives: Archive[], batch: import('../data/batch.js').Batch, latestRun: number }} Session
 */

/** @returns {Session} */
export const makeSession = () => ({ archives: [], batch: makeBatch([]), latestRun: 0 });

/**
 * The archive shown, if any.
 * @param {Session} session
 */
export const archiveShown = (session) => session.archives[session.batch.shown] ?? null;

/**
 * What the page says of a failure of its own in a run.
 * @param {unknown} error
 */
export const failureText = (error) =>
    error instanceof TooLarge || error instanceof Unreadable
        ? error.message
        : said.pageFailed(/** @type {Error} */ (error).message);
