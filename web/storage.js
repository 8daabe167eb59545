// @ts-check
// Where the rebuilt archives go: this page's folder in the origin's private
// file system, where its worker writes them, held under a lock of the same
// name while the page is open. Folders whose lock no one holds or waits for
// are left from pages closed since, and removed.

/** The folder's name; null where locks or random names are missing, and the archives stay in memory. */
export const folderName = navigator.locks && crypto.randomUUID ? `rebuilt-${crypto.randomUUID()}` : null;

async function removeLeftovers() {
    try {
        const root = await navigator.storage.getDirectory();
        const { held = [], pending = [] } = await navigator.locks.query();
        const live = new Set([...held, ...pending].map((lock) => lock.name));
        // @ts-ignore: keys() is in every browser with a private file system, not yet in TypeScript's DOM types.
        for await (const name of root.keys())
            if (name.startsWith('rebuilt-') && !live.has(name)) await root.removeEntry(name, { recursive: true });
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

/** Removes this page's earlier archives, as a new batch starts. */
export async function removeOutputs() {
    if (!folderName) return;
    try {
        await (await navigator.storage.getDirectory()).removeEntry(folderName, { recursive: true });
    } catch {
        // None yet, or no private file system here.
    }
}

/**
 * Removes one rebuilt archive, an item's that a new run replaces: a File
 * of this page's folder (one in memory goes with its last reference).
 * @param {Blob | null} output
 */
export async function removeOutput(output) {
    if (!folderName || !(output instanceof File)) return;
    try {
        const folder = await (await navigator.storage.getDirectory()).getDirectoryHandle(folderName);
        await folder.removeEntry(output.name);
    } catch {
        // Not in the folder: it was in memory.
    }
}
