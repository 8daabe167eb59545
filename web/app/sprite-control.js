// @ts-check
// Sprites: one dropped is read by the program and played as the game
// plays it, its pictures, facts and problems shown, its PNGs and text
// saved as `tarvelin-images export` saves them; images chosen in the
// maker are made a sprite as `tarvelin-images sprite` makes it, shown the
// same way, with its download and the command that makes it.
import { tables } from '../data/boundary.js';
import { sprite as said } from '../data/texts.js';
import { showSprite } from '../views/sprite.js';

/**
 * @typedef {import('../views/sprite.js').SpriteViewElements & { section: HTMLElement, status: HTMLElement,
 *     save: HTMLButtonElement, zip: HTMLAnchorElement }} SpriteElements
 * @typedef {{ maker: HTMLDetailsElement, images: HTMLInputElement, halfLife: HTMLInputElement,
 *     versions: HTMLInputElement[], type: HTMLSelectElement, format: HTMLSelectElement,
 *     interval: HTMLInputElement, origin: HTMLSelectElement, status: HTMLElement, download: HTMLAnchorElement,
 *     commandLine: HTMLElement, command: HTMLElement }} SpriteMakerElements
 */

/** @param {string} name a file's name, without its extension */
const stemOf = (name) => name.replace(/\.[^.]*$/, '');

/**
 * A URL for bytes or a Blob, the one before it revoked.
 * @param {{ url: string | null }} held
 * @param {Blob} blob
 */
function urlFor(held, blob) {
    if (held.url) URL.revokeObjectURL(held.url);
    held.url = URL.createObjectURL(blob);
    return held.url;
}

/**
 * Options of a select from a table's codes, each worded.
 * @param {HTMLSelectElement} select
 * @param {Record<string, number>} codes
 * @param {Record<number, string>} words
 * @param {number} chosen
 */
function fillOptions(select, codes, words, chosen) {
    select.replaceChildren(
        ...Object.values(codes).map((value) => new Option(words[value], String(value), false, value === chosen)),
    );
}

/**
 * @param {SpriteElements} elements
 * @param {SpriteMakerElements} makerElements
 * @param {ReturnType<typeof import('./picture-files.js').pictureFiles>} files
 */
export function spriteControl(elements, makerElements, files) {
    const { section, status, save, zip } = elements;
    /** @type {() => void} */
    let stop = () => {};
    let asked = 0;
    /** @type {File | null} the sprite shown, where it is a file of its own */
    let shownFile = null;
    const zipUrl = { url: null };
    /** @type {string | null} what the maker last made, its rules and images */
    let madeKey = null;
    const madeUrl = { url: null };

    /**
     * Shows the sprite the program read of the file named name, its tiles
     * where every picture is read.
     * @param {import('../data/protocol.js').SpriteRead} read
     * @param {string} name
     * @param {boolean} [whole]
     */
    function showRead(read, name, whole = true) {
        stop();
        if (read.status !== 0) {
            status.textContent = said.failed(read.failure, name);
            status.className = 'failed';
            return false;
        }
        status.textContent = said.read(read, name);
        status.className = '';
        stop = showSprite(elements, read, whole);
        return true;
    }

    /**
     * Reads the sprite in file and shows it: its first picture at once,
     * then every picture, played and as tiles.
     * @param {File} file
     */
    async function show(file) {
        section.hidden = false;
        zip.hidden = true;
        const mine = ++asked;
        status.textContent = said.reading(file.name);
        status.className = '';
        const first = await files.sprite(file, { first: 0, count: 1 });
        if (mine !== asked) return;
        shownFile = file;
        save.hidden = !showRead(first, file.name, false);
        if (first.status !== 0) return;
        const read = await files.sprite(file);
        if (mine === asked) showRead(read, file.name);
    }

    save.addEventListener('click', async () => {
        const file = shownFile;
        if (!file) return;
        status.textContent = said.saving;
        status.className = '';
        /** @type {{ zip: Blob, count: number }} */
        let saved;
        try {
            saved = await files.spriteZip(file);
        } catch {
            // A file the browser no longer reads (moved, changed, removed).
            status.textContent = said.failed(null, file.name);
            status.className = 'failed';
            return;
        }
        const { zip: blob, count } = saved;
        zip.href = urlFor(zipUrl, blob);
        zip.download = `${stemOf(file.name)}.zip`;
        zip.textContent = `Download ${zip.download}`;
        zip.hidden = false;
        status.textContent = said.saved(count);
    });

    const maker = makerElements;
    fillOptions(maker.type, tables.spriteTypes, said.types, tables.spriteTypes.parallel);
    fillOptions(maker.format, tables.spriteFormats, said.formats, tables.spriteFormats.normal);
    const { centre, bottom } = tables.spriteOrigins;
    fillOptions(maker.origin, { centre, bottom }, said.origins, centre);
    // The program is loaded while the user chooses the images.
    maker.maker.addEventListener('toggle', () => {
        if (maker.maker.open) files.prepare();
    });

    /** The sprite the maker's choices ask of its images. */
    async function make() {
        const images = [...(maker.images.files ?? [])];
        maker.format.disabled = !maker.halfLife.checked;
        if (!images.length) return;
        const name = `${stemOf(images[0].name)}.spr`;
        const rules = {
            version: maker.halfLife.checked ? 2 : 1,
            type: Number(maker.type.value),
            format: maker.halfLife.checked ? Number(maker.format.value) : tables.spriteFormats.normal,
            interval: maker.interval.validity.valid ? maker.interval.value : '',
            origin: Number(maker.origin.value),
            x: 0,
            y: 0,
        };
        // A change the browser tells again (an edited field left, as the
        // download is clicked) makes nothing new: the download offered stays.
        const key = JSON.stringify([rules, images.map((f) => [f.name, f.size, f.lastModified])]);
        if (key === madeKey) return;
        madeKey = key;
        const mine = ++asked;
        maker.status.textContent = said.making;
        maker.status.className = '';
        const made = await files.makeSprite(images, { name, rules });
        if (mine !== asked) return;
        const shown = made.file !== null && made.sprite !== null;
        maker.download.hidden = maker.commandLine.hidden = !shown;
        if (!made.file || !made.sprite) {
            maker.status.textContent = said.failed(made.failure, name);
            maker.status.className = 'failed';
            return;
        }
        maker.status.textContent = '';
        maker.download.href = urlFor(madeUrl, new Blob([/** @type {BlobPart} */ (made.file)]));
        maker.download.download = name;
        maker.download.textContent = `Download ${name}`;
        maker.command.textContent = made.command;
        section.hidden = false;
        zip.hidden = true;
        shownFile = new File([/** @type {BlobPart} */ (made.file)], name);
        save.hidden = !showRead(made.sprite, name);
    }

    maker.images.addEventListener('change', make);
    for (const control of [...maker.versions, maker.type, maker.format, maker.interval, maker.origin])
        control.addEventListener('change', make);

    return {
        show,
        /** Hides the sprite shown, for other files taken. */
        leave() {
            ++asked;
            stop();
            section.hidden = true;
        },
    };
}
