// @ts-check
// The page as an installed app: its service worker, which keeps it working
// offline, and word of a new version once one waits.

/**
 * Registers the service worker where the page has an origin and runs from
 * its own files (not the single file opened from disk). A new version
 * waiting when the page opens is taken at once, while idle() says nothing
 * has started, and the page loads again from it; one that arrives later
 * waits for the next load, and onWaiting is called.
 * @param {() => boolean} idle
 * @param {() => void} onWaiting
 */
export async function keepOffline(idle, onWaiting) {
    if (!('serviceWorker' in navigator) || document.getElementById('worker-code')) return;
    // A change of the worker in charge, once one was, is a new version.
    let controlled = navigator.serviceWorker.controller !== null;
    let registration;
    try {
        registration = await navigator.serviceWorker.register('service-worker.js');
    } catch {
        // No service worker here (a private window, a policy): the page works online.
        return;
    }
    navigator.serviceWorker.addEventListener('controllerchange', () => {
        if (controlled) location.reload();
        controlled = true;
    });
    /** @param {ServiceWorker | null} waiting */
    const waited = (waiting) => {
        if (!waiting) return;
        if (idle()) waiting.postMessage('take over');
        else onWaiting();
    };
    waited(registration.waiting);
    registration.addEventListener('updatefound', () => {
        const installing = registration.installing;
        installing?.addEventListener('statechange', () => {
            if (installing.state === 'installed' && navigator.serviceWorker.controller) waited(installing);
        });
    });
}
