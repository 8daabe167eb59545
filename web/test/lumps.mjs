// Lumps and archives for the tests of the page's pictures, made here so
// that every pixel expected is computed from bytes the test chose.
export const le32 = (n) => [n & 255, n >>> 8 & 255, n >>> 16 & 255, n >>> 24 & 255];

// Palette indices, a different one at each position.
export const indices = (n) => Array.from({ length: n }, (_, i) => (i * 37 + 11) % 256);

const withPalette = (bytes, colours) => (colours ? [...bytes, colours.length / 3 & 255, colours.length / 3 >> 8, ...colours] : bytes);

// A miptex hunk: name, width, height, four offsets, the four levels; then,
// for WAD3, the 16-bit colour count and the colours.
export function miptex(width, height, level0, colours) {
    const sizes = [width * height, (width >> 1) * (height >> 1), (width >> 2) * (height >> 2), (width >> 3) * (height >> 3)];
    const offsets = [40];
    for (let k = 1; k < 4; ++k) offsets.push(offsets[k - 1] + sizes[k - 1]);
    const bytes = [...new Array(16).fill(0), ...le32(width), ...le32(height), ...offsets.flatMap(le32), ...level0];
    for (let k = 1; k < 4; ++k) bytes.push(...new Array(sizes[k]).fill(0));
    return withPalette(bytes, colours);
}

export const qpic = (width, height, pixels, colours) => withPalette([...le32(width), ...le32(height), ...pixels], colours);

// An archive file: header, hunks back to back, directory. A lump is
// { name, type, data, compression, offset, size }; offset and size, where
// given, replace the hunk's own in its directory entry.
export function wadBytes(magic, lumps) {
    const bytes = [...magic].map((c) => c.charCodeAt(0));
    bytes.push(...le32(lumps.length), 0, 0, 0, 0);
    const directory = [];
    for (const lump of lumps) {
        const offset = bytes.length;
        bytes.push(...lump.data);
        const name = [...lump.name].map((c) => c.charCodeAt(0));
        directory.push(...le32(lump.offset ?? offset), ...le32(lump.size ?? lump.data.length), ...le32(lump.data.length),
            lump.type, lump.compression ?? 0, 0, 0, ...name, ...new Array(16 - name.length).fill(0));
    }
    bytes.splice(8, 4, ...le32(bytes.length));
    return Buffer.from([...bytes, ...directory]);
}

// The entries of an archive as the tool reads them: zero where the file
// ends, names up to their terminator.
export function entriesOf(file) {
    const count = file.readUInt32LE(4), at = file.readUInt32LE(8);
    const table = Buffer.alloc(count * 32);
    if (at < file.length) file.copy(table, 0, at, Math.min(file.length, at + count * 32));
    return Array.from({ length: count }, (_, i) => {
        const e = table.subarray(i * 32, i * 32 + 32);
        const name = e.subarray(16, 32);
        const end = name.indexOf(0);
        return { offset: e.readUInt32LE(0), size: e.readUInt32LE(4), type: e[12], compression: e[13],
            name: name.subarray(0, end < 0 ? 16 : end).toString('latin1') };
    });
}
