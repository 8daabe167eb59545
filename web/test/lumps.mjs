// Lumps and archives for the tests of the page's pictures, made here so
// that every pixel expected is computed from bytes the test chose.
export const le32 = (n) => [n & 255, (n >>> 8) & 255, (n >>> 16) & 255, (n >>> 24) & 255];

// Palette indices, a different one at each position.
export const indices = (n) => Array.from({ length: n }, (_, i) => (i * 37 + 11) % 256);

const withPalette = (bytes, colours) =>
    colours ? [...bytes, (colours.length / 3) & 255, (colours.length / 3) >> 8, ...colours] : bytes;

// A miptex hunk: name, width, height, four offsets, the four levels; then,
// for WAD3, the 16-bit colour count and the colours.
export function miptex(width, height, level0, colours) {
    const sizes = [
        width * height,
        (width >> 1) * (height >> 1),
        (width >> 2) * (height >> 2),
        (width >> 3) * (height >> 3),
    ];
    const offsets = [40];
    for (let k = 1; k < 4; ++k) offsets.push(offsets[k - 1] + sizes[k - 1]);
    const bytes = [...new Array(16).fill(0), ...le32(width), ...le32(height), ...offsets.flatMap(le32), ...level0];
    for (let k = 1; k < 4; ++k) bytes.push(...new Array(sizes[k]).fill(0));
    return withPalette(bytes, colours);
}

// The pixels of a 16 x 16 texture, other ones for each edit.
export const editedPixels = (edit) => indices(16 * 16).map((v) => (v + 29 * edit) % 256);

// A WAD2 texture of 16 x 16 whose pixels are the edit's own.
export const editedTexture = (name, edit, type = 0x44) => ({ name, type, data: miptex(16, 16, editedPixels(edit)) });

export const qpic = (width, height, pixels, colours) =>
    withPalette([...le32(width), ...le32(height), ...pixels], colours);

// The one maker of archives for the page's tests and its benchmark.

// A 12-byte header: magic, entry count, directory offset.
export function headerBytes(magic, count, dirOffset) {
    const bytes = Buffer.alloc(12);
    bytes.write(magic, 0, 'latin1');
    bytes.writeUInt32LE(count, 4);
    bytes.writeUInt32LE(dirOffset, 8);
    return bytes;
}

// A header whose directory of count entries lies past its end: every entry
// reads as invalid.
export const pastTheEnd = (count) => headerBytes('WAD2', count, 12);

// An archive file: header, hunks back to back, directory. A lump is
// { name, type, data, compression, offset, size }, its data an array of
// bytes or a Buffer; offset and size, where given, replace the hunk's own
// in its directory entry.
export function wadBytes(magic, lumps) {
    const hunks = lumps.map((lump) => Buffer.from(lump.data));
    let at = 12;
    const directory = Buffer.alloc(32 * lumps.length);
    lumps.forEach((lump, i) => {
        const entry = directory.subarray(32 * i);
        entry.writeUInt32LE(lump.offset ?? at, 0);
        entry.writeUInt32LE(lump.size ?? hunks[i].length, 4);
        entry.writeUInt32LE(hunks[i].length, 8);
        entry[12] = lump.type;
        entry[13] = lump.compression ?? 0;
        entry.write(lump.name, 16, 16, 'latin1');
        at += hunks[i].length;
    });
    return Buffer.concat([headerBytes(magic, lumps.length, at), ...hunks, directory]);
}

// The entries of an archive as the tool reads them: zero where the file
// ends, names up to their terminator.
export function entriesOf(file) {
    const count = file.readUInt32LE(4),
        at = file.readUInt32LE(8);
    const table = Buffer.alloc(count * 32);
    if (at < file.length) file.copy(table, 0, at, Math.min(file.length, at + count * 32));
    return Array.from({ length: count }, (_, i) => {
        const e = table.subarray(i * 32, i * 32 + 32);
        const name = e.subarray(16, 32);
        const end = name.indexOf(0);
        return {
            offset: e.readUInt32LE(0),
            size: e.readUInt32LE(4),
            type: e[12],
            compression: e[13],
            name: name.subarray(0, end < 0 ? 16 : end).toString('latin1'),
            index: i,
        };
    });
}

// A miptex hunk as a compiled map's texture lump holds it: its name in its
// first 16 bytes; with outside, its header alone, the mip offsets 0, as
// Half-Life's compilers leave a texture to its archives.
export function namedMiptex(name, bytes, outside = false) {
    const named = Buffer.from(bytes);
    named.fill(0, 0, 16);
    named.write(name, 0, 16, 'latin1');
    if (!outside) return named;
    const header = Buffer.from(named.subarray(0, 40));
    header.fill(0, 24, 40);
    return header;
}

// A compiled map: its version (29, 30) or magic ('BSP2'), the entities'
// text, and the miptexes of its texture lump (null for one its compiler
// found nowhere); its other lumps empty.
export function bspBytes(version, entities, miptexes) {
    const head = Buffer.alloc(4 + 15 * 8);
    if (typeof version === 'string') head.write(version, 0, 4, 'latin1');
    else head.writeUInt32LE(version, 0);
    const text = Buffer.from(entities, 'latin1');
    const offsets = Buffer.alloc(4 + 4 * miptexes.length);
    offsets.writeUInt32LE(miptexes.length, 0);
    let at = offsets.length;
    miptexes.forEach((m, k) => {
        offsets.writeUInt32LE(m ? at : 0xffffffff, 4 + 4 * k);
        at += m ? m.length : 0;
    });
    const textures = Buffer.concat([offsets, ...miptexes.filter((m) => m)]);
    head.writeUInt32LE(head.length, 4);
    head.writeUInt32LE(text.length, 8);
    head.writeUInt32LE(head.length + text.length, 4 + 2 * 8);
    head.writeUInt32LE(textures.length, 4 + 2 * 8 + 4);
    return Buffer.concat([head, text, textures]);
}
