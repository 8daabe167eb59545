// @ts-check
// The spray maker: an image chosen, made a Half-Life spray by the program
// as `tarvelin-images spray` makes it, shown as the game draws it, with its
// size and bytes, its download and the command that makes it.
import { spray as said } from '../data/texts.js';
import { showSpray } from '../views/spray.js';

/**
 * @typedef {{ maker: HTMLDetailsElement, image: HTMLInputElement, gradient: HTMLInputElement, kinds: HTMLInputElement[],
 *     colour: HTMLInputElement, ownColour: HTMLButtonElement, size: HTMLSelectElement, status: HTMLElement,
 *     figure: HTMLElement,
 *     view: HTMLCanvasElement, download: HTMLAnchorElement, commandLine: HTMLElement, command: HTMLElement }} SprayElements
 */

/** @param {string} hex "#rrggbb" */
const bytesOf = (hex) => Uint8Array.from([1, 3, 5].map((at) => parseInt(hex.slice(at, at + 2), 16)));
/** @param {Uint8Array} colour */
const hexOf = (colour) => `#${[...colour].map((b) => b.toString(16).padStart(2, '0')).join('')}`;

/**
 * @param {SprayElements} elements
 * @param {ReturnType<typeof import('./picture-files.js').pictureFiles>} files
 */
export function sprayControl(elements, files) {
    const {
        maker,
        image,
        gradient,
        kinds,
        colour,
        ownColour,
        size,
        status,
        figure,
        view,
        download,
        commandLine,
        command,
    } = elements;
    /** @type {Uint8Array | null} the gradient's colour the user chose; null: the image's own */
    let chosen = null;
    /** @type {import('../data/protocol.js').Spray['sizes']} the sizes the image can be, as the chooser offers them */
    let sizes = [];
    let asked = 0;
    /** @type {string | null} */
    let url = null;

    /** @param {boolean} shown */
    function offer(shown) {
        figure.hidden = download.hidden = commandLine.hidden = !shown;
    }

    /**
     * @param {import('../data/protocol.js').Spray} made
     * @param {string} name
     */
    function show(made, name) {
        if (made.status !== 0 || !made.file) {
            status.textContent = said.failed(made.failure, name);
            status.className = 'failed';
            offerSizes(null);
            return offer(false);
        }
        status.textContent = said.made(made, name);
        status.className = '';
        if (made.gradient && !chosen) colour.value = hexOf(made.colour);
        offerSizes(made);
        if (made.picture) showSpray(view, made.picture);
        if (url) URL.revokeObjectURL(url);
        url = URL.createObjectURL(
            new Blob([/** @type {BlobPart} */ (made.file)], { type: 'application/octet-stream' }),
        );
        download.href = url;
        command.textContent = made.command;
        offer(true);
    }

    /**
     * The sizes the image can be made at, the one made chosen; none where
     * no spray was made.
     * @param {import('../data/protocol.js').Spray | null} made
     */
    function offerSizes(made) {
        sizes = made?.sizes ?? [];
        size.replaceChildren(...sizes.map((offered, k) => new Option(said.size(offered), String(k))));
        if (made) size.value = String(sizes.findIndex((s) => s.width === made.width && s.height === made.height));
        size.disabled = !made;
    }

    /** @param {boolean} [sized] whether the size chosen is kept; else the program chooses */
    async function make(sized = true) {
        const file = image.files?.[0];
        colour.disabled = !gradient.checked;
        ownColour.disabled = !gradient.checked || chosen === null;
        if (!file) return;
        const mine = ++asked;
        status.textContent = said.making;
        status.className = '';
        const wanted = {
            gradient: gradient.checked,
            colour: gradient.checked ? chosen : null,
            // The first size is the program's own choice, asked as none.
            size: sized && Number(size.value) > 0 ? sizes[Number(size.value)] : null,
        };
        const made = await files.spray(file, wanted);
        if (mine === asked) show(made, file.name);
    }

    // The program is loaded while the user chooses the image.
    maker.addEventListener('toggle', () => {
        if (maker.open) files.prepare();
    });
    image.addEventListener('change', () => make(false));
    for (const kind of kinds) kind.addEventListener('change', () => make());
    size.addEventListener('change', () => make());
    colour.addEventListener('change', () => {
        chosen = bytesOf(colour.value);
        make();
    });
    ownColour.addEventListener('click', () => {
        chosen = null;
        make();
    });
}
