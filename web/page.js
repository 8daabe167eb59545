// The page: takes a dropped or chosen archive, runs the program on it in a
// worker (on the page itself where no worker can start), and shows the
// console text, the rebuilt archive to download and what became of every
// entry.
import createTarvelin from './tarvelin.js';
import { runTool } from './run.js';

const byId = (id) => document.getElementById(id);
const consoleBox = byId('console');
const outcome = byId('outcome');
const download = byId('download');
const rows = byId('entries').tBodies[0];
const chooser = byId('source');
const drop = byId('drop');

let decoder = new TextDecoder();
let shown = '';

// The console text live, as the worker sends it; the run's own text
// replaces it when the run ends.
function showConsole(bytes) {
    shown += decoder.decode(bytes, { stream: true });
    consoleBox.textContent = shown;
}

function reset() {
    decoder = new TextDecoder();
    shown = '';
    consoleBox.textContent = '';
    delete consoleBox.dataset.status;
    outcome.textContent = 'Running…';
    outcome.className = '';
    if (download.href) URL.revokeObjectURL(download.href);
    download.removeAttribute('href');
    download.hidden = true;
    rows.replaceChildren();
}

const typeText = (type) => `0x${type.toString(16).padStart(2, '0')}`;

function fateText(row) {
    if (row.fate !== 'copied') return row.fate;
    const twins = row.caseTwins ? `; differs only in letter case from ${row.caseTwins.join(', ')}` : '';
    return `copied to offset ${row.newOffset}${twins}`;
}

function showRows(entries) {
    const cells = (values) => {
        const tr = document.createElement('tr');
        values.forEach(([text, number]) => {
            const td = document.createElement('td');
            td.textContent = text;
            if (number) td.className = 'number';
            tr.append(td);
        });
        return tr;
    };
    rows.replaceChildren(...entries.map((row, i) => {
        const tr = cells([[i + 1, true], [row.name], [typeText(row.type)], [row.size, true], [fateText(row)]]);
        tr.dataset.fate = row.fate;
        if (row.caseTwins) tr.classList.add('case-twin');
        return tr;
    }));
}

function finish(result) {
    consoleBox.textContent = result.consoleText;
    consoleBox.dataset.status = String(result.status);
    showRows(result.rows);
    if (result.status === 0) {
        download.href = URL.createObjectURL(new Blob([result.output], { type: 'application/octet-stream' }));
        download.download = result.outputName;
        download.textContent = `Download ${result.outputName} (${result.output.length.toLocaleString('en')} bytes)`;
        download.hidden = false;
        outcome.textContent = 'Rebuilt.';
    } else {
        outcome.textContent = 'The archive was not rebuilt: see the message above.';
        outcome.className = 'failed';
    }
}

// Resolves with the result, or rejects if the worker cannot start.
function runInWorker(name, bytes) {
    return new Promise((resolve, reject) => {
        const worker = new Worker(new URL('./worker.js', import.meta.url), { type: 'module' });
        let started = false;
        worker.onerror = (event) => {
            event.preventDefault();
            worker.terminate();
            if (!started) reject(new Error('no worker'));
        };
        worker.onmessage = ({ data }) => {
            started = true;
            if (data.type === 'console') showConsole(data.bytes);
            if (data.type !== 'done') return;
            worker.terminate();
            resolve(data.result);
        };
        worker.postMessage({ name, bytes });
    });
}

async function rebuild(file) {
    reset();
    const bytes = new Uint8Array(await file.arrayBuffer());
    let result;
    try {
        result = await runInWorker(file.name, bytes);
    } catch {
        // The page cannot repaint while the program runs on its thread, so
        // the console text is shown once, at the end.
        result = await runTool(createTarvelin, file.name, bytes, () => {});
    }
    finish(result);
}

chooser.addEventListener('change', () => {
    if (chooser.files.length > 0) rebuild(chooser.files[0]);
});
drop.addEventListener('dragover', (event) => {
    event.preventDefault();
    drop.classList.add('over');
});
drop.addEventListener('dragleave', () => drop.classList.remove('over'));
drop.addEventListener('drop', (event) => {
    event.preventDefault();
    drop.classList.remove('over');
    if (event.dataTransfer.files.length > 0) rebuild(event.dataTransfer.files[0]);
});
