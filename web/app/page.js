// @ts-check
// The page's wiring: takes the archives dropped or chosen, has the tool run
// on each in turn, and shows for the one picked (the last one run, until
// the user picks another) the console text, the rebuilt archive to
// download, a summary and what became of every entry, with its picture;
// the user chooses which copy of a repeated name stays, and the tool runs
// again on that archive.
import { isImageFile, isSpriteFile } from '../data/images.js';
import { isMapFile } from '../data/merged.js';
import { updateWaiting } from '../data/texts.js';
import { batchControl } from './batch-control.js';
import { dropZone } from './drop-zone.js';
import { imagesControl } from './images-control.js';
import { keepControl } from './keep-control.js';
import { takeLaunched } from './launched.js';
import { mergeControl } from './merge-control.js';
import { keepOffline } from './offline.js';
import { paletteControl } from './palette-control.js';
import { pictureFiles } from './picture-files.js';
import { sprayControl } from './spray-control.js';
import { spriteControl } from './sprite-control.js';
import { pictureSource } from './picture-source.js';
import { picturesZip } from './pictures-zip.js';
import { toolRunner } from './runner.js';
import { makeSession } from './session.js';
import { shownArchive } from './shown.js';
import { holdFolder, removeFolder } from './storage.js';

/**
 * @template {HTMLElement} T
 * @param {string} id
 */
const byId = (id) => /** @type {T} */ (document.getElementById(id));
const chooser = /** @type {HTMLInputElement} */ (byId('source'));
const againChooser = /** @type {HTMLInputElement} */ (byId('again'));
const chooseAgain = /** @type {HTMLButtonElement} */ (byId('choose-again'));
const writeAll = /** @type {HTMLButtonElement} */ (byId('write-all'));

holdFolder();
const runner = toolRunner();
const session = makeSession();
const pictures = pictureSource();
const files = pictureFiles();
const palette = paletteControl(/** @type {HTMLInputElement} */ (byId('palette')), byId('palette-status'), () => {
    shown.redraw();
    merge.redraw();
    images.redraw();
});
const zip = picturesZip(byId('save-line'), { files, edit: (file) => take([file], true) });
sprayControl(
    {
        maker: /** @type {HTMLDetailsElement} */ (byId('spray-maker')),
        image: /** @type {HTMLInputElement} */ (byId('spray-image')),
        gradient: /** @type {HTMLInputElement} */ (byId('spray-gradient-kind')),
        kinds: [byId('spray-colour-kind'), byId('spray-gradient-kind')].map((k) => /** @type {HTMLInputElement} */ (k)),
        colour: /** @type {HTMLInputElement} */ (byId('spray-colour')),
        ownColour: /** @type {HTMLButtonElement} */ (byId('spray-own-colour')),
        size: /** @type {HTMLSelectElement} */ (byId('spray-size')),
        status: byId('spray-status'),
        figure: byId('spray-figure'),
        view: /** @type {HTMLCanvasElement} */ (byId('spray-view')),
        download: /** @type {HTMLAnchorElement} */ (byId('spray-download')),
        commandLine: byId('spray-command-line'),
        command: byId('spray-command'),
    },
    files,
);
const sprite = spriteControl(
    {
        section: byId('sprite'),
        status: byId('sprite-status'),
        dark: /** @type {HTMLCanvasElement} */ (byId('sprite-dark')),
        light: /** @type {HTMLCanvasElement} */ (byId('sprite-light')),
        pause: /** @type {HTMLButtonElement} */ (byId('sprite-pause')),
        facts: /** @type {HTMLTableSectionElement} */ (byId('sprite-facts')),
        problems: byId('sprite-problems'),
        tiles: byId('sprite-tiles'),
        save: /** @type {HTMLButtonElement} */ (byId('sprite-save')),
        zip: /** @type {HTMLAnchorElement} */ (byId('sprite-zip')),
    },
    {
        maker: /** @type {HTMLDetailsElement} */ (byId('sprite-maker')),
        images: /** @type {HTMLInputElement} */ (byId('sprite-images')),
        halfLife: /** @type {HTMLInputElement} */ (byId('sprite-half-life')),
        versions: [byId('sprite-quake'), byId('sprite-half-life')].map((v) => /** @type {HTMLInputElement} */ (v)),
        type: /** @type {HTMLSelectElement} */ (byId('sprite-type')),
        format: /** @type {HTMLSelectElement} */ (byId('sprite-format')),
        interval: /** @type {HTMLInputElement} */ (byId('sprite-interval')),
        origin: /** @type {HTMLSelectElement} */ (byId('sprite-origin')),
        status: byId('sprite-made-status'),
        download: /** @type {HTMLAnchorElement} */ (byId('sprite-download')),
        commandLine: byId('sprite-command-line'),
        command: byId('sprite-command'),
    },
    files,
);
const shown = shownArchive(
    {
        consoleBox: byId('console'),
        outcome: byId('outcome'),
        download: /** @type {HTMLAnchorElement} */ (byId('download')),
        chooseAgain,
        tbody: /** @type {HTMLTableElement} */ (byId('entries')).tBodies[0],
        summary: byId('summary'),
        compareStatus: byId('compare-status'),
        viewStatus: byId('view-status'),
        filterText: /** @type {HTMLInputElement} */ (byId('filter')),
        showChoice: /** @type {HTMLSelectElement} */ (byId('show')),
        viewChoice: /** @type {HTMLSelectElement} */ (byId('view')),
        grid: byId('grid'),
        tableRegion: byId('entries-region'),
        larger: /** @type {HTMLDialogElement} */ (byId('larger')),
        keepChoice: /** @type {HTMLSelectElement} */ (byId('keep')),
    },
    {
        session,
        pictures,
        files,
        zip,
        paletteFor: palette.paletteFor,
        change: (i, ticked) => keep.change(i, ticked),
    },
);
const batch = batchControl(
    {
        batchPart: byId('batch'),
        batchStatus: byId('batch-status'),
        archivesList: /** @type {HTMLOListElement} */ (byId('archives')),
        writeStatus: byId('write-status'),
    },
    { session, runner, shown, leaveMerge: () => merge.leave() },
);
// The parts of an archive's run that a merge, or textures made of images,
// stand in the place of while they are shown.
const entriesParts = [
    'summary',
    'compare-status',
    'keep-scope',
    'view-line',
    'filter-hint',
    'view-status',
    'entries-region',
    'entries-help',
    'grid',
    'save-line',
    'png-hint',
];
const merge = mergeControl(
    {
        consoleBox: byId('console'),
        outcome: byId('outcome'),
        download: /** @type {HTMLAnchorElement} */ (byId('download')),
        chooseAgain,
        part: byId('merge'),
        heading: byId('merge-heading'),
        about: byId('merge-about'),
        sources: /** @type {HTMLOListElement} */ (byId('merge-sources')),
        unread: byId('merge-unread'),
        status: byId('merge-status'),
        counts: byId('merge-counts'),
        copyMissing: /** @type {HTMLButtonElement} */ (byId('copy-missing')),
        copyStatus: byId('copy-status'),
        close: /** @type {HTMLButtonElement} */ (byId('merge-close')),
        filterText: /** @type {HTMLInputElement} */ (byId('filter')),
        region: byId('merged-region'),
        tbody: /** @type {HTMLTableElement} */ (byId('merged')).tBodies[0],
        hiddenWhileShown: entriesParts.filter((id) => id !== 'save-line').map((id) => byId(id)),
        keepLines: ['keep-line', 'keep-hint'].map((id) => byId(id)),
        keepChoice: /** @type {HTMLSelectElement} */ (byId('keep')),
        larger: /** @type {HTMLDialogElement} */ (byId('larger')),
    },
    { runner, pictures, zip, paletteFor: palette.paletteFor, closed: backFromMerge },
);
const images = imagesControl(
    {
        part: byId('images'),
        region: byId('made-region'),
        // The page's console too: the images have their own.
        hiddenWhileShown: [...entriesParts, 'entries-heading', 'keep-line', 'console-fold', 'outcome-line'].map((id) =>
            byId(id),
        ),
        filterText: /** @type {HTMLInputElement} */ (byId('filter')),
        kind: /** @type {HTMLSelectElement} */ (byId('archive-kind')),
        fullbright: /** @type {HTMLInputElement} */ (byId('images-fullbright')),
        skipRefused: /** @type {HTMLInputElement} */ (byId('images-skip-refused')),
        status: byId('images-status'),
        download: /** @type {HTMLAnchorElement} */ (byId('edited-download')),
        close: /** @type {HTMLButtonElement} */ (byId('images-close')),
        consoleBox: byId('images-console'),
        tbody: /** @type {HTMLTableElement} */ (byId('made')).tBodies[0],
        grid: byId('made-grid'),
        viewChoice: /** @type {HTMLSelectElement} */ (byId('made-view')),
        larger: /** @type {HTMLDialogElement} */ (byId('larger')),
    },
    { runner, pictures, chosenPalette: palette.chosen, closed: () => chooser.focus() },
);
const keep = keepControl(
    {
        keepChoice: /** @type {HTMLSelectElement} */ (byId('keep')),
        keepStatus: byId('keep-status'),
        keepScopeLine: byId('keep-scope'),
    },
    { session, shown, batch, merge },
);

/**
 * The user closed a merge: a batch's goes back to the archive it showed,
 * the focus on the button that made it; a map's to choosing files.
 * @param {boolean} wasMap
 */
function backFromMerge(wasMap) {
    if (wasMap) return chooser.focus();
    batch.showHidden();
    byId('merge-all').focus();
}

/**
 * A new batch of the files given.
 * @param {File[]} files
 */
function rebuildAll(files) {
    merge.leave();
    images.leave();
    batch.rebuildAll(files, keep.ruleForBatch());
    keep.sayScope();
}

/**
 * Files dropped or chosen: a map with its archives makes the archive for
 * that map, whatever is shown, and archives given after it join it;
 * images with archives, or an archive to edit, are the archive in hand,
 * and files given after them join them; archives alone are a batch of
 * rebuilds.
 * @param {File[]} files
 * @param {boolean} [edit] the files are to be edited
 */
function take(files, edit = false) {
    byId('drop').classList.add('taken');
    // A sprite is shown apart from the archives: the last one given.
    const spriteFile = files.findLast((file) => isSpriteFile(file.name));
    if (spriteFile) {
        rebuildAll([]);
        return sprite.show(spriteFile);
    }
    sprite.leave();
    const map = files.findLast((file) => isMapFile(file.name));
    const others = files.filter((file) => !isMapFile(file.name));
    const archives = others.filter((file) => !isImageFile(file.name));
    if (map) {
        rebuildAll([]);
        return merge.start(map, archives);
    }
    if (edit || images.takesFiles() || others.some((file) => isImageFile(file.name))) {
        if (!images.takesFiles()) rebuildAll([]);
        return images.add(others);
    }
    if (merge.takesArchives()) return merge.add(others);
    rebuildAll(others);
}

// A new version is taken while nothing has run yet; later, word of it waits.
const idle = () => session.latestRun === 0;
keepOffline(idle, () => (byId('update').textContent = updateWaiting));

takeLaunched(take);

/**
 * The files of a chooser, which is cleared, so that choosing the same
 * file again (saved since by a texture tool) is a change the browser
 * tells.
 * @param {HTMLInputElement} input
 */
function taken(input) {
    const files = [...(input.files ?? [])];
    input.value = '';
    return files;
}
chooser.addEventListener('change', () => {
    const files = taken(chooser);
    if (files.length) take(files);
});
chooseAgain.addEventListener('click', () => againChooser.click());
againChooser.addEventListener('change', () => {
    const [file] = taken(againChooser);
    if (file) keep.rebuildAgain(file);
});
dropZone(byId('drop'), take);
// The files' worker, which reads sprites and saves pictures, loads its
// program as a file is brought to the page or the chooser opened.
document.addEventListener('dragenter', () => files.prepare());
chooser.addEventListener('click', () => files.prepare());

byId('merge-all').addEventListener('click', () => {
    batch.hideShown();
    const archives = session.archives.map((archive) => archive.file);
    merge.start(null, archives);
});
// Where the browser cannot write into a folder the user picks, the button
// stays hidden.
writeAll.hidden = !('showDirectoryPicker' in window);
writeAll.addEventListener('click', () => batch.writeAll());
// A page that goes away ends its runs and removes its rebuilt archives,
// which the next page could not remove while a run still wrote one.
addEventListener('pagehide', (event) => {
    if (event.persisted) return;
    runner.stopAll();
    removeFolder();
});
