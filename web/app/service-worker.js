// @ts-check
// Keeps the page working with no network: on install, every file of the
// page is cached under a name made of the project's version and the files'
// contents; each request is served from that cache first. A new version
// waits while a page of the old one is open, and is taken when a page
// opens with no other open (it asks, with "take over"), so that no run
// mixes the files of two versions; activated, it drops the older caches.
// The build writes the list of files and the cache's name into the line
// below.
const precache = { name: 'tarvelin-unbuilt', files: /** @type {string[]} */ ([]) };

/** @type {any} the service worker's own scope, which the page's DOM types do not describe */
const worker = self;

worker.addEventListener('install', (/** @type {any} */ event) => {
    event.waitUntil(caches.open(precache.name).then((cache) => cache.addAll(precache.files)));
});

worker.addEventListener('activate', (/** @type {any} */ event) => {
    event.waitUntil(
        (async () => {
            for (const name of await caches.keys())
                if (name.startsWith('tarvelin-') && name !== precache.name) await caches.delete(name);
            // The page that installed the first version uses it at once.
            await worker.clients.claim();
        })(),
    );
});

worker.addEventListener('message', async (/** @type {MessageEvent} */ event) => {
    if (event.data !== 'take over') return;
    const open = await worker.clients.matchAll({ type: 'window' });
    if (open.length <= 1) worker.skipWaiting();
});

worker.addEventListener('fetch', (/** @type {any} */ event) => {
    /** @type {Request} */
    const request = event.request;
    if (request.method !== 'GET') return;
    // The folder itself is the page.
    const wanted =
        request.mode === 'navigate' && new URL(request.url).pathname.endsWith('/') ? './index.html' : request;
    event.respondWith(
        caches.match(wanted, { cacheName: precache.name, ignoreSearch: true }).then((hit) => hit ?? fetch(request)),
    );
});
