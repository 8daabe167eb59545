// @ts-check
// The larger view of a picture, in the page's dialog; for a repeated name,
// every copy of it side by side, each with a checkbox to keep it.
import { keepBox } from './entry-row.js';
import { copiesCaption, copyCaption, keepLabel, pictureFiles, skyCaption } from '../data/texts.js';

/** @typedef {import('../data/rows.js').Row} Row */
/** @typedef {import('../data/protocol.js').Picture} Picture */
/** @typedef {import('../data/choice.js').Choice} Choice */

/**
 * @param {HTMLDialogElement} dialog
 * @param {string} text
 */
function openWith(dialog, text) {
    /** @type {HTMLElement} */ (dialog.querySelector('.caption')).textContent = text;
    dialog.showModal();
}

/**
 * Shows canvas's picture in dialog, scaled up, with its label as caption.
 * @param {HTMLDialogElement} dialog
 * @param {HTMLCanvasElement} canvas
 */
export function showLarger(dialog, canvas) {
    const big = drawLarger(dialog, canvas);
    const text = canvas.getAttribute('aria-label') ?? '';
    big.setAttribute('role', 'img');
    big.setAttribute('aria-label', text);
    /** @type {HTMLElement} */ (dialog.querySelector('.copies')).replaceChildren();
    withdraw(/** @type {HTMLAnchorElement} */ (dialog.querySelector('a.save-picture')));
    openWith(dialog, text);
}

/**
 * Draws canvas's picture as dialog's picture, as it is: no animation
 * playing, no layers.
 * @param {HTMLDialogElement} dialog
 * @param {HTMLCanvasElement} canvas
 */
export function drawLarger(dialog, canvas) {
    const big = /** @type {HTMLCanvasElement} */ (dialog.querySelector('canvas'));
    stopFrames(dialog);
    big.hidden = false;
    big.width = canvas.width;
    big.height = canvas.height;
    big.classList.toggle('fence', canvas.classList.contains('fence'));
    delete big.dataset.layers;
    /** @type {CanvasRenderingContext2D} */ (big.getContext('2d')).drawImage(canvas, 0, 0);
    return big;
}

/** @type {WeakMap<HTMLDialogElement, number>} the animation playing in each dialog */
const playing = new WeakMap();

/**
 * The animation in dialog stopped, its frames' list hidden.
 * @param {HTMLDialogElement} dialog
 */
export function stopFrames(dialog) {
    clearInterval(playing.get(dialog));
    playing.delete(dialog);
    const list = /** @type {HTMLElement} */ (dialog.querySelector('ol.frames'));
    list.hidden = true;
    list.replaceChildren();
    delete (/** @type {HTMLElement} */ (dialog.querySelector('canvas')).dataset.frame);
}

/**
 * Plays the frames of an animation in dialog's picture, one every ms
 * milliseconds, as the engine plays them, and lists them, the frame shown
 * marked (aria-current); data-frame on the picture is its place from 0.
 * @param {HTMLDialogElement} dialog
 * @param {{ name: string, picture: Picture }[]} frames
 * @param {number} ms
 */
export function playFrames(dialog, frames, ms) {
    stopFrames(dialog);
    const big = /** @type {HTMLCanvasElement} */ (dialog.querySelector('canvas'));
    const list = /** @type {HTMLElement} */ (dialog.querySelector('ol.frames'));
    const items = frames.map(({ name }) => {
        const li = document.createElement('li');
        li.textContent = name;
        return li;
    });
    list.replaceChildren(...items);
    list.hidden = false;
    let k = 0;
    const draw = () => {
        const { picture } = frames[k];
        big.width = picture.width;
        big.height = picture.height;
        /** @type {CanvasRenderingContext2D} */ (big.getContext('2d')).putImageData(
            new ImageData(picture.rgba, picture.width, picture.height),
            0,
            0,
        );
        big.dataset.frame = String(k);
        items.forEach((li, n) =>
            n === k ? li.setAttribute('aria-current', 'true') : li.removeAttribute('aria-current'),
        );
        k = (k + 1) % frames.length;
    };
    draw();
    playing.set(dialog, window.setInterval(draw, ms));
    dialog.addEventListener('close', () => stopFrames(dialog), { once: true });
}

/**
 * Shows a sky in dialog as the engine draws it, its two layers in one
 * picture (data-layers on it).
 * @param {HTMLDialogElement} dialog
 * @param {Picture} layered
 */
export function showSky(dialog, layered) {
    const big = /** @type {HTMLCanvasElement} */ (dialog.querySelector('canvas'));
    big.width = layered.width;
    big.height = layered.height;
    /** @type {CanvasRenderingContext2D} */ (big.getContext('2d')).putImageData(
        new ImageData(layered.rgba, layered.width, layered.height),
        0,
        0,
    );
    big.dataset.layers = 'front over back';
    const caption = /** @type {HTMLElement} */ (dialog.querySelector('.caption'));
    caption.textContent += skyCaption;
}

/**
 * The copies of one texture from several archives side by side in dialog,
 * each picture (a canvas drawn already) as a figure.copy with its words
 * as caption; the one asked for, which opened it, first.
 * @param {HTMLDialogElement} dialog
 * @param {HTMLCanvasElement[]} canvases
 * @param {string} caption
 */
export function showSideBySide(dialog, canvases, caption) {
    stopFrames(dialog);
    /** @type {HTMLCanvasElement} */ (dialog.querySelector('canvas')).hidden = true;
    const figures = canvases.map((canvas) => {
        const figure = document.createElement('figure');
        figure.className = 'copy';
        const copy = document.createElement('canvas');
        copy.width = canvas.width;
        copy.height = canvas.height;
        copy.className = canvas.className;
        /** @type {CanvasRenderingContext2D} */ (copy.getContext('2d')).drawImage(canvas, 0, 0);
        copy.setAttribute('role', 'img');
        const text = canvas.getAttribute('aria-label') ?? '';
        copy.setAttribute('aria-label', text);
        const words = document.createElement('figcaption');
        words.textContent = text;
        figure.append(copy, words);
        return figure;
    });
    /** @type {HTMLElement} */ (dialog.querySelector('.copies')).replaceChildren(...figures);
    withdraw(/** @type {HTMLAnchorElement} */ (dialog.querySelector('a.save-picture')));
    openWith(dialog, caption);
}

/**
 * A link's file withdrawn: hidden, its URL let go.
 * @param {HTMLAnchorElement} link
 */
function withdraw(link) {
    if (link.href) URL.revokeObjectURL(link.href);
    link.removeAttribute('href');
    link.hidden = true;
}

/**
 * Saves blob as a file named name, as a download does.
 * @param {Blob} blob
 * @param {string} name
 */
export function saveAs(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    // The download has taken the file once the click's task is over.
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
}

/**
 * Offers a picture's PNG through link (the dialog's own, or a copy's), as
 * fileName; none where png is null. The URL goes when the dialog closes.
 * @param {HTMLAnchorElement} link
 * @param {Blob | null} png
 * @param {string} fileName
 * @param {string} what the picture's label
 */
export function offerPng(link, png, fileName, what) {
    withdraw(link);
    if (!png || !link.isConnected) return;
    link.href = URL.createObjectURL(png);
    link.download = fileName;
    link.textContent = pictureFiles.save(what);
    link.hidden = false;
    link.closest('dialog')?.addEventListener('close', () => withdraw(link), { once: true });
}

/**
 * A copy's figure: its picture, its caption and its checkbox.
 * @param {Row} row
 * @param {number} i
 * @param {Picture | null} picture
 * @param {(i: number, ticked: boolean) => void} change
 */
function copyFigure(row, i, picture, change) {
    const figure = document.createElement('figure');
    figure.className = 'copy';
    figure.dataset.entry = String(i);
    if (picture) {
        const canvas = document.createElement('canvas');
        canvas.width = picture.width;
        canvas.height = picture.height;
        // The caption below says what the picture is.
        canvas.setAttribute('aria-hidden', 'true');
        const context = /** @type {CanvasRenderingContext2D} */ (canvas.getContext('2d'));
        context.putImageData(new ImageData(picture.rgba, picture.width, picture.height), 0, 0);
        figure.append(canvas);
    }
    const caption = document.createElement('figcaption');
    const label = document.createElement('label');
    label.append(keepBox(i, change), ` ${keepLabel(row, i)}`);
    const refusal = document.createElement('span');
    refusal.className = 'keep-refusal';
    caption.append(document.createElement('span'), label, refusal);
    // After its checkbox: the keyboard reaches a copy's box, then its file.
    const save = document.createElement('a');
    save.className = 'save-picture';
    save.hidden = true;
    figure.append(caption, save);
    return figure;
}

/**
 * The copies in dialog marked with the choice as it is now.
 * @param {HTMLDialogElement} dialog
 * @param {Choice} choice
 * @param {Row[]} rows
 * @param {(Picture | null)[]} pictures
 */
function markCopies(dialog, choice, rows, pictures) {
    dialog.querySelectorAll('figure.copy').forEach((figure, k) => {
        const i = Number(/** @type {HTMLElement} */ (figure).dataset.entry);
        const stays = choice.kept[i] === 1;
        /** @type {HTMLElement} */ (figure).dataset.stays = stays ? 'yes' : 'no';
        /** @type {HTMLInputElement} */ (figure.querySelector('input')).checked = stays;
        /** @type {HTMLElement} */ (figure.querySelector('.keep-refusal')).textContent = '';
        /** @type {HTMLElement} */ (figure.querySelector('figcaption span')).textContent = copyCaption(
            rows[i],
            i,
            pictures[k],
            stays,
        );
    });
}

/**
 * Shows every copy of group g side by side, their pictures read; a tick or
 * an untick there goes to change. Returns what marks the copies again once
 * the choice changes, and what says beside entry i's box why it cannot be
 * unticked.
 * @param {HTMLDialogElement} dialog
 * @param {Choice} choice
 * @param {number} g
 * @param {Row[]} rows
 * @param {(Picture | null)[]} pictures of the group's copies, in its order
 * @param {(i: number, ticked: boolean) => void} change
 */
export function showCopies(dialog, choice, g, rows, pictures, change) {
    /** @type {HTMLElement} */ (dialog.querySelector('canvas')).hidden = true;
    withdraw(/** @type {HTMLAnchorElement} */ (dialog.querySelector('a.save-picture')));
    const copies = choice.groups[g].map((i, k) => copyFigure(rows[i], i, pictures[k], change));
    /** @type {HTMLElement} */ (dialog.querySelector('.copies')).replaceChildren(...copies);
    const mark = () => markCopies(dialog, choice, rows, pictures);
    mark();
    openWith(dialog, copiesCaption(rows[choice.groups[g][0]]));
    return {
        mark,
        /**
         * @param {number} i
         * @param {string} text
         */
        refuse(i, text) {
            const refusal = dialog.querySelector(`figure.copy[data-entry="${i}"] .keep-refusal`);
            if (refusal) refusal.textContent = text;
        },
    };
}
