// @ts-check
// The archive in hand: the archives and images given, how the textures
// are made (Quake's or Half-Life's, fullbright colours allowed, the
// palette chosen), the edits after they are merged, the archive made as
// `tarvelin-images make` makes it and the command that makes it, and a
// row for each texture, which can be renamed, removed, moved and made of
// another image; each change makes the archive anew, and can be undone.
import { imagesOutputName, isImageFile, warning } from '../data/images.js';
import { isWad3 } from '../data/pictures.js';
import { nameMatcher, problemsAt } from '../data/rows.js';
import { downloadText, images as said } from '../data/texts.js';
import { tables } from '../data/boundary.js';
import { quakePalette } from '../quake-palette.js';
import { showLarger } from '../views/larger.js';
import { showMade } from '../views/made.js';
import { editHistory, nothing } from './edit-history.js';
import { failureText } from './session.js';

/** @typedef {import('../data/protocol.js').ImagesResult} ImagesResult */
/** @typedef {import('../data/protocol.js').NamedImage} NamedImage */
/** @typedef {import('../views/made.js').MadeRow} MadeRow */

/**
 * @typedef {{ part: HTMLElement, region: HTMLElement, hiddenWhileShown: HTMLElement[], kind: HTMLSelectElement,
 *     filterText: HTMLInputElement, fullbright: HTMLInputElement, skipRefused: HTMLInputElement, status: HTMLElement,
 *     download: HTMLAnchorElement, close: HTMLButtonElement, consoleBox: HTMLElement,
 *     tbody: HTMLTableSectionElement, grid: HTMLElement, viewChoice: HTMLSelectElement,
 *     larger: HTMLDialogElement }} ImagesElements
 *     part: the archive in hand's section, which holds code#edit-command, button#undo and #redo and
 *     input#add-images
 */

/**
 * The warnings' texts, as a row says them.
 * @param {number} flags
 */
const warningsOf = (flags) =>
    [
        [warning.over512, said.over512],
        [warning.sky, said.sky],
        [warning.liquid, said.liquid],
    ]
        .filter(([flag]) => flags & /** @type {number} */ (flag))
        .map(([, text]) => text)
        .join(' ');

/**
 * Why the program refused each image, in the program's order; null for
 * those it took.
 * @param {ImagesResult} result
 */
function reasonsOf({ images: given, report }) {
    const none = tables.sentinels.none;
    if (given.some((image) => image.twin !== none)) {
        const fileOf = new Map(given.map((image) => [image.given, image.file]));
        return given.map((image) =>
            image.twin === none ? null : said.twins(image.file, fileOf.get(image.twin) ?? ''),
        );
    }
    const why = new Map(report?.refused.map((fault) => [fault.path, said.refusal(fault)]));
    const reasons = given.map(({ file }) => why.get(file) ?? null);
    const [failure] = report?.failure ?? [];
    if (reasons.some((reason) => reason) || !failure || report?.refusedEdit !== none) return reasons;
    // A failure that is not a refusal, of one image: the program's error beside it.
    const error = said.failure(failure) ?? said.notMade();
    return given.map(({ file }) => (file === failure.path ? error : null));
}

/**
 * The rows of the images given, where no archive was made, or of those
 * refused where one was: the reason beside each image refused.
 * @param {NamedImage[]} named
 * @param {File[]} images in the order given
 * @param {(string | null)[]} reasons
 * @returns {MadeRow[]}
 */
const imageRows = (named, images, reasons) =>
    named.map(({ texture, given }, k) => ({
        place: -1,
        image: k,
        name: texture,
        size: '',
        from: images[given].name,
        notes: reasons[k] ?? '',
        refused: reasons[k] !== null,
        entry: null,
        file: images[given],
        problems: '',
    }));

/**
 * A row for each texture of the archive made.
 * @param {ImagesResult} result made
 * @param {File[]} images in the order given
 * @param {number} archives how many archives were given
 * @returns {MadeRow[]}
 */
function madeRows(result, images, archives) {
    const { report, listing, checks } = result;
    return (report?.textures ?? []).map((t, k) => {
        // A replacement's image is no input, and has no row of its own.
        const image = t.fromImage && t.input - archives < result.images.length ? t.input - archives : -1;
        return {
            place: k,
            image,
            name: t.name,
            size: t.width ? `${t.width} x ${t.height}` : '',
            from: image >= 0 ? images[result.images[image].given].name : result.names[t.input],
            notes: warningsOf(t.warnings),
            refused: false,
            entry: listing?.[k] ? { ...listing[k], from: 0 } : null,
            file: null,
            problems: (checks && problemsAt(checks, k)?.join(' ')) ?? '',
        };
    });
}

/**
 * The rows shown before an edit the program refused, the row it concerns
 * marked with why.
 * @param {MadeRow[]} rows
 * @param {string} name the texture the edit concerns
 * @param {string} why
 */
const markRefused = (rows, name, why) =>
    rows.map((row) => (row.place >= 0 && row.name === name ? { ...row, refused: true, notes: why } : row));

/**
 * The rows as an edit leaves them, shown at once, until the program's own
 * come: the textures' places counted anew.
 * @param {MadeRow[]} rows
 * @param {(rows: MadeRow[]) => MadeRow[]} edited
 */
function shownAfter(rows, edited) {
    let place = 0;
    return edited(rows).map((row) => (row.place >= 0 ? { ...row, place: place++ } : row));
}

/**
 * The rows with row at place among the textures; the images refused stand
 * before them.
 * @param {MadeRow[]} rows
 * @param {MadeRow} row
 * @param {number} place
 */
function movedTo(rows, row, place) {
    const others = rows.filter((r) => r !== row);
    others.splice(others.filter((r) => r.place < 0).length + place, 0, row);
    return others;
}

/**
 * The pictures of the textures' rows rendered, by texture, renamed (an
 * old name and its new) under the new name: the rows made anew show them
 * until their own are drawn, so that a picture does not blink at each edit.
 * @param {HTMLElement[]} views the table's body and the grid of tiles
 * @param {[string, string] | null} renamed
 * @returns {Map<string, Element>}
 */
function picturesShown(views, renamed) {
    const shown = new Map();
    for (const tr of views.flatMap((view) => [...view.querySelectorAll('[data-entry]')])) {
        const picture = tr.querySelector('.pictures > .picture-button');
        const texture = tr instanceof HTMLElement && tr.dataset.texture;
        if (picture && texture) shown.set(renamed?.[0] === texture ? renamed[1] : texture, picture);
    }
    return shown;
}

/**
 * The archive made, offered to download, and the command that makes it,
 * its line hidden while there is none.
 * @param {HTMLAnchorElement} download
 * @param {HTMLElement} command
 */
function offeredArchive(download, command) {
    const commandLine = /** @type {HTMLElement} */ (command.parentElement);
    /** @type {string | null} */
    let url = null;
    return {
        /**
         * @param {Blob} output
         * @param {string} name
         * @param {string} line the command
         */
        offer(output, name, line) {
            url = URL.createObjectURL(output);
            download.href = url;
            download.download = name;
            download.textContent = downloadText(name, output.size);
            download.hidden = false;
            command.textContent = line;
            commandLine.hidden = false;
        },
        clear() {
            if (url) URL.revokeObjectURL(url);
            url = null;
            download.hidden = true;
            download.removeAttribute('href');
            command.textContent = '';
            commandLine.hidden = true;
        },
    };
}

/**
 * What the worker is asked to make of the archive in hand: a palette and
 * fullbright colours are Quake's alone.
 * @param {import('./edit-history.js').EditState} state
 * @param {{ fullbright: boolean, skipRefused: boolean, palette: { name: string, bytes: Uint8Array } | null }} options
 * @returns {import('../data/protocol.js').ImagesAsked}
 */
function askedOf({ archives, images, edits, kind }, { fullbright, skipRefused, palette }) {
    const wad3 = kind === 'wad3';
    return {
        archives,
        images,
        edits: edits.map(({ kind, name, to, file }) => ({ kind, name, to, file })),
        outputName: imagesOutputName(archives.map((file) => file.name)),
        wad3,
        fullbright: !wad3 && fullbright,
        skipRefused,
        palette: wad3 ? null : palette,
    };
}

/**
 * The outcome said in status, marked where it failed.
 * @param {HTMLElement} status
 * @param {string} text
 * @param {boolean} failed
 */
function sayIn(status, text, failed) {
    status.textContent = text;
    status.className = failed ? 'failed' : '';
}

/**
 * The row's control that holds the focus, if one does: its texture and
 * the control's selector, to focus again in the rows made anew.
 * @param {HTMLElement[]} views the table's body and the grid of tiles
 * @returns {{ texture: string, control: string } | null}
 */
function focusedControl(views) {
    const focused = document.activeElement;
    const shown = focused instanceof HTMLElement && views.some((view) => view.contains(focused));
    const texture = shown && focused.closest('[data-texture]')?.getAttribute('data-texture');
    return texture ? { texture, control: `${focused.tagName.toLowerCase()}.${focused.className}` } : null;
}

/**
 * The rows of the archive in hand, as a table or as tiles (as chosen),
 * filtered, each with its row's controls, and the focus kept on the
 * control that held it, or put where an edit asked.
 * @param {ImagesElements} elements
 * @param {{ pictures: ReturnType<typeof import('./picture-source.js').pictureSource>,
 *     chosenPalette: () => { name: string, bytes: Uint8Array } | null,
 *     edits: Pick<import('../views/made.js').MadeRowsContext, 'rename' | 'remove' | 'move' | 'replace'> }} needs
 */
function rowsShown(elements, { pictures, chosenPalette, edits }) {
    const { part, region, close, tbody, grid } = elements;
    const views = [tbody, grid];
    /** @type {{ rows: MadeRow[], wad3: boolean } | null} the rows shown, all of them */
    let lastRows = null;
    /** @type {ReturnType<typeof showMade> | null} */
    let table = null;
    /** @type {{ texture: string, control: string } | null} the control to focus once the rows are made anew */
    let focusAfter = null;

    // The rows as a table or as tiles, as chosen, while the part is shown; whether as tiles.
    function showView() {
        const asTiles = elements.viewChoice.value === 'grid';
        region.hidden = part.hidden || asTiles;
        grid.hidden = part.hidden || !asTiles;
        return asTiles;
    }

    return {
        /** The rows shown, all of them, and whether they are Half-Life's. */
        get last() {
            return lastRows;
        },
        /** @param {{ texture: string, control: string } | null} focus the control to focus in the rows made anew */
        focusNext(focus) {
            focusAfter = focus;
        },
        /** Where the focus goes in the rows made anew: where an edit asked, else where it is. */
        focused: () => focusAfter ?? focusedControl(views),
        showView,
        clear() {
            table?.stop();
            table = null;
            tbody.replaceChildren();
            grid.replaceChildren();
        },
        /**
         * The rows whose name holds the filter's words, the focus where the
         * last change asked.
         * @param {MadeRow[]} all
         * @param {boolean} wad3
         * @param {{ renamed: [string, string] | null } | null} [same] where the pictures shown are still the
         *     textures' own (the same rows filtered or shown another way, or an edit the program has yet to
         *     make): a texture's old name and its new, where an edit renamed one
         */
        show(all, wad3, same = null) {
            // An edit says where the focus goes; any other change keeps it where it is.
            const focus = focusAfter ?? focusedControl(views);
            focusAfter = null;
            lastRows = { rows: all, wad3 };
            const matches = nameMatcher(elements.filterText.value);
            const rows = matches ? all.filter((row) => matches(row.name)) : all;
            const shownBefore = picturesShown(views, same?.renamed ?? null);
            table?.stop();
            tbody.replaceChildren();
            grid.replaceChildren();
            const asTiles = showView();
            const options = { wad3, palette: chosenPalette()?.bytes ?? quakePalette };
            table = showMade(asTiles ? { grid } : { tbody }, rows, {
                read: (entry) => pictures.read([entry], options).then(([picture]) => picture),
                shownBefore,
                stillOwn: same !== null,
                showLarger: (canvas) => showLarger(elements.larger, canvas),
                ...edits,
            });
            if (!focus) return;
            const { texture, control } = focus;
            // The row may have moved out of the rows rendered.
            const row = table.reveal(
                Math.max(
                    0,
                    rows.findIndex((r) => r.name === texture),
                ),
            );
            /** @type {HTMLElement} */ (row?.querySelector(control) ?? close).focus();
        },
        /** The same rows shown another way, or filtered, their pictures kept. */
        reshow() {
            if (lastRows) this.show(lastRows.rows, lastRows.wad3, { renamed: null });
        },
    };
}

/**
 * @param {ImagesElements} elements
 * @param {{ runner: ReturnType<typeof import('./runner.js').toolRunner>,
 *     pictures: ReturnType<typeof import('./picture-source.js').pictureSource>,
 *     chosenPalette: () => { name: string, bytes: Uint8Array } | null, closed: () => void }} needs
 */
export function imagesControl(elements, { runner, pictures, chosenPalette, closed }) {
    const { part, kind, fullbright, skipRefused, status, download, close, consoleBox } = elements;
    const offered = offeredArchive(download, /** @type {HTMLElement} */ (part.querySelector('code#edit-command')));
    const undoButton = /** @type {HTMLButtonElement} */ (part.querySelector('button#undo'));
    const redoButton = /** @type {HTMLButtonElement} */ (part.querySelector('button#redo'));
    const consoleFold = /** @type {HTMLDetailsElement} */ (consoleBox.closest('details'));
    const history = editHistory({ undoButton, redoButton, keys: [part, elements.region, elements.grid] }, make);
    const shown = rowsShown(elements, { pictures, chosenPalette, edits: { rename, remove, move, replace } });
    /** @type {{ rows: MadeRow[], wad3: boolean } | null} the rows of the last archive made */
    let lastMade = null;
    /** @type {NamedImage[]} the images of the rows shown, in the program's order */
    let lastImages = [];
    let active = false;
    let latest = 0;

    const say = (/** @type {string} */ text, /** @type {boolean} */ failed) => sayIn(status, text, failed);

    /** @param {ImagesResult} result */
    function showResult(result) {
        consoleBox.textContent = result.consoleText;
        consoleBox.dataset.status = String(result.status);
        consoleFold.open = result.status !== 0;
        const { report, output } = result;
        const { images, archives, edits } = history.now();
        lastImages = result.images;
        const reasons = reasonsOf(result);
        const refused = reasons.filter((reason) => reason).length;
        if (report && report.refusedEdit !== tables.sentinels.none && lastMade) {
            const why = report.failure.map(said.failure).join('');
            const { name } = edits[report.refusedEdit];
            // The focus on the row the refusal stands beside.
            const focus = shown.focused();
            if (focus) shown.focusNext({ texture: name, control: focus.control });
            shown.show(markRefused(lastMade.rows, name, why), lastMade.wad3);
            return say(said.editRefused, true);
        }
        if (!output || !report || !result.listing) {
            shown.show(imageRows(result.images, images, reasons), false);
            return say(said.notMade(Math.max(refused, 1)), true);
        }
        offered.offer(output, result.outputName, report.command);
        pictures.use(output);
        const refusedRows = imageRows(result.images, images, reasons).filter((row) => row.refused);
        lastMade = { rows: [...refusedRows, ...madeRows(result, images, archives.length)], wad3: isWad3(result.magic) };
        shown.show(lastMade.rows, lastMade.wad3);
        const { textures, empty } = report;
        const made = said.made(textures.length, textures.filter((t) => t.fromImage).length, refused);
        // Beside the archive made, each input that gave it nothing, and why.
        const nothing = empty.map(({ input, why }) => said.nothingTaken(result.names[input], why));
        say([made, ...nothing].join(' '), refused > 0 || empty.length > 0);
    }

    /** Makes the archive in hand as it stands now, ending the run going on. */
    function make() {
        const run = ++latest;
        // The rows stay while the archive is made anew: the download and the command no longer hold.
        offered.clear();
        const state = history.now();
        kind.value = state.kind;
        fullbright.disabled = state.kind === 'wad3';
        say(said.running, false);
        consoleBox.textContent = '';
        const asked = askedOf(state, {
            fullbright: fullbright.checked,
            skipRefused: skipRefused.checked,
            palette: chosenPalette(),
        });
        const decoder = new TextDecoder();
        runner
            .images(asked, (bytes) => {
                if (run === latest) consoleBox.textContent += decoder.decode(bytes, { stream: true });
            })
            .then(
                ({ result }) => run === latest && showResult(result),
                (error) => run === latest && say(failureText(error), true),
            );
    }

    /**
     * An edit of the row's texture made, the focus on control of its row
     * named texture; the rows as it leaves them shown at once, where it
     * says how.
     * @param {import('./edit-history.js').Edit} edit
     * @param {{ texture: string, control: string } | null} focus
     * @param {{ rows: (rows: MadeRow[]) => MadeRow[], renamed?: [string, string] } | null} [after]
     */
    function edit(edit, focus, after = null) {
        shown.focusNext(focus);
        const last = shown.last;
        if (after && last) shown.show(shownAfter(last.rows, after.rows), last.wad3, { renamed: after.renamed ?? null });
        history.change({ edits: [...history.now().edits, edit] });
    }

    /**
     * @param {MadeRow} row
     * @param {string} name
     */
    function rename(row, name) {
        edit(
            { kind: 'rename', name: row.name, to: name },
            { texture: name, control: 'input.entry-name' },
            { rows: (rows) => rows.map((r) => (r === row ? { ...r, name } : r)), renamed: [row.name, name] },
        );
    }

    /**
     * The row's image no longer given, or its archive's texture removed.
     * @param {MadeRow} row
     */
    function remove(row) {
        const rows = shown.last?.rows ?? [];
        const at = rows.indexOf(row);
        const next = rows[at + 1] ?? rows[at - 1];
        const focus = next ? { texture: next.name, control: 'button.remove-entry' } : null;
        if (row.image >= 0) {
            const given = lastImages[row.image]?.given;
            shown.focusNext(focus);
            return history.change({ images: history.now().images.filter((_, k) => k !== given) });
        }
        edit({ kind: 'remove', name: row.name, to: '' }, focus, {
            rows: (rows) => rows.filter((r) => r !== row),
        });
    }

    /**
     * The row's texture made of the image file instead, in its place and under its name.
     * @param {MadeRow} row
     * @param {File} file
     */
    function replace(row, file) {
        edit({ kind: 'replace', name: row.name, to: '', file }, { texture: row.name, control: 'input.replace-image' });
    }

    /**
     * The row's texture so many places up (by less than 0) or down.
     * @param {MadeRow} row
     * @param {number} by
     */
    function move(row, by) {
        const place = row.place + by;
        const count = lastMade?.rows.filter((r) => r.place >= 0).length ?? 0;
        if (place < 0 || place >= count) return;
        const control = by < 0 ? 'button.move-up' : 'button.move-down';
        edit(
            { kind: 'move', name: row.name, to: String(place + 1) },
            { texture: row.name, control },
            { rows: (rows) => movedTo(rows, row, place) },
        );
    }

    /** @param {boolean} byUser */
    function leave(byUser) {
        if (!active) return;
        active = false;
        ++latest;
        shown.clear();
        offered.clear();
        showPart(false);
        history.clear();
        lastMade = null;
        if (byUser) closed();
    }

    /** @param {boolean} isShown */
    function showPart(isShown) {
        part.hidden = !isShown;
        shown.showView();
        consoleFold.hidden = !isShown;
        for (const other of elements.hiddenWhileShown) other.toggleAttribute('data-under-images', isShown);
    }

    // Another view of the same rows, or the rows filtered, their pictures kept.
    elements.viewChoice.addEventListener('change', () => active && shown.reshow());
    kind.addEventListener('change', () => history.change({ kind: kind.value === 'wad3' ? 'wad3' : 'wad2' }));
    elements.filterText.addEventListener('input', () => active && shown.reshow());
    fullbright.addEventListener('change', make);
    skipRefused.addEventListener('change', make);
    close.addEventListener('click', () => leave(true));
    const adding = /** @type {HTMLInputElement} */ (part.querySelector('input#add-images'));
    adding.addEventListener('change', () => {
        const files = [...(adding.files ?? [])];
        adding.value = '';
        if (files.length) add(files);
    });

    /**
     * The images and archives given, made into one archive anew, or
     * joining those in hand.
     * @param {File[]} files
     */
    function add(files) {
        const now = active ? history.now() : nothing;
        const state = {
            ...now,
            images: [...now.images, ...files.filter((f) => isImageFile(f.name))],
            archives: [...now.archives, ...files.filter((f) => !isImageFile(f.name))],
        };
        // Files given anew start the archive in hand; more files are an edit of it.
        if (active) return history.change(state);
        active = true;
        showPart(true);
        history.start(state);
    }

    return {
        /** Whether files given now join the archive in hand. */
        takesFiles: () => active,
        add,
        /** Made anew where the palette chosen changed. */
        redraw() {
            if (active) make();
        },
        /** Hidden, as another part of the page takes files. */
        leave: () => leave(false),
    };
}
