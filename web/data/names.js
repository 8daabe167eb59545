// @ts-check
// Names compared as map compilers compare them, where the page finds or
// ticks by name: letters A to Z folded, every other character as it is.

/**
 * Letters A to Z only, as map compilers fold names.
 * @param {string} name
 */
export const lowerAscii = (name) => name.replace(/[A-Z]+/g, (letters) => letters.toLowerCase());
