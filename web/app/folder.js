// @ts-check
// Rebuilt archives written into a folder the user picks, where the browser
// can (showDirectoryPicker), a file already there replaced only if the user
// says so.

/**
 * Whether folder already holds a file of that name.
 * @param {FileSystemDirectoryHandle} folder
 * @param {string} name
 */
async function holds(folder, name) {
    try {
        await folder.getFileHandle(name);
        return true;
    } catch {
        return false;
    }
}

/**
 * Asks for a folder and writes files into it; replace(name) says whether
 * a file of that name already there is replaced. Returns the names
 * written, those left as they were and those that could not be written
 * (the folder's permission withdrawn, the disk full), or null where no
 * folder was picked.
 * @param {{ name: string, bytes: Blob }[]} files
 * @param {(name: string) => boolean} replace
 */
export async function writeIntoFolder(files, replace) {
    /** @type {FileSystemDirectoryHandle} */
    let folder;
    try {
        folder = await /** @type {any} */ (window).showDirectoryPicker({ mode: 'readwrite' });
    } catch {
        return null;
    }
    const written = [],
        kept = [],
        failed = [];
    for (const { name, bytes } of files) {
        if ((await holds(folder, name)) && !replace(name)) {
            kept.push(name);
            continue;
        }
        try {
            const writable = await (await folder.getFileHandle(name, { create: true })).createWritable();
            await writable.write(bytes);
            await writable.close();
            written.push(name);
        } catch {
            failed.push(name);
        }
    }
    return { written, kept, failed };
}
