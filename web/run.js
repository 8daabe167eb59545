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

// The bytes of a name up to its first zero, one character each.
function nameOf(bytes) {
    const end = bytes.indexOf(0);
    return String.fromCharCode(...(end < 0 ? bytes : bytes.subarray(0, end)));
}

// An archive's header and its entries in directory order, decoded from
// the records tarvelin_list writes (the tool's own 12-byte header and
// 32-byte entries); null when it cannot read them.
function listArchive(program, archive) {
    if (program.ccall('tarvelin_list', 'number', ['string', 'string'], [archive, listingPath]) !== 0) return null;
    const bytes = program.FS.readFile(listingPath);
    program.FS.unlink(listingPath);
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const entries = [];
    for (let at = 12; at + 32 <= bytes.length; at += 32) {
        entries.push({ offset: view.getUint32(at, true), size: view.getUint32(at + 4, true), type: bytes[at + 12],
            compression: bytes[at + 13], name: nameOf(bytes.subarray(at + 16, at + 32)) });
    }
    return { magic: String.fromCharCode(...bytes.subarray(0, 4)), entryCount: view.getUint32(4, true),
        dirOffset: view.getUint32(8, true), entries };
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

// Puts the source where the program opens it, as sourceName in the
// current folder. A File (in a worker) is mounted read-only, so that the
// program reads only the directory and the hunks it copies, and the archive
// is never copied whole; bytes are written to the in-memory file system.
function placeSource(FS, sourceName, source) {
    if (source instanceof Uint8Array) {
        FS.writeFile(sourceName, source);
        return;
    }
    const workerfs = FS.filesystems.WORKERFS;
    FS.mkdir('/source');
    FS.mount(workerfs, { files: [source] }, '/source');
    readAhead(workerfs);
    FS.symlink(`/source/${source.name}`, sourceName);
}

// The mounted file system reads the File anew for every read, and each
// read of a File costs the browser a round trip: a run of 16,384 hunks of
// 64 KiB took 2.6 times as long as copying the archive in whole. Reads
// here go through one block of up to 16 MiB from where a read starts, which
// serves the reads after it; a larger read goes straight to the File. (At
// 1 GiB, blocks of 4 MiB took the program 3.6 s, 16 MiB 2.8 s and 64 MiB
// 2.5 s, which holds four times the memory.) The
// hook is internal to emscripten (WORKERFS.stream_ops.read, as of 3.1.6);
// where it is missing the run is slower, nothing else.
function readAhead(workerfs) {
    const block = 16 << 20;
    const ops = workerfs.stream_ops;
    const direct = ops.read;
    if (typeof direct !== 'function' || !workerfs.reader) return;
    let held = { node: null, start: 0, bytes: new Uint8Array(0) };
    ops.read = (stream, buffer, offset, length, position) => {
        const { node } = stream;
        const end = Math.min(position + length, node.size);
        if (position >= end) return 0;
        if (end - position > block) return direct(stream, buffer, offset, length, position);
        if (held.node !== node || position < held.start || end > held.start + held.bytes.length) {
            const slice = node.contents.slice(position, Math.min(position + block, node.size));
            held = { node, start: position, bytes: new Uint8Array(workerfs.reader.readAsArrayBuffer(slice)) };
        }
        buffer.set(held.bytes.subarray(position - held.start, end - held.start), offset);
        return end - position;
    };
}

// The rebuilt archive as the in-memory file system holds it: a view of the
// file's own storage, not a copy. The result gives it as a Blob, which the
// page can offer as it is: made in the worker, its copy costs the page's
// thread nothing (a second at 1 GiB).
function outputOf(FS, outputName) {
    const node = FS.lookupPath(outputName).node;
    return node.contents ? node.contents.subarray(0, node.usedBytes) : new Uint8Array(0);
}

// The program's standard output taken a write at a time: the console gives
// it a byte at a time, a call for each of a million progress characters.
// The hook is internal to emscripten (FS.getStream and a stream's
// stream_ops, as of 3.1.6); where it is missing the bytes come one at a
// time, nothing else. Returns whether the writes are taken whole.
function takeWrites(FS, take) {
    const stream = FS.getStream?.(1);
    if (typeof stream?.stream_ops?.write !== 'function') return false;
    stream.stream_ops = {
        ...stream.stream_ops,
        write: (_, buffer, offset, length) => {
            take(buffer.slice(offset, offset + length));
            return length;
        },
    };
    return true;
}

export function joinedBytes(parts) {
    const joined = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
    let at = 0;
    for (const part of parts) {
        joined.set(part, at);
        at += part.length;
    }
    return joined;
}

// The program loaded and compiled, ready for one run, which may come
// later: its standard output goes to the run's take.
export async function loadProgram(createTarvelin) {
    const output = { take: () => {} };
    const program = await createTarvelin({
        noInitialRun: true,
        stdout: (byte) => output.take(Uint8Array.of(byte)),
        stderr: () => {},
    });
    return { program, output };
}

// Runs the program (from loadProgram) on source: the archive's bytes, or
// in a worker its File. onConsole gets the bytes the program writes to
// standard output as it writes them, a Uint8Array at a time; the result
// holds the whole console text.
export async function runTool({ program, output: programOutput }, sourceName, source, onConsole) {
    const outputName = rebuiltName(sourceName);
    const written = [];
    const take = (bytes) => {
        written.push(bytes);
        onConsole(bytes);
    };
    programOutput.take = take;
    const { FS } = program;
    const batched = takeWrites(FS, take);
    FS.mkdir('/work');
    FS.chdir('/work');
    const sourceSize = source.length ?? source.size;
    placeSource(FS, sourceName, source);
    FS.writeFile(outputName, new Uint8Array(0));
    const reserved = reserveRoom(FS, outputName, sourceSize);
    const started = performance.now();
    const status = program.callMain([sourceName, outputName]);
    const seconds = (performance.now() - started) / 1000;
    program._fflush(0);
    const consoleText = new TextDecoder().decode(joinedBytes(written));
    const output = status === 0 ? outputOf(FS, outputName) : null;
    const listed = listArchive(program, sourceName);
    const rows = entryRows(listed?.entries, progressOf(consoleText), output && listArchive(program, outputName).entries,
        status, sourceSize);
    const header = listed && { magic: listed.magic, entryCount: listed.entryCount, dirOffset: listed.dirOffset };
    return { status, consoleText, output: output && new Blob([output], { type: 'application/octet-stream' }),
        outputSize: output ? output.length : null, outputName, rows, header, sourceSize, seconds, reserved: reserved(),
        batched, heapBytes: program.HEAP8.length };
}
