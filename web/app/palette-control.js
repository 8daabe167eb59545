// @ts-check
// The palette the user chooses for WAD2 pictures, in place of the
// archive's own or Quake's: a 768-byte file, or a plain refusal.
import { paletteSize } from '../data/pictures.js';
import { palette as paletteText } from '../data/texts.js';

/**
 * Takes palettes from input, says what became of each in status and has
 * the pictures drawn again with one taken; chosen() gives it, or null.
 * @param {HTMLInputElement} input
 * @param {HTMLElement} status
 * @param {() => void} redraw
 */
export function paletteControl(input, status, redraw) {
    /** @type {Uint8Array | null} */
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
        if (file.size !== paletteSize) return says(paletteText.wrongSize(file, paletteSize), true);
        try {
            chosen = new Uint8Array(await file.arrayBuffer());
        } catch {
            return says(paletteText.unreadable(file), true);
        }
        says(paletteText.chosen(file), false);
        redraw();
    }
    input.addEventListener('change', () => {
        if (input.files?.length) choose(input.files[0]);
    });
    return { chosen: () => chosen };
}
