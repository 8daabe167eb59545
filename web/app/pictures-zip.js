// @ts-check
// The archive shown saved in a zip, made off the page's thread, how far it
// is said as it goes: every picture as a PNG, or its Quake textures as
// Quake's engines load them; or taken in hand to edit.
import { pictureFiles as said } from '../data/texts.js';
import { saveAs } from '../views/larger.js';

/**
 * The archive whose pictures the buttons save: its file and name, how many
 * entries it has, how its pictures are drawn (null where no one palette
 * draws them, as in a merge of archives of their own palettes: it can
 * only be taken in hand), and the map it was written for ('' where none).
 * @typedef {{ file: File, name: string, count: number,
 *     drawnWith: (() => import('../data/protocol.js').PictureOptions) | null, map: string }} Zipped
 */

/**
 * @param {HTMLElement} saveLine the buttons and the line that says what they did
 * @param {{ files: ReturnType<typeof import('./picture-files.js').pictureFiles>, edit: (file: File) => void }} needs
 *     edit: takes the archive shown in hand
 */
export function picturesZip(saveLine, { files, edit }) {
    const saveButton = /** @type {HTMLButtonElement} */ (saveLine.querySelector('button#save-pictures'));
    const enginesButton = /** @type {HTMLButtonElement} */ (saveLine.querySelector('button#engines-zip'));
    const saveStatus = /** @type {HTMLElement} */ (saveLine.querySelector('#save-status'));
    /** @type {Zipped | null} */
    let shown = null;
    // The zip being made, numbered: an archive shown since drops what it says.
    let zipping = 0;

    /**
     * Saves <archive><suffix>.zip of the archive shown, as make asks.
     * @param {HTMLButtonElement} button
     * @param {string} suffix
     * @param {(asked: Zipped, drawn: import('../data/protocol.js').PictureOptions, say: (text: string) => void) =>
     *     Promise<{ zip: Blob, count: number }>} make
     * @param {(count: number, name: string) => string} saved
     */
    async function save(button, suffix, make, saved) {
        const asked = shown;
        const drawn = asked?.drawnWith?.();
        if (!asked || !drawn || button.ariaDisabled === 'true') return;
        const number = ++zipping;
        const name = `${asked.name.replace(/\.wad$/i, '')}${suffix}.zip`;
        const say = (/** @type {string} */ text) => number === zipping && (saveStatus.textContent = text);
        button.ariaDisabled = 'true';
        try {
            const { zip, count } = await make(asked, drawn, say);
            if (number !== zipping || asked !== shown) return;
            if (count === 0) return say(said.none);
            saveAs(zip, name);
            say(saved(count, name));
        } catch (error) {
            say(said.failed(String(/** @type {Error} */ (error)?.message ?? error)));
        } finally {
            button.ariaDisabled = null;
        }
    }
    saveButton.addEventListener('click', () =>
        save(
            saveButton,
            '-pictures',
            (asked, drawn, say) =>
                files.zip(asked.file, asked.count, drawn, (done, total) => say(said.zipping(done, total))),
            said.zipped,
        ),
    );
    saveLine.querySelector('button#edit-archive')?.addEventListener('click', () => shown && edit(shown.file));
    enginesButton.addEventListener('click', () =>
        save(
            enginesButton,
            '-engines',
            (asked, drawn) => files.engines(asked.file, drawn, asked.map),
            said.enginesZipped,
        ),
    );

    return {
        /**
         * The archive shown, whose pictures the buttons save drawn as it
         * draws them; null while none is.
         * @param {Zipped | null} archive
         */
        use(archive) {
            shown = archive;
            saveLine.hidden = !archive || archive.count === 0;
            const drawn = archive?.drawnWith?.();
            saveButton.hidden = !drawn;
            // Half-Life's engines load no external world textures.
            enginesButton.hidden = !drawn || drawn.wad3;
            if (drawn) files.prepare();
            else saveStatus.textContent = '';
        },
    };
}
