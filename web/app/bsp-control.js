// @ts-check
// A compiled map shown with its archives, written again as
// `tarvelin-map --replace`, `--embed` and `--strip` write it: its textures
// replaced with the archives' copies, embedded, or left to archives (the
// last two for Half-Life's maps alone); the map written to download under
// its own name, and the program's console text of the run, which names
// each texture not taken and why.

/**
 * @typedef {{ part: HTMLElement, replace: HTMLButtonElement, embed: HTMLButtonElement,
 *     strip: HTMLButtonElement, download: HTMLAnchorElement, console: HTMLElement }} BspElements
 */

/**
 * The elements, by their ids, inside the merge's part.
 * @returns {BspElements}
 */
export function bspParts() {
    /** @type {<T extends HTMLElement>(id: string) => T} */
    const byId = (id) => /** @type {any} */ (document.getElementById(id));
    return {
        part: byId('bsp-edits'),
        replace: byId('bsp-replace'),
        embed: byId('bsp-embed'),
        strip: byId('bsp-strip'),
        download: byId('bsp-download'),
        console: byId('bsp-console'),
    };
}

/**
 * @param {BspElements} elements
 * @param {ReturnType<typeof import('./runner.js').toolRunner>} runner
 */
export function bspControl({ part, replace, embed, strip, download, console: consoleBox }, runner) {
    /** @type {{ map: File, archives: File[] } | null} */
    let shown = null;
    /** @type {string | null} */
    let url = null;
    let latest = 0;

    function clear() {
        ++latest;
        if (url) URL.revokeObjectURL(url);
        url = null;
        download.hidden = true;
        download.removeAttribute('href');
        consoleBox.textContent = '';
        delete consoleBox.dataset.status;
    }

    /** @param {import('../data/protocol.js').BspEdit} edit */
    async function write(edit) {
        if (!shown) return;
        clear();
        const run = latest;
        // A strip takes no archives.
        const archives = edit === 'strip' ? [] : shown.archives;
        const { result } = await runner.bsp({ edit, map: shown.map, archives }, () => {});
        if (run !== latest) return;
        consoleBox.textContent = result.consoleText;
        consoleBox.dataset.status = String(result.status);
        if (!result.output) return;
        url = URL.createObjectURL(result.output);
        download.href = url;
        download.download = result.outputName;
        download.textContent = `Download ${result.outputName}`;
        download.dataset.edit = edit;
        download.hidden = false;
    }

    replace.addEventListener('click', () => write('replace'));
    embed.addEventListener('click', () => write('embed'));
    strip.addEventListener('click', () => write('strip'));

    return {
        /**
         * The map shown with its archives; embed and strip for Half-Life's.
         * @param {File} map
         * @param {File[]} archives
         * @param {boolean} halfLife
         */
        show(map, archives, halfLife) {
            clear();
            shown = { map, archives };
            replace.disabled = archives.length === 0;
            embed.hidden = strip.hidden = !halfLife;
            part.hidden = false;
        },
        /** Nothing shown. */
        hide() {
            clear();
            shown = null;
            part.hidden = true;
        },
    };
}
