// @ts-check
// Every picture of the archive shown saved as PNGs in one zip, made off
// the page's thread, how far it is said as it goes.
import { pictureFiles as said } from '../data/texts.js';
import { saveAs } from '../views/larger.js';
import { archiveShown } from './session.js';

/** @typedef {import('../data/rows.js').Row} Row */

/**
 * @param {{ saveLine: HTMLElement, saveButton: HTMLButtonElement, saveStatus: HTMLElement }} elements
 * @param {{ session: import('./session.js').Session,
 *     files: ReturnType<typeof import('./picture-files.js').pictureFiles> }} needs
 */
export function picturesZip({ saveLine, saveButton, saveStatus }, { session, files }) {
    /** @type {{ rows: Row[], drawnWith: () => import('../data/protocol.js').PictureOptions } | null} */
    let table = null;
    // The zip being made, numbered: a table shown since drops what it says.
    let zipping = 0;

    /** Saves <archive>-pictures.zip of the table shown. */
    async function saveEveryPicture() {
        const archive = archiveShown(session);
        const asked = table;
        if (!archive || !asked || saveButton.ariaDisabled === 'true') return;
        const number = ++zipping;
        const name = `${archive.file.name.replace(/\.wad$/i, '')}-pictures.zip`;
        const say = (/** @type {string} */ text) => number === zipping && (saveStatus.textContent = text);
        saveButton.ariaDisabled = 'true';
        try {
            const progress = (/** @type {number} */ done, /** @type {number} */ total) =>
                say(said.zipping(done, total));
            const { zip, count } = await files.zip(archive.file, asked.rows.length, asked.drawnWith(), progress);
            if (number !== zipping || asked !== table) return;
            if (count === 0) return say(said.none);
            saveAs(zip, name);
            say(said.zipped(count, name));
        } catch (error) {
            say(said.failed(String(/** @type {Error} */ (error)?.message ?? error)));
        } finally {
            saveButton.ariaDisabled = null;
        }
    }
    saveButton.addEventListener('click', saveEveryPicture);

    const enginesButton = /** @type {HTMLButtonElement} */ (saveLine.querySelector('button#engines-zip'));
    /** Saves <archive>-engines.zip: its Quake textures as Quake's engines load them. */
    async function saveForEngines() {
        const archive = archiveShown(session);
        const asked = table;
        if (!archive || !asked || enginesButton.ariaDisabled === 'true') return;
        const number = ++zipping;
        const name = `${archive.file.name.replace(/\.wad$/i, '')}-engines.zip`;
        const say = (/** @type {string} */ text) => number === zipping && (saveStatus.textContent = text);
        enginesButton.ariaDisabled = 'true';
        try {
            const { zip, count } = await files.engines(archive.file, asked.drawnWith());
            if (number !== zipping || asked !== table) return;
            saveAs(zip, name);
            say(said.enginesZipped(count, name));
        } catch (error) {
            say(said.failed(String(/** @type {Error} */ (error)?.message ?? error)));
        } finally {
            enginesButton.ariaDisabled = null;
        }
    }
    enginesButton.addEventListener('click', saveForEngines);

    return {
        /**
         * The table shown, whose pictures the button saves drawn as it
         * draws them; null while none is.
         * @param {{ rows: Row[], drawnWith: () => import('../data/protocol.js').PictureOptions } | null} shown
         */
        use(shown) {
            table = shown;
            saveLine.hidden = !shown || shown.rows.length === 0;
            // Half-Life's engines load no external world textures.
            enginesButton.hidden = !shown || shown.drawnWith().wad3;
            if (shown) files.prepare();
            else saveStatus.textContent = '';
        },
    };
}
