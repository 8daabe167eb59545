// node bundle.cjs <web folder> <page folder> <inline program> <tarvelin.html> <version>
//
// Builds the page from its module graph, as the imports give it, from
// app/page.js and the workers' modules: copies every module into the page
// folder, in the folder it has in the web folder, for index.html, and
// writes tarvelin.html, one file that works
// opened straight from disk: the style sheet inlined, the program once (a
// classic script, its .wasm inside it), each worker's modules joined into a
// script of their own, and the page's into a module script. A module
// imported but found neither in the web folder nor among the build's own
// (the page folder) fails the build. It also writes the service worker
// (app/service-worker.js) at the page folder's top, whose scope is the
// page, with the list of every file the page needs offline and a cache
// name of the version and those files' contents. Modules are named by
// their path in the web folder, which is theirs in the page folder too; a
// package's (PNG, zip) lie in node_modules/ there, and an import of one by
// its name goes to its module for the browser, the copy in the page
// folder importing it by its path. Each package's licence goes with it:
// beside its modules, and into tarvelin.html.
'use strict';
const acorn = require('acorn');
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');

const [sources, pageFolder, programFile, htmlFile, version] = process.argv.slice(2);
const entries = {
    page: 'app/page.js',
    worker: 'workers/worker.js',
    'picture-worker': 'workers/picture-worker.js',
    'files-worker': 'workers/files-worker.js',
};
// The program, which the inlined page defines as a global of its script.
const program = 'tarvelin.js';

function fail(message) {
    console.error(`bundle.cjs: ${message}`);
    process.exit(1);
}

// A package's module for the browser, by the package's name: the import
// condition of its exports, else its module field.
function packageEntry(name, importer) {
    const manifest = path.join(sources, 'node_modules', name, 'package.json');
    if (!fs.existsSync(manifest)) fail(`${importer} imports ${name}, which is not installed: run npm ci in web/`);
    const pkg = JSON.parse(fs.readFileSync(manifest, 'utf8'));
    let entry = pkg.exports?.['.'] ?? pkg.module;
    while (typeof entry === 'object' && entry !== null) entry = entry.import ?? entry.default;
    if (typeof entry !== 'string') fail(`${name} names no module for the browser`);
    return path.posix.normalize(path.posix.join('node_modules', name, entry));
}

// The path in the web folder of the module that importer (a path there)
// imports as specifier.
function resolved(specifier, importer) {
    if (!/^\.\.?\//.test(specifier)) return packageEntry(specifier, importer);
    const key = path.posix.normalize(path.posix.join(path.posix.dirname(importer), specifier));
    if (key.startsWith('../')) fail(`${importer} imports ${specifier}, which is outside the page`);
    return key;
}

// A module's file: a source of the page, or one the build writes.
function fileOf(key, importer) {
    for (const folder of [sources, pageFolder]) {
        const file = path.join(folder, key);
        if (fs.existsSync(file)) return file;
    }
    const hint = key.startsWith('node_modules/') ? ': run npm ci in web/' : '';
    return fail(`${importer} imports ${key}, which is missing${hint}`);
}

// The names a declaration exports.
function declared(node) {
    if (node.type !== 'VariableDeclaration') return [node.id.name];
    return node.declarations.map((d) => (d.id.type === 'Identifier' ? d.id.name : fail('a destructured export')));
}

// A module parsed: its imports (each by its path in the web folder), its
// exports (exported name -> local name) and its text with the import and
// export keywords cut.
function parsed(key, importer) {
    const file = fileOf(key, importer);
    const text = fs.readFileSync(file, 'utf8');
    const tree = acorn.parse(text, { ecmaVersion: 'latest', sourceType: 'module' });
    const imports = [],
        exports = new Map(),
        cuts = [],
        paths = [];
    for (const node of tree.body) {
        if (node.type === 'ImportDeclaration') {
            const from = resolved(node.source.value, key);
            imports.push({ from, specifiers: node.specifiers });
            cuts.push([node.start, node.end, '']);
            // A package imported by its name, by its path in the copy.
            if (!node.source.value.startsWith('.')) {
                const relative = path.posix.relative(path.posix.dirname(key), from);
                paths.push([
                    node.source.start,
                    node.source.end,
                    JSON.stringify(relative.startsWith('.') ? relative : `./${relative}`),
                ]);
            }
        } else if (node.type === 'ExportNamedDeclaration') {
            if (node.source) fail(`${key} re-exports from ${node.source.value}`);
            if (node.declaration) {
                for (const name of declared(node.declaration)) exports.set(name, name);
                cuts.push([node.start, node.declaration.start, '']);
            } else {
                for (const s of node.specifiers) exports.set(s.exported.name, s.local.name);
                cuts.push([node.start, node.end, '']);
            }
        } else if (node.type === 'ExportDefaultDeclaration') {
            const named = node.declaration.id?.name;
            exports.set('default', named ?? '__default');
            cuts.push([node.start, node.declaration.start, named ? '' : 'const __default = ']);
        } else if (node.type === 'ExportAllDeclaration') {
            fail(`${key} re-exports all of ${node.source.value}`);
        }
    }
    const cut = (edits) => {
        let result = text;
        for (const [start, end, put] of edits.sort((a, b) => b[0] - a[0]))
            result = result.slice(0, start) + put + result.slice(end);
        return result;
    };
    return { key, file, imports, exports, body: cut(cuts), copy: paths.length ? cut(paths) : null };
}

// The modules reachable from entry, each after those it imports.
function graphOf(entry) {
    const ordered = [],
        state = new Map();
    const visit = (key, importer) => {
        if (key === program) return;
        if (state.get(key) === 'done') return;
        if (state.get(key) === 'open') fail(`an import cycle through ${key}`);
        state.set(key, 'open');
        const module = parsed(key, importer);
        for (const { from } of module.imports) visit(from, key);
        state.set(key, 'done');
        ordered.push(module);
    };
    visit(entry, 'the page');
    return ordered;
}

// One script of a graph's modules, each in a scope of its own that takes
// its imports from the exports of those before it.
function joined(modules) {
    const names = new Map(modules.map((m, i) => [m.key, `module${i}`]));
    const importsOf = (module) =>
        module.imports
            .map(({ from, specifiers }) => {
                const source = from === program ? '{ default: globalThis.createTarvelin }' : names.get(from);
                return specifiers
                    .map((s) => {
                        if (s.type === 'ImportNamespaceSpecifier') return `const ${s.local.name} = ${source};\n`;
                        const imported = s.type === 'ImportDefaultSpecifier' ? 'default' : s.imported.name;
                        return `const ${s.local.name} = ${source}.${imported};\n`;
                    })
                    .join('');
            })
            .join('');
    return modules
        .map((module) => {
            const exported = [...module.exports].map(([name, local]) => `${name}: ${local}`).join(', ');
            return (
                `const ${names.get(module.key)} = (() => {\n${importsOf(module)}${module.body}\n` +
                `return { ${exported} };\n})();\n`
            );
        })
        .join('');
}

// Inside a script element this sequence would end it.
const scriptText = (text) => text.replaceAll('</script', '<\\/script');

const graphs = Object.fromEntries(Object.entries(entries).map(([name, entry]) => [name, graphOf(entry)]));
const modules = new Map(
    Object.values(graphs)
        .flat()
        .map((m) => [m.key, m]),
);
for (const [key, { file, copy }] of modules)
    if (file === path.join(sources, key)) {
        fs.mkdirSync(path.dirname(path.join(pageFolder, key)), { recursive: true });
        if (copy) fs.writeFileSync(path.join(pageFolder, key), copy);
        else fs.copyFileSync(file, path.join(pageFolder, key));
    }
// The packages' licences: each beside its modules, and all in the one file.
const packages = [
    ...new Set([...modules.keys()].filter((k) => k.startsWith('node_modules/')).map((k) => k.split('/')[1])),
];
const licences = packages.sort().map((name) => {
    const licence = path.join('node_modules', name, 'LICENSE');
    if (!fs.existsSync(path.join(sources, licence))) fail(`the package ${name} holds no LICENSE`);
    fs.copyFileSync(path.join(sources, licence), path.join(pageFolder, licence));
    const { version } = JSON.parse(fs.readFileSync(path.join(sources, 'node_modules', name, 'package.json'), 'utf8'));
    return `${name} ${version}:\n${fs.readFileSync(path.join(sources, licence), 'utf8').replaceAll('--', '- -')}`;
});

// The files of the page beside its modules, for the service worker to cache.
const pageFiles = [
    'index.html',
    'style.css',
    'manifest.webmanifest',
    'icon-192.png',
    'icon-512.png',
    'icon-maskable-512.png',
    'tarvelin.js',
    'tarvelin.wasm',
];
const offline = [...pageFiles, ...modules.keys()];
const contents = crypto.createHash('sha256');
for (const name of offline) {
    const file = path.join(pageFolder, name);
    if (!fs.existsSync(file)) fail(`the page folder holds no ${name}`);
    contents.update(name).update(fs.readFileSync(file));
}
const precache = `const precache = { name: 'tarvelin-${version}-${contents.digest('hex').slice(0, 12)}', files: ${JSON.stringify(offline.map((n) => `./${n}`))} };`;
const serviceWorker = fs.readFileSync(path.join(sources, 'app', 'service-worker.js'), 'utf8');
const unbuilt = "const precache = { name: 'tarvelin-unbuilt', files: /** @type {string[]} */ ([]) };";
if (!serviceWorker.includes(unbuilt)) fail('service-worker.js holds no line for the list of files');
fs.writeFileSync(
    path.join(pageFolder, 'service-worker.js'),
    serviceWorker.replace(unbuilt, () => precache),
);

const css = fs.readFileSync(path.join(sources, 'style.css'), 'utf8');
const inlined = [
    `<script id="program">\n${scriptText(fs.readFileSync(programFile, 'utf8'))}</script>`,
    `<script type="text/plain" id="worker-code" data-program="program">\n${scriptText(joined(graphs.worker))}</script>`,
    // The pictures' worker reads pictures with the program, the files' worker saves them with it.
    `<script type="text/plain" id="picture-worker-code" data-program="program">\n${scriptText(joined(graphs['picture-worker']))}</script>`,
    `<script type="text/plain" id="files-worker-code" data-program="program">\n${scriptText(joined(graphs['files-worker']))}</script>`,
    `<script type="module">\n${scriptText(joined(graphs.page))}</script>`,
].join('\n');
let html = fs.readFileSync(path.join(sources, 'index.html'), 'utf8');
if (licences.length)
    html = html.replace(
        '<html lang="en">\n',
        (tag) => `${tag}<!--\nThe packages this page carries, and their licences.\n\n${licences.join('\n')}-->\n`,
    );
const replaced = (from, to) => {
    if (!html.includes(from)) fail(`index.html holds no ${from}`);
    html = html.replace(from, () => to);
};
replaced('<link rel="stylesheet" href="style.css">', `<style>\n${css}</style>`);
// Opened from disk the page is no app: it has no manifest to fetch.
replaced('<link rel="manifest" href="manifest.webmanifest">\n', '');
replaced('<script type="module" src="app/page.js"></script>', inlined);
replaced("script-src 'self'", "script-src 'unsafe-inline'");
replaced("style-src 'self'", "style-src 'unsafe-inline'");
replaced("worker-src 'self'", 'worker-src blob:');
// The program fetches its inlined .wasm, a data: URL, before it decodes it
// itself; allowed, that costs no refused request in the console.
replaced("connect-src 'self'", 'connect-src data:');
fs.writeFileSync(htmlFile, html);
