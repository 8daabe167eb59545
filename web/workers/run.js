// @ts-check
// One run of the tool on an archive, as the page shows it: the program's
// run, and a row for each source entry; and a merge of archives into one,
// with what it chose and which other copies differ. The worker and the
// page, where no worker can start, both call runTool and mergeArchives.
import { namedImages, runBspProgram, runImagesProgram, runMergeProgram, runProgram } from './program.js';
import { entryRows } from '../data/rows.js';
import { rebuiltName } from '../data/batch.js';
import { readImagesReport } from '../data/images.js';
import { placedNames, readReport } from '../data/merged.js';
import { readerOf, sameBytes } from '../data/pictures.js';
import { tables } from '../data/boundary.js';

/** @typedef {import('./program.js').LoadedProgram} LoadedProgram */
/** @typedef {import('./program.js').PrivateOutput} PrivateOutput */
/** @typedef {import('../data/rows.js').Row} Row */
/** @typedef {import('../data/rows.js').Entry} Entry */

/** @typedef {import('../data/protocol.js').Keep} Keep */

/**
 * A File's bytes, read whole; where the browser refuses to read it (moved,
 * changed or removed since it was chosen, or past what one buffer holds)
 * the File itself, whose reads then fail in the program as a console
 * run's would, or which the page says it cannot read.
 * @param {Blob} file
 * @returns {Promise<Blob | Uint8Array>}
 */
export const bytesOf = (file) =>
    file.arrayBuffer().then(
        (bytes) => new Uint8Array(bytes),
        () => file,
    );

/**
 * Runs the tool (a program from loadProgram) on source, named sourceName:
 * the archive's bytes, or in a worker its File. onConsole gets the console
 * text as it comes, a Uint8Array at a time; the rebuilt archive goes to
 * memory, or with opfs to that file. keep says which entries stay. The
 * source stays open, as opened, for its checks (checkTextures).
 * @param {LoadedProgram} loaded
 * @param {string} sourceName
 * @param {Blob | Uint8Array} source
 * @param {(bytes: Uint8Array, judged: number) => void} onConsole
 * @param {PrivateOutput | null} [opfs]
 * @param {Keep} [keep]
 * @returns {Promise<import('../data/protocol.js').Result<Row[]> & { opened: number }>}
 */
export async function runTool(loaded, sourceName, source, onConsole, opfs = null, keep = { rule: 'first' }) {
    const outputName = rebuiltName(sourceName);
    const run = await runProgram(loaded, sourceName, outputName, source, onConsole, opfs, keep);
    const sourceSize = source instanceof Uint8Array ? source.length : source.size;
    const listed = run.source;
    const rows = entryRows(listed?.entries ?? null, run.fates, run.newOffsets, run.stopped, run.keptCopies);
    const header = listed && {
        magic: listed.magic,
        entryCount: listed.entryCount,
        dirOffset: listed.dirOffset,
        present: listed.present,
    };
    return {
        status: run.status,
        consoleText: run.consoleText,
        unreadable: run.unreadable,
        output: run.output,
        outputSize: run.outputSize,
        outputName,
        keep: keep.rule,
        rows,
        header,
        palette: listed?.palette ?? null,
        game: listed?.game ?? null,
        failure: run.failure,
        sourceSize,
        seconds: run.seconds,
        reserved: run.reserved,
        batched: run.batched,
        heapBytes: run.heapBytes,
        opened: run.opened,
    };
}

/**
 * For each texture, whether each of its other copies holds other bytes
 * than the copy taken.
 * @param {import('../data/merged.js').Report} report
 * @param {(Blob | Uint8Array)[]} sources the archives, in the order given
 * @param {(Entry[] | null)[]} listings
 * @returns {Promise<(boolean | undefined)[][]>}
 */
function differingCopies(report, sources, listings) {
    /** @param {import('../data/merged.js').Copy} copy */
    const place = ({ source, entry }) => {
        const given = report.read[source];
        const found = listings[given]?.[entry];
        return found ? { entry: found, read: readerOf(sources[given]) } : null;
    };
    return Promise.all(
        report.textures.map(({ taken, others }) => {
            const a = taken && place(taken);
            return Promise.all(
                others.map(async (other) => {
                    const b = place(other);
                    if (!a || !b) return undefined;
                    return sameBytes(a.entry, b.entry, a.read, b.read).then(
                        (same) => !same,
                        () => undefined,
                    );
                }),
            );
        }),
    );
}

/**
 * Merges archives into one with the program loaded (loadProgram): a map's
 * textures, or a plain merge; each source its bytes, or in a worker its
 * File. onConsole gets the console text as it comes.
 * @param {LoadedProgram} loaded
 * @param {{ map: { name: string, source: Blob | Uint8Array } | null,
 *     archives: { name: string, source: Blob | Uint8Array }[] }} files
 * @param {Omit<import('../data/protocol.js').MergeAsked, 'map' | 'archives'>} asked
 * @param {(bytes: Uint8Array) => void} onConsole
 * @returns {Promise<import('../data/protocol.js').MergeResult>}
 */
export async function mergeArchives(loaded, files, asked, onConsole) {
    const names = placedNames([...(files.map ? [files.map.name] : []), ...files.archives.map((a) => a.name)]);
    const placed = files.archives.map(({ source }, k) => ({ name: names[k + (files.map ? 1 : 0)], source }));
    const map = files.map && { name: names[0], source: files.map.source };
    const run = runMergeProgram(loaded, { map, archives: placed, ...asked }, onConsole);
    // A compiled map's own textures come from it as from one more archive,
    // after those given.
    const mapPlace = run.mapListing ? files.archives.length : -1;
    const report = run.report && readReport(run.report, mapPlace);
    const listed = mapPlace < 0 ? run.listings : [...run.listings, run.mapListing];
    const listings = listed.map((listing) => listing?.entries ?? null);
    const sources = files.archives.map((a) => a.source);
    if (files.map && mapPlace >= 0) sources.push(files.map.source);
    return {
        status: run.status,
        consoleText: run.consoleText,
        unreadable: run.unreadable,
        output: run.output,
        outputName: asked.outputName,
        names: placed.map((a) => a.name),
        mapName: map?.name ?? '',
        mapPlace,
        report,
        listings,
        differing: report ? await differingCopies(report, sources, listings) : [],
        problems: run.problems,
        magics: listed.map((listing) => listing?.magic ?? ''),
        palettes: listed.map((listing) => listing?.palette ?? null),
    };
}

/**
 * The Files textures are made of: the archives and the images asked, and
 * the images of the replacements among the edits, in their order.
 * @param {import('../data/protocol.js').ImagesAsked} asked
 */
export const imagesGiven = ({ archives, images, edits }) => ({
    archives,
    images,
    replacing: edits.flatMap((edit) => (edit.file ? [edit.file] : [])),
});

/**
 * The Files of imagesGiven, each under its name, as source gives it (its
 * bytes, or the File itself), as makeTextures takes them.
 * @param {ReturnType<typeof imagesGiven>} given
 * @param {(file: File) => Promise<Blob | Uint8Array>} source
 */
export async function placedImages(given, source) {
    /** @param {File[]} files */
    const placed = (files) => Promise.all(files.map(async (file) => ({ name: file.name, source: await source(file) })));
    return {
        archives: await placed(given.archives),
        images: await placed(given.images),
        replacing: await placed(given.replacing),
    };
}

/**
 * Textures made of the images asked, with the archives asked, as
 * `tarvelin-images make` makes them: the images in the program's order;
 * none made where two give one name.
 * @param {import('./program.js').LoadedProgram} loaded
 * @param {{ archives: { name: string, source: Blob | Uint8Array }[],
 *     images: { name: string, source: Blob | Uint8Array }[],
 *     replacing: { name: string, source: Blob | Uint8Array }[] }} files
 *     replacing: the images of the replacements among the edits, in their order
 * @param {Omit<import('../data/protocol.js').ImagesAsked, 'archives' | 'images'>} asked
 * @param {(bytes: Uint8Array) => void} onConsole
 * @returns {import('../data/protocol.js').ImagesResult}
 */
export function makeTextures(loaded, files, asked, onConsole) {
    const names = placedNames([...files.archives, ...files.images, ...files.replacing].map((a) => a.name));
    const archives = files.archives.map(({ source }, k) => ({ name: names[k], source }));
    // Each replacement's image beside the inputs, under a name none of them has.
    const replacing = files.replacing.map(({ source }, k) => ({
        name: names[names.length - files.replacing.length + k],
        source,
    }));
    let replaced = 0;
    const edits = asked.edits.map(({ kind, name, to, file }) =>
        file ? { kind, name, to: replacing[replaced++].name } : { kind, name, to },
    );
    const images = namedImages(loaded, files.images);
    const unmade = { consoleText: '', unreadable: false, output: null, report: null, listing: null, checks: null };
    const run = images.some((i) => i.twin !== tables.sentinels.none)
        ? { status: 1, ...unmade }
        : runImagesProgram(
              loaded,
              {
                  inputs: [...archives, ...images.map((i) => ({ name: i.file, source: files.images[i.given].source }))],
                  ...asked,
                  edits,
                  replacing,
              },
              onConsole,
          );
    return {
        status: run.status,
        consoleText: run.consoleText,
        unreadable: run.unreadable,
        output: run.output,
        outputName: asked.outputName,
        names: [...archives.map((a) => a.name), ...images.map((i) => i.file), ...replacing.map((r) => r.name)],
        images,
        report: run.report && readImagesReport(run.report),
        listing: run.listing?.entries ?? null,
        magic: run.listing?.magic ?? '',
        checks: run.checks,
    };
}

/**
 * A compiled map written again with the program loaded (loadProgram): its
 * textures replaced, embedded or left to archives, as `tarvelin-map`
 * writes it; each file its bytes, or in a worker its File. The map is
 * written in its own place, as a user edits a map.
 * @param {LoadedProgram} loaded
 * @param {{ map: { name: string, source: Blob | Uint8Array }, archives: { name: string, source: Blob | Uint8Array }[] }} files
 * @param {import('../data/protocol.js').BspEdit} edit
 * @param {(bytes: Uint8Array) => void} onConsole
 * @returns {import('../data/protocol.js').BspResult}
 */
export function editMap(loaded, files, edit, onConsole) {
    const names = placedNames([files.map.name, ...files.archives.map((a) => a.name)]);
    const map = { name: names[0], source: files.map.source };
    const archives = files.archives.map(({ source }, k) => ({ name: names[k + 1], source }));
    const run = runBspProgram(loaded, { edit, map, archives, outputName: names[0] }, onConsole);
    return { ...run, outputName: files.map.name };
}
