// @ts-check
// The batch's control: the archives chosen run one after another, each
// marked in the list as it goes, the one shown followed; a change of which
// copies an archive keeps runs it again before the others; every rebuilt
// archive written into a folder.
import { countStatuses, finishItem, makeBatch, pickItem, runAgain, startNext, waitAgain } from '../data/batch.js';
import { keptList } from '../data/choice.js';
import { countsOf } from '../data/rows.js';
import { batchLine, outcome as said, rebuildOutcome, replaceAsked, writtenLine } from '../data/texts.js';
import { archiveList } from '../views/archives.js';
import { writeIntoFolder } from './folder.js';
import { failureText } from './session.js';
import { removeOutput, removeOutputs } from './storage.js';

/** @typedef {import('./session.js').Archive} Archive */
/** @typedef {import('./runner.js').Ran} Ran */

/**
 * @typedef {{ batchPart: HTMLElement, batchStatus: HTMLElement, archivesList: HTMLOListElement,
 *     writeStatus: HTMLElement }} BatchElements
 */

/**
 * Which entries an archive's next run keeps.
 * @param {Archive} archive
 * @returns {import('../data/protocol.js').Keep}
 */
function keepOf(archive) {
    if (archive.rule === 'chosen' && archive.choice) return { rule: 'chosen', list: keptList(archive.choice) };
    return { rule: archive.rule === 'compilers' ? 'compilers' : 'first' };
}

/**
 * @param {BatchElements} elements
 * @param {{ session: import('./session.js').Session, runner: ReturnType<typeof import('./runner.js').toolRunner>,
 *     shown: ReturnType<typeof import('./shown.js').shownArchive>, leaveMerge: () => void }} needs
 *     leaveMerge hides a merge shown, as the user picks an archive
 */
export function batchControl(
    { batchPart, batchStatus, archivesList, writeStatus },
    { session, runner, shown, leaveMerge },
) {
    /** @type {ReturnType<typeof archiveList> | null} */
    let list = null;
    /** @type {{ shown: number, picked: boolean } | null} what was shown when a merge took its place */
    let hidden = null;

    /**
     * How archive i's run ended, for its item in the list.
     * @param {number} i
     * @returns {import('../views/archives.js').Ended}
     */
    function endedOf(i) {
        const archive = session.archives[i];
        if (!archive.ran) return { line: failureText(archive.error), download: null };
        const { result } = archive.ran;
        const line = result.unreadable ? said.unreadable(archive.file.name) : rebuildOutcome(result.failure);
        const name = session.batch.items[i].output;
        const download = archive.url ? { url: archive.url, name, size: result.outputSize ?? 0 } : null;
        return { line, download };
    }

    /**
     * Archive i shown, its item marked so.
     * @param {number} i
     */
    function showArchive(i) {
        list?.markShown();
        shown.show(i);
    }

    /**
     * Archive i's run ended, with ran or with what failed in the page: its
     * item is marked, it is shown if it is the one to show, and the next
     * archive runs, while this one's duplicates are compared. A failed
     * archive does not stop the others.
     * @param {number} i
     * @param {number} run
     * @param {Ran | null} ran
     * @param {unknown} error
     */
    function ended(i, run, ran, error) {
        if (run !== session.latestRun) {
            ran?.stopComparing();
            return;
        }
        const { archives, batch } = session;
        const archive = archives[i];
        const replaced = archive.ran?.result.output ?? null;
        archive.ran?.stopComparing();
        if (archive.url) URL.revokeObjectURL(archive.url);
        archive.ran = ran;
        archive.ranBy = run;
        archive.error = error;
        // An archive without duplicates has nothing to compare, and says nothing of it.
        const duplicates = ran ? countsOf(ran.result.rows).duplicates : 0;
        archive.comparing = duplicates > 0 ? { done: 0, total: duplicates } : null;
        const comparedNow = () => {
            if (archive.ranBy !== run) return;
            archive.comparing = null;
            if (archives[batch.shown] === archive) shown.showComparing();
        };
        ran?.compared.then(comparedNow, comparedNow);
        const output = ran?.result.status === 0 ? ran.result.output : null;
        archive.url = output ? URL.createObjectURL(output) : null;
        finishItem(batch, i, archive.url !== null);
        if (batch.shown === i) showArchive(i);
        list?.mark(i, endedOf(i));
        batchStatus.textContent = batchLine(countStatuses(batch), batch.items.length);
        removeOutput(replaced);
        runNext();
    }

    /** Runs the next archive of the batch, if one waits, ending the run going on. */
    function runNext() {
        const { archives, batch } = session;
        // A run that this one replaces before it ended waits again.
        const replaced = batch.items.findIndex((item) => item.status === 'running');
        const i = startNext(batch);
        if (replaced >= 0 && replaced !== i) list?.mark(replaced, null);
        if (i < 0) return;
        const archive = archives[i];
        const run = ++session.latestRun;
        list?.mark(i, null);
        if (batch.shown === i) {
            shown.reset(archive.ran !== null);
            list?.markShown();
            shown.keepRule(archive.rule);
        }
        /** @type {import('./runner.js').Heard} */
        const heard = {
            console: (bytes, judged) => run === session.latestRun && batch.shown === i && shown.grow(bytes, judged),
            comparing(done, total) {
                if (archive.ranBy !== run || !archive.comparing) return;
                archive.comparing = { done, total };
                if (batch.shown === i) shown.showComparing();
            },
        };
        runner.run(archive.file, keepOf(archive), heard).then(
            (ran) => ended(i, run, ran, null),
            (error) => ended(i, run, null, error),
        );
    }

    /**
     * Archive i shown from now on: its table and choices once its run has
     * ended; none shown for -1.
     * @param {number} i
     */
    function showItem(i) {
        shown.reset(false);
        list?.markShown();
        if (i < 0) return;
        shown.keepRule(session.archives[i].rule);
        const status = session.batch.items[i].status;
        if (status === 'done' || status === 'failed') showArchive(i);
        else if (status === 'waiting') shown.say(said.waiting);
    }

    /**
     * The user picks archive i: its table and choices are shown from now on.
     * @param {number} i
     */
    function pick(i) {
        leaveMerge();
        pickItem(session.batch, i);
        showItem(i);
    }

    return {
        /**
         * A new batch: the archives run one after another, each starting
         * from rule; the last batch's archives and their outputs go.
         * @param {File[]} files
         * @param {import('../data/choice.js').Rule} rule
         */
        rebuildAll(files, rule) {
            runner.stopAll();
            ++session.latestRun;
            hidden = null;
            for (const archive of session.archives) if (archive.url) URL.revokeObjectURL(archive.url);
            session.archives = files.map((file) => ({
                file,
                rule,
                choice: null,
                ran: null,
                ranBy: 0,
                error: null,
                url: null,
                comparing: null,
            }));
            session.batch = makeBatch(files.map((file) => file.name));
            writeStatus.textContent = '';
            // One archive is a run as ever; the list is for several.
            batchPart.hidden = files.length < 2;
            list = archiveList(archivesList, session.batch, pick);
            batchStatus.textContent = batchLine(countStatuses(session.batch), files.length);
            shown.reset(false);
            // The last batch's archives go first, so that the room they
            // took is the new batch's; a page's first batch has none to
            // wait for.
            const last = runner.outputs();
            if (last.length === 0) return runNext();
            const run = session.latestRun;
            removeOutputs(last).then(() => run === session.latestRun && runNext());
        },
        /** No archive shown, none followed, until the user picks one: a merge takes their place. */
        hideShown() {
            hidden = { shown: session.batch.shown, picked: session.batch.picked };
            pickItem(session.batch, -1);
            shown.reset(false);
            list?.markShown();
        },
        /** The archive shown before a merge took its place, shown again as it was. */
        showHidden() {
            if (!hidden) return;
            session.batch.shown = hidden.shown;
            session.batch.picked = hidden.picked;
            hidden = null;
            showItem(session.batch.shown);
        },
        /**
         * Item i, already rebuilt by another rule, waits again for its turn.
         * @param {number} i
         */
        waitAgain(i) {
            waitAgain(session.batch, i);
            list?.mark(i, null);
        },
        /** The archive shown runs again, before the others, ending the run going on. */
        runShownAgain() {
            if (session.batch.shown < 0) return;
            runAgain(session.batch, session.batch.shown);
            runNext();
        },
        /** Writes every rebuilt archive into a folder the user picks, each under its own name, and says which. */
        async writeAll() {
            const rebuilt = session.archives.flatMap(({ url, ran }, i) =>
                url && ran?.result.output ? [{ name: session.batch.items[i].output, bytes: ran.result.output }] : [],
            );
            const done = await writeIntoFolder(rebuilt, (name) => confirm(replaceAsked(name)));
            if (done) writeStatus.textContent = writtenLine(done);
        },
    };
}
