// Runs the tool's own program on an in-memory file system, as a console
// run would (`tarvelin <name> <rebuilt name>`), and reads both archives'
// directories with the tool's own code. Shared by the worker and by the
// page, which runs the program itself where no worker can start.

// "textures.wad" -> "textures-rebuilt.wad"
export function rebuiltName(name) {
    const dot = name.lastIndexOf('.');
    return dot > 0 ? `${name.slice(0, dot)}-rebuilt${name.slice(dot)}` : `${name}-rebuilt`;
}

const listingPath = '/listing';

const fromHex = (hex) => {
    let text = '';
    for (let i = 0; i < hex.length; i += 2) text += String.fromCharCode(parseInt(hex.slice(i, i + 2), 16));
    return text;
};

// An archive's header and its entries in directory order, as the program's
// tarvelin_list writes them; null when it cannot read them.
function listArchive(program, archive) {
    if (program.ccall('tarvelin_list', 'number', ['string', 'string'], [archive, listingPath]) !== 0) return null;
    const text = new TextDecoder().decode(program.FS.readFile(listingPath));
    program.FS.unlink(listingPath);
    const [header, ...lines] = text.split('\n').filter((line) => line !== '');
    const [magic, entryCount, dirOffset] = header.split(' ');
    return {
        magic: fromHex(magic),
        entryCount: Number(entryCount),
        dirOffset: Number(dirOffset),
        entries: lines.map((line) => {
            const [offset, size, type, compression, name] = line.split(' ');
            return { offset: Number(offset), size: Number(size), type: Number(type), compression: Number(compression),
                name: fromHex(name) };
        }),
    };
}

// The in-memory file system grows a file by an eighth at a time, copying it
// whole each time, which made a 59 MB output take seven times the native
// run. The output gets room for the source's size (a bound, but for
// entries that share their bytes) at its first growth instead. The hook is
// internal to emscripten (MEMFS.expandFileStorage, as of 3.1.6); where it is
// missing the run is slower, nothing else. Returns whether the room was had.
function reserveRoom(FS, path, bytes) {
    const node = FS.lookupPath(path).node;
    const memfs = node.mount.type;
    const grow = memfs.expandFileStorage;
    if (typeof grow !== 'function') return () => false;
    memfs.expandFileStorage = (n, capacity) => grow.call(memfs, n, n === node ? Math.max(capacity, bytes) : capacity);
    return () => node.contents !== null && node.contents.length >= bytes;
}

// The progress characters: what follows "Processing:\n" up to the next line.
function progressOf(consoleText) {
    const start = consoleText.indexOf('Processing:\n');
    if (start < 0) return '';
    const marks = consoleText.slice(start + 'Processing:\n'.length);
    const end = marks.indexOf('\n');
    return end < 0 ? marks : marks.slice(0, end);
}

const lowerAscii = (name) => name.replace(/[A-Z]/g, (c) => c.toLowerCase());

const fates = { '.': 'copied', '#': 'duplicate', '$': 'invalid' };

// One row per source entry: what became of it (its progress character;
// "stopped" for the entry at which a failed run stopped, "not reached" for
// those after it), and for a copied entry its offset in the rebuilt archive
// and how many of its bytes lay past the end of the source. A duplicate
// names the row (from 1) of the entry kept under its name. Kept names that
// differ only in letter case list each other, since tools that compare
// names case-blind use only one of them.
function entryRows(source, progress, kept, status, sourceSize) {
    const rows = (source ?? []).map((entry) => ({ ...entry, fate: 'not reached' }));
    const keptRow = new Map();
    let k = 0;
    for (let i = 0; i < rows.length && i < progress.length; ++i) {
        const row = rows[i];
        row.fate = fates[progress[i]];
        if (row.fate === 'duplicate') row.kept = keptRow.get(row.name) + 1;
        if (row.fate !== 'copied') continue;
        keptRow.set(row.name, i);
        row.newOffset = kept?.[k++]?.offset;
        row.pastEnd = Math.max(0, Math.min(row.size, row.offset + row.size - sourceSize));
    }
    if (status !== 0 && progress.length > 0 && progress.length < rows.length) rows[progress.length - 1].fate = 'stopped';
    const byFolded = new Map();
    for (const row of rows.filter((r) => r.fate === 'copied')) {
        const folded = lowerAscii(row.name);
        byFolded.set(folded, [...(byFolded.get(folded) ?? []), row]);
    }
    for (const group of byFolded.values())
        if (group.length > 1) for (const row of group) row.caseTwins = group.filter((r) => r !== row).map((r) => r.name);
    return rows;
}

// onConsole gets each byte the program writes to standard output, as it
// writes it; the result holds the whole console text.
export async function runTool(createTarvelin, sourceName, bytes, onConsole) {
    const outputName = rebuiltName(sourceName);
    const written = [];
    const program = await createTarvelin({
        noInitialRun: true,
        stdout: (byte) => {
            written.push(byte);
            onConsole(byte);
        },
        stderr: () => {},
    });
    const { FS } = program;
    FS.mkdir('/work');
    FS.chdir('/work');
    FS.writeFile(sourceName, bytes);
    FS.writeFile(outputName, new Uint8Array(0));
    const reserved = reserveRoom(FS, outputName, bytes.length);
    const started = performance.now();
    const status = program.callMain([sourceName, outputName]);
    const seconds = (performance.now() - started) / 1000;
    program._fflush(0);
    const consoleText = new TextDecoder().decode(new Uint8Array(written));
    const output = status === 0 ? FS.readFile(outputName) : null;
    const source = listArchive(program, sourceName);
    const rows = entryRows(source?.entries, progressOf(consoleText), output && listArchive(program, outputName).entries,
        status, bytes.length);
    const header = source && { magic: source.magic, entryCount: source.entryCount, dirOffset: source.dirOffset };
    return { status, consoleText, output, outputName, rows, header, sourceSize: bytes.length, seconds,
        reserved: reserved(), heapBytes: program.HEAP8.length };
}
