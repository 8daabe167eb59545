// @ts-check
// A sprite as the game plays it, over a dark and a light ground, its
// pictures placed by their origins; each picture as a tile with its origin
// marked; its header's facts and what its engines refuse in it.
import { sprite as said } from '../data/texts.js';
import { tables } from '../data/boundary.js';

/** @typedef {import('../data/protocol.js').Picture} Picture */
/** @typedef {import('../data/protocol.js').SpriteRead} SpriteRead */
/** @typedef {import('../data/protocol.js').SpriteShown} SpriteShown */

/**
 * @typedef {{ dark: HTMLCanvasElement, light: HTMLCanvasElement, pause: HTMLButtonElement,
 *     facts: HTMLTableSectionElement, problems: HTMLElement, tiles: HTMLElement }} SpriteViewElements
 */

const grounds = { dark: '#1b1b1b', light: '#d8d8d8' };
// The origin's mark on a tile, and the room round a picture for it.
const mark = { colour: '#e0245e', reach: 3 };
// Pixels of the screen to one of the sprite, up to a side of 256.
const scaleOf = (/** @type {number} */ side) => Math.max(1, Math.min(4, Math.floor(256 / Math.max(1, side))));

/**
 * A picture on a canvas of its own, to draw from; null for one of no pixels.
 * @param {Picture | null} picture
 */
function canvasOf(picture) {
    if (!picture || picture.width === 0 || picture.height === 0) return null;
    const canvas = document.createElement('canvas');
    canvas.width = picture.width;
    canvas.height = picture.height;
    /** @type {CanvasRenderingContext2D} */ (canvas.getContext('2d')).putImageData(
        new ImageData(picture.rgba, picture.width, picture.height),
        0,
        0,
    );
    return canvas;
}

/**
 * The box every picture takes about the sprite's origin, its top-left and
 * size in the picture's pixels (y down, the origin's y up).
 * @param {SpriteShown[]} shown
 * @param {(Picture | null)[]} pictures
 */
function boxOf(shown, pictures) {
    let left = 0,
        top = 0,
        right = 1,
        bottom = 1;
    shown.forEach((s, k) => {
        left = Math.min(left, s.x);
        top = Math.min(top, -s.y);
        right = Math.max(right, s.x + (pictures[k]?.width ?? 0));
        bottom = Math.max(bottom, -s.y + (pictures[k]?.height ?? 0));
    });
    return { left, top, width: right - left, height: bottom - top };
}

/**
 * Draws picture k over its ground, placed by its origin in the box; an
 * additive sprite's added to the ground, as the game blends it.
 * @param {HTMLCanvasElement} canvas
 * @param {string} ground
 * @param {{ left: number, top: number }} box
 * @param {SpriteShown | undefined} shown
 * @param {HTMLCanvasElement | null} picture
 * @param {boolean} additive
 */
function drawShown(canvas, ground, box, shown, picture, additive) {
    const context = /** @type {CanvasRenderingContext2D} */ (canvas.getContext('2d'));
    context.globalCompositeOperation = 'source-over';
    context.fillStyle = ground;
    context.fillRect(0, 0, canvas.width, canvas.height);
    if (!shown || !picture) return;
    if (additive) context.globalCompositeOperation = 'lighter';
    context.drawImage(picture, shown.x - box.left, -shown.y - box.top);
}

/**
 * A tile of picture k: the picture with room for its origin, marked.
 * @param {SpriteShown} shown
 * @param {Picture | null} picture
 */
function tileOf(shown, picture) {
    const drawn = canvasOf(picture);
    const width = picture?.width ?? 0,
        height = picture?.height ?? 0;
    // The origin lies at (-x, y) of the picture; the tile holds both.
    const ox = -shown.x,
        oy = shown.y;
    const left = Math.min(0, ox - mark.reach),
        top = Math.min(0, oy - mark.reach);
    const right = Math.max(width, ox + mark.reach + 1),
        bottom = Math.max(height, oy + mark.reach + 1);
    const canvas = document.createElement('canvas');
    canvas.width = right - left;
    canvas.height = bottom - top;
    const scale = scaleOf(Math.max(canvas.width, canvas.height));
    canvas.style.width = `${canvas.width * scale}px`;
    const context = /** @type {CanvasRenderingContext2D} */ (canvas.getContext('2d'));
    if (drawn) context.drawImage(drawn, -left, -top);
    context.fillStyle = mark.colour;
    context.fillRect(ox - left - mark.reach, oy - top, 2 * mark.reach + 1, 1);
    context.fillRect(ox - left, oy - top - mark.reach, 1, 2 * mark.reach + 1);
    const figure = document.createElement('figure');
    const caption = document.createElement('figcaption');
    caption.textContent = said.tile(shown, picture);
    canvas.setAttribute('role', 'img');
    canvas.setAttribute('aria-label', caption.textContent);
    figure.append(canvas, caption);
    const item = document.createElement('li');
    item.append(figure);
    return item;
}

/**
 * Shows the sprite read: its facts, what engines refuse, its tiles where
 * whole (every picture read; else none yet), and plays it. Returns a stop
 * for the playing.
 * @param {SpriteViewElements} elements
 * @param {SpriteRead} read
 * @param {boolean} whole
 * @returns {() => void}
 */
export function showSprite(elements, read, whole) {
    const { dark, light, pause, facts, problems, tiles } = elements;
    facts.replaceChildren(
        ...said.facts(read).map(([label, value]) => {
            const row = document.createElement('tr');
            const head = document.createElement('th');
            head.scope = 'row';
            head.textContent = label;
            const cell = document.createElement('td');
            cell.textContent = value;
            row.append(head, cell);
            return row;
        }),
    );
    const refused = said.refused(read.problems);
    problems.replaceChildren(
        ...(refused.length ? refused : [said.accepted]).map((words) => {
            const item = document.createElement('li');
            item.textContent = words;
            return item;
        }),
    );
    tiles.replaceChildren(...(whole ? read.shown.map((shown, k) => tileOf(shown, read.pictures[k])) : []));
    return play({ dark, light, pause }, read);
}

/**
 * Plays the sprite on both grounds, each picture from its time until its
 * next, over and over; the pause button stops and starts it. Where the
 * user asks for less motion it starts paused.
 * @param {{ dark: HTMLCanvasElement, light: HTMLCanvasElement, pause: HTMLButtonElement }} elements
 * @param {SpriteRead} read
 */
function play({ dark, light, pause }, read) {
    const box = boxOf(read.shown, read.pictures);
    const scale = scaleOf(Math.max(box.width, box.height));
    for (const canvas of [dark, light]) {
        canvas.width = box.width;
        canvas.height = box.height;
        canvas.style.width = `${box.width * scale}px`;
    }
    const drawn = read.pictures.map(canvasOf);
    const additive = read.version === 2 && read.format === tables.spriteFormats.additive;
    const loop = read.shown.reduce((end, s) => Math.max(end, s.until), 0);
    let shownAt = -1;
    let playing = !matchMedia('(prefers-reduced-motion: reduce)').matches;
    let start = performance.now();
    let pausedAt = 0;
    /** @param {number} k */
    const draw = (k) => {
        shownAt = k;
        dark.dataset.shown = String(k);
        drawShown(dark, grounds.dark, box, read.shown[k], drawn[k] ?? null, additive);
        drawShown(light, grounds.light, box, read.shown[k], drawn[k] ?? null, additive);
    };
    /** The picture shown at the time t into the loop. */
    const at = (/** @type {number} */ t) => {
        const k = read.shown.findIndex((s) => s.from <= t && t < s.until);
        return k < 0 ? 0 : k;
    };
    let frame = 0;
    const tick = () => {
        frame = requestAnimationFrame(tick);
        const k = loop > 0 ? at((performance.now() - start) % loop) : 0;
        if (k !== shownAt) draw(k);
    };
    const say = () => {
        pause.textContent = playing ? said.pause : said.play;
        pause.setAttribute('aria-pressed', String(!playing));
    };
    pause.onclick = () => {
        playing = !playing;
        if (playing) {
            start = performance.now() - pausedAt;
            tick();
        } else {
            pausedAt = (performance.now() - start) % Math.max(loop, 1);
            cancelAnimationFrame(frame);
        }
        say();
    };
    say();
    draw(0);
    if (playing) tick();
    return () => cancelAnimationFrame(frame);
}
