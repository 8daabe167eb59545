// @ts-check
// The windowed grid of tiles: the rows shown as tiles of one size, as
// many a line as the grid is wide; only the lines near the view are in the
// document, the room of the others left above and below them, as the
// windowed table leaves it (./table.js). The tiles' height grows to the
// tallest content rendered (a long name wrapped, problems marked after the
// checks), so that no tile cuts what it shows.
import { windowOf } from './table.js';

// Lines of tiles rendered beyond the view on each side.
const margin = 6;

/**
 * What a windowed grid asks of its tiles: the element of row i, and word
 * when one leaves the document.
 * @typedef {{ make: (i: number) => HTMLElement, removed: (i: number, tile: HTMLElement) => void }} TileMaker
 */

/**
 * A windowed grid in box, whose tiles are width x at least height pixels
 * with gap between them: show(order) sets the rows shown, reveal(at)
 * scrolls one into view, stop() ends it.
 * @param {HTMLElement} box
 * @param {TileMaker} tiles
 * @param {{ width: number, height: number, gap: number }} size
 */
export function windowedGrid(box, tiles, { width, height: least, gap }) {
    /** @type {number[]} */
    let order = [];
    /** @type {Map<number, HTMLElement>} the rendered tiles, by their place in order */
    const elements = new Map();
    let from = 0,
        to = 0;
    let height = least;
    let line = height + gap;
    const perLine = () => Math.max(1, Math.floor((box.clientWidth + gap) / (width + gap)));

    function follow(force = false) {
        if (box.hidden) return;
        const columns = perLine();
        const lines = Math.ceil(order.length / columns);
        const wanted = windowOf(-box.getBoundingClientRect().top, innerHeight, lines, line, margin);
        const start = wanted.start * columns;
        const end = Math.min(order.length, wanted.end * columns);
        if (!force && start === from && end === to) return;
        for (const [at, tile] of [...elements]) {
            if (at >= start && at < end) continue;
            tiles.removed(order[at], tile);
            tile.remove();
            elements.delete(at);
        }
        // In order, each before the first rendered after it.
        for (let at = end - 1; at >= start; --at) {
            if (elements.has(at)) continue;
            const tile = tiles.make(order[at]);
            tile.dataset.place = String(at);
            const next = elements.get(at + 1);
            box.insertBefore(tile, next ?? null);
            elements.set(at, tile);
        }
        from = start;
        to = end;
        box.style.setProperty('--before', `${wanted.before}px`);
        box.style.setProperty(
            '--after',
            `${Math.max(0, wanted.room - wanted.before - (wanted.end - wanted.start) * line)}px`,
        );
    }
    // Measured once the browser has laid the tiles out, a frame after they
    // or their words change: read at once, it laid the grid out twice. Only
    // the tiles changed since: the height only grows, and scrolling adds a
    // line of tiles at a time.
    let measuring = 0;
    /** @type {Set<HTMLElement>} */
    const toMeasure = new Set();
    function measure() {
        measuring = 0;
        let tallest = height;
        // The border too: the tiles are sized border and all.
        for (const tile of toMeasure)
            if (tile.isConnected)
                tallest = Math.max(tallest, tile.scrollHeight + tile.offsetHeight - tile.clientHeight);
        toMeasure.clear();
        if (tallest <= height) return;
        height = tallest;
        line = height + gap;
        box.style.setProperty('--tile-height', `${height}px`);
        follow(true);
    }
    const changed = new MutationObserver((records) => {
        for (const { target, addedNodes } of records) {
            // Tiles added to the grid, or a tile whose words or picture changed.
            const tiles = target === box ? [...addedNodes] : [target];
            for (const node of tiles) {
                const element = node instanceof Element ? node : node.parentElement;
                const tile = /** @type {HTMLElement | null} */ (element?.closest('.tile') ?? null);
                if (tile) toMeasure.add(tile);
            }
        }
        measuring ||= requestAnimationFrame(measure);
    });
    changed.observe(box, { childList: true, subtree: true, characterData: true });
    const onScroll = () => follow();
    addEventListener('scroll', onScroll, { passive: true });
    addEventListener('resize', onScroll, { passive: true });
    return {
        /** @param {number[]} shown */
        show(shown) {
            for (const [at, tile] of elements) {
                tiles.removed(order[at], tile);
                tile.remove();
            }
            elements.clear();
            order = shown;
            from = to = 0;
            height = least;
            line = height + gap;
            box.style.removeProperty('--tile-height');
            box.dataset.count = String(shown.length);
            follow(true);
        },
        /**
         * Scrolls the tile at a place among those shown into view, and
         * gives its element.
         * @param {number} at
         */
        reveal(at) {
            if (at < 0 || at >= order.length) return null;
            if (at < from || at >= to) {
                const below = Math.floor(at / perLine()) * line;
                scrollTo(0, box.getBoundingClientRect().top + scrollY + below - innerHeight / 2);
                follow(true);
            }
            return elements.get(at) ?? null;
        },
        /** Lays the tiles out again, as the grid comes into view or changes width. */
        refresh: () => follow(true),
        rendered: () => elements.values(),
        stop() {
            changed.disconnect();
            cancelAnimationFrame(measuring);
            removeEventListener('scroll', onScroll);
            removeEventListener('resize', onScroll);
        },
    };
}
