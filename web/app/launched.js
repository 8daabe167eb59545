// @ts-check
// Files the page is opened on from the file manager, where the browser
// supports file handling (the installed page's file_handlers).

/**
 * What the browser hands over when the page is opened on files.
 * @typedef {{ setConsumer: (consumer: (params: { files: FileSystemFileHandle[] }) => void) => void }} LaunchQueue
 */

/**
 * Gives take the files the page is opened on.
 * @param {(files: File[]) => void} take
 */
export function takeLaunched(take) {
    /** @type {LaunchQueue | undefined} */
    const launchQueue = /** @type {any} */ (window).launchQueue;
    launchQueue?.setConsumer(async ({ files }) => {
        if (files.length > 0) take(await Promise.all(files.map((handle) => handle.getFile())));
    });
}
