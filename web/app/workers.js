// @ts-check
// Starting the page's workers: each module worker beside the page; or, in
// the page made to be opened from disk, its inlined code as a classic
// script, since a page of no origin can start a worker only from a blob:
// URL, and a module worker not even from that. The tool's worker there
// runs after the program's own script, inlined once in the page.

/**
 * A worker from the module at url, or from the page's inlined code for it
 * (the element #<name>-code); null where none can be made.
 * @param {string} name
 * @param {URL} url
 * @returns {Worker | null}
 */
export function startWorker(name, url) {
    const inline = document.getElementById(`${name}-code`);
    const program = inline?.dataset.program ? document.getElementById(inline.dataset.program) : null;
    try {
        if (!inline) return new Worker(url, { type: 'module' });
        const code = [program?.textContent ?? '', inline.textContent ?? ''];
        return new Worker(URL.createObjectURL(new Blob(code, { type: 'text/javascript' })));
    } catch {
        return null;
    }
}
