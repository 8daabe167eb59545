// The page as an installed app, in Chromium: its manifest and icons, the
// service worker that keeps it working offline, a new version taken on the
// next load, files handed over by the file manager, several archives at
// once and written into a folder, and axe-core's rules with the list shown.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { axeViolations, launchChromium, nativeRun, pageFolder, root, servePage, until } from './browser.mjs';
import { indices, miptex, wadBytes } from './lumps.mjs';

const example = fs.readFileSync(path.join(root, 'examples', 'damaged.wad'));
const native = nativeRun('damaged.wad', example);
// A batch: a WAD2 archive, a WAD3 one, and one cut short in its header,
// which fails.
const batch = [
    { name: 'damaged.wad', buffer: example },
    {
        name: 'half-life.wad',
        buffer: wadBytes('WAD3', [
            { name: 'CRATE', type: 0x43, data: miptex(16, 16, indices(256), new Array(768).fill(7)) },
            { name: 'crate', type: 0x43, data: [1, 2, 3] },
        ]),
    },
    { name: 'short.wad', buffer: Buffer.from('WAD2\0\0') },
].map((archive) => ({
    ...archive,
    mimeType: 'application/octet-stream',
    native: nativeRun(archive.name, archive.buffer),
}));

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

async function onPage(body, { init, scheme = 'light', bypassCSP = false } = {}) {
    fs.writeFileSync(served, built);
    const context = await shared.browser.newContext({ acceptDownloads: true, colorScheme: scheme, bypassCSP });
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
                        accept: { 'application/octet-stream': ['.wad', '.map', '.bsp'] },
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
// In a browser that cannot write into a folder, the button is absent.
test('the files handed over by the file manager are rebuilt, as a batch', async () => {
    const init = () => {
        for (let scope = window; scope; scope = Object.getPrototypeOf(scope)) delete scope.showDirectoryPicker;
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
            await page.evaluate(
                (archives) => {
                    const files = archives.map(({ name, bytes }) => new File([new Uint8Array(bytes)], name));
                    window.launched({ files: files.map((file) => ({ getFile: async () => file })) });
                },
                batch.slice(0, 2).map(({ name, buffer }) => ({ name, bytes: [...buffer] })),
            );
            await batchDone(page);
            assert.equal(await page.isHidden('#write-all'), true);
            assert.deepEqual(
                (await listed(page)).map(([status, , name]) => [status, name]),
                [
                    ['done', 'damaged-rebuilt.wad'],
                    ['done', 'half-life-rebuilt.wad'],
                ],
            );
        },
        { init },
    );
});

// The batch's list once every archive has run: status, outcome line and
// download of each.
const listed = (page) =>
    page.$$eval('#archives li', (items) =>
        items.map((li) => [
            li.dataset.status,
            li.querySelector('.outcome').textContent,
            li.querySelector('a[download]')?.getAttribute('download') ?? null,
        ]),
    );
const batchDone = (page) =>
    until(page, () =>
        [...document.querySelectorAll('#archives li')].every((li) => /done|failed/.test(li.dataset.status)),
    );

test('several archives run one after another, each with its status and its own download', async () => {
    await onPage(async (page) => {
        await page.setInputFiles('input#source', batch);
        await batchDone(page);
        assert.deepEqual(await listed(page), [
            ['done', 'Finished (Successful)', 'damaged-rebuilt.wad'],
            ['done', 'Finished (Successful)', 'half-life-rebuilt.wad'],
            ['failed', batch[2].native.stdout.trimEnd().split('\n').pop(), null],
        ]);
        assert.equal(await page.textContent('#batch-status'), '3 of 3 archives done: 2 rebuilt, 1 not rebuilt.');
        for (const [k, archive] of batch.entries()) {
            if (!archive.native.output) continue;
            const [download] = await Promise.all([
                page.waitForEvent('download'),
                page.click(`#archives li:nth-child(${k + 1}) a[download]`),
            ]);
            assert.deepEqual(fs.readFileSync(await download.path()), archive.native.output, archive.name);
        }
        // The last one run is shown, until the user picks another, from the keyboard.
        assert.equal(await page.getAttribute('#console', 'data-status'), '1');
        await page.focus('#archives li:nth-child(1) button');
        await page.keyboard.press('Enter');
        await page.waitForSelector('#summary[data-differing]');
        assert.equal(await page.getAttribute('#archives li:nth-child(1) button', 'aria-current'), 'true');
        assert.equal(await page.getAttribute('a#download', 'download'), 'damaged-rebuilt.wad');
        // The table in view, so that its windowed rows are all there.
        await page.$eval('#entries', (table) => table.scrollIntoView({ block: 'start' }));
        await until(page, () => document.querySelectorAll('#entries tbody tr').length >= 9);
        assert.equal(await page.$$eval('#entries tbody tr', (trs) => trs.length), 9);
    });
});

// The folder picker, stubbed with a folder of the origin's private file
// system, which one is already in: the user keeps it.
test('every rebuilt archive is written into a folder, an existing file replaced only if the user says so', async () => {
    const init = () => {
        window.showDirectoryPicker = async () => {
            const root = await navigator.storage.getDirectory();
            return root.getDirectoryHandle('picked', { create: true });
        };
    };
    await onPage(
        async (page) => {
            await page.evaluate(async () => {
                const root = await navigator.storage.getDirectory();
                const picked = await root.getDirectoryHandle('picked', { create: true });
                const writable = await (
                    await picked.getFileHandle('half-life-rebuilt.wad', { create: true })
                ).createWritable();
                await writable.write('mine');
                await writable.close();
            });
            await page.setInputFiles('input#source', batch);
            await batchDone(page);
            const asked = [];
            page.on('dialog', (dialog) => {
                asked.push(dialog.message());
                dialog.dismiss();
            });
            assert.equal(await page.isVisible('#write-all'), true);
            await page.click('#write-all');
            await until(page, () => document.getElementById('write-status').textContent !== '');
            assert.deepEqual(asked, ['half-life-rebuilt.wad is already in that folder. Replace it?']);
            assert.equal(
                await page.textContent('#write-status'),
                'Written: damaged-rebuilt.wad. Left as they were: half-life-rebuilt.wad.',
            );
            const folder = await page.evaluate(async () => {
                const picked = await (await navigator.storage.getDirectory()).getDirectoryHandle('picked');
                const files = {};
                for await (const [name, handle] of picked.entries())
                    files[name] = [...new Uint8Array(await (await handle.getFile()).arrayBuffer())];
                return files;
            });
            assert.deepEqual(Object.keys(folder).sort(), ['damaged-rebuilt.wad', 'half-life-rebuilt.wad']);
            assert.deepEqual(Buffer.from(folder['damaged-rebuilt.wad']), batch[0].native.output);
            assert.equal(Buffer.from(folder['half-life-rebuilt.wad']).toString(), 'mine');
        },
        { init },
    );
});

for (const scheme of ['light', 'dark'])
    test(`axe-core finds no violation with the list of archives shown (${scheme})`, async () => {
        await onPage(
            async (page) => {
                await page.setInputFiles('input#source', batch);
                await batchDone(page);
                assert.deepEqual(await axeViolations(page), []);
            },
            { scheme, bypassCSP: true },
        );
    });
