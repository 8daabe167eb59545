// @ts-check
// The spray as the game draws it: on a wall of grey bricks, one pixel of
// the spray to one of the wall, its clear pixels showing the wall.
/** @typedef {import('../data/protocol.js').Picture} Picture */

// The wall's margin round the spray, and its bricks.
const margin = 32;
const brick = { width: 32, height: 16 };

/**
 * @param {CanvasRenderingContext2D} context
 * @param {number} width
 * @param {number} height
 */
function drawWall(context, width, height) {
    context.fillStyle = '#6b6b66';
    context.fillRect(0, 0, width, height);
    context.fillStyle = '#5a5a55';
    for (let y = 0; y < height; y += brick.height) {
        context.fillRect(0, y, width, 1);
        const offset = (y / brick.height) % 2 ? brick.width / 2 : 0;
        for (let x = offset; x < width; x += brick.width) context.fillRect(x, y, 1, brick.height);
    }
}

/**
 * Draws the spray's picture on the wall, in canvas.
 * @param {HTMLCanvasElement} canvas
 * @param {Picture} picture
 */
export function showSpray(canvas, picture) {
    canvas.width = picture.width + 2 * margin;
    canvas.height = picture.height + 2 * margin;
    const context = /** @type {CanvasRenderingContext2D} */ (canvas.getContext('2d'));
    drawWall(context, canvas.width, canvas.height);
    const spray = document.createElement('canvas');
    spray.width = picture.width;
    spray.height = picture.height;
    /** @type {CanvasRenderingContext2D} */ (spray.getContext('2d')).putImageData(
        new ImageData(picture.rgba, picture.width, picture.height),
        0,
        0,
    );
    context.drawImage(spray, margin, margin);
}
