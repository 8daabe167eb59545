// @ts-check
// What crosses between the page and its workers: each kind of message,
// named once here, with its fields; and the rows packed as columns for the
// crossing.

/** @typedef {import('./rows.js').Row} Row */
/** @typedef {import('./rows.js').Entry} Entry */

export const kind = /** @type {const} */ ({
    // The tool's worker: loaded, and ready for a run.
    ready: 'ready',
    // The page to the tool's worker: run the tool on a file.
    run: 'run',
    // The console text as it grows.
    console: 'console',
    // The run's result, rows packed.
    done: 'done',
    // How far the comparison of the duplicates is.
    comparing: 'comparing',
    // Every duplicate compared with the copy kept.
    compared: 'compared',
    // The worker's own code failed.
    failed: 'failed',
    // The page to the tool's worker: merge archives into one, for a map or not.
    merge: 'merge',
    // The merge's result.
    merged: 'merged',
    // The textures' problems, after the run.
    checked: 'checked',
    // The page to the tool's worker: write a compiled map again.
    bsp: 'bsp',
    // The map written.
    written: 'written',
    // The page to the tool's worker: make textures of images.
    images: 'images',
    // What the images made.
    made: 'made',
    // Both ways with the files' worker: a picture as a PNG.
    png: 'png',
    // The page to the files' worker: every picture in a zip.
    zip: 'zip',
    // The page to the files' worker: the textures for Quake's engines, in a zip.
    engines: 'engines',
    // How far the zip is.
    zipping: 'zipping',
    // The zip made.
    zipped: 'zipped',
    // Both ways with the files' worker: a spray made of an image.
    spray: 'spray',
    // Both ways with the files' worker: a sprite read; its PNGs and text in a
    // zip (answered as zipped); a sprite made of images.
    sprite: 'sprite',
    spriteZip: 'spriteZip',
    spriteMake: 'spriteMake',
    // The page to the pictures' worker: the source to read pictures from.
    source: 'source',
    // Both ways: pictures asked for, and the pictures read.
    pictures: 'pictures',
});

/**
 * The source archive's header as the tool reads it, and how many of the
 * entries it announces the file holds whole (the others read as zeros).
 * @typedef {{ magic: string, entryCount: number, dirOffset: number, present: number }} Header
 */

/**
 * What the game makes of a spray or decals file: its kind (gameFiles),
 * what it refuses (sprayProblems flags), and a spray's palette entry 255,
 * empty where its lump is not whole, with colour 1 where that makes a
 * colour spray, 0 a gradient.
 * @typedef {{ kind: number, problems: number, key: Uint8Array, colour: number }} GameCheck
 */

/**
 * A run's result. output is the rebuilt archive (status 0 only); seconds
 * the program's own time; reserved, batched and heapBytes tell how the
 * program's file system and console served it.
 * @template R
 * @typedef {object} Result
 * @property {number} status
 * @property {string} consoleText
 * @property {boolean} unreadable whether the browser refused to read the source: moved, changed or
 *     removed since it was chosen
 * @property {Blob | null} output
 * @property {number | null} outputSize
 * @property {string} outputName
 * @property {import('./choice.js').Rule} keep the rule that chose the entries kept
 * @property {R} rows
 * @property {Header | null} header
 * @property {Uint8Array | null} palette the source's own palette, null where it has none
 * @property {GameCheck | null} game what the game makes of a source its name makes a spray or
 *     decals, null for any other
 * @property {import('./images.js').Fault | null} failure what a failed run failed on, null where
 *     it did not fail
 * @property {number} sourceSize
 * @property {number} seconds
 * @property {boolean} reserved
 * @property {boolean} batched
 * @property {number} heapBytes
 */

/**
 * Which entries a run keeps: the tool's rule, the last copy of each
 * case-blind name (worked out from the source's listing), or the list
 * given (from 0, increasing).
 * @typedef {{ rule: 'first' | 'compilers' } | { rule: 'chosen', list: Uint32Array }} Keep
 */

/**
 * A merge's result. output is the archive written, also where some of a
 * map's textures are missing; report what the run chose, null where it
 * failed before choosing; listings every archive's entries, in the order
 * given; differing, for each texture of the report, whether each of its
 * other copies holds other bytes than the copy taken (undefined where
 * they could not be read).
 * @typedef {object} MergeResult
 * @property {number} status
 * @property {string} consoleText
 * @property {boolean} unreadable
 * @property {Blob | null} output
 * @property {string} outputName
 * @property {string[]} names each archive's name as the program has it (and its console
 *     says), in the order given: two of one name told apart
 * @property {string} mapName the map's name as the program has it, '' for a plain merge
 * @property {number} mapPlace a compiled map's place among the listings and sources, after the
 *     archives given, where it holds textures itself; else -1
 * @property {import('./merged.js').Report | null} report
 * @property {(Entry[] | null)[]} listings
 * @property {(boolean | undefined)[][]} differing
 * @property {string[]} magics each archive's magic, in the order given ('' where unread), and a
 *     compiled map's
 * @property {(Uint8Array | null)[]} palettes each archive's own palette, as magics; null where it
 *     has none
 * @property {Record<string, string>} problems each texture's problems in the merged archive, by its
 *     name there
 */

/**
 * What the page asks of a merge: the map, if any, and the archives, in
 * the order given; the rule of a plain merge; the copies ticked.
 * @typedef {{ map: File | null, archives: File[], outputName: string, rule: 'first' | 'compilers',
 *     ticked: Uint32Array }} MergeAsked
 */

/**
 * The edits of a compiled map: the keys of tables.bspEdits.
 * @typedef {'replace' | 'embed' | 'strip'} BspEdit
 */

/**
 * What the page asks of a compiled map written again: the edit, the map
 * and the archives, in the order given.
 * @typedef {{ edit: BspEdit, map: File, archives: File[] }} BspAsked
 */

/**
 * What a compiled map written again gives: its status and console text,
 * whether a File could not be read, and the map written, if any, under
 * the map's name.
 * @typedef {{ status: number, consoleText: string, unreadable: boolean, output: Blob | null, outputName: string }} BspResult
 */

/**
 * What the page asks of textures made of images: the archives and the
 * images, in the order given; the archive to make, and how (with
 * skipRefused, of the others where images are refused), and the edits
 * after the inputs are merged.
 * @typedef {{ archives: File[], images: File[], outputName: string,
 *     wad3: boolean, fullbright: boolean, skipRefused: boolean, palette: { name: string, bytes: Uint8Array } | null,
 *     edits: Edit[] }} ImagesAsked
 */

/**
 * An edit of the archive made, as the program's request declares it: its
 * kind (a key of tables.editKinds), the texture's name, and its new name
 * or its place (from 1, as a number's text); a replacement's image's
 * file, which the worker places and gives as to.
 * @typedef {{ kind: 'rename' | 'remove' | 'move' | 'replace', name: string, to: string, file?: File }} Edit
 */

/**
 * An image as the program takes it: its place among those given, the
 * texture's name its file gives, the file's name, and the place given of
 * another image of its name, for which both are refused (the boundary's
 * none where there is none).
 * @typedef {{ given: number, texture: string, file: string, twin: number }} NamedImage
 */

/**
 * What a run of textures made of images gives: as a merge's, with the
 * inputs' names (the archives', then the images') as the program has
 * them, the report, and the listing and magic of the archive made.
 * @typedef {object} ImagesResult
 * @property {number} status
 * @property {string} consoleText
 * @property {boolean} unreadable
 * @property {Blob | null} output
 * @property {string} outputName
 * @property {string[]} names
 * @property {NamedImage[]} images the images, in the program's order
 * @property {import('./images.js').ImagesReport | null} report
 * @property {Entry[] | null} listing
 * @property {string} magic
 * @property {import('./rows.js').PackedChecks | null} checks the archive made's textures' checks
 */

/**
 * The tool's worker: each request numbered (id), each answer bearing its
 * request's number; ready, and failed without a number, of the worker's
 * program loaded or not.
 * @typedef {{ type: 'ready' }} ReadyMessage
 * @typedef {{ type: 'merge', id: number, asked: MergeAsked }} MergeMessage
 * @typedef {{ type: 'merged', result: MergeResult }} MergedMessage
 * @typedef {{ type: 'images', id: number, asked: ImagesAsked }} ImagesMessage
 * @typedef {{ type: 'bsp', id: number, asked: BspAsked }} BspMessage
 * @typedef {{ type: 'written', result: BspResult }} WrittenMessage
 * @typedef {{ type: 'checked', checks: import('./rows.js').PackedChecks | null }} CheckedMessage
 * @typedef {{ type: 'made', result: ImagesResult }} MadeMessage
 * @typedef {{ type: 'run', id: number, name: string, file: File, output: { folder: string, file: string } | null,
 *     keep: Keep }} RunMessage
 * @typedef {{ type: 'console', bytes: Uint8Array, judged?: number }} ConsoleMessage
 * @typedef {{ type: 'done', result: Result<PackedRows> }} DoneMessage
 * @typedef {{ type: 'comparing', done: number, total: number }} ComparingMessage
 * @typedef {{ type: 'compared', judged: [number, boolean][] }} ComparedMessage
 * @typedef {{ type: 'failed', message: string }} FailedMessage
 * @typedef {ReadyMessage | ConsoleMessage | DoneMessage | ComparingMessage | ComparedMessage |
 *     FailedMessage | MergedMessage | MadeMessage | CheckedMessage | WrittenMessage} ToolAnswer
 * @typedef {ToolAnswer & { id: number }} FromToolWorker
 */

/**
 * A picture as drawn: width × height RGBA pixels.
 * @typedef {{ width: number, height: number, rgba: Uint8ClampedArray<ArrayBuffer>, seeThrough?: boolean }} Picture
 */

/**
 * What a picture is read with: the archive's kind and the palette for
 * WAD2 pictures, 768 bytes; with markFullbright, a Quake picture's
 * fullbright pixels drawn in a colour of their own; with skies, each
 * picture as the engine layers a sky (none for one that is no sky).
 * @typedef {{ wad3: boolean, palette: Uint8Array, markFullbright?: boolean, skies?: boolean }} PictureOptions
 */

/**
 * @typedef {{ type: 'source', sources: (Blob | Uint8Array)[] }} SourceMessage
 * @typedef {{ type: 'pictures', id: number, entries: Entry[], options: PictureOptions }} PicturesWanted
 * @typedef {{ type: 'pictures', id: number, pictures: (Picture | null)[] }} PicturesRead
 */

/**
 * The rows as columns: a million rows took the page's thread 1.7 s to
 * receive as objects. Names, the case twins' lists and the animations'
 * frames go as they are; the rest in typed arrays, transferred. The rows
 * are a source's entries in its directory's order: each row's index is
 * its place.
 * @typedef {object} PackedRows
 * @property {string[]} names
 * @property {[number, string[]][]} caseTwins
 * @property {[number, number[]][]} frames
 * @property {Uint32Array} offset
 * @property {Uint32Array} size
 * @property {Uint8Array} type
 * @property {Uint8Array} compression
 * @property {Uint8Array} fate
 * @property {Uint32Array} kept
 * @property {Float64Array} newOffset
 * @property {Uint32Array} pastEnd
 * @property {Uint32Array} compilersCopy
 */

/** A row whose name no other row has. */
const noCopy = 0xffffffff;

/** @type {import('./rows.js').Fate[]} */
const fateCodes = ['copied', 'duplicate', 'invalid', 'stopped', 'not reached'];

/**
 * @param {Row[]} rows
 * @returns {PackedRows}
 */
export function packRows(rows) {
    const n = rows.length;
    /** @type {PackedRows} */
    const packed = {
        names: rows.map((row) => row.name),
        caseTwins: [],
        frames: [],
        offset: new Uint32Array(n),
        size: new Uint32Array(n),
        type: new Uint8Array(n),
        compression: new Uint8Array(n),
        fate: new Uint8Array(n),
        kept: new Uint32Array(n),
        newOffset: new Float64Array(n),
        pastEnd: new Uint32Array(n),
        compilersCopy: new Uint32Array(n),
    };
    rows.forEach((row, i) => {
        packed.offset[i] = row.offset;
        packed.size[i] = row.size;
        packed.type[i] = row.type;
        packed.compression[i] = row.compression;
        packed.fate[i] = fateCodes.indexOf(row.fate);
        packed.kept[i] = row.kept ?? 0;
        packed.newOffset[i] = row.newOffset ?? NaN;
        packed.pastEnd[i] = row.pastEnd ?? 0;
        packed.compilersCopy[i] = row.compilersCopy ?? noCopy;
        if (row.caseTwins) packed.caseTwins.push([i, row.caseTwins]);
        if (row.frames) packed.frames.push([i, row.frames]);
    });
    return packed;
}

/**
 * The buffers of packed rows, to transfer.
 * @param {PackedRows} packed
 * @returns {ArrayBuffer[]}
 */
export const packedBuffers = (packed) =>
    [
        packed.offset,
        packed.size,
        packed.type,
        packed.compression,
        packed.fate,
        packed.kept,
        packed.newOffset,
        packed.pastEnd,
        packed.compilersCopy,
    ].map((array) => /** @type {ArrayBuffer} */ (array.buffer));

/**
 * The rows again, as they were packed.
 * @param {PackedRows} packed
 * @returns {Row[]}
 */
export function unpackRows(packed) {
    const rows = packed.names.map((name, i) => {
        /** @type {Row} */
        const row = {
            offset: packed.offset[i],
            size: packed.size[i],
            type: packed.type[i],
            compression: packed.compression[i],
            name,
            index: i,
            fate: fateCodes[packed.fate[i]],
        };
        if (packed.kept[i]) row.kept = packed.kept[i];
        if (packed.compilersCopy[i] !== noCopy) row.compilersCopy = packed.compilersCopy[i];
        if (row.fate === 'copied') {
            if (!Number.isNaN(packed.newOffset[i])) row.newOffset = packed.newOffset[i];
            row.pastEnd = packed.pastEnd[i];
        }
        return row;
    });
    for (const [i, twins] of packed.caseTwins) rows[i].caseTwins = twins;
    for (const [i, frames] of packed.frames) rows[i].frames = frames;
    return rows;
}

/**
 * What the page asks of the files' worker, and what it answers; id ties
 * an answer to its question. The source is the archive's File, or its
 * bytes.
 * @typedef {{ type: 'png', id: number, source: Blob | Uint8Array, index: number, options: PictureOptions }} PngWanted
 * @typedef {{ type: 'zip', id: number, source: Blob, total: number, options: PictureOptions }} ZipWanted
 * @typedef {{ type: 'engines', id: number, source: Blob, options: PictureOptions, map: string }} EnginesWanted
 * @typedef {{ type: 'spray', id: number, image: File, asked: SprayAsked }} SprayWanted
 * @typedef {{ type: 'sprite', id: number, file: File, range?: SpritePictures }} SpriteWanted
 * @typedef {{ type: 'spriteZip', id: number, file: File }} SpriteZipWanted
 * @typedef {{ type: 'spriteMake', id: number, images: File[], asked: SpriteAsked }} SpriteMakeWanted
 * @typedef {PngWanted | ZipWanted | EnginesWanted | SprayWanted | SpriteWanted | SpriteZipWanted
 *     | SpriteMakeWanted} ToFilesWorker
 * @typedef {{ name: string, png: Uint8Array }} PictureFile a PNG and the name the zip gives it
 * @typedef {{ type: 'png', id: number, file: PictureFile | null }} PngMade
 * @typedef {{ type: 'zipping', id: number, done: number, total: number }} ZipGoing
 * @typedef {{ type: 'zipped', id: number, zip: Blob, count: number }} ZipMade
 * @typedef {{ type: 'failed', id: number, message: string }} FilesFailed
 * @typedef {{ type: 'spray', id: number, spray: Spray }} SprayMade
 * @typedef {{ type: 'sprite', id: number, sprite: SpriteRead }} SpriteHeard
 * @typedef {{ type: 'spriteMake', id: number, made: SpriteMade }} SpriteMadeHeard
 * @typedef {PngMade | ZipGoing | ZipMade | FilesFailed | SprayMade | SpriteHeard | SpriteMadeHeard} FromFilesWorker
 */

/**
 * A sprite as tarvelin_sprite reports it: its header's fields as stored
 * (its floats as its text writes them), its palette's count, what engines
 * refuse in it (spriteProblems flags), each picture as it is played (its
 * frame, its place there, its frame's kind, from and until when in
 * milliseconds, its origin) and each one drawn as its engines draw it, in
 * the same order; or its fault.
 * @typedef {{ frame: number, place: number, kind: number, from: number, until: number, x: number, y: number }} SpriteShown
 * @typedef {{ status: number, failure: import('./images.js').Fault | null, version: number, type: number,
 *     format: number, radius: string, width: number, height: number, frames: number, beamLength: string,
 *     sync: number, paletteCount: number, problems: number, shown: SpriteShown[],
 *     pictures: (Picture | null)[] }} SpriteRead
 */

/**
 * The pictures of a sprite asked for: from the first as played, count of
 * them.
 * @typedef {{ first: number, count: number }} SpritePictures
 */

/**
 * A sprite asked of images: the file it is written to, and its rules as
 * the request declares them (the interval the seconds as typed, '' for
 * frames of their own).
 * @typedef {{ version: number, type: number, format: number, interval: string, origin: number, x: number,
 *     y: number }} SpriteRules
 * @typedef {{ name: string, rules: SpriteRules }} SpriteAsked
 */

/**
 * A sprite made of images: the command that makes it, its fault where none
 * was made, the file and the sprite read back.
 * @typedef {{ status: number, failure: import('./images.js').Fault | null, command: string,
 *     file: Uint8Array | null, sprite: SpriteRead | null }} SpriteMade
 */

/**
 * A spray asked of an image: a gradient or a colour spray, a gradient's
 * colour (null: the image's own), and its size (null: the one the program
 * makes the image at).
 * @typedef {{ width: number, height: number }} SpraySize
 * @typedef {{ gradient: boolean, colour: Uint8Array | null, size: SpraySize | null }} SprayAsked
 */

/**
 * A spray made, as tarvelin_spray reports it: its size and the image's,
 * its kind and a gradient's colour, its bytes against the game's limit,
 * the command line that makes it, or its fault; the sizes the image can be
 * made at, the first the program's choice, each with its file's bytes; the
 * file, and its picture as the game draws it, where it was made.
 * @typedef {{ status: number, failure: import('./images.js').Fault | null, width: number, height: number,
 *     imageWidth: number, imageHeight: number, gradient: boolean, colour: Uint8Array, bytes: number,
 *     limit: number, command: string, sizes: (SpraySize & { bytes: number })[], file: Uint8Array | null,
 *     picture: Picture | null }} Spray
 */
