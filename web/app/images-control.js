// @ts-check
// Textures made of images: the images and archives given, how the
// textures are made (Quake's or Half-Life's, fullbright colours allowed,
// the palette chosen), the archive made as `tarvelin-images make` makes
// it, and a row for each texture, whose image can be renamed or removed,
// each change making the archive anew.
import { imagesOutputName, isImageFile, warning } from '../data/images.js';
import { isWad3 } from '../data/pictures.js';
import { nameMatcher, problemsAt } from '../data/rows.js';
import { downloadText, images as said } from '../data/texts.js';
import { quakePalette } from '../quake-palette.js';
import { showLarger } from '../views/larger.js';
import { showMade } from '../views/made.js';
import { failureText } from './session.js';

/** @typedef {import('../data/protocol.js').ImagesResult} ImagesResult */
/** @typedef {import('../views/made.js').MadeRow} MadeRow */

/**
 * @typedef {{ part: HTMLElement, region: HTMLElement, hiddenWhileShown: HTMLElement[], kind: HTMLSelectElement,
 *     filterText: HTMLInputElement, fullbright: HTMLInputElement, skipRefused: HTMLInputElement, status: HTMLElement,
 *     download: HTMLAnchorElement, close: HTMLButtonElement, consoleBox: HTMLElement,
 *     tbody: HTMLTableSectionElement, larger: HTMLDialogElement }} ImagesElements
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
 * @param {ImagesElements} elements
 * @param {{ runner: ReturnType<typeof import('./runner.js').toolRunner>,
 *     pictures: ReturnType<typeof import('./picture-source.js').pictureSource>,
 *     chosenPalette: () => Uint8Array | null, closed: () => void }} needs
 */
export function imagesControl(elements, { runner, pictures, chosenPalette, closed }) {
    const { part, region, kind, fullbright, skipRefused, status, download, close, consoleBox, tbody, filterText } =
        elements;
    /** @type {{ rows: MadeRow[], wad3: boolean } | null} the rows of the last run, all of them */
    let lastRows = null;
    /** @type {File[]} */
    let archives = [];
    /** @type {{ texture: string | null, file: File }[]} the images in the order given, each with the name the user gave it */
    let images = [];
    /** @type {import('../data/protocol.js').NamedImage[]} the images as the last run named them, in the program's order */
    let named = [];
    let active = false;
    let latest = 0;
    /** @type {ReturnType<typeof showMade> | null} */
    let table = null;
    /** @type {string | null} */
    let url = null;
    /** @type {{ texture: string, control: string } | null} the control to focus once the rows are made anew */
    let focusAfter = null;

    function clearShown() {
        table?.stop();
        table = null;
        tbody.replaceChildren();
        if (url) URL.revokeObjectURL(url);
        url = null;
        download.hidden = true;
        download.removeAttribute('href');
    }

    /**
     * The rows whose name holds the filter's words.
     * @param {MadeRow[]} all
     * @param {boolean} wad3
     */
    function showRows(all, wad3) {
        lastRows = { rows: all, wad3 };
        const named = nameMatcher(filterText.value);
        const rows = named ? all.filter((row) => named(row.name)) : all;
        table?.stop();
        tbody.replaceChildren();
        const options = { wad3, palette: chosenPalette() ?? quakePalette };
        table = showMade(tbody, rows, {
            read: (entry) => pictures.read([entry], options).then(([picture]) => picture),
            showLarger: (canvas) => showLarger(elements.larger, canvas),
            rename,
            remove,
        });
        if (!focusAfter) return;
        const { texture, control } = focusAfter;
        focusAfter = null;
        // The row may have moved out of the rows rendered: its name sorts elsewhere.
        const row = table.reveal(
            Math.max(
                0,
                rows.findIndex((r) => r.name === texture),
            ),
        );
        const wanted = /** @type {HTMLElement | null} */ (row?.querySelector(control) ?? null);
        (wanted ?? close).focus();
    }

    /**
     * The rows of the images given, where no archive was made, or of those
     * refused where one was: the reason beside each image refused.
     * @param {(string | null)[]} reasons
     * @param {boolean} [refusedOnly]
     * @returns {MadeRow[]}
     */
    function imageRows(reasons, refusedOnly = false) {
        return named
            .map(({ texture, given }, k) => ({
                image: k,
                name: texture,
                size: '',
                from: images[given].file.name,
                notes: reasons[k] ?? '',
                refused: reasons[k] !== null,
                entry: null,
                file: images[given].file,
                problems: '',
            }))
            .filter((row) => row.refused || !refusedOnly);
    }

    /**
     * Why the program refused each image, in the program's order; null
     * for those it took.
     * @param {ImagesResult} result
     */
    function reasonsOf({ images: given, report, consoleText }) {
        if (given.some((image) => image.refused)) return given.map((image) => image.refused || null);
        const why = new Map(report?.refused.map(({ path, why }) => [path, `"${path}"${why}`]));
        const reasons = given.map(({ file }) => why.get(file) ?? null);
        if (reasons.some((reason) => reason) || !report?.failed) return reasons;
        // A failure that is not a refusal, of one image: the console's error beside it.
        const error = consoleText.split('\n').find((line) => line.startsWith('Error:')) ?? said.notMade();
        return given.map(({ file }) => (file === report.failed ? error : null));
    }

    /**
     * @param {ImagesResult} result
     */
    function showResult(result) {
        consoleBox.textContent = result.consoleText;
        consoleBox.dataset.status = String(result.status);
        const report = result.report;
        named = result.images;
        const reasons = reasonsOf(result);
        const refused = reasons.filter((reason) => reason).length;
        if (!result.output || !report || !result.listing) {
            showRows(imageRows(reasons), false);
            status.textContent = said.notMade(Math.max(refused, 1));
            status.className = 'failed';
            return;
        }
        url = URL.createObjectURL(result.output);
        download.href = url;
        download.download = result.outputName;
        download.textContent = downloadText(result.outputName, result.output.size);
        download.hidden = false;
        pictures.use(result.output);
        const listing = result.listing;
        /** @type {MadeRow[]} */
        const rows = report.textures.map((t, k) => {
            const image = t.fromImage ? t.input - archives.length : -1;
            return {
                image,
                name: t.name,
                size: t.fromImage ? `${t.width} x ${t.height}` : '',
                from: image >= 0 ? images[named[image].given].file.name : result.names[t.input],
                notes: warningsOf(t.warnings),
                refused: false,
                entry: listing[k] ? { ...listing[k], from: 0 } : null,
                file: null,
                problems: (result.checks && problemsAt(result.checks, k)?.join(' ')) ?? '',
            };
        });
        showRows([...imageRows(reasons, true), ...rows], isWad3(result.magic));
        status.textContent = said.made(report.textures.filter((t) => t.fromImage).length, refused);
        status.className = refused ? 'failed' : '';
    }

    /** Makes the archive of the images and archives as they stand now, ending the run going on. */
    function make() {
        const run = ++latest;
        clearShown();
        fullbright.disabled = kind.value === 'wad3';
        status.textContent = said.running;
        status.className = '';
        consoleBox.textContent = '';
        const wad3 = kind.value === 'wad3';
        const asked = {
            archives,
            images: images.map(({ texture, file }) => ({ texture, file })),
            outputName: imagesOutputName(archives.map((file) => file.name)),
            wad3,
            fullbright: !wad3 && fullbright.checked,
            skipRefused: skipRefused.checked,
            palette: wad3 ? null : chosenPalette(),
        };
        const decoder = new TextDecoder();
        runner
            .images(asked, (bytes) => {
                if (run === latest) consoleBox.textContent += decoder.decode(bytes, { stream: true });
            })
            .then(
                ({ result }) => run === latest && showResult(result),
                (error) => {
                    if (run !== latest) return;
                    status.textContent = failureText(error);
                    status.className = 'failed';
                },
            );
    }

    /**
     * Image k (in the program's order) is given as the texture name.
     * @param {number} k
     * @param {string} name
     */
    function rename(k, name) {
        const image = named[k];
        if (!image) return;
        images[image.given].texture = name;
        focusAfter = { texture: name, control: 'input.texture-name' };
        make();
    }

    /**
     * Image k (in the program's order) is left out.
     * @param {number} k
     */
    function remove(k) {
        const image = named[k];
        if (!image) return;
        images.splice(image.given, 1);
        const next = named[k + 1] ?? named[k - 1];
        focusAfter = next ? { texture: next.texture, control: 'button.remove-image' } : null;
        if (images.length === 0 && archives.length === 0) return leave(true);
        make();
    }

    /** @param {boolean} byUser */
    function leave(byUser) {
        if (!active) return;
        active = false;
        ++latest;
        clearShown();
        showPart(false);
        images = [];
        named = [];
        archives = [];
        if (byUser) closed();
    }

    /** @param {boolean} shown */
    function showPart(shown) {
        part.hidden = !shown;
        region.hidden = !shown;
        for (const other of elements.hiddenWhileShown) other.toggleAttribute('data-under-images', shown);
    }

    kind.addEventListener('change', make);
    filterText.addEventListener('input', () => active && lastRows && showRows(lastRows.rows, lastRows.wad3));
    fullbright.addEventListener('change', make);
    skipRefused.addEventListener('change', make);
    close.addEventListener('click', () => leave(true));

    return {
        /** Whether files given now join the images shown. */
        takesFiles: () => active,
        /**
         * The images and archives given, made into one archive anew, or
         * joining those shown.
         * @param {File[]} files
         */
        add(files) {
            images.push(...files.filter((f) => isImageFile(f.name)).map((file) => ({ texture: null, file })));
            archives.push(...files.filter((f) => !isImageFile(f.name)));
            active = true;
            showPart(true);
            make();
        },
        /** Made anew where the palette chosen changed. */
        redraw() {
            if (active) make();
        },
        /** Hidden, as another part of the page takes files. */
        leave: () => leave(false),
    };
}
