// @ts-check
// Files dropped anywhere on the page are dropped on the zone: left to the
// browser, they would open in the page's place and end the run. The zone
// is lit while a drag is over it; entering and leaving its own children
// fire on it too, so the drags inside it are counted.

/**
 * @param {HTMLElement} zone
 * @param {(files: File[]) => void} take
 */
export function dropZone(zone, take) {
    let dragsInside = 0;
    const light = () => zone.classList.toggle('over', dragsInside > 0);
    /** @param {DragEvent} event */
    const carriesFiles = (event) => event.dataTransfer?.types.includes('Files') ?? false;
    document.addEventListener('dragover', (event) => {
        if (carriesFiles(event)) event.preventDefault();
    });
    zone.addEventListener('dragenter', () => {
        ++dragsInside;
        light();
    });
    zone.addEventListener('dragleave', () => {
        dragsInside = Math.max(0, dragsInside - 1);
        light();
    });
    document.addEventListener('drop', (event) => {
        if (!carriesFiles(event)) return;
        event.preventDefault();
        dragsInside = 0;
        light();
        const files = /** @type {DataTransfer} */ (event.dataTransfer).files;
        if (files.length > 0) take([...files]);
    });
}
