// The page beside the native tool on archives of every shape, in one run
// (median of three runs each; the 1 GiB archives once), and scrolling
// through the pictures of 16,384 textures (the worst of three):
//
//   node bench.mjs [text]   (from web/, after the default and wasm builds)
//
// With text, only the archives whose label holds it.
// For each archive: the native tool's time; the page's whole time, from
// the file chosen to the table standing; the program's part of it, as the
// worker times it; the memory the run adds (peak resident memory of all
// Chromium processes, less what they held before); and the longest task on
// the page's thread. Each archive is rebuilt with the output in the
// origin's private file system and in memory, in a browser with a profile
// on disk, as a user's. Each download is checked against the native tool's
// archive.
import { spawnSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { kind } from './data/protocol.js';
import { encode } from 'fast-png';
import {
    launchWithProfile,
    nativeImagesTool,
    nativeTool,
    root,
    servePage,
    until,
    writeSparse,
} from './test/browser.mjs';
import { indices, miptex, pastTheEnd, wadBytes } from './test/lumps.mjs';

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const gib = (bytes) => `${(bytes / 2 ** 30).toFixed(2)} GiB`;
const sha256 = (file) => crypto.createHash('sha256').update(fs.readFileSync(file)).digest('hex');

const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvelin-web-bench-'));

function madeBy(name, entries, hunk) {
    const file = path.join(folder, name);
    const made = spawnSync(path.join(root, 'build', 'bench', 'make_bench_wad'), [file, entries, hunk, '0.1', '0.05']);
    if (made.status !== 0) throw new Error('cannot make the archive: build the default preset first');
    return file;
}

// A 12-byte header whose directory of 1,000,000 entries lies past its end.
function millionPastTheEnd() {
    const file = path.join(folder, 'million.wad');
    fs.writeFileSync(file, pastTheEnd(1000000));
    return file;
}

const archives = [
    { what: '16,384 entries of 1 KiB', make: () => madeBy('m16k.wad', '16384', '1024'), runs: 3, goal: 5 },
    { what: '64 MiB in 1,024 hunks of 64 KiB', make: () => madeBy('m64.wad', '1024', '65536'), runs: 3 },
    { what: '1 GiB in 16,384 hunks of 64 KiB', make: () => madeBy('g1-64k.wad', '16384', '65536'), runs: 1, goal: 4 },
    { what: '1 GiB in 1,024 hunks of 1 MiB', make: () => madeBy('g1-1m.wad', '1024', '1048576'), runs: 1 },
    {
        what: '2.25 GiB sparse, one 16-byte hunk',
        make: () => writeSparse(path.join(folder, 'sparse.wad')),
        runs: 3,
        goal: 4,
    },
    { what: '1,000,000 entries past a 12-byte file', make: millionPastTheEnd, runs: 3, goal: 10 },
];

function nativeRuns(file, runs) {
    const out = path.join(folder, 'native-rebuilt.wad');
    const seconds = [];
    for (let i = 0; i < runs; ++i) {
        const started = process.hrtime.bigint();
        if (spawnSync(nativeTool, [file, out], { stdio: 'ignore' }).status !== 0)
            throw new Error(`the native tool failed on ${file}`);
        seconds.push(Number(process.hrtime.bigint() - started) / 1e9);
    }
    const hash = sha256(out);
    fs.rmSync(out);
    return { seconds: median(seconds), hash };
}

// The resident memory of this process's descendants: the browser's
// processes.
function browserResident() {
    const parents = new Map();
    for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
        try {
            const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
            parents.set(pid, stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
        } catch {
            // Ended while read.
        }
    }
    let bytes = 0;
    for (const pid of parents.keys()) {
        let up = parents.get(pid);
        while (up && up !== String(process.pid)) up = parents.get(up);
        if (!up) continue;
        try {
            const resident = /VmRSS:\s+(\d+) kB/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'));
            if (resident) bytes += Number(resident[1]) * 1024;
        } catch {
            // Ended while read.
        }
    }
    return bytes;
}

// Before the page's own scripts: the page's whole time on its own clock,
// from the chooser's change to the summary shown with the table (the
// browser's driver adds 0.05 to 0.1 s of its own around it); the program's
// time as the worker reports it; and the longest task on the page's thread.
function instrument(done) {
    window.benchProgram = null;
    window.benchLongest = 0;
    window.benchChosen = null;
    window.benchShown = null;
    addEventListener(
        'change',
        () => {
            window.benchChosen ??= performance.now();
        },
        true,
    );
    new MutationObserver(() => {
        if (document.getElementById('summary')?.hidden === false) window.benchShown ??= performance.now();
    }).observe(document, { attributes: true, subtree: true, attributeFilter: ['hidden'] });
    new PerformanceObserver((list) => {
        for (const task of list.getEntries()) window.benchLongest = Math.max(window.benchLongest, task.duration);
    }).observe({ type: 'longtask' });
    const Original = window.Worker;
    window.Worker = class extends Original {
        constructor(...args) {
            super(...args);
            this.addEventListener('message', ({ data }) => {
                if (data.type === done) window.benchProgram = data.result.seconds;
            });
        }
    };
}

// The page keeps the rebuilt archive in memory where it has no lock
// manager, and so no folder of its own in the private file system.
const outputs = [
    { where: 'output in the private file system', init: () => {} },
    {
        where: 'output in memory',
        init: () => Object.defineProperty(Navigator.prototype, 'locks', { value: undefined }),
    },
];

async function pageRun(profile, origin, file, output) {
    const page = await profile.newPage();
    try {
        await page.addInitScript(instrument, kind.done);
        await page.addInitScript(output.init);
        await page.goto(`${origin}/index.html`);
        await new Promise((resolve) => setTimeout(resolve, 300));
        const before = browserResident();
        let peak = before;
        const sampler = setInterval(() => {
            peak = Math.max(peak, browserResident());
        }, 50);
        await page.setInputFiles('input#source', file);
        await page.waitForSelector('#summary:not([hidden])', { timeout: 600000 });
        clearInterval(sampler);
        peak = Math.max(peak, browserResident());
        const { program, longest, seconds } = await page.evaluate(() => ({
            program: window.benchProgram,
            longest: window.benchLongest,
            seconds: (window.benchShown - window.benchChosen) / 1000,
        }));
        const [download] = await Promise.all([page.waitForEvent('download'), page.click('a#download')]);
        const hash = sha256(await download.path());
        await download.delete();
        return { seconds, program, added: peak - before, longest, hash };
    } finally {
        await page.close();
    }
}

// A texture archive of the size of the largest real one seen: 453
// textures of 32 to 128 pixels a side, 4.5 MB.
function realSizedArchive() {
    const file = path.join(folder, 'real-sized.wad');
    const sides = [
        [64, 64],
        [128, 128],
        [64, 128],
        [32, 32],
    ];
    const lumps = Array.from({ length: 453 }, (_, i) => {
        const [width, height] = sides[i % sides.length];
        return {
            name: `tex${i}`,
            type: 0x44,
            data: miptex(
                width,
                height,
                indices(width * height).map((x) => (x + i) % 256),
            ),
        };
    });
    fs.writeFileSync(file, wadBytes('WAD2', lumps));
    return file;
}

// Before the page's own scripts: the time from the chooser's change to the
// outcome said and every picture in view drawn, on the page's own clock,
// as the document holds them (the browser paints them within the frame);
// with merge, to the merged archive's table instead.
function watchDrop(merge) {
    window.dropTimes = [];
    let chosen = null;
    addEventListener(
        'change',
        (event) => {
            if (event.target.id === 'source') chosen = performance.now();
        },
        true,
    );
    const inView = (tr) => tr.getBoundingClientRect().top < innerHeight && tr.getBoundingClientRect().bottom > 0;
    const table = merge ? '#merged' : '#entries';
    // A merge's outcome says the archive was written, a run's that it was rebuilt.
    const done = merge ? /^Written/ : /^Rebuilt/;
    const ready = () =>
        done.test(document.getElementById('outcome')?.textContent ?? '') &&
        document.querySelector(`${table} tbody tr`) !== null &&
        ![...document.querySelectorAll(`${table} tbody tr`)].some(
            (tr) => inView(tr) && (tr.dataset.picture ?? 'pending') === 'pending',
        );
    new MutationObserver(() => {
        if (chosen === null || !ready()) return;
        window.dropTimes.push(performance.now() - chosen);
        chosen = null;
    }).observe(document, { attributes: true, childList: true, subtree: true, characterData: true });
}

// Each archive chosen on a page just opened, after a second to settle,
// then a second archive on the same page: milliseconds to its result.
async function dropRun(profile, origin, first, second, merge = false) {
    const page = await profile.newPage({ viewport: { width: 1280, height: 800 } });
    try {
        await page.addInitScript(watchDrop, merge);
        await page.goto(`${origin}/index.html`);
        await new Promise((resolve) => setTimeout(resolve, 1000));
        const times = [];
        for (const file of [first, second]) {
            await page.setInputFiles('input#source', file);
            await until(page, (n) => window.dropTimes.length === n, times.length + 1);
            times.push(await page.evaluate(() => window.dropTimes.at(-1)));
            await new Promise((resolve) => setTimeout(resolve, 1000));
        }
        return times;
    } finally {
        await page.close();
    }
}

// A map of 2,000 faces using 200 textures, and the 12 archives its key
// names, each 500 textures of 64 x 64 (300 of them in two archives).
function mapWithArchives() {
    const archives = Array.from({ length: 12 }, (_, a) => {
        const file = path.join(folder, `set${a}.wad`);
        const lumps = Array.from({ length: 500 }, (_, k) => ({
            name: `tex${a * 200 + k}`,
            type: 0x44,
            data: miptex(
                64,
                64,
                indices(64 * 64).map((x) => (x + a + k) % 256),
            ),
        }));
        fs.writeFileSync(file, wadBytes('WAD2', lumps));
        return file;
    });
    const face = (i) => `( 0 0 ${i} ) ( 1 0 ${i} ) ( 0 1 ${i} ) tex${(i % 200) * 12} 0 0 0 1 1\n`;
    const brushes = Array.from(
        { length: 2000 / 6 + 1 },
        (_, b) => `{\n${Array.from({ length: 6 }, (_, f) => face(b * 6 + f)).join('')}}\n`,
    );
    const key = archives.map((file) => `C:/Quake/wads/${path.basename(file)}`).join(';');
    const map = path.join(folder, 'big.map');
    fs.writeFileSync(map, `{\n"classname" "worldspawn"\n"wad" "${key}"\n${brushes.join('')}}\n`);
    return [map, ...archives];
}

// Before the page's own scripts: the longest task on the page's thread
// from the click on #save-pictures, and the time from the click to the
// zip saved, on the page's own clock.
function watchZip() {
    window.zipLongest = 0;
    window.zipClicked = null;
    window.zipSaved = null;
    addEventListener(
        'click',
        (event) => {
            if (event.target.id === 'save-pictures') window.zipClicked = performance.now();
        },
        true,
    );
    const click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function () {
        if (this.download.endsWith('-pictures.zip')) window.zipSaved = performance.now();
        click.call(this);
    };
    new PerformanceObserver((list) => {
        for (const task of list.getEntries())
            if (window.zipClicked !== null) window.zipLongest = Math.max(window.zipLongest, task.duration);
    }).observe({ type: 'longtask' });
}

// The zip of every picture of file, on a page that shows it: ms from the
// click to the zip saved, the longest task on the page's thread, the
// browser's memory added at its peak, and the zip's size.
async function zipRun(profile, origin, file) {
    const page = await profile.newPage({ viewport: { width: 1280, height: 800 } });
    try {
        await page.addInitScript(watchZip);
        await page.goto(`${origin}/index.html`);
        await page.setInputFiles('input#source', file);
        await page.waitForSelector('#save-line:not([hidden])', { timeout: 600000 });
        await new Promise((resolve) => setTimeout(resolve, 1000));
        const before = browserResident();
        let peak = before;
        const sampler = setInterval(() => {
            peak = Math.max(peak, browserResident());
        }, 20);
        const [download] = await Promise.all([
            page.waitForEvent('download', { timeout: 600000 }),
            page.click('#save-pictures'),
        ]);
        clearInterval(sampler);
        const size = fs.statSync(await download.path()).size;
        const { ms, longest } = await page.evaluate(() => ({
            ms: window.zipSaved - window.zipClicked,
            longest: window.zipLongest,
        }));
        await download.delete();
        return { ms, longest, added: peak - before, size };
    } finally {
        await page.close();
    }
}

// 16,384 textures of 64 x 64 pixels, each of its own pixels, scrolled
// through from the first row to the last a step of 1,500 pixels a frame:
// the time between one frame and the next as the page sees it, its median,
// 95th percentile and longest.
function texturesArchive() {
    const file = path.join(folder, 'textures.wad');
    const lumps = Array.from({ length: 16384 }, (_, i) => ({
        name: `tex${i}`,
        type: 0x44,
        data: miptex(
            64,
            64,
            indices(4096).map((x) => (x + i) % 256),
        ),
    }));
    fs.writeFileSync(file, wadBytes('WAD2', lumps));
    return file;
}

async function scrollRun(profile, origin, file) {
    const page = await profile.newPage({ viewport: { width: 1280, height: 800 } });
    try {
        await page.goto(`${origin}/index.html`);
        await page.setInputFiles('input#source', file);
        await page.waitForSelector('#summary[data-differing]', { timeout: 600000 });
        return await page.evaluate(async () => {
            const body = document.querySelector('#entries tbody');
            const top = body.getBoundingClientRect().top + scrollY;
            const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
            await frame();
            const gaps = [];
            let last = performance.now();
            for (let y = top; y < top + body.getBoundingClientRect().height; y += 1500) {
                scrollTo(0, y);
                await frame();
                const now = performance.now();
                gaps.push(now - last);
                last = now;
            }
            return gaps;
        });
    } finally {
        await page.close();
    }
}

// 40 true-colour images of 64 to 256 pixels a side, smooth as a painted
// texture: colours outside the palette, many of them.
function fortyImages() {
    const dir = path.join(folder, 'images');
    fs.mkdirSync(dir, { recursive: true });
    return Array.from({ length: 40 }, (_, k) => {
        const [width, height] = [
            [64, 64],
            [128, 128],
            [256, 128],
            [128, 64],
            [256, 256],
        ][k % 5];
        const data = Uint8Array.from({ length: width * height * 3 }, (_, i) => {
            const p = Math.floor(i / 3),
                x = p % width,
                y = Math.floor(p / width);
            return Math.floor(128 + 100 * Math.sin((x * ((i % 3) + 1) + y * 2 + k * 9) / 11)) & 255;
        });
        const file = path.join(dir, `tex${String(k).padStart(2, '0')}.png`);
        fs.writeFileSync(file, encode({ width, height, data, channels: 3, depth: 8 }));
        return file;
    });
}

// The images chosen on a page just opened, after a second to settle:
// milliseconds to their textures' rows, every picture of the rows
// rendered drawn.
async function imagesRun(profile, origin, files) {
    const page = await profile.newPage({ viewport: { width: 1280, height: 800 } });
    try {
        await page.goto(`${origin}/index.html`);
        await new Promise((resolve) => setTimeout(resolve, 1000));
        const start = await page.evaluate(() => performance.now());
        await page.setInputFiles('input#source', files);
        await until(
            page,
            (n) =>
                /^Made/.test(document.getElementById('images-status')?.textContent ?? '') &&
                document.getElementById('made')?.ariaRowCount === String(n + 1) &&
                [...document.querySelectorAll('#made tbody tr')].every((tr) => tr.dataset.picture),
            files.length,
        );
        return (await page.evaluate(() => performance.now())) - start;
    } finally {
        await page.close();
    }
}

// The archive in hand: file shown, then taken in hand; milliseconds from
// a rename's Enter, and from the kind changed to Half-Life's, to the
// archive made anew, its download offered and the pictures of the rows
// rendered drawn.
// Before an edit: from the key or choice that makes it (its event's own
// time) to the frame after the rows show it (the first row named as given,
// or the download offered), and to the archive made anew (the download
// offered and every row's picture drawn), on the page's clock.
function watchEdit(name) {
    window.editTimes = {};
    const shown = name
        ? () => document.querySelector('#made tbody tr input.entry-name')?.value === name
        : () => document.getElementById('edited-download')?.hidden === false;
    const at = (event) => (window.editTimes.start ??= event.timeStamp);
    addEventListener('keydown', at, { capture: true });
    addEventListener('change', at, { capture: true });
    const seen = () => {
        if (window.editTimes.row || !shown()) return;
        requestAnimationFrame(() => (window.editTimes.row = performance.now() - window.editTimes.start));
    };
    new MutationObserver(seen).observe(document.getElementById('made'), { childList: true, subtree: true });
    const download = document.getElementById('edited-download');
    new MutationObserver(() => {
        if (!download.hidden) window.editTimes.offered ??= performance.now() - window.editTimes.start;
    }).observe(download, { attributes: true });
}

async function editRun(profile, origin, file) {
    const page = await profile.newPage({ viewport: { width: 1280, height: 800 } });
    const remade = () =>
        until(
            page,
            () =>
                !/Making/.test(document.getElementById('images-status')?.textContent ?? '') &&
                !document.getElementById('edited-download')?.hidden &&
                [...document.querySelectorAll('#made tbody tr')].every((tr) => tr.dataset.picture),
        );
    // The row's time and the archive's, in milliseconds.
    const timed = async (name, act) => {
        await page.evaluate(watchEdit, name);
        await act();
        await remade();
        return page.evaluate(() => ({ ...window.editTimes, made: performance.now() - window.editTimes.start }));
    };
    try {
        await page.goto(`${origin}/index.html`);
        await page.setInputFiles('input#source', file);
        await until(page, () => !document.getElementById('save-line')?.hidden);
        await page.click('#edit-archive');
        await remade();
        await page.fill('#made tbody tr:nth-child(1) input.entry-name', 'renamed');
        const rename = await timed('renamed', () =>
            page.press('#made tbody tr:nth-child(1) input.entry-name', 'Enter'),
        );
        const convert = await timed(null, () => page.selectOption('#archive-kind', 'wad3'));
        return { rename, convert };
    } finally {
        await page.close();
    }
}

// A photograph-like image of 1,000 x 1,000: smooth colours and noise.
function photoImage() {
    const file = path.join(folder, 'photo.png');
    const data = new Uint8Array(1000 * 1000 * 3);
    let n = 12345;
    for (let p = 0; p < 1000 * 1000; ++p) {
        n = (n * 1103515245 + 12345) >>> 0;
        const [x, y] = [(p % 1000) / 1000, Math.floor(p / 1000) / 1000];
        const noise = ((n >>> 16) % 24) - 12;
        data.set(
            [
                128 + 100 * Math.sin(6 * x + 2 * y),
                128 + 90 * Math.cos(5 * y - 3 * x),
                128 + 80 * Math.sin(9 * x * y),
            ].map((v) => v + noise),
            p * 3,
        );
    }
    fs.writeFileSync(file, encode({ width: 1000, height: 1000, data, channels: 3, depth: 8 }));
    return file;
}

// Timed in the page, with no polling in between: from the change of the
// chooser (as a drop's) that choose makes, to the first change of the
// attributes of the element at shown, which is as it is drawn.
async function timedInPage(page, chooser, shown, choose) {
    await page.evaluate(
        ([c, s]) => {
            const times = /** @type {any} */ (window);
            delete times.chosenAt;
            delete times.drawnAt;
            document.querySelector(c)?.addEventListener('change', () => (times.chosenAt = performance.now()), {
                capture: true,
                once: true,
            });
            new MutationObserver((_, observer) => {
                times.drawnAt = performance.now();
                observer.disconnect();
            }).observe(/** @type {Element} */ (document.querySelector(s)), { attributes: true });
        },
        [chooser, shown],
    );
    await choose();
    await until(page, () => /** @type {any} */ (window).drawnAt !== undefined);
    return page.evaluate(() => /** @type {any} */ (window).drawnAt - /** @type {any} */ (window).chosenAt);
}

// From the image chosen to the spray shown on its wall, on a page just
// opened, and for the next image (the same pixels, another file). The
// first is chosen pause ms after the maker is opened: at once, or after
// the second a file's dialog takes a user.
async function sprayRun(profile, origin, file, pause) {
    const page = await profile.newPage({ viewport: { width: 1280, height: 800 } });
    const shown = (image) =>
        timedInPage(page, '#spray-image', '#spray-figure', () => page.setInputFiles('#spray-image', image));
    try {
        await page.goto(`${origin}/index.html`);
        await page.click('#spray-maker summary');
        await new Promise((resolve) => setTimeout(resolve, pause));
        const first = await shown(file);
        await page.evaluate(() => (document.getElementById('spray-figure').hidden = true));
        await page.check('#spray-gradient-kind');
        await until(page, () => !document.getElementById('spray-figure')?.hidden);
        await page.evaluate(() => (document.getElementById('spray-figure').hidden = true));
        // Another file: the same one chosen again is no change.
        const again = file.replace(/\.png$/, '-again.png');
        fs.copyFileSync(file, again);
        const next = await shown(again);
        return { first, next };
    } finally {
        await page.close();
    }
}

// A Half-Life sprite of one group of 64 frames of 256 x 256, additive, made
// by the native tool of 64 images of a disc.
function bigSprite() {
    const images = [];
    for (let k = 0; k < 64; ++k) {
        const data = new Uint8Array(256 * 256 * 4);
        for (let p = 0; p < 256 * 256; ++p) {
            const [x, y] = [p % 256, Math.floor(p / 256)];
            const inside = (x - 128) ** 2 + (y - 128) ** 2 < (60 + k) ** 2;
            data.set([(x * 3 + k * 5) & 255, (y * 2 + k) & 255, (x ^ y) & 255, inside ? 255 : 0], p * 4);
        }
        const file = path.join(folder, `f${String(k).padStart(2, '0')}.png`);
        fs.writeFileSync(file, encode({ width: 256, height: 256, data, channels: 4, depth: 8 }));
        images.push(file);
    }
    const file = path.join(folder, 'big.spr');
    const args = ['sprite', '--half-life', '--format', 'additive', '--interval', '0.05', file, ...images];
    if (spawnSync(nativeImagesTool, args).status !== 0) throw new Error('cannot make the sprite');
    return file;
}

// From the sprite dropped to its first frame drawn, on a page just opened:
// dropped at once, or brought over the page a second before (a drag's
// dragenter, as a user's hand takes that long).
async function spriteRun(profile, origin, file, brought) {
    const page = await profile.newPage({ viewport: { width: 1280, height: 800 } });
    try {
        await page.goto(`${origin}/index.html`);
        if (brought) {
            await page.dispatchEvent('#drop', 'dragenter');
            await new Promise((resolve) => setTimeout(resolve, 1000));
        }
        return await timedInPage(page, '#source', '#sprite-dark', () => page.setInputFiles('#source', file));
    } finally {
        await page.close();
    }
}

const served = await servePage();
const profile = await launchWithProfile(path.join(folder, 'profile'));
try {
    for (const archive of archives.filter((a) => a.what.includes(process.argv[2] ?? ''))) {
        const file = archive.make();
        const native = nativeRuns(file, 3);
        console.log(`${archive.what} (archive ${gib(fs.statSync(file).size)}): native ${native.seconds.toFixed(3)} s`);
        for (const output of outputs) {
            const runs = [];
            for (let i = 0; i < archive.runs; ++i) runs.push(await pageRun(profile, served.origin, file, output));
            if (runs.some((r) => r.hash !== native.hash))
                throw new Error(`the page's download of ${archive.what} differs`);
            const seconds = median(runs.map((r) => r.seconds));
            const ratio = seconds / native.seconds;
            const goal = archive.goal ? ` (goal <= ${archive.goal}: ${ratio <= archive.goal ? 'met' : 'MISSED'})` : '';
            console.log(
                `  ${output.where}: page ${seconds.toFixed(3)} s, ratio ${ratio.toFixed(1)}${goal}; ` +
                    `program ${median(runs.map((r) => r.program)).toFixed(3)} s; ` +
                    `added memory ${gib(Math.max(...runs.map((r) => r.added)))}; ` +
                    `longest task ${Math.max(...runs.map((r) => r.longest)).toFixed(0)} ms`,
            );
        }
        fs.rmSync(file);
    }
    if ('the result after the drop'.includes(process.argv[2] ?? '')) {
        const real = realSizedArchive();
        const example = path.join(root, 'examples', 'damaged.wad');
        for (const [what, first, second] of [
            ['453 textures (4.5 MB)', real, example],
            ['the example (1 KiB)', example, real],
        ]) {
            const runs = [];
            for (let i = 0; i < 7; ++i) runs.push(await dropRun(profile, served.origin, first, second));
            const ms = (k) => median(runs.map((r) => r[k])).toFixed(0);
            console.log(
                `the result after the drop, ${what}: ${ms(0)} ms on a page just opened, ` +
                    `${ms(1)} ms for the next archive (medians of 7 pages; goal <= 50)`,
            );
        }
    }
    if ("a map's archive after the drop".includes(process.argv[2] ?? '')) {
        const files = mapWithArchives();
        const runs = [];
        for (let i = 0; i < 7; ++i) runs.push(await dropRun(profile, served.origin, files, files, true));
        const ms = (k) => median(runs.map((r) => r[k])).toFixed(0);
        console.log(
            `a map's archive after the drop, 2,000 faces and 12 archives of 500 textures: ${ms(0)} ms on a page ` +
                `just opened, ${ms(1)} ms dropped again (medians of 7 pages; goal <= 100)`,
        );
    }
    if ("the pictures' zip".includes(process.argv[2] ?? '')) {
        for (const [what, file, goal] of [
            ['453 textures (4.5 MB)', realSizedArchive(), 500],
            ['16,384 textures of 64 x 64', texturesArchive(), null],
        ]) {
            const runs = [];
            for (let i = 0; i < 3; ++i) runs.push(await zipRun(profile, served.origin, file));
            const mib = (bytes) => `${(bytes / 2 ** 20).toFixed(1)} MiB`;
            const ms = median(runs.map((r) => r.ms));
            const goals = goal ? ` (goal <= ${goal}: ${ms <= goal ? 'met' : 'MISSED'})` : '';
            console.log(
                `the pictures' zip, ${what}: ${ms.toFixed(0)} ms from the click${goals}; longest task on the page's ` +
                    `thread ${Math.max(...runs.map((r) => r.longest)).toFixed(0)} ms (goal <= 50); memory added ` +
                    `${mib(Math.max(...runs.map((r) => r.added)))} for a zip of ${mib(runs[0].size)} (goal <= twice)`,
            );
        }
    }
    if ('textures made of 40 images'.includes(process.argv[2] ?? '')) {
        const files = fortyImages();
        const out = path.join(folder, 'images.wad');
        const native = median(
            Array.from({ length: 5 }, () => {
                const start = performance.now();
                if (spawnSync(nativeImagesTool, ['make', out, path.dirname(files[0])]).status !== 0)
                    throw new Error('tarvelin-images failed');
                return performance.now() - start;
            }),
        );
        const runs = [];
        for (let i = 0; i < 5; ++i) runs.push(await imagesRun(profile, served.origin, files));
        const ms = median(runs);
        console.log(
            `textures made of 40 images of 64 to 256 pixels a side: page ${ms.toFixed(0)} ms to the rows drawn, ` +
                `tarvelin-images ${native.toFixed(0)} ms, ratio ${(ms / native).toFixed(1)} (goal <= 3: ` +
                `${ms / native <= 3 ? 'met' : 'MISSED'})`,
        );
    }
    if ('edits of the archive in hand'.includes(process.argv[2] ?? '')) {
        const file = realSizedArchive();
        const runs = [];
        for (let i = 0; i < 5; ++i) runs.push(await editRun(profile, served.origin, file));
        const ms = (edit, k) => median(runs.map((r) => r[edit][k])).toFixed(0);
        const goal = (edit, k, most) => `goal <= ${most}: ${ms(edit, k) <= most ? 'met' : 'MISSED'}`;
        console.log(
            `edits of the archive in hand, 453 textures (4.5 MB): a rename shown in its row ${ms('rename', 'row')} ms ` +
                `(${goal('rename', 'row', 16.7)}), its archive offered ${ms('rename', 'offered')} ms, every picture ` +
                `drawn again ${ms('rename', 'made')} ms; Quake's to Half-Life's offered ${ms('convert', 'offered')} ms ` +
                `(${goal('convert', 'offered', 50)}), drawn ${ms('convert', 'made')} ms; medians of 5 pages`,
        );
    }
    if ('a spray of 1,000 x 1,000'.includes(process.argv[2] ?? '')) {
        const file = photoImage();
        const runs = [];
        for (let i = 0; i < 5; ++i) {
            const atOnce = await sprayRun(profile, served.origin, file, 0);
            const later = await sprayRun(profile, served.origin, file, 1000);
            runs.push({ atOnce: atOnce.first, later: later.first, next: later.next });
        }
        const ms = (k) => median(runs.map((r) => r[k])).toFixed(0);
        const goal = (k) => (ms(k) <= 100 ? 'met' : 'MISSED');
        console.log(
            `a spray of 1,000 x 1,000 shown after the image is chosen on a page just opened: ${ms('later')} ms ` +
                `chosen a second after the maker opens (goal <= 100: ${goal('later')}), ${ms('atOnce')} ms chosen ` +
                `as it opens (${goal('atOnce')}); ${ms('next')} ms the next time; medians of 5 pages`,
        );
    }
    if ('a sprite of 64 frames of 256 x 256'.includes(process.argv[2] ?? '')) {
        const file = bigSprite();
        const [atOnce, brought] = [[], []];
        for (let i = 0; i < 5; ++i) {
            atOnce.push(await spriteRun(profile, served.origin, file, false));
            brought.push(await spriteRun(profile, served.origin, file, true));
        }
        const [now, later] = [median(atOnce).toFixed(0), median(brought).toFixed(0)];
        const goal = (ms) => (ms <= 50 ? 'met' : 'MISSED');
        console.log(
            `a sprite of 64 frames of 256 x 256 (${fs.statSync(file).size} bytes), its first frame drawn after it is ` +
                `dropped on a page just opened: ${later} ms brought over the page a second before (goal <= 50: ` +
                `${goal(later)}), ${now} ms dropped at once (${goal(now)}); medians of 5 pages`,
        );
    }
    if ('scrolling 16,384 pictures'.includes(process.argv[2] ?? '')) {
        const file = texturesArchive();
        const gaps = [];
        for (let i = 0; i < 3; ++i) gaps.push(...(await scrollRun(profile, served.origin, file)));
        gaps.sort((a, b) => a - b);
        const at = (q) => gaps[Math.min(gaps.length - 1, Math.floor(q * gaps.length))].toFixed(0);
        console.log(
            `scrolling 16,384 pictures of 64 x 64, 1,500 px a frame (${gaps.length} frames of 3 runs): time between ` +
                `frames median ${at(0.5)} ms, 95th percentile ${at(0.95)} ms (goal <= 33), longest ${at(1)} ms (goal <= 50)`,
        );
    }
} finally {
    await profile.close();
    served.server.close();
    fs.rmSync(folder, { recursive: true, force: true });
}
