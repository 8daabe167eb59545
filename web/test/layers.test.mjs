// The check of the page's layers under Node: the page as it is passes, and
// each kind of fault in a made-up web folder is found.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { layerFaults } from '../build/layers.mjs';
import { root } from './browser.mjs';

test('the page keeps its layers', () => {
    assert.deepEqual(layerFaults(path.join(root, 'web')), []);
});

// A function of n lines of its own, holding one of m lines.
const functionOf = (n, m) =>
    `export function outer() {\n${'    let a = 1;\n'.repeat(n - 2 - m)}    const inner = () => {\n${'        a += 1;\n'.repeat(m - 2)}    };\n}\n`;

test('an import up the layers, a document where there is none, or a function too long, is a fault', () => {
    const cases = [
        // [module, its text, the fault found, or none]
        ['data/a.js', "import { b } from './b.js';", null],
        ['data/a.js', "import { table } from '../views/table.js';", 'data/a.js imports views/table.js'],
        ['data/a.js', 'export const title = () => document.title;', 'data/a.js:1 uses document'],
        ['data/a.js', 'export const title = (row) => row.document;', null],
        ['data/a.js', "import { zipSync } from '../node_modules/fflate/esm/browser.js';", null],
        [
            'views/a.js',
            "import { zipSync } from '../node_modules/fflate/esm/browser.js';",
            'views/a.js imports node_modules/fflate',
        ],
        ['views/a.js', "/** @typedef {import('../workers/run.js').Keep} Keep */", 'views/a.js imports workers/run.js'],
        ['views/a.js', 'export const add = () => document.body;', null],
        ['workers/a.js', "import createTarvelin from '../tarvelin.js';", null],
        ['workers/a.js', "import { page } from '../app/page.js';", 'workers/a.js imports app/page.js'],
        ['workers/a.js', 'window.x = 1;', 'workers/a.js:1 uses window'],
        ['app/a.js', "import { run } from '../workers/run.js';", 'app/a.js imports workers/run.js'],
        ['app/runner.js', "import { runTool } from '../workers/run.js';", null],
        ['app/a.js', "const m = await import('../elsewhere/x.js');", 'app/a.js imports elsewhere/x.js'],
        // The lines of the functions inside are theirs, not the outer one's.
        ['app/a.js', functionOf(80 + 30, 30), null],
        ['views/a.js', functionOf(81 + 30, 30), 'views/a.js:1 outer has 81 lines of its own, more than 80'],
    ];
    for (const [module, text, fault] of cases) {
        const web = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvelin-layers-'));
        try {
            fs.mkdirSync(path.join(web, path.dirname(module)));
            fs.writeFileSync(path.join(web, module), text);
            const faults = layerFaults(web);
            if (fault === null) assert.deepEqual(faults, [], text);
            else assert.ok(faults.length === 1 && faults[0].startsWith(fault), `${text}: ${faults.join('; ')}`);
        } finally {
            fs.rmSync(web, { recursive: true, force: true });
        }
    }
});
