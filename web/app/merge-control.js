// @ts-check
// One archive from several: a map dropped or chosen with its archives (in
// one go or one after another), or the archives of a batch merged; each
// change (an archive added or moved, a rule, a copy taken) merges them
// again. While it is shown, it takes the place of the archive shown.
import { isWad3 } from '../data/pictures.js';
import { isCompiled, mapArchiveName, mapBaseName, mergedName, shownOrder, tickedPairs } from '../data/merged.js';
import { nameMatcher } from '../data/rows.js';
import { merge as said, outcome } from '../data/texts.js';
import { showLarger, showSideBySide } from '../views/larger.js';
import { showMerged } from '../views/merged.js';
import { runView } from '../views/run-view.js';
import { bspControl, bspParts } from './bsp-control.js';
import { mergeHead, writtenLine } from './merge-head.js';
import { mergeSources } from './merge-sources.js';
import { mergeTicks } from './merge-ticks.js';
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
 * The files the copies come from: the archives given, and a compiled map
 * that holds textures itself.
 * @param {MergeResult} result
 * @param {File | null} map
 * @param {File[]} archives
 */
const readFrom = (result, map, archives) => (map && result.mapPlace >= 0 ? [...archives, map] : archives);

/**
 * A texture's picture larger; where more than one archive holds it, its
 * copies side by side.
 * @param {HTMLDialogElement} larger
 * @param {HTMLCanvasElement} canvas
 */
function showCopies(larger, canvas) {
    const tr = canvas.closest('tr');
    const canvases = tr ? [...tr.querySelectorAll('canvas')] : [];
    if (canvases.length < 2) return showLarger(larger, canvas);
    showSideBySide(larger, canvases, said.copiesOf(tr?.dataset.texture ?? ''));
}

/**
 * The archive written, to take in hand, and a map's, its pictures to save
 * too; a plain merge's pictures are not saved, for it draws each texture
 * in its source's palette.
 * @param {MergeResult} result
 * @param {File | null} map
 * @param {(() => Uint8Array) | null} palette the archive's, which holds none of its own
 * @returns {import('./pictures-zip.js').Zipped | null}
 */
function writtenZipped(result, map, palette) {
    const { output, report } = result;
    if (!output || !report) return null;
    const wad3 = isWad3(result.magics.find((magic) => magic) ?? '');
    return {
        // A File: the worker's file system mounts files by their names.
        file: new File([output], result.outputName),
        name: result.outputName,
        count: report.textures.length,
        drawnWith: map && palette ? () => ({ wad3, palette: palette() }) : null,
        map: map ? mapBaseName(map.name) : '',
    };
}

/**
 * @param {MergeElements} elements
 * @param {{ runner: ReturnType<typeof import('./runner.js').toolRunner>,
 *     pictures: ReturnType<typeof import('./picture-source.js').pictureSource>,
 *     zip: ReturnType<typeof import('./pictures-zip.js').picturesZip>,
 *     paletteFor: ReturnType<typeof import('./palette-control.js').paletteControl>['paletteFor'],
 *     closed: (map: boolean) => void }} needs
 *     zip: saves a map's archive's pictures, and its textures for the engines in the map's folder
 *     closed: the user closed the merge (a map's, or a plain one), and goes back to what was before
 */
export function mergeControl(elements, { runner, pictures, zip, paletteFor, closed }) {
    const { part, heading, about, sources, unread, close, region, tbody, hiddenWhileShown, keepLines } = elements;
    const { keepChoice, filterText } = elements;
    const view = runView(elements);
    const head = mergeHead(elements);
    const bsp = bspControl(bspParts(), runner);
    const listed = mergeSources(sources, unread);
    /** @type {File | null} */
    let map = null;
    /** @type {File[]} */
    let archives = [];
    /** @type {'first' | 'compilers'} */
    let rule = 'first';
    const ticks = mergeTicks();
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

    /**
     * @param {MergeResult} result
     * @param {boolean} here
     * @param {(() => Uint8Array) | null} written the palette of the archive written, where one is
     */
    function showResult(result, here, written) {
        listed.show(result.report, result.names, map ? null : move);
        if (url) URL.revokeObjectURL(url);
        url = result.output && URL.createObjectURL(result.output);
        /** @type {import('../data/choice.js').Rule} */
        const keep = ticks.any() ? 'chosen' : rule;
        const shown = { ...result, keep, outputSize: result.output?.size ?? 0 };
        view.ended(shown, url ? { url, name: result.outputName } : null, null);
        if (url) view.say(writtenLine(result, map !== null));
        if (here) view.add(outcome.noWorker);
        head.show(result, map !== null);
        // The program read the map as a compiled one where it listed its textures.
        const compiled = result.mapPlace >= 0;
        about.textContent = aboutText(compiled);
        if (map && compiled) bsp.show(map, archives, isWad3(result.magics.at(-1) ?? ''));
        else bsp.hide();
        // The save line, which stays while a merge is shown, takes the archive written in hand,
        // and saves a map's.
        zip.use(writtenZipped(result, map, written));
        showTable(result);
    }

    // The filter shows the textures whose name holds its words.
    filterText.addEventListener('input', () => active && shownResult && showTable(shownResult));

    /** @param {MergeResult} result */
    function showTable(result) {
        const report = result.report;
        const focused = focusedTexture();
        clearTable();
        shownResult = result;
        if (!report) return;
        pictures.use(...readFrom(result, map, archives));
        const wad3 = isWad3(result.magics.find((magic) => magic) ?? '');
        const named = nameMatcher(filterText.value);
        const order = shownOrder(report).filter((t) => !named || named(report.textures[t].name));
        table = showMerged(tbody, order, {
            result,
            pictures,
            options: (given) => ({ wad3, palette: palettes[given]() }),
            take,
            showLarger: (canvas) => showCopies(elements.larger, canvas),
        });
        if (focused)
            /** @type {HTMLElement | null} */ (
                tbody.querySelector(`tr[data-texture="${CSS.escape(focused)}"] input:checked`)
            )?.focus();
    }

    /** @param {boolean} compiled whether the map is a compiled one */
    const aboutText = (compiled) => (!map ? said.plainAbout : compiled ? said.compiledAbout : said.mapAbout);

    /** Merges the archives as they stand now, ending the merge going on. */
    function merge() {
        const run = ++latest;
        view.clear();
        zip.use(null);
        head.running();
        const first = map ?? archives[0];
        const outputName = map ? mapArchiveName(map.name) : mergedName(first?.name ?? 'archives.wad');
        heading.textContent = map ? said.mapHeading(map.name) : said.plainHeading(archives.length);
        // Told by the map's name while the run goes on, and by the program once it has read it.
        about.textContent = aboutText(map !== null && isCompiled(map.name));
        keepChoice.value = ticks.any() ? 'chosen' : rule;
        const asked = {
            map,
            archives,
            outputName,
            rule,
            ticked: tickedPairs(ticks.copies(shownResult?.report, archives, map !== null)),
        };
        runner
            .merge(asked, (bytes) => run === latest && view.grow(bytes))
            .then(
                ({ result, here }) => {
                    if (run !== latest) return;
                    // Each archive's palette, as its own view draws it.
                    palettes = readFrom(result, map, archives).map((_, k) => paletteFor(result.palettes[k] ?? null));
                    const written = result.output && paletteFor(null);
                    showResult(result, here, written);
                },
                (error) => {
                    if (run !== latest) return;
                    clearTable();
                    view.pageError(failureText(error), false);
                    head.failed();
                },
            );
    }

    /**
     * Texture t of the last merge taken from copy instead.
     * @param {number} t
     * @param {Copy} copy
     */
    function take(t, copy) {
        if (ticks.take(shownResult?.report, archives, t, copy)) merge();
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
        listed.moving(k + by, by);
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
        bsp.hide();
        zip.use(null);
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
