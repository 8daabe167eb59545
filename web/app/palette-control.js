// @ts-check
// The palette the user chooses for WAD2 pictures, in place of the
// archive's own or Quake's: a 768-byte file, or a plain refusal.
import { tables } from '../data/boundary.js';
import { quakePalette } from '../quake-palette.js';
import { palette as paletteText } from '../data/texts.js';

/**
 * Takes palettes from input, says what became of each in status and has
 * the pictures drawn again with one taken. paletteFor gives what an
 * archive's WAD2 pictures are drawn with, in the archive's view and in a
 * merge's alike.
 * @param {HTMLInputElement} input
 * @param {HTMLElement} status
 * @param {() => void} redraw
 */
export function paletteControl(input, status, redraw) {
    /** @type {{ name: string, bytes: Uint8Array } | null} the palette chosen, by its file's name */
    let chosen = null;
    /**
     * @param {string} text
     * @param {boolean} failed
     */
    function says(text, failed) {
        status.textContent = text;
        status.className = failed ? 'failed' : '';
    }
    /** @param {File} file */
    async function choose(file) {
        const size = tables.sizes.palette;
        if (file.size !== size) return says(paletteText.wrongSize(file, size), true);
        try {
            chosen = { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) };
        } catch {
            return says(paletteText.unreadable(file), true);
        }
        says(paletteText.chosen(file), false);
        redraw();
    }
    input.addEventListener('change', () => {
        if (input.files?.length) choose(input.files[0]);
    });
    return {
        /** The palette the user chose and its file's name, or null. */
        chosen: () => chosen,
        /**
         * The palette of an archive's WAD2 pictures, as a getter that
         * follows the user's choice: the palette chosen, else the archive's
         * own palette lump, as the program reads it, else Quake's.
         * @param {Uint8Array | null} own
         * @returns {() => Uint8Array}
         */
        paletteFor(own) {
            return () => chosen?.bytes ?? own ?? quakePalette;
        },
    };
}
