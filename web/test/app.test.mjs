// The page as an installed app, in Chromium: its manifest and icons, the
// service worker that keeps it working offline, a new version taken on the
// next load, and files handed over by the file manager.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { launchChromium, nativeRun, pageFolder, root, servePage, until } from './browser.mjs';

const example = fs.readFileSync(path.join(root, 'examples', 'damaged.wad'));
const native = nativeRun('damaged.wad', example);

// The service worker is served from a copy that a test can change, as a
// new version of the page would.
const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvelin-app-'));
const served = path.join(folder, 'service-worker.js');
const built = fs.readFileSync(path.join(pageFolder, 'service-worker.js'), 'utf8');
const cacheOf = (source) => /name: '([^']+)'/.exec(source)[1];
const withCache = (name) => built.replace(/name: '[^']+'/, `name: '${name}'`);

const shared = {};
before(async () => {
    shared.browser = await launchChromium();
    shared.served = await servePage({ '/service-worker.js': served });
});
after(async () => {
    await shared.browser?.close();
    shared.served?.server.close();
    fs.rmSync(folder, { recursive: true, force: true });
});

async function onPage(body, { init } = {}) {
    fs.writeFileSync(served, built);
    const context = await shared.browser.newContext({ acceptDownloads: true });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    if (init) await page.addInitScript(init);
    try {
        await page.goto(`${shared.served.origin}/index.html`);
        await body(page, context);
        assert.deepEqual(errors, []);
    } finally {
        await context.close();
    }
}

const controlled = (page) => until(page, () => navigator.serviceWorker.controller !== null);
const cacheNames = (page) => page.evaluate(() => caches.keys());

async function rebuildsTheExample(page, choose) {
    await choose();
    await page.waitForSelector('a#download:not([hidden])');
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('a#download')]);
    assert.equal(download.suggestedFilename(), 'damaged-rebuilt.wad');
    assert.deepEqual(fs.readFileSync(await download.path()), native.output);
}

const chooseExample = (page) => () =>
    page.setInputFiles('input#source', { name: 'damaged.wad', mimeType: 'application/octet-stream', buffer: example });

// The width and height a PNG's header gives.
const pngSize = (bytes) => {
    assert.deepEqual([...bytes.subarray(0, 8)], [137, 80, 78, 71, 13, 10, 26, 10]);
    return `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`;
};

test('the manifest and the icons it names are served', async () => {
    await onPage(async (page) => {
        const href = await page.$eval('link[rel="manifest"]', (link) => link.href);
        const response = await page.request.get(href);
        assert.equal(response.headers()['content-type'], 'application/manifest+json');
        const manifest = await response.json();
        assert.deepEqual(
            {
                short_name: manifest.short_name,
                start_url: manifest.start_url,
                scope: manifest.scope,
                display: manifest.display,
                handlers: manifest.file_handlers,
            },
            {
                short_name: 'tarvelin',
                start_url: './index.html',
                scope: './',
                display: 'standalone',
                handlers: [
                    {
                        action: './index.html',
                        accept: { 'application/octet-stream': ['.wad'] },
                        launch_type: 'single-client',
                    },
                ],
            },
        );
        assert.match(manifest.name, /^tarvelin/);
        assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
        assert.match(manifest.background_color, /^#[0-9a-f]{6}$/);
        const icons = [];
        for (const icon of manifest.icons) {
            const bytes = await (await page.request.get(new URL(icon.src, href).href)).body();
            icons.push([icon.purpose, icon.sizes, pngSize(bytes)]);
        }
        assert.deepEqual(icons, [
            ['any', '192x192', '192x192'],
            ['any', '512x512', '512x512'],
            ['maskable', '512x512', '512x512'],
        ]);
    });
});

test('once its service worker is ready, the page opens and rebuilds with no network', async () => {
    await onPage(async (page, context) => {
        await controlled(page);
        assert.deepEqual(await cacheNames(page), [cacheOf(built)]);
        await context.setOffline(true);
        await page.reload();
        await rebuildsTheExample(page, chooseExample(page));
    });
});

test('a new version is taken on the next load, and one that comes during a run waits, and says so', async () => {
    await onPage(async (page) => {
        await controlled(page);
        fs.writeFileSync(served, withCache('tarvelin-next'));
        // The new version takes over as the page opens, which loads again
        // from it; the old cache goes.
        let loads = 0;
        const loadedTwice = new Promise((resolve, reject) => {
            page.on('load', () => ++loads === 2 && resolve());
            setTimeout(() => reject(new Error('the page did not load again from the new version')), 20000);
        });
        await page.reload();
        await loadedTwice;
        await until(page, async () => (await caches.keys()).join() === 'tarvelin-next');
        await controlled(page);
        assert.equal(await page.textContent('#update'), '');

        await rebuildsTheExample(page, chooseExample(page));
        fs.writeFileSync(served, withCache('tarvelin-after-next'));
        await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
        await until(page, () => document.getElementById('update').textContent !== '');
        assert.equal(
            await page.textContent('#update'),
            'A new version of this page is ready: it is used the next time the page opens.',
        );
        assert.deepEqual(await cacheNames(page), ['tarvelin-next', 'tarvelin-after-next']);
    });
});

// The browser's launchQueue, stubbed: it hands the page what the file
// manager opened it with.
test('a file handed over by the file manager is rebuilt', async () => {
    const init = () => {
        // Chromium's own launchQueue is a getter of the window's prototype.
        Object.defineProperty(window, 'launchQueue', {
            value: {
                setConsumer(consumer) {
                    window.launched = consumer;
                },
            },
        });
    };
    await onPage(
        async (page) => {
            await rebuildsTheExample(page, () =>
                page.evaluate(
                    (bytes) => {
                        const file = new File([new Uint8Array(bytes)], 'damaged.wad');
                        window.launched({ files: [{ getFile: async () => file }] });
                    },
                    [...example],
                ),
            );
        },
        { init },
    );
});
