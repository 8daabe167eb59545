// The module the build writes from resources/quake-palette.lmp.
export const quakePalette: Uint8Array;
