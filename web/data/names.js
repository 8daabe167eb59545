// @ts-check
// How names compare beyond their bytes, as map compilers compare them:
// letters A to Z folded, every other character as it is.

/**
 * Letters A to Z only, as map compilers fold names.
 * @param {string} name
 */
export const lowerAscii = (name) => name.replace(/[A-Z]+/g, (letters) => letters.toLowerCase());

/**
 * Letter c (a character code) with A to Z folded.
 * @param {number} c
 */
const foldedCode = (c) => (c >= 65 && c <= 90 ? c + 32 : c);

/**
 * A name's hash with letters A to Z folded, as map compilers fold them.
 * @param {string} name
 */
export function foldedHash(name) {
    let hash = 0x811c9dc5;
    for (let k = 0; k < name.length; ++k) {
        hash = Math.imul(hash ^ foldedCode(name.charCodeAt(k)), 0x01000193);
    }
    return hash >>> 0;
}

/**
 * Whether two names are one with letters A to Z folded.
 * @param {string} a
 * @param {string} b
 */
export function sameFolded(a, b) {
    if (a.length !== b.length) return false;
    for (let k = 0; k < a.length; ++k) if (foldedCode(a.charCodeAt(k)) !== foldedCode(b.charCodeAt(k))) return false;
    return true;
}
