// The page in Chromium, served from 127.0.0.1 (index.html, the program in a
// worker) and opened from disk (tarvelin.html, everything inlined): a file
// chosen or dropped gives the native tool's console text, exit status and
// archive, one table row per entry, nothing offered after a failure, and no
// request beyond the page's own origin.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { nativeRun, nativeTool, onNewPage, pageFolder, root, until, withBrowser, writeSparse } from './browser.mjs';
import { editedTexture, pastTheEnd, wadBytes } from './lumps.mjs';

const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

const example = fs.readFileSync(path.join(root, 'examples', 'damaged.wad'));
const archives = [
    { name: 'damaged.wad', bytes: example },
    // Cut inside its directory: the entries past the end read as invalid.
    { name: 'cut short.wad', bytes: example.subarray(0, example.length - 40) },
    { name: 'empty.wad', bytes: Buffer.alloc(0) },
];

const shared = withBrowser();

// The page in a context of its own, with the requests it makes, the
// errors it logs and the workers it starts; withoutWorker takes away the
// browser's Worker, as where none can start.
async function open(url, { withoutWorker = false } = {}) {
    const context = await shared.browser.newContext({ acceptDownloads: true });
    if (withoutWorker)
        await context.addInitScript(() => {
            delete window.Worker;
        });
    const page = await context.newPage();
    const requests = [];
    const errors = [];
    const workers = [];
    page.on('request', (request) => requests.push(request.url()));
    page.on('console', (message) => {
        if (message.type() === 'error') errors.push(message.text());
    });
    page.on('pageerror', (error) => errors.push(error.message));
    page.on('worker', (worker) => workers.push(worker.url()));
    await page.goto(url);
    return { context, page, requests, errors, workers };
}

async function give(page, how, archive) {
    if (how === 'choose') {
        await page.setInputFiles('input#source', {
            name: archive.name,
            mimeType: 'application/octet-stream',
            buffer: archive.bytes,
        });
        return;
    }
    await page.evaluate(
        ({ name, bytes }) => {
            const transfer = new DataTransfer();
            transfer.items.add(new File([new Uint8Array(bytes)], name));
            document
                .getElementById('drop')
                .dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
        },
        { name: archive.name, bytes: [...archive.bytes] },
    );
}

function progressOf(stdout) {
    const start = stdout.indexOf('Processing:\n');
    return start < 0 ? '' : stdout.slice(start + 12).split('\n')[0];
}

const fateOf = { '.': 'copied', '#': 'duplicate', $: 'invalid' };

async function checkRun(page, archive) {
    const native = nativeRun(archive.name, archive.bytes);
    await page.waitForSelector('pre#console[data-status]', { state: 'attached' });
    assert.equal(await page.textContent('pre#console'), native.stdout);
    assert.equal(await page.getAttribute('pre#console', 'data-status'), String(native.status));
    // Folded, and open by itself where the run failed.
    assert.equal(await page.$eval('#console-fold', (fold) => fold.open), native.status !== 0);
    const fates = await page.$$eval('table#entries tbody tr', (rows) => rows.map((row) => row.dataset.fate));
    assert.deepEqual(
        fates,
        [...progressOf(native.stdout)].map((mark) => fateOf[mark]),
    );
    if (native.status !== 0) {
        assert.equal(await page.isHidden('a#download'), true);
        assert.equal(await page.getAttribute('a#download', 'href'), null);
        return;
    }
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('a#download')]);
    assert.equal(download.suggestedFilename(), native.output && archive.name.replace(/\.wad$/, '-rebuilt.wad'));
    assert.deepEqual(fs.readFileSync(await download.path()), native.output);
    assert.match(
        await page.textContent('a#download'),
        new RegExp(`\\(${native.output.length.toLocaleString('en')} bytes\\)`),
    );
}

const pages = [
    {
        what: 'index.html from 127.0.0.1',
        url: () => `${shared.served.origin}/index.html`,
        origin: () => shared.served.origin,
        worker: /\/(picture-|files-)?worker\.js$/,
    },
    {
        what: 'tarvelin.html from disk',
        url: () => pathToFileURL(path.join(pageFolder, 'tarvelin.html')).href,
        origin: () => 'file://',
        worker: /^blob:/,
    },
];
const noWorker = /No worker could start in this browser/;

for (const where of pages) {
    for (const withoutWorker of [false, true]) {
        describe(`${where.what}${withoutWorker ? ', where no worker starts' : ''}`, () => {
            for (const archive of archives) {
                for (const how of ['choose', 'drop']) {
                    test(`${how} ${archive.name}`, async () => {
                        const { context, page, requests, errors, workers } = await open(where.url(), { withoutWorker });
                        try {
                            await give(page, how, archive);
                            await checkRun(page, archive);
                            const elsewhere = requests.filter(
                                (url) => !url.startsWith(where.origin()) && !/^(blob|data):/.test(url),
                            );
                            assert.deepEqual(elsewhere, []);
                            assert.deepEqual(errors, []);
                            // The run's worker, and the next run's, started as this one ends.
                            assert.equal(workers.length > 0, !withoutWorker);
                            assert.ok(workers.every((url) => where.worker.test(url)));
                            assert.equal(noWorker.test(await page.textContent('#outcome')), withoutWorker);
                        } finally {
                            await context.close();
                        }
                    });
                }
            }
        });
    }
}

// The origin's private file system: { folder: { file: its bytes } }.
const privateFiles = (page) =>
    page.evaluate(async () => {
        const folders = {};
        for await (const [name, folder] of (await navigator.storage.getDirectory()).entries()) {
            folders[name] = {};
            for await (const [fileName, file] of folder.entries())
                folders[name][fileName] = [...new Uint8Array(await (await file.getFile()).arrayBuffer())];
        }
        return folders;
    });

test("the rebuilt archive is written to the page's own folder of the private file system, the latest run's only", async () => {
    const { context, page } = await open(`${shared.served.origin}/index.html`);
    try {
        for (const archive of [archives[0], archives[1]]) {
            await give(page, 'choose', archive);
            await checkRun(page, archive);
            const folders = Object.values(await privateFiles(page));
            assert.equal(folders.length, 1);
            assert.deepEqual(Object.values(folders[0]).map(Buffer.from), [
                nativeRun(archive.name, archive.bytes).output,
            ]);
        }
    } finally {
        await context.close();
    }
});

test('a page that opens removes the folders of pages closed since, and no other', async () => {
    const { context, page } = await open(`${shared.served.origin}/index.html`);
    try {
        await give(page, 'choose', archives[0]);
        await page.waitForSelector('pre#console[data-status]', { state: 'attached' });
        const [open] = Object.keys(await privateFiles(page));
        await page.evaluate(async () => {
            const folder = await (
                await navigator.storage.getDirectory()
            ).getDirectoryHandle('rebuilt-closed', { create: true });
            await folder.getFileHandle('left.wad', { create: true });
        });
        const later = await context.newPage();
        await later.goto(`${shared.served.origin}/index.html`);
        await until(later, async () => {
            const names = [];
            for await (const name of (await navigator.storage.getDirectory()).keys()) names.push(name);
            return !names.includes('rebuilt-closed');
        });
        assert.deepEqual(Object.keys(await privateFiles(later)), [open]);
    } finally {
        await context.close();
    }
});

// An archive of one entry "BIG" whose hunk of size bytes fills the space
// between the header and the directory.
function oneHunk(size) {
    return wadBytes('WAD2', [{ name: 'BIG', type: 0, data: Buffer.alloc(size) }]);
}

// The tool's run (run.js) on bytes, named name, in a page of index.html as
// the worker makes it, the output in memory, or with refusing a file of the
// private file system that refuses every write. Gives what the run gives
// but the archive.
async function runInPage(name, bytes, { refusing = false } = {}) {
    const { context, page } = await open(`${shared.served.origin}/index.html`);
    try {
        return await page.evaluate(
            async ({ name, bytes, refusing }) => {
                const { runTool } = await import('./workers/run.js');
                const { loadProgram } = await import('./workers/program.js');
                const { default: createTarvelin } = await import('./tarvelin.js');
                const access = {
                    write: () => {
                        throw new DOMException('no room', 'QuotaExceededError');
                    },
                    read: () => 0,
                    close: () => {},
                };
                const opfs = refusing ? { access, handle: null } : null;
                const { output, ...result } = await runTool(
                    await loadProgram(createTarvelin),
                    name,
                    new Uint8Array(bytes),
                    () => {},
                    opfs,
                );
                return result;
            },
            { name, bytes: [...bytes], refusing },
        );
    } finally {
        await context.close();
    }
}

// The output's room is reserved, and the console's writes taken whole,
// through internal hooks of emscripten; a newer emscripten may drop them
// without a word.
test('the rebuilt archive gets its room at once, and the console its writes whole', async () => {
    const { reserved, batched } = await runInPage('big.wad', oneHunk(300000));
    assert.deepEqual({ reserved, batched }, { reserved: true, batched: true });
});

// As when the origin has no room left: the tool says so itself.
test("a write the private file system refuses is the tool's failed write", async () => {
    const { status, consoleText } = await runInPage('big.wad', oneHunk(1000), { refusing: true });
    assert.equal(status, 1);
    assert.match(consoleText, /\nError: {2}Write to "big-rebuilt\.wad" failed\n$/);
});

test('kept names that differ only in letter case are marked', async () => {
    // Two entries, "SKY" and "sky", with one byte each.
    const { rows } = await runInPage(
        'case.wad',
        wadBytes('WAD2', [
            { name: 'SKY', type: 0x44, data: [120] },
            { name: 'sky', type: 0x44, data: [121] },
        ]),
    );
    assert.deepEqual(
        rows.map((row) => row.caseTwins ?? []),
        [['sky'], ['SKY']],
    );
});

test('rows cross from the worker to the page as they were', async () => {
    const { packRows, unpackRows } = await import('../data/protocol.js');
    // A source's rows, each its entry's place in the directory.
    const rows = [
        {
            offset: 12,
            size: 5,
            type: 0x44,
            compression: 0,
            name: 'SKY',
            compilersCopy: 1,
            fate: 'copied',
            newOffset: 12,
            pastEnd: 0,
            caseTwins: ['sky'],
        },
        {
            offset: 17,
            size: 0xffffffff,
            type: 0x42,
            compression: 1,
            name: 'sky',
            compilersCopy: 1,
            fate: 'copied',
            newOffset: 0xffffffff,
            pastEnd: 4000,
            caseTwins: ['SKY'],
        },
        { offset: 12, size: 5, type: 0x44, compression: 0, name: 'SKY', compilersCopy: 1, fate: 'duplicate', kept: 1 },
        { offset: 0, size: 0, type: 0, compression: 0, name: '', fate: 'invalid' },
        { offset: 30, size: 2, type: 0x40, compression: 0, name: 'CUT', fate: 'copied', pastEnd: 0 },
        { offset: 40, size: 2, type: 0x40, compression: 0, name: 'STOP', fate: 'stopped' },
        { offset: 50, size: 2, type: 0x40, compression: 0, name: 'LATER', fate: 'not reached' },
    ];
    rows.forEach((row, i) => (row.index = i));
    assert.deepEqual(unpackRows(structuredClone(packRows(rows))), rows);
});

if (process.env.TARVELIN_SCREENSHOT) {
    test('screenshot', async () => {
        const { context, page } = await open(`${shared.served.origin}/index.html`);
        try {
            await page.setViewportSize({ width: 1100, height: 2100 });
            await give(page, 'choose', archives[0]);
            await page.waitForSelector('#summary[data-differing]');
            await page.waitForSelector('#entries tr:last-child[data-picture="drawn"]');
            await page.screenshot({ path: process.env.TARVELIN_SCREENSHOT, fullPage: true });
        } finally {
            await context.close();
        }
    });
}

// A directory of count entries with distinct names and empty hunks: a run
// long enough to choose another file during it.
function manyEntries(count) {
    return wadBytes(
        'WAD2',
        Array.from({ length: count }, (_, i) => ({ name: `N${String(i).padStart(7, '0')}`, type: 0, data: [] })),
    );
}

test('a file chosen during a run ends it: the page shows and offers only the latest', async () => {
    const { context, page } = await open(`${shared.served.origin}/index.html`);
    try {
        await give(page, 'choose', { name: 'many.wad', bytes: manyEntries(200000) });
        await until(page, () => document.getElementById('console').textContent.includes('Processing:'));
        await give(page, 'choose', archives[0]);
        await checkRun(page, archives[0]);
        // Long enough for the first run to have ended, had it gone on.
        await page.waitForTimeout(3000);
        await checkRun(page, archives[0]);
        assert.equal(await page.textContent('a#download'), 'Download damaged-rebuilt.wad (2,412 bytes)');
    } finally {
        await context.close();
    }
});

// The console changes every 30 ms or so: no live region, and in a place of
// its own, so that the table stays where the user reads it.
test('during a run nothing below the console moves, and only the outcome speaks, sparingly', async () => {
    const { context, page } = await open(`${shared.served.origin}/index.html`);
    try {
        const live = await page.$eval('pre#console', (pre) => {
            const speaking = [];
            for (let node = pre; node; node = node.parentElement)
                if (node.hasAttribute('aria-live') || /^(status|log|alert)$/.test(node.getAttribute('role') ?? ''))
                    speaking.push(node.id || node.tagName);
            return speaking;
        });
        assert.deepEqual(live, []);
        await page.evaluate(() => {
            const outcome = document.getElementById('outcome');
            window.watched = { said: [], tops: [] };
            new MutationObserver(() => window.watched.said.push([performance.now(), outcome.textContent])).observe(
                outcome,
                { childList: true, characterData: true, subtree: true },
            );
            // Taking the files makes the zone a line, once, before the run.
            const sample = () => {
                if (document.getElementById('console').dataset.status) return;
                if (document.getElementById('drop').classList.contains('taken'))
                    window.watched.tops.push(document.getElementById('entries').getBoundingClientRect().top);
                requestAnimationFrame(sample);
            };
            window.watched.started = performance.now();
            requestAnimationFrame(sample);
        });
        // A header that claims a million entries past its end: a long
        // progress line, quickly made.
        await give(page, 'choose', {
            name: 'many.wad',
            bytes: pastTheEnd(1000000),
        });
        await page.waitForSelector('pre#console[data-status="0"]', { state: 'attached', timeout: 60000 });
        const { said, tops, started } = await page.evaluate(() => window.watched);
        const seconds = (said.at(-1)[0] - started) / 1000;
        assert.ok(said.length <= 3 + seconds / 5, `${said.length} announcements in ${seconds} s`);
        assert.equal(said.at(-1)[1], 'Rebuilt.');
        assert.ok(tops.length > 5, `${tops.length} frames sampled`);
        assert.deepEqual([...new Set(tops)], [tops[0]]);
    } finally {
        await context.close();
    }
});

// Dropped outside the zone, a file would replace the page; the zone's
// children fire entries and leaves of their own.
test('a file dropped anywhere is rebuilt, and the zone stays lit over its children', async () => {
    const { context, page } = await open(`${shared.served.origin}/index.html`);
    try {
        const { lit, overPage, dropped } = await page.evaluate(
            ({ name, bytes }) => {
                const transfer = new DataTransfer();
                transfer.items.add(new File([new Uint8Array(bytes)], name));
                const drag = (type, target) =>
                    !target.dispatchEvent(
                        new DragEvent(type, { dataTransfer: transfer, bubbles: true, cancelable: true }),
                    );
                const zone = document.getElementById('drop');
                const child = zone.querySelector('span');
                const lit = [];
                drag('dragenter', zone);
                lit.push(zone.classList.contains('over'));
                drag('dragenter', child);
                drag('dragleave', zone);
                lit.push(zone.classList.contains('over'));
                drag('dragleave', child);
                lit.push(zone.classList.contains('over'));
                const heading = document.querySelector('h1');
                return { lit, overPage: drag('dragover', heading), dropped: drag('drop', heading) };
            },
            { name: archives[0].name, bytes: [...archives[0].bytes] },
        );
        assert.deepEqual({ lit, overPage, dropped }, { lit: [true, true, false], overPage: true, dropped: true });
        await checkRun(page, archives[0]);
    } finally {
        await context.close();
    }
});

// The WebAssembly begins "\0asm", in base64 "AGFzbQ": once in the page,
// which hands the program's script to its worker as text.
test('tarvelin.html carries the program once', () => {
    const html = fs.readFileSync(path.join(pageFolder, 'tarvelin.html'), 'utf8');
    assert.equal(html.split('AGFzbQ').length - 1, 1);
});

test("a failure of the page's own code ends the run with a message", async () => {
    const { context, page } = await open(`${shared.served.origin}/index.html`);
    try {
        // A name no chooser gives: the in-memory file system has no such
        // folder, so the worker's run throws before the program starts.
        await give(page, 'drop', { name: 'no/such/folder.wad', bytes: archives[0].bytes });
        await page.waitForSelector('pre#console[data-status]', { state: 'attached' });
        assert.equal(await page.getAttribute('pre#console', 'data-status'), 'page-error');
        assert.match(
            await page.textContent('#outcome'),
            /^The page failed before the run ended \(.+\); nothing was rebuilt\.$/,
        );
        assert.equal(await page.isHidden('a#download'), true);
    } finally {
        await context.close();
    }
});

// Large sources through the worker, which mounts the chosen file instead of
// reading it whole: the download must equal the native tool's archive.
describe('large archives in the worker', () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvelin-large-'));
    after(() => fs.rmSync(folder, { recursive: true, force: true }));

    const rebuildOnPage = async (file) => {
        const { context, page } = await open(`${shared.served.origin}/index.html`);
        try {
            await page.setInputFiles('input#source', file);
            await page.waitForSelector('pre#console[data-status]', { state: 'attached', timeout: 120000 });
            assert.equal(await page.getAttribute('pre#console', 'data-status'), '0');
            const [download] = await Promise.all([page.waitForEvent('download'), page.click('a#download')]);
            return sha256(fs.readFileSync(await download.path()));
        } finally {
            await context.close();
        }
    };
    const nativeHash = (file) => {
        const out = path.join(folder, 'native-rebuilt.wad');
        assert.equal(spawnSync(nativeTool, [file, out]).status, 0);
        const hash = sha256(fs.readFileSync(out));
        fs.rmSync(out);
        return hash;
    };

    // 310 MiB, in hunks that straddle the blocks the worker reads the file
    // in: the archive, the two rebuilt archives and the page's copy of one
    // need about 1.3 GiB of disk and 1 GiB of memory free.
    const room = () =>
        fs.statfsSync(folder).bavail * fs.statfsSync(folder).bsize > 1.5 * 2 ** 30 && os.freemem() > 2 ** 31;
    test(
        '310 MiB in 5,000 hunks of 65,000 bytes',
        { skip: !room() && 'less than 1.5 GiB of disk or 2 GiB of memory free' },
        async () => {
            const file = path.join(folder, 'large.wad');
            assert.equal(
                spawnSync(path.join(root, 'build', 'bench', 'make_bench_wad'), [file, '5000', '65000', '0.1', '0.05'])
                    .status,
                0,
            );
            assert.equal(await rebuildOnPage(file), nativeHash(file));
        },
    );

    // One 16-byte hunk at 0x90000000: the page reads the directory and that
    // hunk, not the 2.25 GiB before it. Where the file system holds no
    // sparse file the test is skipped.
    const sparse = writeSparse(path.join(folder, 'sparse.wad'));
    const isSparse = fs.statSync(sparse).blocks * 512 < 2 ** 20;
    test('a sparse source past 2 GiB', { skip: !isSparse && 'the file system holds no sparse file' }, async () => {
        assert.equal(await rebuildOnPage(sparse), nativeHash(sparse));
    });

    // Without a worker the page must read the archive whole, which the
    // browser refuses past 2 GiB.
    test(
        'past 2 GiB where no worker starts: one plain message',
        { skip: !isSparse && 'the file system holds no sparse file' },
        async () => {
            const { context, page } = await open(`${shared.served.origin}/index.html`, { withoutWorker: true });
            try {
                await page.setInputFiles('input#source', sparse);
                await page.waitForSelector('pre#console[data-status]', { state: 'attached', timeout: 60000 });
                assert.equal(await page.getAttribute('pre#console', 'data-status'), 'page-error');
                assert.equal(
                    await page.textContent('#outcome'),
                    'sparse.wad (2,415,919,120 bytes) is larger than this ' +
                        'page can read at once; no worker could start in this browser, and without one the page must read ' +
                        'the archive whole. Nothing was rebuilt.',
                );
                assert.equal(await page.isHidden('a#download'), true);
            } finally {
                await context.close();
            }
        },
    );
});

// The page's purpose in one line and the drop zone in the first screen,
// wide and narrow; the longer explanation folded away.
for (const [width, height] of [
    [1280, 800],
    [390, 844],
])
    test(`arrival at ${width} x ${height}: the purpose and the drop zone in the first screen`, async () => {
        await onNewPage(shared, { width, height }, async (page) => {
            const first = await page.evaluate(() => ({
                drop: document.getElementById('drop').getBoundingClientRect().bottom,
                purpose: document.getElementById('purpose').textContent.split(/(?<=\.)\s/).length,
                folded: !document.getElementById('about').open,
            }));
            assert.ok(first.drop <= height, `the drop zone ends at ${first.drop}`);
            assert.equal(first.purpose, 1);
            assert.equal(first.folded, true);
            await page.click('#about summary');
            assert.equal(await page.isVisible('#about p'), true);
        });
    });

test("the entries' controls in one toolbar at the head of their table, the explanations folded below it", async () => {
    await onNewPage(shared, { width: 1280, height: 800 }, async (page) => {
        await page.setInputFiles('input#source', {
            name: 'a.wad',
            mimeType: 'application/octet-stream',
            buffer: wadBytes('WAD2', [{ name: 'a', type: 0x44, data: [1, 2, 3] }]),
        });
        await page.waitForSelector('#entries tbody tr');
        const layout = await page.evaluate(() => {
            const toolbar = document.querySelector('[role="group"].controls.toolbar');
            const controls = ['palette', 'filter', 'show', 'view', 'keep', 'save-pictures'].every((id) =>
                toolbar.contains(document.getElementById(id)),
            );
            const gap =
                document.getElementById('entries-region').getBoundingClientRect().top -
                toolbar.getBoundingClientRect().bottom;
            return { controls, gap, folded: !document.getElementById('entries-help').open };
        });
        assert.equal(layout.controls, true);
        assert.equal(layout.folded, true);
        assert.ok(layout.gap < 80, `the table starts ${layout.gap} px below its toolbar`);
    });
});

// Where the first screen ends, in the rows of an archive dropped and taken
// in hand: the first picture in it, the console folded below the rows.
test('after a drop the first screen at 1,280 x 800 holds the first pictures, the console folded under the rows', async () => {
    await onNewPage(shared, { width: 1280, height: 800 }, async (page) => {
        const lumps = Array.from({ length: 40 }, (_, k) => editedTexture(`wall${k}`, k));
        await page.setInputFiles('input#source', {
            name: 'walls.wad',
            mimeType: 'application/octet-stream',
            buffer: wadBytes('WAD2', lumps),
        });
        const firstScreen = (table, fold) =>
            page.evaluate(
                ([table, fold]) => {
                    const picture = document.querySelector(`#${table} tbody tr .picture-button`);
                    const consoleFold = document.getElementById(fold);
                    return {
                        pictureInView: picture.getBoundingClientRect().bottom <= innerHeight,
                        consoleUnder: consoleFold.getBoundingClientRect().top > picture.getBoundingClientRect().bottom,
                        folded: !consoleFold.open,
                    };
                },
                [table, fold],
            );
        const expected = { pictureInView: true, consoleUnder: true, folded: true };
        await page.waitForSelector('#entries tbody tr[data-picture="drawn"]');
        assert.deepEqual(await firstScreen('entries', 'console-fold'), expected);
        await page.click('#edit-archive');
        await page.waitForSelector('#made tbody tr[data-picture="drawn"]');
        assert.deepEqual(await firstScreen('made', 'images-console-fold'), expected);
    });
});
