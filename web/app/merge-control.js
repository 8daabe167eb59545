// @ts-check
// One archive from several: a map dropped or chosen with its archives (in
// one go or one after another), or the archives of a batch merged; each
// change (an archive added or moved, a rule, a copy taken) merges them
// again. While it is shown, it takes the place of the archive shown.
import { isWad3 } from '../data/pictures.js';
import {
    isCompiled,
    listedSources,
    mapArchiveName,
    mergeCounts,
    mergedName,
    shownOrder,
    tickedPairs,
} from '../data/merged.js';
import { lowerAscii } from '../data/names.js';
import { nameMatcher } from '../data/rows.js';
import { merge as said, outcome } from '../data/texts.js';
import { showLarger, showSideBySide } from '../views/larger.js';
import { showMerged, showSources } from '../views/merged.js';
import { runView } from '../views/run-view.js';
import { failureText } from './session.js';

/** @typedef {import('../data/merged.js').Copy} Copy */
/** @typedef {import('../data/protocol.js').MergeResult} MergeResult */

/**
 * @typedef {import('../views/run-view.js').RunElements & { part: HTMLElement, heading: HTMLElement,
 *     about: HTMLElement, sources: HTMLOListElement, unread: HTMLElement, status: HTMLElement,
 *     counts: HTMLElement, copyMissing: HTMLButtonElement, copyStatus: HTMLElement, close: HTMLButtonElement,
 *     filterText: HTMLInputElement,
 *     region: HTMLElement, tbody: HTMLTableSectionElement, hiddenWhileShown: HTMLElement[],
 *     keepLines: HTMLElement[], keepChoice: HTMLSelectElement, larger: HTMLDialogElement }} MergeElements
 */

/**
 * @param {MergeElements} elements
 * @param {{ runner: ReturnType<typeof import('./runner.js').toolRunner>,
 *     pictures: ReturnType<typeof import('./picture-source.js').pictureSource>,
 *     paletteFor: ReturnType<typeof import('./palette-control.js').paletteControl>['paletteFor'],
 *     closed: (map: boolean) => void }} needs
 *     closed: the user closed the merge (a map's, or a plain one), and goes back to what was before
 */
export function mergeControl(elements, { runner, pictures, paletteFor, closed }) {
    const { part, heading, about, sources, unread, status, close, region, tbody, hiddenWhileShown, keepLines } =
        elements;
    const { keepChoice, counts, copyMissing, copyStatus, filterText } = elements;
    /** @type {string[]} the names of the textures no archive holds, as the table shows them */
    let missingNames = [];
    const view = runView(elements);
    /** @type {File | null} */
    let map = null;
    /** @type {File[]} */
    let archives = [];
    /** @type {'first' | 'compilers'} */
    let rule = 'first';
    /**
     * The copies taken by hand, by name, letter case ignored: each its
     * archive's file and its entry, so that it stays as the archives move.
     * @type {Map<string, { file: File, entry: number }>}
     */
    const ticks = new Map();
    let active = false;
    let latest = 0;
    /** @type {ReturnType<typeof showMerged> | null} */
    let table = null;
    /** @type {string | null} */
    let url = null;
    /** @type {MergeResult | null} the result whose table is shown */
    let shownResult = null;
    /** @type {(() => Uint8Array)[]} the palette of each archive's WAD2 pictures, in the order given */
    let palettes = [];
    /** @type {{ given: number, by: number } | null} the archive just moved, whose button takes the focus */
    let moved = null;

    /** @param {boolean} shown */
    function showPart(shown) {
        active = shown;
        part.hidden = !shown;
        region.hidden = !shown;
        // Marked, not hidden: each keeps its own hidden for when the merge goes.
        for (const other of hiddenWhileShown) other.toggleAttribute('data-under-merge', shown);
        for (const line of keepLines) line.hidden = shown && map !== null;
    }

    function clearTable() {
        shownResult = null;
        table?.stop();
        table = null;
        tbody.replaceChildren();
    }

    /** The texture's name whose copy holds the focus, if one does. */
    function focusedTexture() {
        const focused = document.activeElement;
        return focused instanceof HTMLInputElement && tbody.contains(focused)
            ? (focused.closest('tr')?.dataset.texture ?? null)
            : null;
    }

    /** The button of the archive just moved, once its list is made anew: the same way, or the other at an end. */
    function focusMoved() {
        if (!moved) return;
        const buttons = sources.querySelectorAll(`li[data-given="${moved.given}"] button`);
        const button = /** @type {HTMLButtonElement | undefined} */ (buttons[moved.by < 0 ? 0 : 1]);
        /** @type {HTMLButtonElement | undefined} */ (
            button?.disabled ? buttons[moved.by < 0 ? 1 : 0] : button
        )?.focus();
        moved = null;
    }

    /**
     * What the outcome line says of a run that wrote its archive: whether
     * textures are missing from it, the first thing a user reads.
     * @param {MergeResult} result
     */
    function writtenLine(result) {
        const missing = result.report?.textures.filter((t) => !t.taken).length ?? 0;
        const nameless = result.report?.nameless ?? 0;
        if (missing) return said.writtenWithout(missing);
        if (!map) return said.merged;
        return nameless ? said.writtenNameless(nameless) : said.written;
    }

    /**
     * @param {MergeResult} result
     * @param {boolean} here
     */
    function showResult(result, here) {
        showSources(sources, unread, listedSources(result.report, result.names), map ? null : move);
        focusMoved();
        if (url) URL.revokeObjectURL(url);
        url = result.output && URL.createObjectURL(result.output);
        /** @type {import('../data/choice.js').Rule} */
        const keep = ticks.size ? 'chosen' : rule;
        const shown = { ...result, keep, outputSize: result.output?.size ?? 0 };
        view.ended(shown, url ? { url, name: result.outputName } : null, null);
        if (url) view.say(writtenLine(result));
        if (here) view.add(outcome.noWorker);
        status.textContent = result.consoleText.trimEnd().split('\n').pop() ?? '';
        showCounts(result);
        showTable(result);
    }

    /**
     * The counts at the head: found, from how many archives, missing; and
     * the button that copies the missing names.
     * @param {MergeResult} result
     */
    function showCounts(result) {
        const report = result.report;
        copyStatus.textContent = '';
        if (!report) {
            counts.textContent = '';
            copyMissing.hidden = true;
            return;
        }
        const merge = mergeCounts(report, result.mapPlace);
        const compiled = result.mapPlace >= 0;
        counts.textContent = !map
            ? said.plainCounts(merge.found, merge.archives)
            : compiled
              ? said.compiledCounts(merge)
              : said.mapCounts(merge);
        missingNames = merge.missing;
        copyMissing.hidden = merge.missing.length === 0;
    }

    // The filter shows the textures whose name holds its words.
    filterText.addEventListener('input', () => active && shownResult && showTable(shownResult));

    copyMissing.addEventListener('click', () =>
        navigator.clipboard.writeText(missingNames.map((name) => `${name}\n`).join('')).then(
            () => (copyStatus.textContent = said.copied(missingNames.length)),
            () => (copyStatus.textContent = said.notCopied),
        ),
    );

    /** @param {MergeResult} result */
    function showTable(result) {
        const report = result.report;
        const focused = focusedTexture();
        clearTable();
        shownResult = result;
        if (!report) return;
        pictures.use(...readFrom(result));
        const wad3 = isWad3(result.magics.find((magic) => magic) ?? '');
        const named = nameMatcher(filterText.value);
        const order = shownOrder(report).filter((t) => !named || named(report.textures[t].name));
        table = showMerged(tbody, order, {
            result,
            pictures,
            options: (given) => ({ wad3, palette: palettes[given]() }),
            take,
            showLarger: (canvas) => {
                // A texture more than one archive holds: its copies side by side.
                const tr = canvas.closest('tr');
                const canvases = tr ? [...tr.querySelectorAll('canvas')] : [];
                if (canvases.length < 2) return showLarger(elements.larger, canvas);
                showSideBySide(elements.larger, canvases, said.copiesOf(tr?.dataset.texture ?? ''));
            },
        });
        if (focused)
            /** @type {HTMLElement | null} */ (
                tbody.querySelector(`tr[data-texture="${CSS.escape(focused)}"] input:checked`)
            )?.focus();
    }

    /**
     * The files the copies come from: the archives given, and a compiled
     * map that holds textures itself.
     * @param {MergeResult} result
     */
    const readFrom = (result) => (map && result.mapPlace >= 0 ? [...archives, map] : archives);

    /**
     * Each archive's palette, as the archive's own view draws it.
     * @param {MergeResult} result
     */
    const palettesOf = (result) =>
        Promise.all(readFrom(result).map((file, k) => paletteFor(result.listings[k] ?? [], file)));

    /** Merges the archives as they stand now, ending the merge going on. */
    function merge() {
        const run = ++latest;
        view.clear();
        status.textContent = said.running;
        counts.textContent = '';
        copyMissing.hidden = true;
        copyStatus.textContent = '';
        const first = map ?? archives[0];
        const outputName = map ? mapArchiveName(map.name) : mergedName(first?.name ?? 'archives.wad');
        heading.textContent = map ? said.mapHeading(map.name) : said.plainHeading(archives.length);
        about.textContent = !map ? said.plainAbout : isCompiled(map.name) ? said.compiledAbout : said.mapAbout;
        keepChoice.value = ticks.size ? 'chosen' : rule;
        const asked = { map, archives, outputName, rule, ticked: tickedPairs(tickedCopies()) };
        runner
            .merge(asked, (bytes) => run === latest && view.grow(bytes))
            .then(
                async ({ result, here }) => {
                    const drawnWith = await palettesOf(result);
                    if (run !== latest) return;
                    palettes = drawnWith;
                    showResult(result, here);
                },
                (error) => {
                    if (run !== latest) return;
                    clearTable();
                    view.pageError(failureText(error), false);
                    status.textContent = '';
                },
            );
    }

    /**
     * Texture t of the last merge taken from copy instead.
     * @param {number} t
     * @param {Copy} copy
     */
    function take(t, copy) {
        const report = shownResult?.report;
        const texture = report?.textures[t];
        const file = report && archives[report.read[copy.source]];
        if (!texture || !file) return;
        ticks.set(lowerAscii(texture.name), { file, entry: copy.entry });
        merge();
    }

    /**
     * The copies taken by hand as the program reads them, each archive by
     * its place in the order read: a plain merge reads the archives in
     * their order; a map's in its key's, as the last run read them (more
     * archives given start the ticks anew).
     * @returns {Copy[]}
     */
    function tickedCopies() {
        const read = map ? (shownResult?.report?.read ?? []) : archives.map((_, k) => k);
        return [...ticks.values()].flatMap(({ file, entry }) => {
            const source = read.indexOf(archives.indexOf(file));
            return source < 0 ? [] : [{ source, entry }];
        });
    }

    /**
     * Archive k moves by places: the order decides which copy the rule
     * takes; the copies taken by hand stay.
     * @param {number} k
     * @param {number} by
     */
    function move(k, by) {
        const reordered = archives.slice();
        [reordered[k], reordered[k + by]] = [reordered[k + by], reordered[k]];
        archives = reordered;
        // The list is made anew once the merge ends: until then the focus
        // stays on the button pressed, and then on the same archive's.
        moved = { given: k + by, by };
        merge();
    }

    close.addEventListener('click', () => {
        const wasMap = map !== null;
        leave();
        closed(wasMap);
    });

    /** The merge hidden, its run ended. */
    function leave() {
        if (!active) return;
        ++latest;
        clearTable();
        showPart(false);
        view.clear();
        view.say('');
    }

    return {
        /** Whether the merge is shown. */
        active: () => active,
        /**
         * A new merge: of a map's textures from its archives, or with map
         * null of the archives, in their order.
         * @param {File | null} newMap
         * @param {File[]} newArchives
         */
        start(newMap, newArchives) {
            map = newMap;
            archives = newArchives;
            rule = keepChoice.value === 'compilers' ? 'compilers' : 'first';
            ticks.clear();
            showPart(true);
            merge();
        },
        /**
         * More archives for the map shown, after those it has.
         * @param {File[]} more
         */
        add(more) {
            archives = [...archives, ...more];
            ticks.clear();
            merge();
        },
        /** Whether the merge shown is a map's, which takes the archives dropped after it. */
        takesArchives: () => active && map !== null,
        /** @param {'first' | 'compilers'} newRule select#keep's rule, for a plain merge */
        changeRule(newRule) {
            rule = newRule;
            ticks.clear();
            merge();
        },
        leave,
        /** Draws the pictures again, with the palette as it is now. */
        redraw() {
            if (active && shownResult) showTable(shownResult);
        },
    };
}
