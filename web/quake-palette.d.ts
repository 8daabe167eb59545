// The module the build writes from quake-palette.lmp.
export const quakePalette: Uint8Array;
