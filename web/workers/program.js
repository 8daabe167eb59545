// @ts-check
// The tool's own program, compiled to WebAssembly, and the plumbing of its
// file system and console: the one module that knows emscripten's runtime.
// It runs `tarvelin <name> <rebuilt name>` as a console run would and lists
// both archives with the tool's own reader. Several hooks here are internal
// to emscripten (as of 3.1.6); where one is missing the run is slower,
// nothing else.

import { tables } from '../data/boundary.js';
import { drawIndexed, indexedOf, readIndexedReport } from '../data/pictures.js';
import { readReport } from '../data/report.js';
import { writeRequest } from '../data/request.js';
import { placedNames } from '../data/merged.js';
import { problemsAt } from '../data/rows.js';

/** @typedef {import('../tarvelin.js').TarvelinModule} TarvelinModule */
/** @typedef {import('../data/rows.js').Entry} Entry */
/** @typedef {import('../data/protocol.js').Header} Header */
/**
 * An archive's header, its own palette (null where it has none), its
 * entries, and what the game makes of it where its name makes it a spray or
 * decals (null for any other).
 * @typedef {Header & { palette: Uint8Array | null, entries: Entry[],
 *     game: import('../data/protocol.js').GameCheck | null }} Listing
 */

/**
 * Where the console text goes: write takes the program's writes, hand
 * passes on what is new, text is all of it.
 * @typedef {{ write: (buffer: Uint8Array, offset: number, length: number) => void, hand: () => void,
 *     text: () => string }} ConsoleSink
 */

/**
 * A program loaded and compiled, ready for one run, which may come later;
 * its standard output goes to the sink of output.
 * @typedef {{ program: TarvelinModule, output: { sink: ConsoleSink | null } }} LoadedProgram
 */

/**
 * The origin's private file for the output, and its sync access handle,
 * which the run closes.
 * @typedef {{ handle: FileSystemFileHandle | null, access: SyncAccess }} PrivateOutput
 */

/**
 * What the run asks of a sync access handle (a worker's; not in the DOM's
 * types of the page).
 * @typedef {object} SyncAccess
 * @property {(buffer: Uint8Array, options: { at: number }) => number} read
 * @property {(buffer: Uint8Array, options: { at: number }) => number} write
 * @property {() => void} close
 */

/**
 * @param {(options: object) => Promise<TarvelinModule>} createTarvelin
 * @returns {Promise<LoadedProgram>}
 */
export async function loadProgram(createTarvelin) {
    /** @type {{ sink: ConsoleSink | null }} */
    const output = { sink: null };
    const program = await createTarvelin({
        noInitialRun: true,
        stdout: (/** @type {number} */ byte) => output.sink?.write(Uint8Array.of(byte), 0, 1),
        stderr: () => {},
    });
    return { program, output };
}

const listingPath = '/listing';

/**
 * Calls the program's export of the request named name (boundary.js)
 * with its fields values, and returns what it returns.
 * @param {TarvelinModule} program
 * @param {string} name
 * @param {Record<string, any>} values
 * @returns {number}
 */
function ask(program, name, values) {
    const bytes = writeRequest(name, values);
    const at = program._malloc(Math.max(1, bytes.length));
    if (at === 0) throw new Error(`no memory for the request ${name}`);
    try {
        // The heap's view is taken after the allocation, which may grow it.
        program.HEAPU8.set(bytes, at);
        return program[`_tarvelin_${name}`](at, bytes.length);
    } finally {
        program._free(at);
    }
}

/**
 * Files as a request's list of paths.
 * @param {{ name: string }[]} files
 */
const pathsOf = (files) => files.map((f) => ({ path: f.name }));

/**
 * Has the program open the file at name once, by its kind, as a session
 * the other requests name; with compiledOnly, only where it is a compiled
 * map; named its file's own name, which tells a decals archive. Its
 * number, or 0 where it cannot be read.
 * @param {TarvelinModule} program
 * @param {string} name
 * @param {boolean} [compiledOnly]
 * @param {string} [named]
 * @returns {number}
 */
const openSession = (program, name, compiledOnly = false, named = '') =>
    ask(program, 'open', { source: name, compiledOnly, named });

/**
 * A source's own name, where it is a File: what the user named it.
 * @param {Blob | Uint8Array} source
 */
export const ownName = (source) => (typeof File !== 'undefined' && source instanceof File ? source.name : '');

/**
 * @param {TarvelinModule} program
 * @param {number} opened a session's number, or 0 for none
 */
const closeSession = (program, opened) => {
    if (opened) ask(program, 'close', { opened });
};

/**
 * What one session opened for them answers, then closed.
 * @template T
 * @param {TarvelinModule} program
 * @param {string} name
 * @param {boolean} compiledOnly
 * @param {(opened: number) => T} use
 * @returns {T}
 */
function withSession(program, name, compiledOnly, use) {
    const opened = openSession(program, name, compiledOnly);
    try {
        return use(opened);
    } finally {
        closeSession(program, opened);
    }
}

/**
 * An archive's header and its entries in directory order, as tarvelin_list
 * reports them; null when it cannot read them.
 * @param {TarvelinModule} program
 * @param {string} archive
 * @param {boolean} [compiledOnly] list it only where it is a compiled map
 * @returns {Listing | null}
 */
const listArchive = (program, archive, compiledOnly = false) =>
    withSession(program, archive, compiledOnly, (opened) => listOpened(program, opened));

/**
 * The listing of a session open (0: none, and none listed).
 * @param {TarvelinModule} program
 * @param {number} opened
 * @returns {Listing | null}
 */
function listOpened(program, opened) {
    if (!opened || ask(program, 'list', { opened, report: listingPath }) !== 0) return null;
    const bytes = program.FS.readFile(listingPath);
    program.FS.unlink(listingPath);
    const { entries, repeated, pastEnd, palette, animations, game, ...header } = readReport(bytes, 'listing');
    const { offset, size, type, compression, name } = entries;
    /** @type {Entry[]} */
    const read = [];
    for (let i = 0; i < name.length; ++i)
        read.push({
            offset: offset[i],
            size: size[i],
            type: type[i],
            compression: compression[i],
            name: name[i],
            index: i,
        });
    repeated.entry.forEach((/** @type {number} */ i, /** @type {number} */ k) => {
        read[i].compilersCopy = repeated.compilersCopy[k];
    });
    pastEnd.entry.forEach((/** @type {number} */ i, /** @type {number} */ k) => (read[i].pastEnd = pastEnd.bytes[k]));
    for (const { frames, named } of animations) for (const i of named) read[i].frames = Array.from(frames);
    return { ...header, palette: palette.length ? palette : null, entries: read, game: game[0] ?? null };
}

/**
 * The in-memory file system grows a file by an eighth at a time, copying
 * it whole each time, which made a 59 MB output take seven times the
 * native run. The output gets room for the source's size (a bound, but
 * for entries that share their bytes) at its first growth instead. The
 * hook is MEMFS.expandFileStorage. Returns whether the room was had.
 * @param {any} FS
 * @param {string} path
 * @param {number} bytes
 * @returns {() => boolean}
 */
function reserveRoom(FS, path, bytes) {
    const node = FS.lookupPath(path).node;
    const memfs = node.mount.type;
    const grow = memfs.expandFileStorage;
    if (typeof grow !== 'function') return () => false;
    memfs.expandFileStorage = (/** @type {any} */ n, /** @type {number} */ capacity) =>
        grow.call(memfs, n, n === node ? Math.max(capacity, bytes) : capacity);
    return () => node.contents !== null && node.contents.length >= bytes;
}

/**
 * The mounted file system reads the File anew for every read, and each
 * read of a File costs the browser a round trip: a run of 16,384 hunks of
 * 64 KiB took 2.6 times as long as copying the archive in whole. Reads
 * here go through blocks from where a read starts, which serve the reads
 * after it; a larger read goes straight to the File. A block is 64 KiB at
 * first, and twice the last one where reads go on from its end, up to
 * 16 MiB: the header and a far hunk cost no large block, and a run through
 * the hunks soon reads 16 MiB at a time. (At 1 GiB, blocks of 4 MiB took
 * the program 3.6 s, 16 MiB 2.8 s and 64 MiB 2.5 s, which holds four times
 * the memory.) Two blocks are held for each file, the directory's and the
 * hunks': with one, the directory's read dropped the block the hunks were
 * read from. A merge reads several files in turn, each forward with gaps
 * between the hunks it takes, so a read on from a block's start, up to a
 * block past its end, grows the next block too: 200 hunks of 12 archives
 * took 249 reads of the Files, a block each, and now take 109.
 * The hook is WORKERFS.stream_ops.read.
 * @param {any} workerfs
 */
function readAhead(workerfs) {
    const smallest = 64 << 10,
        largest = 16 << 20;
    const ops = workerfs.stream_ops;
    const direct = ops.read;
    if (typeof direct !== 'function' || !workerfs.reader) return;
    /** @typedef {{ start: number, bytes: Uint8Array }} Block */
    /** @type {Map<any, Block[]>} each file's blocks, the most recently read first */
    const heldBy = new Map();
    /** @type {(node: any, position: number, end: number) => Block} */
    const blockFor = (node, position, end) => {
        const held = heldBy.get(node) ?? [];
        const last = held[0];
        // Onward: on from the block's start up to a block past its end, as
        // a merge reads the hunks it takes from an archive, skipping the
        // others, each read a buffer's length from its hunk.
        const lastEnd = last ? last.start + last.bytes.length : -1;
        const onward = last && position >= last.start && position < lastEnd + last.bytes.length;
        const size = Math.max(end - position, onward ? Math.min(2 * last.bytes.length, largest) : smallest);
        const slice = node.contents.slice(position, Math.min(position + size, node.size));
        const block = { start: position, bytes: new Uint8Array(workerfs.reader.readAsArrayBuffer(slice)) };
        heldBy.set(node, [block, held[0]].filter(Boolean));
        return block;
    };
    ops.read = (
        /** @type {any} */ stream,
        /** @type {Uint8Array} */ buffer,
        /** @type {number} */ offset,
        /** @type {number} */ length,
        /** @type {number} */ position,
    ) => {
        const { node } = stream;
        const end = Math.min(position + length, node.size);
        if (position >= end) return 0;
        if (end - position > largest) return direct(stream, buffer, offset, length, position);
        const found =
            heldBy.get(node)?.find((b) => b.start <= position && end <= b.start + b.bytes.length) ??
            blockFor(node, position, end);
        buffer.set(found.bytes.subarray(position - found.start, end - found.start), offset);
        return end - position;
    };
}

/**
 * The browser refuses to read a File that was moved, changed or removed
 * since it was chosen (NotReadableError, NotFoundError), and the refusal
 * would end the program's run from outside it, its console text lost.
 * Here it reaches the program as a failed read, which the tool reports
 * and stops at, as a console run does; refused() tells whether one came.
 * The hook is WORKERFS.stream_ops.read.
 * @param {any} FS
 * @param {any} workerfs
 */
function readsChecked(FS, workerfs) {
    const ops = workerfs.stream_ops;
    const read = ops.read;
    let refused = false;
    ops.read = (/** @type {any[]} */ ...args) => {
        try {
            return read(...args);
        } catch (error) {
            if (error instanceof FS.ErrnoError) throw error;
            refused = true;
            throw new FS.ErrnoError(29); // EIO
        }
    };
    return () => refused;
}

/**
 * A file the program opens: the name it has in the current folder, and
 * its bytes or, in a worker, its File.
 * @typedef {{ name: string, source: Blob | Uint8Array }} Placed
 */

/**
 * Puts each file where the program opens it, under its name in the
 * current folder. A File (in a worker) is mounted read-only, so that the
 * program reads only the directory and the hunks it copies, and the
 * archive is never copied whole; bytes are written to the in-memory file
 * system. Returns whether the browser has refused a read of a File.
 * @param {any} FS
 * @param {Placed[]} files
 * @returns {() => boolean}
 */
function placeFiles(FS, files) {
    const workerfs = FS.filesystems.WORKERFS;
    /** @type {(() => boolean) | null} */
    let refused = null;
    files.forEach(({ name, source }, k) => {
        // The file system keeps the bytes given, which the program only reads.
        if (source instanceof Uint8Array) return FS.writeFile(name, source, { canOwn: true });
        // A folder each: two files of one name are two archives.
        const folder = `/source/${k}`;
        FS.mkdirTree(folder);
        FS.mount(workerfs, { files: [source] }, folder);
        // The hooks once the first mount has made the file system's reader.
        if (!refused) {
            readAhead(workerfs);
            refused = readsChecked(FS, workerfs);
        }
        FS.symlink(`${folder}/${/** @type {File} */ (source).name}`, name);
    });
    return refused ?? (() => false);
}

/**
 * The rebuilt archive as the in-memory file system holds it, as a Blob,
 * which the page can offer as it is: made in the worker, its copy costs
 * the page's thread nothing (a second at 1 GiB).
 * @param {any} FS
 * @param {string} outputName
 */
function outputOf(FS, outputName) {
    const node = FS.lookupPath(outputName).node;
    return new Blob([node.contents ? node.contents.subarray(0, node.usedBytes) : new Uint8Array(0)], {
        type: 'application/octet-stream',
    });
}

/**
 * The output file's bytes go to access, a sync access handle on a file of
 * the origin's private file system, instead of memory: a rebuilt archive
 * of 1 GiB then costs no memory, and the download is that file. Each call
 * on the handle costs about 0.8 ms whatever its size (Chromium 156), and
 * two writes a hunk took 27 s for 16,384 hunks of 64 KiB; so writes that
 * follow each other are gathered into one block of up to 16 MiB, written
 * when it is full, when a write goes elsewhere, before a read, and when
 * the program closes the file. The block starts at 64 KiB and doubles as
 * the writes gathered need it: made and zeroed at once, 16 MiB cost a
 * small run a tenth of its time. A call the browser refuses (no room left)
 * reaches the program as a failed write, read or close. The file system
 * keeps the file's size, for seeks from its end. The hook is a file node's
 * stream_ops.
 * @param {any} FS
 * @param {string} path
 * @param {PrivateOutput['access']} access
 */
function writeThrough(FS, path, access) {
    const node = FS.lookupPath(path).node;
    const largest = 16 << 20;
    let block = new Uint8Array(64 << 10);
    let blockAt = 0,
        gathered = 0;
    /** @type {<T>(call: () => T) => T} */
    const checked = (call) => {
        try {
            return call();
        } catch {
            throw new FS.ErrnoError(29); // EIO
        }
    };
    /** @type {(bytes: Uint8Array, at: number) => void} */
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
        read: (
            /** @type {any} */ _,
            /** @type {Uint8Array} */ buffer,
            /** @type {number} */ offset,
            /** @type {number} */ length,
            /** @type {number} */ position,
        ) => {
            writeGathered();
            return checked(() => access.read(buffer.subarray(offset, offset + length), { at: position }));
        },
        write: (
            /** @type {any} */ _,
            /** @type {Uint8Array} */ buffer,
            /** @type {number} */ offset,
            /** @type {number} */ length,
            /** @type {number} */ position,
        ) => {
            const onward = position === blockAt + gathered;
            if (gathered > 0 && (!onward || gathered + length > largest)) writeGathered();
            const bytes = buffer.subarray(offset, offset + length);
            if (length > largest) {
                put(bytes, position);
            } else {
                if (gathered === 0) blockAt = position;
                if (gathered + length > block.length) {
                    const grown = new Uint8Array(Math.min(largest, Math.max(2 * block.length, gathered + length)));
                    grown.set(block.subarray(0, gathered));
                    block = grown;
                }
                block.set(bytes, gathered);
                gathered += length;
            }
            node.usedBytes = Math.max(node.usedBytes, position + length);
            return length;
        },
        close: writeGathered,
    };
}

/**
 * The console text as the program writes it, kept whole for the result
 * and handed to onConsole as it grows, at most every 30 ms: a message for
 * each of a million progress characters would cost more than the run.
 * @param {(bytes: Uint8Array) => void} onConsole
 * @returns {ConsoleSink}
 */
function consoleSink(onConsole) {
    let bytes = new Uint8Array(1 << 16);
    let used = 0,
        handed = 0,
        handedAt = performance.now(),
        writes = 0;
    /** @type {ConsoleSink} */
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

/**
 * The program's standard output taken a write at a time: the console
 * gives it a byte at a time, a call for each of a million progress
 * characters. The hooks are FS.getStream and a stream's stream_ops.
 * Returns whether the writes are taken whole.
 * @param {any} FS
 * @param {ConsoleSink} sink
 */
function takeWrites(FS, sink) {
    const stream = FS.getStream?.(1);
    if (typeof stream?.stream_ops?.write !== 'function') return false;
    stream.stream_ops = {
        ...stream.stream_ops,
        write: (
            /** @type {any} */ _,
            /** @type {Uint8Array} */ buffer,
            /** @type {number} */ offset,
            /** @type {number} */ length,
        ) => {
            sink.write(buffer, offset, length);
            return length;
        },
    };
    return true;
}

/**
 * What a run of the program gives: its status and console text, where a
 * failed run stopped, both archives' listings and the rebuilt archive.
 * @typedef {object} ProgramRun
 * @property {number} status
 * @property {string} consoleText
 * @property {string} fates each entry's progress character, as the pass judged it
 * @property {number} stopped the entry (from 0) at which a failed run stopped, or -1
 * @property {Uint32Array} keptCopies each entry judged, the entry (from 0) a duplicate was dropped
 *     for, or the sentinel none; empty where no duplicate was dropped
 * @property {import('../data/images.js').Fault | null} failure what a failed run failed on
 * @property {boolean} unreadable whether the browser refused to read the source File: it was moved,
 *     changed or removed since it was chosen
 * @property {Listing | null} source
 * @property {number} opened the source's session, open until its checks are asked (checkTextures)
 * @property {Uint32Array | null} newOffsets where each copied hunk landed, after status 0
 * @property {Blob | null} output
 * @property {number | null} outputSize
 * @property {number} seconds
 * @property {boolean} reserved
 * @property {boolean} batched
 * @property {number} heapBytes
 */

/**
 * Runs the tool, keeping the entries keep says (the tool's rule, the map
 * compilers', or those listed, from 0, increasing); returns its exit
 * status, and leaves its report for readRunReport.
 * @param {TarvelinModule} program
 * @param {number} opened the source's session, which tells each duplicate's kept copy
 * @param {string} sourceName
 * @param {string} outputName
 * @param {import('../data/protocol.js').Keep} keep
 */
function callTool(program, opened, sourceName, outputName, keep) {
    return ask(program, 'run', {
        opened,
        source: sourceName,
        destination: outputName,
        rule: tables.keepRules[keep.rule],
        kept: keep.rule === 'chosen' ? keep.list : [],
        report: runReportPath,
    });
}

const runReportPath = '/run-report';

/**
 * The report tarvelin_run writes, read: each entry's progress character,
 * the entry the run stopped at (-1 for none), each copied hunk's new
 * offset, what each duplicate was dropped for, what it failed on.
 * @param {any} FS
 */
function readRunReport(FS) {
    if (!FS.analyzePath(runReportPath).exists)
        return {
            fates: '',
            stopped: -1,
            newOffsets: new Uint32Array(0),
            keptCopies: new Uint32Array(0),
            failure: null,
        };
    const bytes = FS.readFile(runReportPath);
    FS.unlink(runReportPath);
    const { fates, stoppedAt, offsets, keptCopies, failure } = readReport(bytes, 'run');
    return {
        fates: new TextDecoder('latin1').decode(fates),
        stopped: stoppedAt === tables.sentinels.none ? -1 : stoppedAt,
        newOffsets: offsets,
        keptCopies,
        failure: failure[0] ?? null,
    };
}

/**
 * A run's start: the program's standard output to a new sink for
 * onConsole, and its folder /work. Returns the sink, and whether the
 * writes are taken whole.
 * @param {LoadedProgram} loaded
 * @param {(bytes: Uint8Array) => void} onConsole
 */
function startRun({ program, output }, onConsole) {
    const sink = consoleSink(onConsole);
    output.sink = sink;
    const batched = takeWrites(program.FS, sink);
    program.FS.mkdir('/work');
    program.FS.chdir('/work');
    return { sink, batched };
}

/**
 * Runs the program on source (the archive's bytes, or in a worker its
 * File) as sourceName, writing outputName; keep says which entries stay,
 * which the program works out itself, or the list of them. onConsole
 * gets the bytes the program writes to standard output as they come, at
 * most every 30 ms, and how many entries it has judged. The rebuilt archive goes to memory, or with opfs to
 * that file.
 * @param {LoadedProgram} loaded
 * @param {string} sourceName
 * @param {string} outputName
 * @param {Blob | Uint8Array} source
 * @param {(bytes: Uint8Array, judged: number) => void} onConsole
 * @param {PrivateOutput | null} opfs
 * @param {import('../data/protocol.js').Keep} keep
 * @returns {Promise<ProgramRun>}
 */
export async function runProgram(loaded, sourceName, outputName, source, onConsole, opfs, keep) {
    const { program } = loaded;
    const { FS } = program;
    // How far the run is, as the program counts it, with each piece of its console text.
    const { sink, batched } = startRun(loaded, (bytes) => onConsole(bytes, ask(program, 'judged', {})));
    const sourceSize = source instanceof Uint8Array ? source.length : source.size;
    const unreadable = placeFiles(FS, [{ name: sourceName, source }]);
    FS.writeFile(outputName, new Uint8Array(0));
    if (opfs) writeThrough(FS, outputName, opfs.access);
    const reserved = opfs ? () => false : reserveRoom(FS, outputName, sourceSize);
    // Kept open for the checks, which the caller asks for once the table is shown.
    const opened = openSession(program, sourceName);
    const listed = listOpened(program, opened);
    const started = performance.now();
    const status = callTool(program, opened, sourceName, outputName, keep);
    const seconds = (performance.now() - started) / 1000;
    program._fflush(0);
    sink.hand();
    const outputSize = status === 0 ? FS.stat(outputName).size : null;
    const { fates, stopped, newOffsets, keptCopies, failure } = readRunReport(FS);
    let output = null;
    if (opfs) {
        opfs.access.close();
        if (status === 0 && opfs.handle) output = await opfs.handle.getFile();
    } else if (status === 0) {
        output = outputOf(FS, outputName);
    }
    return {
        status,
        consoleText: sink.text(),
        fates,
        stopped,
        keptCopies,
        failure,
        unreadable: unreadable(),
        source: listed,
        opened,
        newOffsets: status === 0 ? newOffsets : null,
        output,
        outputSize,
        seconds,
        reserved: reserved(),
        batched,
        heapBytes: program.HEAP8.length,
    };
}

/**
 * One archive from several, as `tarvelin-map` writes it: map's textures
 * from the archives its wad key names among archives, or with map null a
 * plain merge of archives by rule. ticked holds pairs (archive in the
 * order read, entry) of copies taken in place of the rule's.
 * @typedef {{ map: Placed | null, archives: Placed[], outputName: string, rule: 'first' | 'compilers',
 *     ticked: Uint32Array }} MergeRequest
 */

/**
 * What a merge's run gives: its status and console text, the report of
 * what it chose (the bytes tarvelin_merge writes), every archive's listing
 * in the order given, and the archive written, if any (also with textures
 * missing).
 * @typedef {object} MergeProgramRun
 * @property {number} status
 * @property {string} consoleText
 * @property {boolean} unreadable
 * @property {Uint8Array | null} report
 * @property {(Listing | null)[]} listings
 * @property {Listing | null} mapListing a compiled map's textures, as an archive's entries
 * @property {Blob | null} output
 * @property {Record<string, string>} problems each texture's problems in the archive written, by its
 *     name there (each once), as data-problems holds them
 */

const reportPath = '/merge-report';

/**
 * Runs the merge of request; onConsole gets the console text as it comes.
 * @param {LoadedProgram} loaded
 * @param {MergeRequest} request
 * @param {(bytes: Uint8Array) => void} onConsole
 * @returns {MergeProgramRun}
 */
export function runMergeProgram(loaded, request, onConsole) {
    const { map, archives, outputName, rule, ticked } = request;
    const { program } = loaded;
    const pairs = Array.from({ length: ticked.length / 2 }, (_, k) => ({
        source: ticked[2 * k],
        entry: ticked[2 * k + 1],
    }));
    const run = runReporting(loaded, map ? [map, ...archives] : archives, outputName, onConsole, () =>
        ask(program, 'merge', {
            map: map?.name ?? '',
            destination: outputName,
            archives: pathsOf(archives),
            rule: tables.keepRules[rule],
            ticked: pairs,
            report: reportPath,
        }),
    );
    return {
        ...run,
        listings: archives.map((a) => listArchive(program, a.name)),
        mapListing: map && listArchive(program, map.name, true),
        problems: run.output ? problemsByName(loaded, outputName) : {},
    };
}

/**
 * Runs `tarvelin-map --replace`, `--embed` or `--strip` on the map placed
 * with the archives into outputName; onConsole gets the console text as
 * it comes. Returns the run's status and console text, whether a File
 * could not be read, and the map written, if any.
 * @param {LoadedProgram} loaded
 * @param {{ edit: import('../data/protocol.js').BspEdit, map: Placed, archives: Placed[], outputName: string }} request
 * @param {(bytes: Uint8Array) => void} onConsole
 */
export function runBspProgram(loaded, request, onConsole) {
    const { edit, map, archives, outputName } = request;
    const { program } = loaded;
    const { status, consoleText, unreadable, output } = runReporting(
        loaded,
        [map, ...archives],
        outputName,
        onConsole,
        () =>
            ask(program, 'bsp', {
                edit: tables.bspEdits[edit],
                map: map.name,
                destination: outputName,
                archives: pathsOf(archives),
            }),
    );
    return { status, consoleText, unreadable, output };
}

/**
 * A run of one of the program's exports that writes outputName and a
 * report: the files placed for it, then call's status; its console text,
 * whether a File could not be read, the report and the archive written.
 * @param {LoadedProgram} loaded
 * @param {{ name: string, source: Blob | Uint8Array }[]} files
 * @param {string} outputName
 * @param {(bytes: Uint8Array) => void} onConsole
 * @param {() => number} call
 */
function runReporting(loaded, files, outputName, onConsole, call) {
    const { program } = loaded;
    const { FS } = program;
    const { sink } = startRun(loaded, onConsole);
    const unreadable = placeFiles(FS, files);
    const status = call();
    program._fflush(0);
    sink.hand();
    const written = FS.analyzePath(outputName).exists;
    return {
        status,
        consoleText: sink.text(),
        unreadable: unreadable(),
        /** @type {Uint8Array | null} */
        report: FS.analyzePath(reportPath).exists ? FS.readFile(reportPath) : null,
        output: written ? outputOf(FS, outputName) : null,
    };
}

/**
 * A save of source's pictures, with the program: placed once, then each
 * call saves the pictures of entries first to first + count - 1 drawn with
 * options, as `tarvelin-images export` saves them, and gives each PNG's
 * name and bytes in their order.
 * @param {LoadedProgram} loaded
 * @param {Blob | Uint8Array} source
 * @param {import('../data/protocol.js').PictureOptions} options
 * @returns {(first: number, count: number) => { name: string, png: Uint8Array }[]}
 */
export function openPictures({ program }, source, options) {
    const { FS } = program;
    const archive = '/pictures.wad';
    placeFiles(FS, [{ name: archive, source }]);
    FS.mkdirTree('/pictures');
    // Open for as long as the program is: each save is of a program loaded for it.
    const opened = openSession(program, archive, false, ownName(source));
    return (first, count) => {
        const failed = ask(program, 'pictures', {
            opened,
            folder: '/pictures',
            wad3: options.wad3,
            palette: options.palette,
            first,
            count,
            report: reportPath,
        });
        if (failed) throw new Error('the archive could not be read');
        const { saved } = readReport(FS.readFile(reportPath), 'saved');
        return saved.map((/** @type {{ name: string }} */ { name }) => {
            const png = FS.readFile(`/pictures/${name}`);
            FS.unlink(`/pictures/${name}`);
            return { name, png };
        });
    };
}

/**
 * The textures of source (a File or its bytes) for Quake's engines, as
 * `tarvelin-images export --engines` writes them, in palette: each file
 * the program writes, by its path inside the folder (textures/...).
 * Throws where the program writes none (a Half-Life archive, two names of
 * one file, an archive it cannot read).
 * @param {LoadedProgram} loaded
 * @param {Blob | Uint8Array} source
 * @param {Uint8Array} palette
 * @param {string} map the map's folder inside textures/, or none ('')
 * @returns {{ name: string, bytes: Uint8Array }[]}
 */
export function engineFiles({ program }, source, palette, map) {
    const { FS } = program;
    placeFiles(FS, [{ name: '/engines.wad', source }]);
    FS.writeFile('/engines.lmp', palette);
    const status = ask(program, 'engines', {
        wad: '/engines.wad',
        folder: '/engines',
        map,
        palette: '/engines.lmp',
    });
    if (status !== 0) throw new Error("the archive's textures could not be written for the engines");
    /** @type {{ name: string, bytes: Uint8Array }[]} */
    const files = [];
    /** @type {(folder: string, inside: string) => void} */
    const gather = (folder, inside) => {
        for (const name of FS.readdir(folder)) {
            if (name === '.' || name === '..') continue;
            const path = `${folder}/${name}`;
            if (FS.isDir(FS.stat(path).mode)) gather(path, `${inside}${name}/`);
            else files.push({ name: `${inside}${name}`, bytes: FS.readFile(path) });
        }
    };
    gather('/engines', '');
    return files;
}

/**
 * The pictures of archives' entries as the program reads them, the
 * indices and colours `tarvelin-images export` saves: use(sources) places
 * the archives (each a File, mounted, or its bytes) and has the program
 * open each once, by its kind; read(entries, options) gives each entry's
 * picture (its from the place of its archive, its index its place there),
 * null where it holds none. Placed and opened anew for each use, on one
 * program, those of the use before closed.
 * @param {LoadedProgram} loaded
 */
export function indexedPictures({ program }) {
    const { FS } = program;
    /** @type {string[]} the archives placed, by their place */
    let names = [];
    /** @type {string[]} the folders mounted for them */
    let mounted = [];
    /** @type {number[]} each archive as the program holds it open, by its place (0: none) */
    let opened = [];
    let generation = 0;
    return {
        /**
         * @param {(Blob | Uint8Array)[]} sources
         * @param {string[]} [named] each one's own name, which tells a decals archive
         */
        use(sources, named = sources.map(ownName)) {
            for (const open of opened) closeSession(program, open);
            for (const name of names) if (FS.analyzePath(name).exists) FS.unlink(name);
            for (const folder of mounted) FS.unmount(folder);
            mounted = [];
            ++generation;
            names = sources.map((source, k) => {
                const name = `/shown-${generation}-${k}.wad`;
                if (source instanceof Uint8Array) {
                    FS.writeFile(name, source, { canOwn: true });
                    return name;
                }
                // As a blob of a name of its own: an archive made in a worker is no File.
                const folder = `/shown/${generation}/${k}`;
                FS.mkdirTree(folder);
                FS.mount(FS.filesystems.WORKERFS, { blobs: [{ name: 'archive.wad', data: source }] }, folder);
                mounted.push(folder);
                FS.symlink(`${folder}/archive.wad`, name);
                return name;
            });
            opened = names.map((name, k) => {
                try {
                    return openSession(program, name, false, named[k]);
                } catch {
                    // A File the browser no longer reads (moved, changed, removed) shows no picture.
                    return 0;
                }
            });
        },
        /**
         * @param {Entry[]} entries
         * @param {import('../data/protocol.js').PictureOptions} options
         * @returns {(import('../data/pictures.js').Indexed | null)[]}
         */
        read(entries, options) {
            /** @type {(import('../data/pictures.js').Indexed | null)[]} */
            const pictures = entries.map(() => null);
            for (const [from, open] of opened.entries()) {
                const places = entries.flatMap((entry, k) => ((entry.from ?? 0) === from ? [k] : []));
                if (places.length === 0 || !open) continue;
                const failed = ask(program, 'indexed', {
                    opened: open,
                    wad3: options.wad3,
                    palette: options.palette,
                    skies: options.skies ?? false,
                    entries: places.map((k) => entries[k].index),
                    report: reportPath,
                });
                if (failed) continue;
                readIndexedReport(FS.readFile(reportPath)).forEach((picture, k) => (pictures[places[k]] = picture));
            }
            return pictures;
        },
    };
}

/**
 * The images given as the program takes them, in the order it reads
 * them: each its place given, the texture's name its file gives, the
 * file's name, and why it is refused where its name is another's.
 * @param {LoadedProgram} loaded
 * @param {{ name: string }[]} images each by its file's name
 * @returns {import('../data/protocol.js').NamedImage[]}
 */
export function namedImages({ program }, images) {
    const path = '/image-names';
    const status = ask(program, 'image_names', { files: pathsOf(images), report: path });
    if (status !== 0) throw new Error("the images' names could not be read");
    const { images: named } = readReport(program.FS.readFile(path), 'imageNames');
    program.FS.unlink(path);
    // A file's own name as the page has it: the report's text is a byte a character.
    return named.map((/** @type {any} */ n) => ({ ...n, file: images[n.given].name }));
}

/**
 * Runs `tarvelin-images make` on the files placed for it: the archives,
 * then the images, as request names them, into outputName, with the
 * palette given (none: Quake's). Returns the run's status and console
 * text, whether a File could not be read, the report, the archive made
 * and its listing.
 * @param {LoadedProgram} loaded
 * @param {{ inputs: { name: string, source: Blob | Uint8Array }[], outputName: string, wad3: boolean,
 *     fullbright: boolean, skipRefused: boolean, palette: { name: string, bytes: Uint8Array } | null,
 *     edits: import('../data/protocol.js').Edit[], replacing: { name: string, source: Blob | Uint8Array }[] }} request
 *     replacing: the replacements' images, placed beside the inputs under the names their edits give
 * @param {(bytes: Uint8Array) => void} onConsole
 */
export function runImagesProgram(loaded, request, onConsole) {
    const { inputs, outputName, wad3, fullbright, skipRefused, palette, edits, replacing } = request;
    const { program } = loaded;
    // Beside the inputs, by its own name where no input has it, as the
    // command line the report gives names it.
    const paletteName = palette ? (placedNames([...inputs.map((i) => i.name), palette.name]).at(-1) ?? '') : '';
    const placed = [...inputs, ...(palette ? [{ name: paletteName, source: palette.bytes }] : []), ...replacing];
    const run = runReporting(loaded, placed, outputName, onConsole, () =>
        ask(program, 'images', {
            destination: outputName,
            wad3,
            fullbright,
            skipRefused,
            palette: paletteName,
            inputs: pathsOf(inputs),
            edits: edits.map(({ kind, name, to }) => ({ kind: tables.editKinds[kind], name, to })),
            report: reportPath,
        }),
    );
    if (!run.output) return { ...run, listing: null, checks: null };
    return withSession(program, outputName, false, (opened) => ({
        ...run,
        listing: listOpened(program, opened),
        checks: checksOpened(program, opened),
    }));
}

/**
 * The problems of each texture of the archive at name, by its name there;
 * none where it cannot be read. An archive a merge wrote holds each name
 * once, and only the copies taken: checking it reads nothing else.
 * @param {LoadedProgram} loaded
 * @param {string} name
 * @returns {Record<string, string>}
 */
function problemsByName({ program }, name) {
    return withSession(program, name, false, (opened) => {
        const listing = listOpened(program, opened);
        const checks = checksOpened(program, opened);
        if (!listing || !checks) return {};
        return Object.fromEntries(listing.entries.map((e, i) => [e.name, problemsAt(checks, i)?.join(' ') ?? '']));
    });
}

/**
 * The checks of every texture of a session open (0: none, and none
 * checked), as tarvelin_checks reports them; null where it cannot read them.
 * @param {TarvelinModule} program
 * @param {number} opened
 * @returns {import('../data/rows.js').PackedChecks | null}
 */
function checksOpened(program, opened) {
    if (!opened || ask(program, 'checks', { opened, report: reportPath }) !== 0) return null;
    const bytes = program.FS.readFile(reportPath);
    program.FS.unlink(reportPath);
    return readReport(bytes, 'checks').checks;
}

/**
 * The checks of the source a run kept open (ProgramRun's opened), which
 * it then closes.
 * @param {LoadedProgram} loaded
 * @param {number} opened
 * @returns {import('../data/rows.js').PackedChecks | null}
 */
export function checkTextures({ program }, opened) {
    try {
        return checksOpened(program, opened);
    } finally {
        closeSession(program, opened);
    }
}

/**
 * A spray of image (a File, or its bytes under a name), as `tarvelin-images
 * spray tempdecal.wad <image>` writes it in a folder of its own: what
 * tarvelin_spray reports, the file, and its picture as the game draws it.
 * @param {LoadedProgram} loaded
 * @param {{ name: string, source: Blob | Uint8Array }} image
 * @param {import('../data/protocol.js').SprayAsked} asked
 * @returns {import('../data/protocol.js').Spray}
 */
export function makeSpray({ program }, image, { gradient, colour, size }) {
    const { FS } = program;
    FS.mkdirTree('/spray');
    FS.chdir('/spray');
    placeFiles(FS, [image]);
    const status = ask(program, 'spray', {
        image: image.name,
        destination: 'tempdecal.wad',
        gradient,
        colour: colour ?? new Uint8Array(0),
        width: size?.width ?? 0,
        height: size?.height ?? 0,
        report: reportPath,
    });
    const { failure, gradient: isGradient, ...made } = readReport(FS.readFile(reportPath), 'spray');
    const spray = {
        status,
        failure: failure[0] ?? null,
        gradient: isGradient !== 0,
        ...made,
        file: null,
        picture: null,
    };
    if (status !== 0) return spray;
    // Drawn as the game draws a decal, by the spray's own name.
    const opened = openSession(program, 'tempdecal.wad', false, 'tempdecal.wad');
    const asked = { opened, wad3: true, palette: new Uint8Array(768), skies: false, entries: [0], report: reportPath };
    const indexed =
        opened && ask(program, 'indexed', asked) === 0 ? readIndexedReport(FS.readFile(reportPath))[0] : null;
    closeSession(program, opened);
    const picture = indexed && drawIndexed(indexed, { wad3: true, palette: new Uint8Array(0) });
    return { ...spray, file: FS.readFile('tempdecal.wad'), picture };
}

/**
 * The sprite at name as tarvelin_sprite reports it, its pictures those of
 * range (all where none) drawn as its engines draw them, each in its place
 * among those played, null elsewhere; where it could not be read, its
 * fault.
 * @param {TarvelinModule} program
 * @param {string} name
 * @param {import('../data/protocol.js').SpritePictures} [range]
 * @returns {import('../data/protocol.js').SpriteRead}
 */
function spriteAt(program, name, range = { first: 0, count: tables.sentinels.none }) {
    const status = ask(program, 'sprite', { sprite: name, ...range, report: reportPath });
    const { failure, pictures, ...read } = readReport(program.FS.readFile(reportPath), 'sprite');
    /** @type {(import('../data/protocol.js').Picture | null)[]} */
    const placed = read.shown.map(() => null);
    pictures.forEach((/** @type {any} */ p, /** @type {number} */ k) => {
        const indexed = indexedOf(p);
        placed[range.first + k] = indexed && drawIndexed(indexed, { wad3: true, palette: new Uint8Array(0) });
    });
    return { ...read, status, failure: failure[0] ?? null, pictures: placed };
}

/**
 * A sprite (a File, or its bytes under a name) read by the program: its
 * facts, what engines refuse in it, its pictures as played and those of
 * range drawn.
 * @param {LoadedProgram} loaded
 * @param {{ name: string, source: Blob | Uint8Array }} file
 * @param {import('../data/protocol.js').SpritePictures} [range]
 */
export function readSprite({ program }, file, range) {
    const { FS } = program;
    FS.mkdirTree('/sprite');
    FS.chdir('/sprite');
    placeFiles(FS, [file]);
    return spriteAt(program, file.name, range);
}

/**
 * The sprite's PNGs and text as `tarvelin-images export` writes them, in
 * their order. Throws where the program writes none.
 * @param {LoadedProgram} loaded
 * @param {{ name: string, source: Blob | Uint8Array }} file
 * @returns {{ name: string, bytes: Uint8Array }[]}
 */
export function spriteFiles({ program }, file) {
    const { FS } = program;
    FS.mkdirTree('/sprite');
    FS.chdir('/sprite');
    placeFiles(FS, [file]);
    if (ask(program, 'sprite_export', { sprite: file.name, folder: '/sprite/out', report: reportPath }) !== 0)
        throw new Error('the sprite could not be saved');
    const { saved } = readReport(FS.readFile(reportPath), 'saved');
    return saved.map((/** @type {{ name: string }} */ { name }) => ({
        name,
        bytes: FS.readFile(`/sprite/out/${name}`),
    }));
}

/**
 * A sprite made of images (Files, or bytes under names) as
 * `tarvelin-images sprite <out> <image>...` makes it, asked as asked says:
 * the command, the fault where none was made, the file and the sprite
 * read back.
 * @param {LoadedProgram} loaded
 * @param {{ name: string, source: Blob | Uint8Array }[]} images
 * @param {import('../data/protocol.js').SpriteAsked} asked
 * @returns {import('../data/protocol.js').SpriteMade}
 */
export function makeSprite({ program }, images, asked) {
    const { FS } = program;
    FS.mkdirTree('/made-sprite');
    FS.chdir('/made-sprite');
    placeFiles(FS, images);
    const destination = asked.name;
    const status = ask(program, 'sprite_make', {
        destination,
        images: pathsOf(images),
        ...asked.rules,
        report: reportPath,
    });
    const { failure, command } = readReport(FS.readFile(reportPath), 'spriteMade');
    if (status !== 0) return { status, failure: failure[0] ?? null, command, file: null, sprite: null };
    return { status, failure: null, command, file: FS.readFile(destination), sprite: spriteAt(program, destination) };
}
