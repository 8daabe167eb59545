// What the browser tests and the benchmark share: where the page, the
// native tool and Chromium are, a server for the page on 127.0.0.1, a
// native run of the tool to compare with, and a sparse archive.
import { spawnSync } from 'node:child_process';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';
import { rebuiltName } from '../data/batch.js';
import { wadBytes } from './lumps.mjs';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
export const pageFolder = process.env.TARVELIN_PAGE ?? path.join(root, 'build-wasm', 'web');
export const nativeTool = process.env.TARVELIN_NATIVE ?? path.join(root, 'build', 'tarvelin');
export const nativeMapTool = path.join(path.dirname(nativeTool), 'tarvelin-map');
export const nativeImagesTool = path.join(path.dirname(nativeTool), 'tarvelin-images');

function onPath(name) {
    for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
        const candidate = path.join(dir, name);
        if (fs.existsSync(candidate)) return candidate;
    }
    throw new Error(`${name} is not on PATH; set CHROMIUM to the browser to use`);
}

// Headless, and quiet: no connections of the browser's own to anywhere.
const chromiumOptions = () => ({
    executablePath: process.env.CHROMIUM ?? onPath('chromium'),
    args: [
        '--disable-gpu',
        '--disable-quic',
        '--no-first-run',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
    ],
});
export const launchChromium = () => chromium.launch(chromiumOptions());

// A browser with its profile in folder, as a user's: its contexts keep the
// origin's private file system on disk, where those of launchChromium, like
// a private window, keep it in the browser's memory.
export const launchWithProfile = (folder) =>
    chromium.launchPersistentContext(folder, { ...chromiumOptions(), acceptDownloads: true });

const types = {
    '.html': 'text/html',
    '.js': 'text/javascript',
    '.css': 'text/css',
    '.wasm': 'application/wasm',
    '.webmanifest': 'application/manifest+json',
    '.png': 'image/png',
};

// Serves the page's folder, and extra files under the paths given;
// resolves with the server and its origin.
export function servePage(extra = {}) {
    const server = http.createServer((request, response) => {
        const wanted = decodeURIComponent(new URL(request.url, 'http://x').pathname);
        const file = extra[wanted] ?? path.join(pageFolder, path.normalize(wanted));
        const allowed = Object.hasOwn(extra, wanted) || file.startsWith(pageFolder);
        if (!allowed || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
            response.writeHead(404).end();
            return;
        }
        response.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' });
        response.end(fs.readFileSync(file));
    });
    return new Promise((resolve) =>
        server.listen(0, '127.0.0.1', () => resolve({ server, origin: `http://127.0.0.1:${server.address().port}` })),
    );
}

// The native tool run as a user would, in a folder of its own.
export function nativeRun(name, bytes) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvelin-web-'));
    try {
        fs.writeFileSync(path.join(folder, name), bytes);
        const started = process.hrtime.bigint();
        const run = spawnSync(nativeTool, [name, rebuiltName(name)], { cwd: folder });
        const seconds = Number(process.hrtime.bigint() - started) / 1e9;
        const output = path.join(folder, rebuiltName(name));
        return {
            stdout: run.stdout.toString('utf8'),
            status: run.status,
            seconds,
            output: run.status === 0 ? fs.readFileSync(output) : null,
        };
    } finally {
        fs.rmSync(folder, { recursive: true, force: true });
    }
}

// tarvelin-map run as a user would, in a folder of its own holding the map
// and the archives given (their names and bytes, in their order); with an
// edit, the compiled map written again in its place (--replace, --embed,
// --strip).
export function nativeMap(map, archives, edit = null) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvelin-web-'));
    try {
        for (const file of [map, ...archives]) fs.writeFileSync(path.join(folder, file.name), file.buffer);
        const output = edit ? map.name : map.name.replace(/\.(map|bsp)$/i, '-textures.wad');
        const args = [...(edit ? [`--${edit}`] : []), map.name, output, ...archives.map((a) => a.name)];
        const run = spawnSync(nativeMapTool, args, { cwd: folder });
        const written = path.join(folder, output);
        return {
            stdout: run.stdout.toString('utf8'),
            status: run.status,
            output: fs.existsSync(written) ? fs.readFileSync(written) : null,
        };
    } finally {
        fs.rmSync(folder, { recursive: true, force: true });
    }
}

// tarvelin-images run with args in a folder of its own holding the files
// given (their names and bytes): its text, its status and every file it
// wrote there, by name.
export const nativeImages = (args, files) => inFolderOf(files, (cwd) => spawnSync(nativeImagesTool, args, { cwd }));

// A command line (tarvelin-images ...) as a POSIX shell runs it, in a
// folder of its own holding the files given, as nativeImages gives it.
export const nativeCommand = (command, files) =>
    inFolderOf(files, (cwd) =>
        spawnSync('sh', ['-c', command], {
            cwd,
            env: { ...process.env, PATH: `${path.dirname(nativeImagesTool)}:${process.env.PATH}` },
        }),
    );

function inFolderOf(files, start) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvelin-web-'));
    try {
        for (const file of files) {
            fs.mkdirSync(path.dirname(path.join(folder, file.name)), { recursive: true });
            fs.writeFileSync(path.join(folder, file.name), file.buffer);
        }
        const run = start(folder);
        /** @type {Record<string, Buffer>} */
        const written = {};
        for (const name of fs.readdirSync(folder, { recursive: true })) {
            const file = path.join(folder, String(name));
            if (fs.statSync(file).isFile() && !files.some((f) => f.name === String(name)))
                written[String(name)] = fs.readFileSync(file);
        }
        return { stdout: run.stdout.toString('utf8'), status: run.status, written };
    } finally {
        fs.rmSync(folder, { recursive: true, force: true });
    }
}

// An archive of 2.25 GiB, sparse where the file system allows: its
// directory of one entry "FAR" right after the header, and that entry's
// 16-byte hunk at 0x90000000. Returns file.
export function writeSparse(file) {
    fs.writeFileSync(file, wadBytes('WAD2', [{ name: 'FAR', type: 0, data: [], offset: 0x90000000, size: 16 }]));
    const fd = fs.openSync(file, 'r+');
    try {
        fs.writeSync(fd, Buffer.from('0123456789abcdef'), 0, 16, 0x90000000);
    } finally {
        fs.closeSync(fd);
    }
    return file;
}

// The pictures the program reads of entries of an archive's bytes, drawn
// as the page draws them ({ width, height, rgba } or null each), on the
// page's thread of page, a served page: its reader loaded once a page.
export function programPictures(page, bytes, entries, options) {
    return page.evaluate(
        async ({ bytes, entries, options }) => {
            const { indexedPictures, loadProgram } = await import('./workers/program.js');
            const { drawIndexed } = await import('./data/pictures.js');
            const createTarvelin = (await import('./tarvelin.js')).default;
            window.programReader ??= await loadProgram(createTarvelin).then(indexedPictures);
            window.programReader.use([Uint8Array.from(bytes)]);
            const asked = { ...options, palette: Uint8Array.from(options.palette) };
            return window.programReader.read(entries, asked).map((indexed) => {
                if (!indexed) return null;
                const { width, height, rgba } = drawIndexed(indexed, asked);
                return { width, height, rgba: Array.from(rgba) };
            });
        },
        { bytes: Array.from(bytes), entries, options: { ...options, palette: Array.from(options.palette) } },
    );
}

// One Chromium and one server of the page for a test file: started before
// its tests, closed after them.
export function withBrowser() {
    const shared = {};
    before(async () => {
        shared.browser = await launchChromium();
        shared.served = await servePage();
    });
    after(async () => {
        await shared.browser?.close();
        shared.served?.server.close();
    });
    return shared;
}

// Polls a predicate in the page until it holds: waitForFunction would
// evaluate it from a string, which the page's policy refuses.
export async function until(page, predicate, arg) {
    for (const started = Date.now(); !(await page.evaluate(predicate, arg));) {
        if (Date.now() - started > 20000) throw new Error(`timed out waiting for ${predicate}`);
        await new Promise((resolve) => setTimeout(resolve, 20));
    }
}

const axe = () => fs.readFileSync(path.join(root, 'web', 'node_modules', 'axe-core', 'axe.min.js'), 'utf8');

// axe-core's WCAG 2.1 A and AA rules over the page as it is, each
// violation as "rule: elements". The check is injected as a script of its
// own, which the page's policy refuses unless its context bypasses it.
export async function axeViolations(page) {
    if (!(await page.evaluate(() => 'axe' in window))) await page.addScriptTag({ content: axe() });
    return page.evaluate(async () => {
        const result = await window.axe.run(document, {
            runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] },
        });
        return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
    });
}

// body on the page (the served index.html, or url) in a context of its
// own, 1,200 wide unless told, downloads taken; fails on any error the
// page throws.
export async function onNewPage(
    shared,
    { url, scheme = 'light', bypassCSP = false, width = 1200, height = 2000 } = {},
    body,
) {
    const context = await shared.browser.newContext({
        viewport: { width, height },
        colorScheme: scheme,
        bypassCSP,
        acceptDownloads: true,
    });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    await page.goto(url ?? `${shared.served.origin}/index.html`);
    try {
        await body(page);
        assert.deepEqual(errors, []);
    } finally {
        await context.close();
    }
}
