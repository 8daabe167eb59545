// @ts-check
// The larger view of a picture, in the page's dialog.

/**
 * Shows canvas's picture in dialog, scaled up, with its label as caption.
 * @param {HTMLDialogElement} dialog
 * @param {HTMLCanvasElement} canvas
 */
export function showLarger(dialog, canvas) {
    const big = /** @type {HTMLCanvasElement} */ (dialog.querySelector('canvas'));
    big.width = canvas.width;
    big.height = canvas.height;
    /** @type {CanvasRenderingContext2D} */ (big.getContext('2d')).drawImage(canvas, 0, 0);
    const text = canvas.getAttribute('aria-label') ?? '';
    big.setAttribute('role', 'img');
    big.setAttribute('aria-label', text);
    /** @type {HTMLElement} */ (dialog.querySelector('.caption')).textContent = text;
    dialog.showModal();
}
