// @ts-check
// The windowed table: of the rows shown, only those near the view are in
// the document, whatever they hold. A table of every entry at once took
// seconds of layout at 16,384 entries and never stood at a million; the
// rows before and after those rendered are room left by the table's body
// (no row of its own, so no row's tint).

// Rows rendered beyond the view on each side (about 2,200 px), and as a
// table is first shown. Each frame that adds rows lays out every row in the
// document, so the margin is what a frame of scrolling costs: a hundred
// rows on each side took 40 ms or more a frame.
const margin = 30;
const firstMargin = 8;
// A row's height before any is measured (the picture cell's).
const estimatedHeight = 75;
// The most room the table's body takes. Browsers lay out nothing taller
// than about 2^25 pixels (Chromium; Firefox about half that): a million
// rows would pass it. Where the rows would be taller, the scroll position
// maps onto the rows in proportion, so that the first and the last row of
// any number are reached, and the rows in view move as they are scrolled
// that much faster.
const tallest = 8e6;

/**
 * The rows for the view: first and last in view, start to end rendered,
 * with room before them, in a body of room pixels.
 * @typedef {{ first: number, last: number, start: number, end: number, before: number, room: number,
 *     mapped: boolean }} RowWindow
 */

/**
 * The window for a view of height view scrolled top pixels past the body's
 * top, over count rows of height pixels, margin rows rendered on each side.
 * @param {number} top
 * @param {number} view
 * @param {number} count
 * @param {number} height
 * @param {number} margin
 * @returns {RowWindow}
 */
export function windowOf(top, view, count, height, margin) {
    const total = count * height;
    const room = Math.min(total, tallest);
    const mapped = total > room;
    // How far down the rows the view's top stands.
    const within = mapped ? Math.max(0, Math.min(room - view, top)) : top;
    const rowsTop = mapped ? within * ((total - view) / (room - view)) : within;
    const first = Math.max(0, Math.min(count, Math.floor(rowsTop / height)));
    const last = Math.max(0, Math.min(count, Math.ceil((rowsTop + view) / height)));
    let start = Math.max(0, first - margin);
    let end = Math.min(count, last + margin);
    if (!mapped) return { first, last, start, end, before: start * height, room, mapped };
    // Row i stands at within + i * height - rowsTop; the rows rendered
    // before the view get only the room there is above it, and those
    // after it the room below.
    start = Math.max(start, Math.ceil((rowsTop - within) / height));
    const before = within - rowsTop + start * height;
    end = Math.max(start, Math.min(end, start + Math.floor((room - before) / height + 1e-6)));
    return { first, last, start, end, before, room, mapped };
}

/**
 * What a windowed table asks of its rows: the element of row i, and
 * word when one leaves the document.
 * @typedef {{ make: (i: number) => HTMLTableRowElement, removed: (i: number, tr: HTMLTableRowElement) => void }} RowMaker
 */

/**
 * The rendered height of a body's rows, from the first's top to the
 * last's bottom.
 * @param {HTMLTableSectionElement} tbody
 */
function blockHeight(tbody) {
    const rendered = tbody.rows;
    if (rendered.length === 0) return 0;
    const last = rendered[rendered.length - 1];
    return last.offsetTop + last.offsetHeight - rendered[0].offsetTop;
}

/**
 * A windowed table in tbody: show(order) sets the rows shown (indices, in
 * order), reveal(at) scrolls the one at a place among them into view and
 * gives its element, rendered() gives the rows in the document, stop()
 * ends it.
 * @param {HTMLTableSectionElement} tbody
 * @param {RowMaker} rows
 */
export function windowedTable(tbody, rows) {
    const table = /** @type {HTMLTableElement} */ (tbody.parentElement);
    /** @type {number[]} */
    let order = [];
    let from = 0,
        to = 0;
    /** @type {Map<number, HTMLTableRowElement>} the rendered rows' elements, by row */
    const elements = new Map();
    let rowHeight = estimatedHeight;
    /** @type {RowWindow} the window the room was last left for, and the room before its rows */
    let placed = windowOf(0, 0, 0, rowHeight, 0);
    let roomBefore = 0;

    // Its place among the rows shown tells assistive technology, and
    // scripts, which row it is: the table's aria-rowcount counts them all.
    /** @param {number} at */
    function elementOf(at) {
        const tr = rows.make(order[at]);
        tr.ariaRowIndex = String(at + 2);
        elements.set(order[at], tr);
        return tr;
    }
    /** @param {number} i */
    function removeRow(i) {
        const tr = /** @type {HTMLTableRowElement} */ (elements.get(i));
        rows.removed(i, tr);
        tr.remove();
        elements.delete(i);
    }
    /**
     * @param {number} start
     * @param {number} end
     */
    function fragmentOf(start, end) {
        const fragment = document.createDocumentFragment();
        for (let at = start; at < end; ++at) fragment.append(elementOf(at));
        return fragment;
    }

    // Renders the shown rows from start to end. Rows that stay are not
    // moved, so that the one holding the focus keeps it.
    /**
     * @param {number} start
     * @param {number} end
     */
    function render(start, end) {
        if (start >= to || end <= from) {
            for (const i of [...elements.keys()]) removeRow(i);
            tbody.replaceChildren(fragmentOf(start, end));
        } else {
            for (let at = from; at < start; ++at) removeRow(order[at]);
            for (let at = end; at < to; ++at) removeRow(order[at]);
            tbody.prepend(fragmentOf(start, Math.min(from, end)));
            tbody.append(fragmentOf(Math.max(to, start), end));
        }
        from = start;
        to = end;
        table.ariaRowCount = String(order.length + 1);
    }

    // The rows' height is measured once the browser has laid them out,
    // never just after they go in: reading it there laid the whole table
    // out a second time in the frame, 20 to 40 ms at each step of a scroll.
    // Rows grow as their pictures come, so the room is set again when the
    // rows rendered measure otherwise.
    function measure() {
        const rendered = tbody.rows;
        if (rendered.length < 2) return;
        const measured = (rendered[rendered.length - 1].offsetTop - rendered[0].offsetTop) / (rendered.length - 1);
        if (Math.abs(measured - rowHeight) < 0.5) return;
        rowHeight = measured;
        // In the next frame: a change of size made here would be seen only
        // after this one, and the browser reports it as an error.
        cancelAnimationFrame(remeasured);
        remeasured = requestAnimationFrame(keepInPlace);
    }
    let remeasured = 0;
    // The room before the rendered rows follows the new height, and the
    // view with it, so that the rows in view stay where they are rather
    // than the view landing on others.
    function keepInPlace() {
        if (!placed.mapped) {
            const shift = from * rowHeight - roomBefore;
            leaveRoom(placed);
            scrollBy(0, shift);
        }
        follow(true);
    }
    const resized = new ResizeObserver(measure);
    resized.observe(tbody);

    // One to one, with the row height as measured now. Mapped, the body
    // stays exactly as tall whatever the rows rendered measure, so that its
    // end can always be scrolled to.
    /** @param {RowWindow} wanted */
    function leaveRoom(wanted) {
        placed = wanted;
        const before = wanted.mapped ? wanted.before : from * rowHeight;
        const after = wanted.mapped
            ? Math.max(0, wanted.room - before - blockHeight(tbody))
            : (order.length - to) * rowHeight;
        roomBefore = before;
        tbody.style.setProperty('--before', `${before}px`);
        tbody.style.setProperty('--after', `${after}px`);
    }

    // Renders the rows in view and the margin around them once the view
    // comes within half a margin of the rendered rows' ends, or, where the
    // scroll position maps onto the rows, wherever the view moves.
    /**
     * @param {boolean} [force]
     * @param {number} [around] the rows rendered on each side of the view
     */
    function follow(force = false, around = margin) {
        const wanted = windowOf(-tbody.getBoundingClientRect().top, innerHeight, order.length, rowHeight, around);
        const nearStart = from > 0 && wanted.first - from < margin / 2;
        const nearEnd = to < order.length && to - wanted.last < margin / 2;
        const moved = wanted.mapped ? wanted.start !== from || wanted.end !== to : nearStart || nearEnd;
        if (force || moved) render(wanted.start, wanted.end);
        if (force || moved || wanted.mapped) leaveRoom(wanted);
    }
    const onScroll = () => follow();
    let widening = 0;
    addEventListener('scroll', onScroll, { passive: true });
    addEventListener('resize', onScroll, { passive: true });

    return {
        /** @param {number[]} shown */
        show(shown) {
            order = shown;
            from = to = 0;
            for (const i of [...elements.keys()]) removeRow(i);
            // The rows in view first, and the margin once they are painted:
            // a hundred rows on each side took 20 to 40 ms before the
            // first picture could be asked for.
            follow(true, firstMargin);
            cancelAnimationFrame(widening);
            widening = requestAnimationFrame(() => requestAnimationFrame(() => follow(true)));
        },
        /** @param {number} at */
        reveal(at) {
            if (at < 0 || at >= order.length) return null;
            if (at < from || at >= to) {
                const below = placed.mapped ? (at / order.length) * placed.room : at * rowHeight;
                scrollTo(0, tbody.getBoundingClientRect().top + scrollY + below - innerHeight / 2);
                follow(true);
            }
            return elements.get(order[at]) ?? null;
        },
        rendered: () => elements.entries(),
        stop() {
            cancelAnimationFrame(widening);
            cancelAnimationFrame(remeasured);
            resized.disconnect();
            removeEventListener('scroll', onScroll);
            removeEventListener('resize', onScroll);
        },
    };
}
