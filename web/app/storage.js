// @ts-check
// Where the rebuilt archives go: this page's folder in the origin's private
// file system, where its worker writes them, held under a lock of the same
// name while the page is open. The folders of other pages are removed once
// their pages have gone.

/** The folder's name; null where locks or random names are missing, and the archives stay in memory. */
export const folderName = navigator.locks && crypto.randomUUID ? `rebuilt-${crypto.randomUUID()}` : null;

/**
 * Removes a folder of a page gone. The page's lock goes before the worker
 * it ended as it went has closed its output (a second or so later), and
 * a file still open cannot be removed: so again, every half second, for
 * up to ten.
 * @param {FileSystemDirectoryHandle} root
 * @param {string} name
 */
async function removeGone(root, name) {
    for (let tries = 0; tries < 20; ++tries) {
        try {
            await root.removeEntry(name, { recursive: true });
            return;
        } catch (error) {
            if (error instanceof DOMException && error.name === 'NotFoundError') return;
        }
        await new Promise((resolve) => setTimeout(resolve, 500));
    }
}

/**
 * Removes every other page's folder once no page holds its lock: at once
 * for pages closed since, and for a page still open (or going away as this
 * one loads) as soon as it has gone.
 */
async function removeLeftovers() {
    try {
        const root = await navigator.storage.getDirectory();
        // @ts-ignore: keys() is in every browser with a private file system, not yet in TypeScript's DOM types.
        for await (const name of root.keys())
            if (name.startsWith('rebuilt-') && name !== folderName)
                navigator.locks.request(name, () => removeGone(root, name));
    } catch {
        // No private file system here, or nothing to remove.
    }
}

/** Holds this page's folder for as long as it is open, and removes those of pages closed since. */
export function holdFolder() {
    if (!folderName) return;
    navigator.locks.request(folderName, () => new Promise(() => {}));
    removeLeftovers();
}

/** Removes this page's folder, and every archive in it, as the page goes. */
export async function removeFolder() {
    if (!folderName) return;
    try {
        await (await navigator.storage.getDirectory()).removeEntry(folderName, { recursive: true });
    } catch {
        // None yet, or no private file system here.
    }
}

/**
 * Removes files of this page's folder: the last batch's archives, by
 * name, as a new batch starts. Its runs go on meanwhile, into files of
 * their own; the folder itself, removed whole, took the first run of a
 * page opened 20 to 30 ms.
 * @param {string[]} names
 */
export async function removeOutputs(names) {
    if (!folderName || names.length === 0) return;
    try {
        const folder = await (await navigator.storage.getDirectory()).getDirectoryHandle(folderName);
        await Promise.all(names.map((name) => folder.removeEntry(name).catch(() => {})));
    } catch {
        // No folder yet, or no private file system here.
    }
}

/**
 * Removes one rebuilt archive, an item's that a new run replaces: a File
 * of this page's folder (one in memory goes with its last reference).
 * @param {Blob | null} output
 */
export const removeOutput = (output) => (output instanceof File ? removeOutputs([output.name]) : Promise.resolve());
