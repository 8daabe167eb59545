// The entries of a run on the page: the summary above the table, one row
// per source entry with its picture, and the filter over the rows. Pictures
// are read as their rows come near the view; duplicates are marked once
// they are compared with the copy kept under their name.
import { readPicture, typeName } from './pictures.js';
import { lowerAscii } from './run.js';

const pictureTypes = new Set([0x40, 0x42, 0x43, 0x44]);
const mayHoldPicture = (row) => row.compression === 0 && pictureTypes.has(row.type);

const bytesText = (n) => `${n.toLocaleString('en')} byte${n === 1 ? '' : 's'}`;

function resultText(row) {
    switch (row.fate) {
        case 'copied': {
            // A failed run leaves no rebuilt archive to give offsets in.
            let text = row.newOffset === undefined ? 'copied before the run stopped' : `copied to offset ${row.newOffset}`;
            if (row.pastEnd) text += `; ${bytesText(row.pastEnd)} past the end of the file, written as zeros`;
            if (row.caseTwins) text += `; differs only in letter case from ${row.caseTwins.join(', ')}`;
            return text;
        }
        case 'duplicate':
            if (row.same === undefined) return `duplicate of #${row.kept}`;
            return row.same ? `duplicate of #${row.kept}, same bytes` : `duplicate of #${row.kept}, a different lump: dropped`;
        case 'invalid':
            return 'invalid (no name): dropped';
        case 'stopped':
            return 'the run stopped here: see the message above';
        default:
            return 'not reached';
    }
}

function cell(tr, content, className) {
    const td = document.createElement('td');
    if (className) td.className = className;
    td.append(content);
    tr.append(td);
    return td;
}

function rowElement(row, i, typeText) {
    const tr = document.createElement('tr');
    tr.dataset.fate = row.fate;
    tr.dataset.picture = mayHoldPicture(row) ? 'pending' : 'none';
    if (row.kept) tr.dataset.kept = String(row.kept);
    if (row.caseTwins) tr.classList.add('case-twin');
    cell(tr, String(i + 1), 'number');
    const pictures = document.createElement('div');
    pictures.className = 'pictures';
    cell(tr, pictures, 'picture-cell');
    if (row.name) {
        cell(tr, row.name, 'name');
    } else {
        const none = document.createElement('span');
        none.className = 'no-name';
        none.textContent = '(no name)';
        cell(tr, none, 'name');
    }
    cell(tr, typeText, 'type');
    cell(tr, row.size.toLocaleString('en'), 'number');
    cell(tr, resultText(row), 'result');
    return tr;
}

// A canvas of the picture's own pixels, drawn 1:1, in a button that shows
// it larger; its text alternative is its label and size.
function pictureButton(picture, label, className, showLarger) {
    const canvas = document.createElement('canvas');
    canvas.className = className;
    canvas.width = picture.width;
    canvas.height = picture.height;
    canvas.setAttribute('role', 'img');
    canvas.setAttribute('aria-label', `${label}, ${picture.width} × ${picture.height} pixels`);
    canvas.getContext('2d').putImageData(new ImageData(picture.rgba, picture.width, picture.height), 0, 0);
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'picture-button';
    button.title = `Show ${label} larger`;
    button.append(canvas);
    button.addEventListener('click', () => showLarger(canvas));
    return button;
}

// Rows rendered beyond the view on each side. A table of every entry at
// once took seconds of layout at 16,384 entries and never stood at a
// million; only the rows near the view are in the document, and the rows
// before and after them are room left by the table's body, before and
// after its rows (no row of its own, so no row's tint).
const margin = 100;
// A row's height before any is measured (the picture cell's).
const estimatedHeight = 75;
// The most room the table's body takes. Browsers lay out nothing taller
// than about 2^25 pixels (Chromium; Firefox about half that): a million
// rows would pass it. Where the rows would be taller, the scroll position
// maps onto the rows in proportion, so that the first and the last row of
// any number are reached, and the rows in view move as they are scrolled
// that much faster.
const tallest = 8e6;

// The window of rows for the view: the rows from start to end, with room
// before them, in a body of room pixels. top is how far the view has
// scrolled past the body's top, count the rows, height a row's.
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

// The table of one run. context: { rows, tbody, read, wad3, palette ()
// -> the palette for WAD2 pictures now, showLarger (canvas), compared (a
// promise of compareDuplicates' result), onCompared () once the rows are
// marked with it }.
export function showEntries(context) {
    const { rows, tbody, read, wad3 } = context;
    const label = (row) => row.name || '(no name)';
    // The rows the filter shows, in order, and the part of them rendered.
    let order = rows.map((_, i) => i);
    let from = 0, to = 0;
    // The rendered rows' elements, by row.
    const elements = new Map();
    let rowHeight = estimatedHeight;

    // Bumped by a redraw, so that pictures read with the palette before it
    // are not shown.
    let generation = 0;

    // Reads the row's picture, and the kept copy's beside a duplicate's;
    // resolves with what shows them.
    async function picturesOf(i) {
        const row = rows[i], options = { wad3, palette: context.palette() };
        // A source that can no longer be read (moved, deleted) shows none.
        const readOrNone = (entry) => readPicture(entry, read, options).catch(() => null);
        const picture = await readOrNone(row);
        const kept = picture && row.kept && rows[row.kept - 1];
        const keptPicture = kept && await readOrNone(kept);
        return () => {
            const tr = elements.get(i);
            if (!tr) return;
            const target = tr.querySelector('.pictures');
            target.replaceChildren();
            if (picture) target.append(pictureButton(picture, label(row), 'picture', context.showLarger));
            if (keptPicture) target.append(pictureButton(keptPicture, `kept #${row.kept} ${label(kept)}`, 'kept', context.showLarger));
            tr.dataset.picture = picture ? 'drawn' : 'none';
        };
    }

    // The rows that came into view, read together and shown in one go.
    const waiting = [];
    let drawing = false;
    async function drawWaiting() {
        if (drawing) return;
        drawing = true;
        while (waiting.length > 0) {
            const drawn = generation;
            const shows = await Promise.all(waiting.splice(0).map(picturesOf));
            if (drawn === generation) shows.forEach((show) => show());
        }
        drawing = false;
    }
    const indexOf = new WeakMap();
    const observer = new IntersectionObserver((seen) => {
        for (const entry of seen) {
            if (!entry.isIntersecting) continue;
            observer.unobserve(entry.target);
            waiting.push(indexOf.get(entry.target));
        }
        drawWaiting();
    }, { rootMargin: '200px' });

    // Its place among the rows shown tells assistive technology, and
    // scripts, which row it is: the table's aria-rowcount counts them all.
    function elementOf(at) {
        const i = order[at];
        const tr = rowElement(rows[i], i, typeName(rows[i].type, wad3));
        tr.ariaRowIndex = String(at + 2);
        markCompared(tr, rows[i]);
        indexOf.set(tr, i);
        if (tr.dataset.picture === 'pending') observer.observe(tr);
        elements.set(i, tr);
        return tr;
    }
    function removeRow(i) {
        observer.unobserve(elements.get(i));
        elements.get(i).remove();
        elements.delete(i);
    }
    const fragmentOf = (start, end) => {
        const fragment = document.createDocumentFragment();
        for (let at = start; at < end; ++at) fragment.append(elementOf(at));
        return fragment;
    };

    // Renders the shown rows from start to end. Rows that stay are not
    // moved, so that the one holding the focus keeps it.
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
        const rendered = tbody.rows;
        if (rendered.length > 1)
            rowHeight = (rendered[rendered.length - 1].offsetTop - rendered[0].offsetTop) / (rendered.length - 1);
        tbody.parentElement.ariaRowCount = String(order.length + 1);
    }

    // Renders the rows in view and the margin around them once the view
    // comes within half a margin of the rendered rows' ends, or, where the
    // scroll position maps onto the rows, wherever the view moves.
    function follow(force = false) {
        const top = -tbody.getBoundingClientRect().top;
        const wanted = windowOf(top, innerHeight, order.length, rowHeight, margin);
        const nearStart = from > 0 && wanted.first - from < margin / 2;
        const nearEnd = to < order.length && to - wanted.last < margin / 2;
        const moved = wanted.mapped ? wanted.start !== from || wanted.end !== to : nearStart || nearEnd;
        if (!(force || moved || wanted.mapped)) return;
        if (force || moved) render(wanted.start, wanted.end);
        // One to one, with the row height as measured now. Mapped, the
        // body stays exactly as tall whatever the rows rendered measure,
        // so that its end can always be scrolled to.
        const rendered = tbody.rows;
        const block = rendered.length === 0 ? 0
            : rendered[rendered.length - 1].offsetTop + rendered[rendered.length - 1].offsetHeight - rendered[0].offsetTop;
        const before = wanted.mapped ? wanted.before : from * rowHeight;
        const after = wanted.mapped ? Math.max(0, wanted.room - before - block) : (order.length - to) * rowHeight;
        tbody.style.setProperty('--before', `${before}px`);
        tbody.style.setProperty('--after', `${after}px`);
    }
    const onScroll = () => follow();
    addEventListener('scroll', onScroll, { passive: true });
    addEventListener('resize', onScroll, { passive: true });
    follow(true);

    // The filter last set, which a comparison may change the rows of.
    let shown = { text: '', show: 'all' };
    function filter(text, show) {
        shown = { text, show };
        const wanted = lowerAscii(text);
        order = [];
        rows.forEach((row, i) => {
            if (lowerAscii(row.name).includes(wanted) &&
                (show === 'all' || (show === 'dropped' && (row.fate === 'duplicate' || row.fate === 'invalid')) ||
                    (show === 'differing' && row.fate === 'duplicate' && row.same === false)))
                order.push(i);
        });
        from = to = 0;
        for (const i of [...elements.keys()]) removeRow(i);
        follow(true);
    }

    // Marked in one go once every duplicate is compared; the differing
    // rows are known only then.
    let stopped = false;
    context.compared.then((judged) => {
        if (stopped) return;
        for (const [i, same] of judged) rows[i].same = same;
        for (const [i, tr] of elements) markCompared(tr, rows[i]);
        if (shown.show === 'differing') filter(shown.text, shown.show);
        context.onCompared();
    });

    return {
        // Draws every picture again, as their rows come into view, with
        // the palette as it is now.
        redraw() {
            ++generation;
            waiting.length = 0;
            for (const [i, tr] of elements) {
                if (!mayHoldPicture(rows[i])) continue;
                tr.dataset.picture = 'pending';
                observer.unobserve(tr);
                observer.observe(tr);
            }
        },
        // Shows only the rows whose name holds text (ASCII case-blind) and
        // that show picks: 'all', 'dropped' or 'differing'.
        filter,
        stop() {
            stopped = true;
            observer.disconnect();
            removeEventListener('scroll', onScroll);
            removeEventListener('resize', onScroll);
        },
    };
}

// A duplicate's comparison with the copy kept, once it is made.
function markCompared(tr, row) {
    if (row.fate !== 'duplicate' || row.same === undefined) return;
    tr.dataset.same = row.same ? 'yes' : 'no';
    tr.classList.toggle('differs', !row.same);
    tr.querySelector('.result').textContent = resultText(row);
}

// The summary of a run: counts in words and in data- attributes, the
// sizes, and what the tool repaired without a word.
export function showSummary(summary, result, rows) {
    // One pass: a table may hold a million rows.
    let copied = 0, duplicates = 0, invalid = 0, twins = 0, pastEnd = 0;
    for (const row of rows) {
        if (row.fate === 'copied') ++copied;
        if (row.fate === 'duplicate') ++duplicates;
        if (row.fate === 'invalid') ++invalid;
        if (row.caseTwins) ++twins;
        if (row.fate === 'copied' && row.pastEnd > 0) ++pastEnd;
    }
    Object.assign(summary.dataset, { copied, duplicates, invalid, caseTwins: twins, pastEnd });
    delete summary.dataset.differing;
    const lines = [];
    const plural = (n, one, many) => `${n.toLocaleString('en')} ${n === 1 ? one : many}`;
    lines.push(`${plural(rows.length, 'entry', 'entries')}: ${copied.toLocaleString('en')} copied, ` +
        `${plural(duplicates, 'duplicate', 'duplicates')} dropped, ${invalid.toLocaleString('en')} invalid dropped.`);
    // A failed run leaves no rebuilt archive to speak of.
    const rebuilt = result.status === 0;
    lines.push(`Source archive: ${bytesText(result.sourceSize)}.` +
        (rebuilt ? ` Rebuilt archive: ${bytesText(result.outputSize)}.` : ''));
    if (twins) lines.push(`${plural(twins, 'kept name differs', 'kept names differ')} from another only in letter case.`);
    if (pastEnd) lines.push(`${plural(pastEnd, 'copied hunk reaches', 'copied hunks reach')} past the end of the file` +
        (rebuilt ? '; the rebuilt archive holds zeros for the missing bytes.' : '.'));
    const header = result.header;
    if (header) {
        const end = header.dirOffset + header.entryCount * 32;
        if (header.entryCount > 0 && end > result.sourceSize) {
            const present = Math.max(0, Math.floor((result.sourceSize - header.dirOffset) / 32));
            lines.push(header.dirOffset >= result.sourceSize
                ? 'The directory lies past the end of the file: every entry was read as zeros.'
                : `The directory is cut short by the end of the file: entries from #${present + 1} on were read ` +
                  'as zeros where the file ends.');
        }
        if (header.magic !== 'WAD2' && header.magic !== 'WAD3') {
            const shown = [...header.magic].map((c) => (c >= ' ' && c <= '~' ? c : '?')).join('');
            lines.push(`The magic is "${shown}", neither WAD2 nor WAD3: the archive was read as WAD2, and its magic ` +
                'carried over.');
        }
    }
    summary.replaceChildren(...lines.map((text) => {
        const p = document.createElement('p');
        p.textContent = text;
        return p;
    }));
    summary.hidden = false;
    // Once the duplicates are compared.
    return (differing) => {
        summary.dataset.differing = String(differing);
        const p = document.createElement('p');
        p.textContent = differing === 0 ? 'Every duplicate holds the same bytes as the copy kept.'
            : `${plural(differing, 'duplicate holds', 'duplicates hold')} other bytes than the copy kept under its name. ` +
              'Compilers reading the original archive took the last copy of a repeated name' +
              (rebuilt ? '; the rebuilt archive keeps the first.' : '.');
        if (differing > 0) p.className = 'warning';
        if (rows.some((r) => r.fate === 'duplicate')) summary.append(p);
    };
}
