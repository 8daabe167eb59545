// node build/layers.mjs [web folder]
//
// The page's layers, checked: each folder of web/ imports only the folders
// its rule names, types named in comments included, and the folders whose
// code has no document use none of its globals; and no function holds
// more than 80 lines of its own (those of the functions inside it aside).
// Prints every import, use or function that breaks a rule, and exits with
// 1 if there is one.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import ts from 'typescript';

// What each folder may import, and the globals it may not use: plain data
// runs in the page, its workers and Node; the workers have no document.
const noDocument = ['document', 'window', 'HTMLElement', 'Element', 'Node', 'customElements', 'getComputedStyle'];
// The packages (node_modules/: PNG and zip) serve plain data and the
// workers alone.
export const rules = {
    data: {
        imports: ['data', 'packages'],
        without: [...noDocument, 'self', 'navigator', 'postMessage', 'localStorage'],
    },
    views: { imports: ['views', 'data'], without: [] },
    workers: { imports: ['workers', 'data', 'program', 'packages'], without: noDocument },
    app: { imports: ['app', 'views', 'data', 'program'], without: [] },
};
// The modules the build writes beside the page: the program, and the
// palette as plain data.
const built = { 'tarvelin.js': 'program', 'quake-palette.js': 'data' };
// The ways up: where no worker can start, the page's thread runs the tool
// itself, with the workers' run, makes pictures' files with theirs, and
// reads pictures with the program as they do.
const allowed = new Set([
    'app/runner.js -> workers/run.js',
    'app/runner.js -> workers/program.js',
    'app/picture-files.js -> workers/picture-out.js',
    'app/picture-source.js -> workers/program.js',
]);

/** The layer of a module, by its path in the web folder. */
const layerOf = (key) =>
    built[key] ??
    (key.startsWith('node_modules/')
        ? 'packages'
        : key.includes('/') && key.split('/')[0] in rules
          ? key.split('/')[0]
          : null);

/** The names a module's code uses as globals it reads, with their lines. */
function namesUsed(source) {
    const used = [];
    const visit = (node) => {
        const parent = node.parent;
        const asMember =
            parent &&
            ((ts.isPropertyAccessExpression(parent) && parent.name === node) ||
                (ts.isPropertyAssignment(parent) && parent.name === node) ||
                ts.isBindingElement(parent) ||
                ts.isVariableDeclaration(parent) ||
                ts.isParameter(parent) ||
                ts.isFunctionDeclaration(parent) ||
                ts.isImportSpecifier(parent));
        if (ts.isIdentifier(node) && !asMember)
            used.push({ name: node.text, line: source.getLineAndCharacterOfPosition(node.getStart()).line + 1 });
        ts.forEachChild(node, visit);
    };
    visit(source);
    return used;
}

// A function longer than this does more than one thing: split it.
export const ownLinesMax = 80;

const isFunction = (node) =>
    ts.isFunctionDeclaration(node) ||
    ts.isFunctionExpression(node) ||
    ts.isArrowFunction(node) ||
    ts.isMethodDeclaration(node) ||
    ts.isGetAccessor(node) ||
    ts.isSetAccessor(node);

/** Each function of a module with more lines of its own than ownLinesMax: its name and line, and the count. */
function longFunctions(source) {
    const line = (position) => source.getLineAndCharacterOfPosition(position).line;
    const span = (node) => line(node.getEnd()) - line(node.getStart()) + 1;
    const long = [];
    const visit = (node) => {
        if (isFunction(node)) {
            let inner = 0;
            // forEachChild stops at a callback's first truthy answer: these answer nothing.
            const count = (child) => {
                if (isFunction(child)) inner += span(child);
                else ts.forEachChild(child, count);
            };
            ts.forEachChild(node, count);
            const own = span(node) - inner;
            const name =
                node.name?.getText(source) ??
                (ts.isVariableDeclaration(node.parent) ? node.parent.name.getText(source) : 'a function');
            if (own > ownLinesMax) long.push({ name, line: line(node.getStart()) + 1, own });
        }
        ts.forEachChild(node, visit);
    };
    visit(source);
    return long;
}

/** The specifiers a module imports: its import declarations, import() calls and the types its comments import. */
function importsOf(text) {
    const specifiers = [];
    for (const match of text.matchAll(/\bimport\s*\(\s*'([^']+)'\s*\)|\bfrom\s+'([^']+)'/g))
        specifiers.push(match[1] ?? match[2]);
    return specifiers;
}

/** Every import or global that breaks a rule in the modules of web, as lines to print. */
export function layerFaults(web) {
    const faults = [];
    for (const layer of Object.keys(rules)) {
        const folder = path.join(web, layer);
        if (!fs.existsSync(folder)) continue;
        for (const name of fs.readdirSync(folder).filter((n) => n.endsWith('.js'))) {
            const key = `${layer}/${name}`;
            const text = fs.readFileSync(path.join(folder, name), 'utf8');
            for (const specifier of importsOf(text)) {
                const target = path.posix.normalize(path.posix.join(layer, specifier));
                const to = layerOf(target);
                if (allowed.has(`${key} -> ${target}`)) continue;
                if (!to || !rules[layer].imports.includes(to))
                    faults.push(`${key} imports ${target}: ${layer}/ may import ${rules[layer].imports.join(', ')}`);
            }
            const source = ts.createSourceFile(name, text, ts.ScriptTarget.Latest, true, ts.ScriptKind.JS);
            for (const { name: used, line } of namesUsed(source))
                if (rules[layer].without.includes(used))
                    faults.push(`${key}:${line} uses ${used}, which ${layer}/ has not`);
            for (const { name: long, line, own } of longFunctions(source))
                faults.push(`${key}:${line} ${long} has ${own} lines of its own, more than ${ownLinesMax}`);
        }
    }
    return faults;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
    const web = process.argv[2] ?? path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
    const faults = layerFaults(web);
    for (const fault of faults) console.error(`layers: ${fault}`);
    process.exit(faults.length ? 1 : 0);
}
