// The program's run in Chromium beside the native tool, on a 64 MiB archive
// of 1,024 hunks of 64 KiB (median of five runs each):
//
//   node bench.mjs        (from web/, after the default and wasm builds)
//
// The page's program runs on the page's own thread here, which times the
// same code as the worker without the messages around it. Memory is what
// the page holds for the run: the WebAssembly heap at its end, and the
// source and the rebuilt archive in the in-memory file system.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchChromium, nativeRun, root, servePage } from './test/browser.mjs';

const runs = 5;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const mib = (bytes) => (bytes / 1048576).toFixed(1);

const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvelin-web-bench-'));
const archive = path.join(folder, 'bench.wad');
const made = spawnSync(path.join(root, 'build', 'bench', 'make_bench_wad'), [archive, '1024', '65536', '0.01', '0.01']);
if (made.status !== 0) throw new Error('cannot make the archive: build the default preset first');
const bytes = fs.readFileSync(archive);

const native = [];
for (let i = 0; i < runs; ++i) native.push(nativeRun('bench.wad', bytes).seconds);

const served = await servePage({ '/bench.wad': archive });
const browser = await launchChromium();
const page = await browser.newPage();
await page.goto(`${served.origin}/index.html`);
const inPage = [];
let held = 0;
for (let i = 0; i < runs; ++i) {
    const r = await page.evaluate(async () => {
        const { runTool } = await import('./run.js');
        const { default: createTarvelin } = await import('./tarvelin.js');
        const source = new Uint8Array(await (await fetch('/bench.wad')).arrayBuffer());
        const result = await runTool(createTarvelin, 'bench.wad', source, () => {});
        return { seconds: result.seconds, status: result.status, held: result.heapBytes + source.length + result.output.length };
    });
    if (r.status !== 0) throw new Error('the page failed to rebuild the archive');
    inPage.push(r.seconds);
    held = Math.max(held, r.held);
}
await browser.close();
served.server.close();
fs.rmSync(folder, { recursive: true, force: true });

const ratio = median(inPage) / median(native);
console.log(`64 MiB, 1,024 hunks of 64 KiB: Chromium ${median(inPage).toFixed(3)} s, native ${median(native).toFixed(3)} s,` +
    ` ratio ${ratio.toFixed(2)} (target <= 1.5: ${ratio <= 1.5 ? 'met' : 'MISSED'}); the page holds ${mib(held)} MiB for the run`);
