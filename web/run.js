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

// The 16 bytes of a name at, up to the first zero, one character each;
// an empty name, common in damaged archives, costs no conversion.
function nameOf(bytes, at) {
    let end = at;
    while (end < at + 16 && bytes[end] !== 0) ++end;
    return end === at ? '' : String.fromCharCode.apply(null, bytes.subarray(at, end));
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
            compression: bytes[at + 13], name: nameOf(bytes, at + 16) });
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

// Letters A to Z only, as map compilers fold names.
export const lowerAscii = (name) => name.replace(/[A-Z]/g, (c) => c.toLowerCase());

const fates = { '.': 'copied', '#': 'duplicate', '$': 'invalid' };

// One row per source entry: what became of it (its progress character;
// "stopped" for the entry at which a failed run stopped, as the program
// tells it (stopped, or -1), "not reached" for those after it), and for a
// copied entry its offset in the rebuilt archive
// and how many of its bytes lay past the end of the source. A duplicate
// names the row (from 1) of the entry kept under its name. Kept names that
// differ only in letter case list each other, since tools that compare
// names case-blind use only one of them.
function entryRows(source, progress, kept, stopped, sourceSize) {
    const rows = source ?? [];
    const keptRow = new Map();
    let k = 0;
    for (let i = 0; i < rows.length; ++i) {
        const row = rows[i];
        row.fate = i < progress.length ? fates[progress[i]] : 'not reached';
        if (row.fate === 'duplicate') row.kept = keptRow.get(row.name) + 1;
        if (row.fate !== 'copied') continue;
        keptRow.set(row.name, i);
        row.newOffset = kept?.[k++]?.offset;
        row.pastEnd = Math.max(0, Math.min(row.size, row.offset + row.size - sourceSize));
    }
    if (stopped >= 0 && stopped < rows.length) rows[stopped].fate = 'stopped';
    const byFolded = new Map();
    for (const row of rows.filter((r) => r.fate === 'copied')) {
        const folded = lowerAscii(row.name);
        if (byFolded.has(folded)) byFolded.get(folded).push(row);
        else byFolded.set(folded, [row]);
    }
    for (const group of byFolded.values())
        if (group.length > 1) for (const row of group) row.caseTwins = group.filter((r) => r !== row).map((r) => r.name);
    return rows;
}

// The rows as columns, to cross from the worker to the page: a million
// rows took the page's thread 1.7 s to receive as objects. Names and the
// case twins' lists go as they are; the rest in typed arrays, transferred.
const fateCodes = ['copied', 'duplicate', 'invalid', 'stopped', 'not reached'];
export function packRows(rows) {
    const n = rows.length;
    const packed = { names: rows.map((row) => row.name), caseTwins: [], offset: new Uint32Array(n),
        size: new Uint32Array(n), type: new Uint8Array(n), compression: new Uint8Array(n), fate: new Uint8Array(n),
        kept: new Uint32Array(n), newOffset: new Float64Array(n), pastEnd: new Uint32Array(n) };
    rows.forEach((row, i) => {
        packed.offset[i] = row.offset;
        packed.size[i] = row.size;
        packed.type[i] = row.type;
        packed.compression[i] = row.compression;
        packed.fate[i] = fateCodes.indexOf(row.fate);
        packed.kept[i] = row.kept ?? 0;
        packed.newOffset[i] = row.newOffset ?? NaN;
        packed.pastEnd[i] = row.pastEnd ?? 0;
        if (row.caseTwins) packed.caseTwins.push([i, row.caseTwins]);
    });
    return packed;
}
export const packedBuffers = (packed) => Object.values(packed).filter(ArrayBuffer.isView).map((array) => array.buffer);

// The rows again, as entryRows made them.
export function unpackRows(packed) {
    const rows = packed.names.map((name, i) => {
        const row = { offset: packed.offset[i], size: packed.size[i], type: packed.type[i],
            compression: packed.compression[i], name, fate: fateCodes[packed.fate[i]] };
        if (packed.kept[i]) row.kept = packed.kept[i];
        if (row.fate === 'copied') {
            if (!Number.isNaN(packed.newOffset[i])) row.newOffset = packed.newOffset[i];
            row.pastEnd = packed.pastEnd[i];
        }
        return row;
    });
    for (const [i, twins] of packed.caseTwins) rows[i].caseTwins = twins;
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
// here go through blocks from where a read starts, which serve the reads
// after it; a larger read goes straight to the File. A block is 64 KiB at
// first, and twice the last one where reads go on from its end, up to
// 16 MiB: the header and a far hunk cost no large block, and a run through
// the hunks soon reads 16 MiB at a time. (At 1 GiB, blocks of 4 MiB took
// the program 3.6 s, 16 MiB 2.8 s and 64 MiB 2.5 s, which holds four times
// the memory.) Two blocks are held, the directory's and the hunks': with
// one, the directory's read dropped the block the hunks were read from.
// The hook is internal to emscripten (WORKERFS.stream_ops.read, as of
// 3.1.6); where it is missing the run is slower, nothing else.
function readAhead(workerfs) {
    const smallest = 64 << 10, largest = 16 << 20;
    const ops = workerfs.stream_ops;
    const direct = ops.read;
    if (typeof direct !== 'function' || !workerfs.reader) return;
    // The most recently read first.
    let held = [];
    ops.read = (stream, buffer, offset, length, position) => {
        const { node } = stream;
        const end = Math.min(position + length, node.size);
        if (position >= end) return 0;
        if (end - position > largest) return direct(stream, buffer, offset, length, position);
        let found = held.find((b) => b.node === node && b.start <= position && end <= b.start + b.bytes.length);
        if (!found) {
            const last = held[0];
            const onward = last?.node === node && position === last.start + last.bytes.length;
            const size = Math.max(end - position, onward ? Math.min(2 * last.bytes.length, largest) : smallest);
            const slice = node.contents.slice(position, Math.min(position + size, node.size));
            found = { node, start: position, bytes: new Uint8Array(workerfs.reader.readAsArrayBuffer(slice)) };
            held = [found, held[0]].filter(Boolean);
        }
        buffer.set(found.bytes.subarray(position - found.start, end - found.start), offset);
        return end - position;
    };
}

// The rebuilt archive as the in-memory file system holds it, as a Blob,
// which the page can offer as it is: made in the worker, its copy costs the
// page's thread nothing (a second at 1 GiB).
function outputOf(FS, outputName) {
    const node = FS.lookupPath(outputName).node;
    return new Blob([node.contents ? node.contents.subarray(0, node.usedBytes) : new Uint8Array(0)],
        { type: 'application/octet-stream' });
}

// The output file's bytes go to access, a FileSystemSyncAccessHandle on a
// file of the origin's private file system, instead of memory: a rebuilt
// archive of 1 GiB then costs no memory, and the download is that file.
// Each call on the handle costs about 0.8 ms whatever its size (Chromium
// 156), and two writes a hunk took 27 s for 16,384 hunks of 64 KiB; so
// writes that follow each other are gathered into one block of up to
// 16 MiB, written when it is full, when a write goes elsewhere, before a
// read, and when the program closes the file. A call the browser refuses
// (no room left) reaches the program as a failed write, read or close. The
// file system keeps the file's size, for seeks from its end. The hook is
// internal to emscripten (a file node's stream_ops, as of 3.1.6).
function writeThrough(FS, path, access) {
    const node = FS.lookupPath(path).node;
    const block = new Uint8Array(16 << 20);
    let blockAt = 0, gathered = 0;
    const checked = (call) => {
        try {
            return call();
        } catch {
            throw new FS.ErrnoError(29); // EIO
        }
    };
    const put = (bytes, at) => {
        if (checked(() => access.write(bytes, { at })) !== bytes.length) throw new FS.ErrnoError(29);
    };
    const writeGathered = () => {
        const bytes = block.subarray(0, gathered);
        gathered = 0;
        if (bytes.length > 0) put(bytes, blockAt);
    };
    node.stream_ops = {
        ...node.stream_ops,
        read: (_, buffer, offset, length, position) => {
            writeGathered();
            return checked(() => access.read(buffer.subarray(offset, offset + length), { at: position }));
        },
        write: (_, buffer, offset, length, position) => {
            if (gathered > 0 && (position !== blockAt + gathered || gathered + length > block.length)) writeGathered();
            const bytes = buffer.subarray(offset, offset + length);
            if (length > block.length) {
                put(bytes, position);
            } else {
                if (gathered === 0) blockAt = position;
                block.set(bytes, gathered);
                gathered += length;
            }
            node.usedBytes = Math.max(node.usedBytes, position + length);
            return length;
        },
        close: writeGathered,
    };
}

// The console text as the program writes it, kept whole for the result
// and handed to onConsole as it grows, at most every 30 ms: a message for
// each of a million progress characters would cost more than the run.
function consoleSink(onConsole) {
    let bytes = new Uint8Array(1 << 16);
    let used = 0, handed = 0, handedAt = performance.now(), writes = 0;
    const sink = {
        write(buffer, offset, length) {
            if (used + length > bytes.length) {
                const larger = new Uint8Array(Math.max(2 * bytes.length, used + length));
                larger.set(bytes.subarray(0, used));
                bytes = larger;
            }
            // Most writes are one progress character: a view for each would
            // cost more than the copy.
            if (length < 64) for (let k = 0; k < length; ++k) bytes[used + k] = buffer[offset + k];
            else bytes.set(buffer.subarray(offset, offset + length), used);
            used += length;
            // Every sixteenth write: the clock costs more than a write.
            if ((++writes & 15) === 0 && performance.now() - handedAt > 30) sink.hand();
        },
        hand() {
            if (used > handed) onConsole(bytes.slice(handed, used));
            handed = used;
            handedAt = performance.now();
        },
        text: () => new TextDecoder().decode(bytes.subarray(0, used)),
    };
    return sink;
}

// The program's standard output taken a write at a time: the console gives
// it a byte at a time, a call for each of a million progress characters.
// The hook is internal to emscripten (FS.getStream and a stream's
// stream_ops, as of 3.1.6); where it is missing the bytes come one at a
// time, nothing else. Returns whether the writes are taken whole.
function takeWrites(FS, sink) {
    const stream = FS.getStream?.(1);
    if (typeof stream?.stream_ops?.write !== 'function') return false;
    stream.stream_ops = {
        ...stream.stream_ops,
        write: (_, buffer, offset, length) => {
            sink.write(buffer, offset, length);
            return length;
        },
    };
    return true;
}

// The program loaded and compiled, ready for one run, which may come
// later: its standard output goes to the run's sink.
export async function loadProgram(createTarvelin) {
    const output = { sink: null };
    const program = await createTarvelin({
        noInitialRun: true,
        stdout: (byte) => output.sink.write(Uint8Array.of(byte), 0, 1),
        stderr: () => {},
    });
    return { program, output };
}

// Runs the program (from loadProgram) on source: the archive's bytes, or
// in a worker its File. onConsole gets the bytes the program writes to
// standard output as they come, at most every 30 ms, a Uint8Array at a
// time; the result holds the whole console text. The rebuilt archive goes
// to memory, or with opfs ({ handle, access }: a file of the origin's
// private file system and its sync access handle, which the run closes)
// to that file.
export async function runTool({ program, output: programOutput }, sourceName, source, onConsole, opfs = null) {
    const outputName = rebuiltName(sourceName);
    const sink = consoleSink(onConsole);
    programOutput.sink = sink;
    const { FS } = program;
    const batched = takeWrites(FS, sink);
    FS.mkdir('/work');
    FS.chdir('/work');
    const sourceSize = source.length ?? source.size;
    placeSource(FS, sourceName, source);
    FS.writeFile(outputName, new Uint8Array(0));
    if (opfs) writeThrough(FS, outputName, opfs.access);
    const reserved = opfs ? () => false : reserveRoom(FS, outputName, sourceSize);
    const started = performance.now();
    const status = program.ccall('tarvelin_run', 'number', ['string', 'string'], [sourceName, outputName]);
    const seconds = (performance.now() - started) / 1000;
    program._fflush(0);
    sink.hand();
    const consoleText = sink.text();
    const outputSize = status === 0 ? FS.stat(outputName).size : null;
    const listed = listArchive(program, sourceName);
    const rows = entryRows(listed?.entries, progressOf(consoleText),
        status === 0 ? listArchive(program, outputName).entries : null, program._tarvelin_stopped_entry(), sourceSize);
    const header = listed && { magic: listed.magic, entryCount: listed.entryCount, dirOffset: listed.dirOffset };
    let output = null;
    if (opfs) {
        opfs.access.close();
        if (status === 0) output = await opfs.handle.getFile();
    } else if (status === 0) {
        output = outputOf(FS, outputName);
    }
    return { status, consoleText, output, outputSize, outputName, rows, header, sourceSize, seconds,
        reserved: reserved(), batched, heapBytes: program.HEAP8.length };
}
