// @ts-check
// The page's own words, in one place: what a row says became of its
// entry, the summary, the outcome of a run and the palette's status.
import { tables } from './boundary.js';
import { visibleName } from './rows.js';

/** @typedef {import('./rows.js').Row} Row */
const nothingTakenCodes = tables.nothingTaken;
const faults = tables.faults;
const fileKinds = tables.fileKinds;
/** @typedef {import('./protocol.js').Header} Header */

/**
 * 1234567 -> "1,234,567". By hand: the browser's own formatting loads its
 * locale data on first use, which cost a page's first run 20 to 30 ms.
 * @param {number} n a whole number
 */
export const number = (n) => String(n).replace(/\B(?=(\d{3})+$)/g, ',');

/** @param {number} n */
export const bytesText = (n) => `${number(n)} byte${n === 1 ? '' : 's'}`;

/**
 * @param {number} n
 * @param {string} one
 * @param {string} many
 */
const plural = (n, one, many) => `${number(n)} ${n === 1 ? one : many}`;

/**
 * A copied entry's result; a failed run leaves no rebuilt archive to give
 * offsets in.
 * @param {Row} row
 */
function copiedText(row) {
    let text = row.newOffset === undefined ? 'copied before the run stopped' : `copied to offset ${row.newOffset}`;
    if (row.pastEnd) text += `; ${bytesText(row.pastEnd)} past the end of the file, written as zeros`;
    if (row.caseTwins) text += `; differs only in letter case from ${row.caseTwins.map(visibleName).join(', ')}`;
    return text;
}

/** @param {Row} row */
function duplicateText(row) {
    if (row.same === undefined) return `duplicate of #${row.kept}`;
    return row.same ? `duplicate of #${row.kept}, same bytes` : `duplicate of #${row.kept}, a different lump: dropped`;
}

/**
 * What became of a row's entry.
 * @param {Row} row
 */
export function resultText(row) {
    switch (row.fate) {
        case 'copied':
            return copiedText(row);
        case 'duplicate':
            return duplicateText(row);
        case 'invalid':
            return 'invalid (no name): dropped';
        case 'stopped':
            return 'the run stopped here: see the message above';
        default:
            return 'not reached';
    }
}

/**
 * What the header says that the tool repaired without a word: a directory
 * past or across the end of the file, a magic that is neither WAD2 nor WAD3.
 * @param {Header | null} header
 * @param {number} sourceSize
 */
function headerLines(header, sourceSize) {
    if (!header) return [];
    const lines = [];
    const { present } = header;
    if (present < header.entryCount) {
        lines.push(
            header.dirOffset >= sourceSize
                ? 'The directory lies past the end of the file: every entry was read as zeros.'
                : `The directory is cut short by the end of the file: entries from #${present + 1} on were read as ` +
                      'zeros where the file ends.',
        );
    }
    if (header.magic !== 'WAD2' && header.magic !== 'WAD3') {
        const shown = [...header.magic].map((c) => (c >= ' ' && c <= '~' ? c : '?')).join('');
        lines.push(
            `The magic is "${shown}", neither WAD2 nor WAD3: the archive was read as WAD2, and its magic ` +
                'carried over.',
        );
    }
    return lines;
}

/**
 * The summary's lines: the counts, the sizes, and what the tool repaired
 * without a word. A failed run leaves no rebuilt archive to speak of.
 * @param {{ status: number, outputSize: number | null, sourceSize: number, header: Header | null }} result
 * @param {number} entries
 * @param {ReturnType<import('./rows.js').countsOf>} counts
 */
export function summaryLines(result, entries, counts) {
    const rebuilt = result.status === 0;
    const lines = [
        `${plural(entries, 'entry', 'entries')}: ${number(counts.copied)} copied, ` +
            `${plural(counts.duplicates, 'duplicate', 'duplicates')} dropped, ${number(counts.invalid)} invalid dropped.`,
        `Source archive: ${bytesText(result.sourceSize)}.` +
            (rebuilt ? ` Rebuilt archive: ${bytesText(result.outputSize ?? 0)}.` : ''),
    ];
    if (counts.caseTwins)
        lines.push(
            `${plural(counts.caseTwins, 'kept name differs', 'kept names differ')} from another only in letter case.`,
        );
    if (counts.pastEnd)
        lines.push(
            `${plural(counts.pastEnd, 'copied hunk reaches', 'copied hunks reach')} past the end of the file` +
                (rebuilt ? '; the rebuilt archive holds zeros for the missing bytes.' : '.'),
        );
    return [...lines, ...headerLines(result.header, result.sourceSize)];
}

/**
 * The summary's line once the duplicates are compared; keptFirst, where
 * the rebuilt archive keeps the first copy of each name.
 * @param {number} differing
 * @param {boolean} keptFirst
 */
export function differingLine(differing, keptFirst) {
    if (differing === 0) return 'Every duplicate holds the same bytes as the copy kept.';
    return (
        `${plural(differing, 'duplicate holds', 'duplicates hold')} other bytes than the copy kept under its name. ` +
        'Compilers reading the original archive took the last copy of a repeated name' +
        (keptFirst ? '; the rebuilt archive keeps the first.' : '.')
    );
}

/**
 * The summary's line on the repeated names (compared ASCII case-blind):
 * how many a map compiled from the rebuilt archive shows with another copy
 * than one compiled from the original.
 * @param {number} unlike
 */
export const unlikeCompilersLine = (unlike) =>
    unlike === 0
        ? 'Every repeated name keeps the copy map compilers read from the original archive.'
        : `${plural(unlike, 'repeated name keeps', 'repeated names keep')} another copy than map compilers read ` +
          'from the original archive: a map compiled with the rebuilt archive may look different.';

/**
 * What a row of a repeated name says: the copies that stay (rows from 1)
 * and the one map compilers read from the original.
 * @param {number[]} staying
 * @param {number} compilers
 */
export function keepText(staying, compilers) {
    const copies = staying.map((n) => `#${n}`).join(' and ');
    return `${copies} ${staying.length === 1 ? 'stays' : 'stay'}; compilers read #${compilers} of the original`;
}

/**
 * The name of row i's checkbox, for screen readers.
 * @param {Row} row
 * @param {number} i
 */
export const keepLabel = (row, i) => `Keep #${i + 1} ${label(row)}`;

/**
 * Said when the user unticks the one copy of a name that stays.
 * @param {Row} row
 * @param {number} i
 */
export const keepRefused = (row, i) =>
    `#${i + 1} ${label(row)} is the only copy of its name that stays: tick another copy to keep that one instead.`;

/**
 * The caption of a copy in the side-by-side view.
 * @param {Row} row
 * @param {number} i
 * @param {import('./protocol.js').Picture | null} picture
 * @param {boolean} stays
 */
export const copyCaption = (row, i, picture, stays) =>
    `#${i + 1} ${label(row)}: ${picture ? `${picture.width} × ${picture.height} pixels, ` : 'no picture, '}` +
    `${bytesText(row.size)}; ${stays ? 'stays' : 'dropped'}`;

/** @param {Row} row */
export const copiesCaption = (row) => `Every copy of ${label(row)}, side by side`;

export const outcome = {
    running: 'Running…',
    // Said for an archive picked before its turn in the batch.
    waiting: 'Waiting for its turn: the archives before it run first.',
    /** @param {number} done the progress characters so far */
    progress: (done) => `Running: ${plural(done, 'entry', 'entries')} so far…`,
    rebuilt: 'Rebuilt.',
    notRebuilt: 'The archive was not rebuilt: see the message above.',
    // Said after the outcome of a run the page made on its own thread.
    noWorker:
        ' No worker could start in this browser, so the page ran the tool on its own thread and could show ' +
        'nothing until it ended.',
    /** @param {string} message */
    pageFailed: (message) => `The page failed before the run ended (${message}); nothing was rebuilt.`,
    /** @param {string} name */
    unreadable: (name) =>
        `${name} could not be read any more: it was moved, changed or removed since it was chosen. ` +
        'Choose it again to rebuild it as it is now.',
    /** @param {File} file */
    tooLarge: (file) =>
        `${file.name} (${number(file.size)} bytes) is larger than this page can read at once; no ` +
        'worker could start in this browser, and without one the page must read the archive whole. Nothing was rebuilt.',
};

/** @type {Record<import('./batch.js').Status, string>} what an archive's status says in the list */
export const statusText = { waiting: 'waiting', running: 'running…', done: 'rebuilt:', failed: 'not rebuilt:' };

/**
 * "2,147,483,647 entries, 64 GiB": what a directory of count entries asks
 * room for, in the largest unit it fills, with a tenth below ten units
 * where there is one.
 * @param {number} count
 */
function directoryNeed(count) {
    const bytes = count * 32;
    let size = `${number(bytes)} bytes`;
    let scaled = bytes;
    for (const unit of ['KiB', 'MiB', 'GiB']) {
        scaled /= 1024;
        if (scaled < 1) break;
        const tenths = Math.round(scaled * 10);
        size =
            scaled >= 10 || tenths % 10 === 0 ? `${Math.round(scaled)} ${unit}` : `${(tenths / 10).toFixed(1)} ${unit}`;
    }
    return `${plural(count, 'entry', 'entries')}, ${size}`;
}

/**
 * A program's words of a fault, by its code: a function of the fault and
 * the run's map and destination.
 * @typedef {Record<number, (fault: import('./images.js').Fault, map: string, destination: string) => string>} FaultWords
 */

/**
 * A failed read or write of the file a fault names, an archive shorter
 * than its header, a directory that cannot be held, a file that is no
 * archive: as every program says them (the rebuild its own way where it
 * differs).
 * @type {FaultWords}
 */
const fileFaults = {
    [faults.sourceEmpty]: ({ path }) => `Error:  Read from "${path}" failed (File is Empty?)`,
    [faults.read]: ({ path }) => `Error:  Read from "${path}" failed`,
    [faults.seek]: ({ path }) => `Error:  Seek in "${path}" failed`,
    [faults.write]: ({ path }) => `Error:  Write to "${path}" failed`,
    [faults.directoryMemory]: ({ path, count }) =>
        `Error:  Not enough memory for the directory of "${path}" (${directoryNeed(count)})`,
    [faults.notAnArchive]: ({ path, seen }) =>
        `Error:  "${path}" is ${
            {
                [fileKinds.compiledMap]: 'a compiled map, not an archive',
                [fileKinds.map]: 'a map, not an archive',
                [fileKinds.png]: 'a PNG image, not an archive',
                [fileKinds.sprite]: 'a sprite, not an archive',
            }[seen] ?? 'not an archive: it begins with neither WAD2 nor WAD3'
        }`,
};

/**
 * Why a rebuild failed, by its quoted file.
 * @type {FaultWords}
 */
const rebuildFailures = {
    ...fileFaults,
    [faults.sourceMissing]: ({ path }) => `Error:  Source WAD "${path}" does not exist`,
    [faults.sameFile]: ({ path, other }) =>
        `Error:  Source WAD "${path}" and destination WAD "${other}" are the same file`,
    [faults.destinationUncreatable]: ({ path }) => `Error:  Destination WAD "${path}" cannot be created`,
    [faults.sourceEmpty]: ({ path }) => `Read from ${path} failed (File is Empty?)`,
    [faults.hunkMemory]: ({ path }) => `Error:  Not enough memory for a hunk of "${path}"`,
    [faults.keptMemory]: ({ path }) => `Error:  Not enough memory for the entries kept from "${path}"`,
    [faults.offsetLimit]: ({ path }) => `Error:  "${path}" would grow past the 4 GiB a WAD2 archive can address`,
    [faults.keptList]: ({ path }) => `Error:  The entries to keep are not entries of "${path}" in their order`,
};

/**
 * How a rebuild ended, in the words of its last line: done, or what it
 * failed on.
 * @param {import('./images.js').Fault | null} failure
 */
export const rebuildOutcome = (failure) =>
    !failure
        ? 'Finished (Successful)'
        : (rebuildFailures[failure.why]?.(failure, '', '') ?? `Error:  "${failure.path}" could not be rebuilt`);

/**
 * The batch's one status line: how many of its archives are done.
 * @param {Record<import('./batch.js').Status, number>} counts
 * @param {number} total
 */
export const batchLine = (counts, total) =>
    `${number(counts.done + counts.failed)} of ${plural(total, 'archive', 'archives')} done: ` +
    `${number(counts.done)} rebuilt, ${number(counts.failed)} not rebuilt.`;

/**
 * What writing into a folder did.
 * @param {{ written: string[], kept: string[], failed: string[] }} done kept: the files already
 *     there that the user chose to keep; failed: those that could not be written
 */
export function writtenLine({ written, kept, failed }) {
    const lines = [written.length ? `Written: ${written.join(', ')}.` : 'Nothing was written.'];
    if (kept.length) lines.push(`Left as they were: ${kept.join(', ')}.`);
    if (failed.length) lines.push(`Could not be written: ${failed.join(', ')}.`);
    return lines.join(' ');
}

/** @param {string} name */
export const replaceAsked = (name) => `${name} is already in that folder. Replace it?`;

// Said once a new version of the installed page waits for the next load.
export const updateWaiting = 'A new version of this page is ready: it is used the next time the page opens.';

/**
 * @param {string} name
 * @param {number} size
 */
export const downloadText = (name, size) => `Download ${name} (${number(size)} bytes)`;

export const palette = {
    /**
     * @param {File} file
     * @param {number} size the size of a palette
     */
    wrongSize: (file, size) =>
        `${file.name} holds ${number(file.size)} bytes; a palette holds exactly ${size} ` +
        '(256 colours). The pictures keep their palette.',
    /** @param {File} file */
    unreadable: (file) =>
        `${file.name} could not be read (moved or removed since it was chosen?). The pictures ` + 'keep their palette.',
    /** @param {File} file */
    chosen: (file) => `WAD2 pictures are drawn with ${file.name}.`,
};

/** @param {Row} row */
export const label = (row) => (row.name ? visibleName(row.name) : '(no name)');

/**
 * Which archives of a batch select#keep's rule applies to: all but those
 * whose copies were ticked by hand.
 * @param {string[]} ticked the labels of those
 */
export function keepScope(ticked) {
    if (ticked.length === 0) return 'The rule applies to every archive of the batch.';
    const names = ticked.length === 1 ? ticked[0] : `${ticked.slice(0, -1).join(', ')} and ${ticked.at(-1)}`;
    return `The rule applies to every archive of the batch but ${names}, whose copies were ticked by hand.`;
}

/**
 * How far the comparison of the duplicates is.
 * @param {number} done
 * @param {number} total
 */
export const comparingLine = (done, total) =>
    `Comparing the duplicates with the copies kept: ${number(done)} of ${number(total)}…`;

// Said where the view of differing duplicates is chosen before they are
// all compared.
export const stillComparing =
    'The duplicates are still being compared with the copies kept: those with other bytes are shown as ' +
    'the comparison ends.';

// What the page says of one archive from several.
/**
 * What an archive for a map or a merge failed on, by the files it names:
 * the map's words, an archive's, a file's (the first archive read, the
 * fault's other).
 * @type {FaultWords}
 */
const mergeFailures = {
    ...fileFaults,
    [faults.sourceMissing]: ({ path, role }) =>
        `Error:  ${role === tables.fileRoles.map ? 'Map' : 'Archive'} "${path}" does not exist`,
    [faults.sourceFolder]: ({ path, role }) =>
        `Error:  ${role === tables.fileRoles.map ? 'Map' : 'Archive'} "${path}" is a folder, not a file`,
    [faults.mapNotAMap]: ({ line }, map) =>
        `Error:  Line ${line} of "${map}": not a map: a word outside an entity, or no entity`,
    [faults.mapKeyWithoutValue]: ({ line }, map) => `Error:  Line ${line} of "${map}": a key without its value`,
    [faults.mapFaceUnnamed]: ({ line }, map) => `Error:  Line ${line} of "${map}": a face without a texture name`,
    [faults.mapQuoteOpen]: ({ line }, map) => `Error:  Line ${line} of "${map}": a quote never closed`,
    [faults.mapBrushOpen]: ({ line }, map) => `Error:  Line ${line} of "${map}": a brush never closed`,
    [faults.mapEntityOpen]: ({ line }, map) => `Error:  Line ${line} of "${map}": an entity never closed`,
    [faults.destinationUncreatable]: ({ path }) => `Error:  Destination WAD "${path}" cannot be created`,
    [faults.sameFile]: ({ path }) => `Error:  Destination WAD "${path}" is the map or one of the archives`,
    [faults.bspWithoutTextures]: (_, map) =>
        `Error:  "${map}" is a compiled map of a kind that keeps no textures inside`,
    [faults.bspLumpPastEnd]: ({ item }, map) => `Error:  Lump ${item} of "${map}" runs past the end of the file`,
    [faults.bspCountPastLump]: (_, map) => `Error:  The texture count of "${map}" runs past its texture lump`,
    [faults.bspTexturePastLump]: ({ item }, map) => `Error:  Texture ${item} of "${map}" runs past its texture lump`,
    [faults.bspNameUnended]: ({ item }, map) =>
        `Error:  Texture ${item} of "${map}" has a name of 16 bytes without its end`,
    [faults.mapMemory]: (_, map) => `Error:  Not enough memory to read "${map}"`,
    [faults.offsetLimit]: (_, _map, destination) =>
        `Error:  "${destination}" would grow past the 4 GiB a WAD2 archive can address`,
    [faults.mixedMagic]: ({ path, other }) =>
        `Error:  "${path}" is not of the kind of "${other}" (WAD2 and WAD3 cannot be merged)`,
    [faults.hunkMemory]: (_, _map, destination) => `Error:  Not enough memory to write "${destination}"`,
    [faults.keptMemory]: (_, _map, destination) => `Error:  Not enough memory to write "${destination}"`,
};

export const merge = {
    /**
     * How an archive for a map or a merge ended, in the words of its last
     * line: written, or what it failed on; '' where the program said
     * neither.
     * @param {import('./merged.js').Report} report
     * @param {string} map the map's name, '' for a plain merge
     * @param {string} destination
     */
    outcome: ({ written, failure }, map, destination) => {
        if (failure)
            return (
                mergeFailures[failure.why]?.(failure, map, destination) ??
                `Error:  "${destination}" could not be written`
            );
        if (!written) return '';
        const { textures, archives, missing } = written;
        return (
            `Finished: ${plural(textures, 'texture', 'textures')} from ${plural(archives, 'archive', 'archives')} ` +
            `in "${destination}"${missing ? `, ${missing} missing` : ''}`
        );
    },
    /** @param {string} mapName */
    mapHeading: (mapName) => `The archive for ${mapName}`,
    /** @param {number} n */
    plainHeading: (n) => `One archive from ${plural(n, 'archive', 'archives')}`,
    mapAbout:
        "Each texture the map uses, from the last archive of its wad key that holds it, that archive's last copy " +
        '(letter case ignored): the copy the map compiler takes. Pick another copy of a texture to take it instead.',
    compiledAbout:
        "Each texture the compiled map holds, as its texture lump holds it, in its order; a Half-Life map's " +
        "textures left to archives from the last archive of its wad key that holds them, that archive's last copy " +
        '(letter case ignored): an archive against which the map compiles to the same textures.',
    plainAbout:
        'Every name once, by the copy of a repeated name to keep chosen below; the order of the archives decides ' +
        'which copy that is, and the later archives of a map compiler win. Pick another copy of a name to take it instead.',
    /** @param {string} entry */
    notGiven: (entry) => `${entry}: not given; drop or choose it with the map`,
    /** @param {string[]} names */
    notNamed: (names) => `Not in the map's wad key, not read: ${names.join(', ')}`,
    running: 'Merging…',
    written: 'Written: every texture the map uses is in it.',
    /** @param {number} n */
    writtenNameless: (n) =>
        `Written: every texture the map names is in it; ${plural(n, 'texture', 'textures')} its compiler found ` +
        `in no archive ${n === 1 ? 'has' : 'have'} no name in the map, and no archive can supply ${n === 1 ? 'it' : 'them'}.`,
    merged: 'Merged.',
    /** @param {number} n */
    writtenWithout: (n) =>
        `Written without ${plural(n, 'texture', 'textures')} the map uses: no archive given holds ` +
        `${n === 1 ? 'it' : 'them'} (listed first below).`,
    /** @param {string} name */
    up: (name) => `Move ${name} up`,
    /** @param {string} name */
    down: (name) => `Move ${name} down`,
    missing: 'No archive holds it',
    inMap: 'In the map',
    theMap: 'the map',
    skip: 'skip: taken whenever an archive holds it',
    frame: 'a frame of an animation the map uses',
    /** @param {string} archive */
    take: (archive) => `Take it from ${archive}`,
    /** @param {string} archives */
    same: (archives) => `The same bytes in ${archives}`,
    noOther: 'In no other archive',
    /** @param {import('./merged.js').MergeCounts} counts */
    mapCounts: ({ found, archives, missing }) =>
        `${number(found)} found in ${plural(archives, 'archive', 'archives')}, ${number(missing.length)} missing`,
    /** @param {import('./merged.js').MergeCounts} counts */
    compiledCounts: ({ found, inMap, archives, missing, nameless }) =>
        `${number(inMap)} in the map, ${number(found - inMap)} from ${plural(archives, 'archive', 'archives')}, ` +
        `${number(missing.length)} missing` +
        (nameless ? `; ${number(nameless)} found in no archive by its compiler, and so without a name in it` : ''),
    /**
     * @param {number} textures
     * @param {number} archives
     */
    plainCounts: (textures, archives) =>
        `${plural(textures, 'texture', 'textures')} from ${plural(archives, 'archive', 'archives')}`,
    /** @param {number} n */
    copied: (n) => `Copied ${plural(n, 'name', 'names')}, one a line.`,
    /**
     * @param {string} name
     * @param {string} archive
     */
    copyIn: (name, archive) => `${name}, in ${archive}`,
    /** @param {string} name */
    copiesOf: (name) => `The copies of ${name}, side by side: the one taken first`,
    notCopied: 'The browser did not let the page copy them.',
};

// What the page says of pictures saved as files.
export const pictureFiles = {
    /** @param {string} what the picture's label */
    save: (what) => `Save ${what} as a PNG`,
    /**
     * @param {number} done
     * @param {number} total
     */
    zipping: (done, total) => `Making the PNGs: ${number(done)} of ${plural(total, 'entry', 'entries')}…`,
    /**
     * @param {number} count
     * @param {string} name
     */
    zipped: (count, name) => `${plural(count, 'picture', 'pictures')} saved in ${name}.`,
    /**
     * @param {number} count
     * @param {string} name
     */
    enginesZipped: (count, name) => `${plural(count, 'file', 'files')} for Quake's engines saved in ${name}.`,
    none: 'The archive holds no picture that the page draws: nothing was saved.',
    /** @param {string} message */
    failed: (message) => `The pictures could not be saved (${message}).`,
};

/**
 * Why an image is refused, after its quoted name.
 * @param {import('./images.js').Fault} fault
 */
function refusalWords({ why, seen, width, height, other }) {
    switch (why) {
        case faults.imageNotPng:
            return seen === fileKinds.compiledMap
                ? ' is a compiled map, neither a PNG image nor an archive'
                : seen === fileKinds.map
                  ? ' is a map, neither a PNG image nor an archive'
                  : seen === fileKinds.sprite
                    ? ' is a sprite, neither a PNG image nor an archive'
                    : ' is neither a PNG image nor an archive';
        case faults.imageDamaged:
            return ' is a damaged PNG image, or one cut short';
        case faults.imageTooLarge:
        case faults.imageSize:
            return ` is ${width} x ${height}, not a texture's size: each side a multiple of 16, from 16 to 8192`;
        case faults.imageName:
            return ' does not name a texture: 1 to 15 printable ASCII characters before .png, none a space or a quote, and no //';
        default:
            return ` and "${other}" give one texture name, letter case aside`;
    }
}

/**
 * The faults of an image refused.
 * @type {Set<number>}
 */
const imageRefusals = new Set([
    faults.imageNotPng,
    faults.imageDamaged,
    faults.imageTooLarge,
    faults.imageSize,
    faults.imageName,
    faults.imageNameRepeated,
]);

/**
 * Why an edit is refused, after its option and its quoted argument.
 * @type {Record<number, string>}
 */
const editRefusals = {
    [faults.editMissing]: ': the archive made holds no texture of that name',
    [faults.editName]:
        ": the new name is no texture's: 1 to 15 printable ASCII characters, none a space or a quote, and no //",
    [faults.editNameTaken]: ': another texture of the archive made has the new name, letter case aside',
    [faults.editPlace]: ': the place is not one of the archive made, from 1 to its count of textures',
};

/**
 * A file the make could not read, by its quoted name.
 * @type {FaultWords}
 */
const imagesFailures = {
    ...fileFaults,
    [faults.sourceMissing]: ({ path }) => `Error:  Input "${path}" does not exist`,
    [faults.sourceFolder]: ({ path }) => `Error:  "${path}" is a folder, not a file`,
};

// Textures made of images.
export const images = {
    running: 'Making the textures…',
    /**
     * @param {number} total the textures of the archive made
     * @param {number} fromImages those made of images
     * @param {number} refused the images refused
     */
    made: (total, fromImages, refused = 0) =>
        `${plural(total, 'texture', 'textures')}, ${fromImages || 'none'} made of images` +
        (refused ? `; ${plural(refused, 'image', 'images')} refused (their rows say why).` : '.'),
    /** @param {number} refused */
    notMade: (refused = 1) =>
        `Not made: ${refused === 1 ? 'an image is' : `${refused} images are`} refused (${refused === 1 ? 'its row says' : 'their rows say'} why).`,
    editRefused: 'Not made: an edit is refused (its row says why); undo it, or edit again.',
    /**
     * An image refused, and why.
     * @param {import('./images.js').Fault} fault
     */
    refusal: (fault) => `"${fault.path}"${refusalWords(fault)}`,
    /**
     * Two images refused that give one texture name.
     * @param {string} file
     * @param {string} other
     */
    twins: (file, other) =>
        `"${file}"${refusalWords({ why: faults.imageNameRepeated, path: file, role: 0, seen: 0, width: 0, height: 0, count: 0, line: 0, item: 0, other })}`,
    /**
     * What a run failed on: an image, an edit (its option the fault's
     * path, its argument the other) or a file; null where the page has no
     * words for it.
     * @param {import('./images.js').Fault} fault
     */
    failure: (fault) => {
        const { why, path, other } = fault;
        if (why in editRefusals) return `Error:  ${path} "${other}"${editRefusals[why]}`;
        if (why in imagesFailures) return imagesFailures[why](fault, '', '');
        return imageRefusals.has(why) ? `Error:  ${images.refusal(fault)}` : null;
    },
    /**
     * An input that gave no texture, and why (a code of the program's nothingTaken).
     * @param {string} name
     * @param {number} why
     */
    nothingTaken: (name, why) =>
        `Nothing taken from ${name}: ${
            {
                [nothingTakenCodes.noEntries]: 'its header counts no entries',
                [nothingTakenCodes.directoryPastEnd]: 'its directory runs past its end',
                [nothingTakenCodes.nameless]: 'every entry of it is without a name',
                [nothingTakenCodes.noImages]: 'a folder without PNG images',
            }[why]
        }.`,
    /**
     * @param {string} name
     * @param {string} from
     */
    nameOf: (name, from) => `Name of ${name}, from ${from}`,
    remove: 'Remove',
    /** @param {string} name */
    removeOf: (name) => `Remove ${name}`,
    up: 'Up',
    /** @param {string} name */
    upOf: (name) => `Move ${name} up`,
    /** @param {string} name */
    dragOf: (name) => `Drag ${name} to another row's place`,
    down: 'Down',
    /** @param {string} name */
    downOf: (name) => `Move ${name} down`,
    replace: 'Replace with ',
    /** @param {string} name */
    replaceOf: (name) => `Replace ${name} with an image`,
    over512: 'Half-Life refuses a side over 512 pixels.',
    sky: 'Quake draws a sky from 256 x 128.',
    liquid: 'Quake draws a liquid from 64 x 64.',
};

// What the checks found, as a row and the summary say it.
/**
 * @param {number} width
 * @param {number} height
 */
export const textureSize = (width, height) => `${width} × ${height}`;

/** @type {Record<string, string>} */
const problemMarks = {
    size: 'size not of 16s',
    name: 'bad name',
    'too-large': 'over 512',
    mips: 'mip levels',
    short: 'cut short',
};

/**
 * A texture's problems beside its type, each in a word or two; the
 * summary says what they mean.
 * @param {import('./rows.js').Check} check
 */
export const problemsText = (check) =>
    `⚠ ${check.problems.map((p) => (p === 'fullbright' ? `${number(check.fullbright)} fullbright` : problemMarks[p])).join(', ')}`;

/** @type {Record<string, string>} */
const problemCountWords = {
    size: 'with a side not a multiple of 16 (Quake stops with an error)',
    name: 'with a name no map can hold (16 bytes without its end, a space, a quote, // or a byte not printable ASCII)',
    'too-large': 'over 512 pixels a side (Half-Life refuses them)',
    mips: 'whose mip levels disagree with their size',
    fullbright: 'with fullbright pixels (they glow in the dark)',
    short: 'whose hunk is shorter than the texture',
};

/**
 * The summary's line of the problems found, each with its count; a line
 * that none was, where none was.
 * @param {Record<string, number>} counts
 */
export function problemsLine(counts) {
    const found = Object.entries(counts).filter(([, n]) => n > 0);
    if (found.length === 0) return 'The engines meet no problem in these textures.';
    return `Problems the engines meet: ${found
        .map(([p, n]) => `${plural(n, 'texture', 'textures')} ${problemCountWords[p]}`)
        .join('; ')}.`;
}

// What the game refuses in a spray or decals file, by its flag.
const { sprayProblems } = tables;
/** @type {Record<number, string>} */
const gameRefusals = {
    [sprayProblems.lumps]: 'it holds other than one lump',
    [sprayProblems.directoryNotLast]: 'its directory is not the last thing in the file',
    [sprayProblems.tooSmall]: 'it is under 1,024 bytes',
    [sprayProblems.tooLarge]: 'it is past 20,480 bytes',
    [sprayProblems.lumpSize]: "its lump's size is not its stored size, or runs past the file",
    [sprayProblems.side]: 'a side of its texture is 0 or past 256',
    [sprayProblems.levels]: 'its four levels are not laid back to back after its header: a level is missing',
    [sprayProblems.palette]: 'it holds no palette of 256 colours after its levels',
    [sprayProblems.over512]: `more than ${tables.sizes.decals} decals, past what the game loads`,
};

/** @param {Uint8Array} key */
const hex = (key) => [...key].map((b) => b.toString(16).toUpperCase().padStart(2, '0')).join('');

/**
 * The summary's line of what the game makes of a spray or decals file, and
 * whether it refuses it.
 * @param {import('./protocol.js').GameCheck} game
 * @returns {{ text: string, refused: boolean }}
 */
export function gameLine({ kind, problems, key, colour }) {
    const what = kind === tables.gameFiles.spray ? 'spray' : 'decals';
    const refused = Object.entries(gameRefusals).flatMap(([flag, words]) => (problems & Number(flag) ? [words] : []));
    if (refused.length > 0) return { text: `The game refuses this ${what}: ${refused.join('; ')}.`, refused: true };
    if (what === 'decals') return { text: 'The game loads these decals.', refused: false };
    const drawn =
        key.length === 0
            ? ''
            : hex(key) === '0000FF'
              ? ': a colour spray, index 255 clear'
              : `: a gradient spray in #${hex(key)}`;
    return { text: `The game takes this spray${drawn}.`, refused: false };
}

// The larger view of a sky, as the engine draws its two layers.
export const skyCaption = ': its front layer (the left half) over its back layer (the right), as the engine draws them';

// The spray maker's words.
export const spray = {
    making: 'Making the spray…',
    /**
     * A size the spray can be made at, in the size's chooser.
     * @param {import('./protocol.js').SpraySize & { bytes: number }} size
     */
    size: ({ width, height, bytes }) => `${width} × ${height}: ${number(bytes)} bytes`,
    /**
     * What was made, as the command line says it.
     * @param {import('./protocol.js').Spray} made
     * @param {string} image the image's file name
     */
    made: (made, image) =>
        `${made.gradient ? `Gradient spray of ${made.width} × ${made.height} in #${hex(made.colour)}` : `Colour spray of ${made.width} × ${made.height}`}` +
        ` from "${image}" (${made.imageWidth} × ${made.imageHeight}): ${number(made.bytes)} bytes of the ${number(made.limit)} the game takes.`,
    /**
     * Why the image gave no spray (null: the program wrote none).
     * @param {import('./images.js').Fault | null} fault
     * @param {string} image
     */
    failed: (fault, image) => {
        const { why, width, height } = fault ?? { why: -1, width: 0, height: 0 };
        if (why === tables.faults.imageNotPng)
            return `"${image}" is no image this reads: a PNG, JPEG, BMP, TGA or GIF.`;
        if (why === tables.faults.imageDamaged) return `"${image}" is a damaged image, or one cut short.`;
        if (why === tables.faults.imageTooLarge)
            return `"${image}" is ${width} × ${height}, past the 8,192 a side this reads.`;
        return `"${image}" could not be made a spray: it could not be read.`;
    },
};

// A sprite's kinds, as the command line's options name them, and what its
// engines refuse in one.
const { spriteTypes, spriteFormats, spriteProblems } = tables;
/** @type {Record<number, string>} */
const spriteTypeWords = {
    [spriteTypes.parallel]: 'parallel',
    [spriteTypes.upright]: 'upright',
    [spriteTypes.facingUpright]: 'facing-upright',
    [spriteTypes.oriented]: 'oriented',
    [spriteTypes.parallelOriented]: 'parallel-oriented',
};
/** @type {Record<number, string>} */
const spriteFormatWords = {
    [spriteFormats.normal]: 'normal',
    [spriteFormats.additive]: 'additive',
    [spriteFormats.indexAlpha]: 'indexalpha',
    [spriteFormats.alphaTest]: 'alphatest',
};
/** @type {Record<number, string>} */
const spriteProblemWords = {
    [spriteProblems.noFrames]: 'it has no frames',
    [spriteProblems.interval]: 'an interval of a group is at or below 0',
    [spriteProblems.angledCount]: 'an angled group has other than 8 frames',
    [spriteProblems.paletteCount]: 'its palette holds other than 256 colours (DarkPlaces)',
    [spriteProblems.formatUnknown]: 'its texture format is none of the four',
};
/** @param {Record<number, string>} words @param {number} value */
const wordOf = (words, value) => words[value] ?? 'of no kind engines know';

export const sprite = {
    types: spriteTypeWords,
    formats: spriteFormatWords,
    /** The origins the maker offers; the command line takes X,Y too. */
    origins: {
        [tables.spriteOrigins.centre]: 'its centre',
        [tables.spriteOrigins.bottom]: "its bottom's middle",
    },
    /** @param {string} name */
    reading: (name) => `Reading "${name}"…`,
    /**
     * What the sprite is, as the command line says it.
     * @param {import('./protocol.js').SpriteRead} s
     * @param {string} name
     */
    read: (s, name) =>
        `"${name}" is a ${s.version === 1 ? 'Quake' : 'Half-Life'} sprite (version ${s.version}) of ` +
        `${plural(s.frames, 'frame', 'frames')}, ${wordOf(spriteTypeWords, s.type)}` +
        `${s.version === 2 ? `, ${wordOf(spriteFormatWords, s.format)}` : ''}: ` +
        `${plural(s.shown.length, 'picture', 'pictures')}.`,
    /**
     * Why the sprite could not be read, or made.
     * @param {import('./images.js').Fault | null} fault
     * @param {string} name
     */
    failed: (fault, name) => {
        const { why, item, path } = fault ?? { why: -1, item: 0, path: name };
        if (why === faults.spriteVersion)
            return `"${name}" is a sprite of version ${item | 0}: engines read versions 1 and 2.`;
        if (why === faults.spriteDamaged)
            return `"${name}" is a damaged sprite, cut short or of no kind engines know at frame ${item}.`;
        if (why === faults.imageNotPng) return `"${path}" is no image this reads: a PNG, JPEG, BMP, TGA or GIF.`;
        if (why === faults.imageDamaged) return `"${path}" is a damaged image, or one cut short.`;
        if (why === faults.spriteNoImages) return 'A sprite needs one image at least.';
        return `"${name}" could not be read.`;
    },
    /**
     * Each rule of the engines the sprite breaks, in the order checked.
     * @param {number} problems spriteProblems flags
     */
    refused: (problems) =>
        Object.values(spriteProblems)
            .filter((flag) => problems & flag)
            .map((flag) => `Refused by engines: ${spriteProblemWords[flag]}.`),
    accepted: 'Every engine loads it.',
    /**
     * Its header's fields, each a label and its value.
     * @param {import('./protocol.js').SpriteRead} s
     * @returns {[string, string][]}
     */
    facts: (s) => [
        ['Version', `${s.version} (${s.version === 1 ? "Quake's" : "Half-Life's"})`],
        ['Type', `${s.type}: ${wordOf(spriteTypeWords, s.type)}`],
        ...(s.version === 2
            ? /** @type {[string, string][]} */ ([
                  ['Texture format', `${s.format}: ${wordOf(spriteFormatWords, s.format)}`],
                  ['Palette', plural(s.paletteCount, 'colour', 'colours')],
              ])
            : []),
        ['Bounding radius', s.radius],
        ['Width × height', `${s.width} × ${s.height}`],
        ['Frames', String(s.frames)],
        ['Beam length', s.beamLength],
        ['Sync type', String(s.sync)],
    ],
    /**
     * A picture's tile, its frame and place, size, origin and time.
     * @param {import('./protocol.js').SpriteShown} shown
     * @param {{ width: number, height: number } | null} picture
     */
    tile: (shown, picture) =>
        `Frame ${shown.frame}${shown.kind === tables.spriteFrameKinds.single ? '' : `, picture ${shown.place}`}: ` +
        `${picture?.width ?? 0} × ${picture?.height ?? 0}, origin ${shown.x}, ${shown.y}; ` +
        `${(shown.from / 1000).toFixed(2)} to ${(shown.until / 1000).toFixed(2)} s`,
    saving: 'Saving its frames…',
    /** @param {number} count */
    saved: (count) => `${plural(count, 'file', 'files')} in the zip.`,
    making: 'Making the sprite…',
    pause: 'Pause',
    play: 'Play',
};
