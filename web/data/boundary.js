// @ts-check
// The page's side of its boundary with the program: each request the
// page makes of the program's exports and each report they write, its
// fields in their order ([name, kind] or [name, kind, items]), and the
// codes they carry, by name. Written by
// web/build/make_boundary.cpp from web/workers/boundary.hpp, where each
// is declared, and checked by a test: regenerate it, do not edit it
// (./build/make_boundary web/data/boundary.js).

/** @typedef {[string, string] | [string, string, Fields]} Field */
/** @typedef {Field[]} Fields */

/** @type {Readonly<Record<string, Fields>>} */
export const requests = Object.freeze({
    list: [['opened', 'u32'], ['report', 'text']],
    run: [['opened', 'u32'], ['source', 'text'], ['destination', 'text'], ['rule', 'u8'], ['kept', 'u32s'], ['report', 'text']],
    judged: [],
    checks: [['opened', 'u32'], ['report', 'text']],
    merge: [['map', 'text'], ['destination', 'text'], ['archives', 'list', [['path', 'text']]], ['rule', 'u8'], ['ticked', 'list', [['source', 'u32'], ['entry', 'u32']]], ['report', 'text']],
    bsp: [['edit', 'u8'], ['map', 'text'], ['destination', 'text'], ['archives', 'list', [['path', 'text']]]],
    images: [['destination', 'text'], ['wad3', 'u8'], ['fullbright', 'u8'], ['skipRefused', 'u8'], ['palette', 'text'], ['inputs', 'list', [['path', 'text']]], ['edits', 'list', [['kind', 'u8'], ['name', 'text'], ['to', 'text']]], ['report', 'text']],
    image_names: [['files', 'list', [['path', 'text']]], ['report', 'text']],
    pictures: [['opened', 'u32'], ['folder', 'text'], ['wad3', 'u8'], ['palette', 'bytes'], ['first', 'u32'], ['count', 'u32'], ['report', 'text']],
    open: [['source', 'text'], ['compiledOnly', 'u8'], ['named', 'text']],
    close: [['opened', 'u32']],
    indexed: [['opened', 'u32'], ['wad3', 'u8'], ['palette', 'bytes'], ['skies', 'u8'], ['entries', 'u32s'], ['report', 'text']],
    engines: [['wad', 'text'], ['folder', 'text'], ['map', 'text'], ['palette', 'text']],
    spray: [['image', 'text'], ['destination', 'text'], ['gradient', 'u8'], ['colour', 'bytes'], ['width', 'u32'], ['height', 'u32'], ['report', 'text']],
    sprite: [['sprite', 'text'], ['first', 'u32'], ['count', 'u32'], ['report', 'text']],
    sprite_export: [['sprite', 'text'], ['folder', 'text'], ['report', 'text']],
    sprite_make: [['destination', 'text'], ['images', 'list', [['path', 'text']]], ['version', 'i32'], ['type', 'i32'], ['format', 'i32'], ['interval', 'text'], ['origin', 'u8'], ['x', 'i32'], ['y', 'i32'], ['report', 'text']],
});

/** @type {Readonly<Record<string, Fields>>} */
export const reports = Object.freeze({
    listing: [['magic', 'text'], ['entryCount', 'u32'], ['dirOffset', 'u32'], ['present', 'u32'], ['palette', 'bytes'], ['entries', 'columns', [['offset', 'u32'], ['size', 'u32'], ['type', 'u8'], ['compression', 'u8'], ['name', 'name']]], ['repeated', 'columns', [['entry', 'u32'], ['compilersCopy', 'u32']]], ['pastEnd', 'columns', [['entry', 'u32'], ['bytes', 'u32']]], ['animations', 'list', [['frames', 'u32s'], ['named', 'u32s']]], ['game', 'list', [['kind', 'u8'], ['problems', 'u32'], ['key', 'bytes'], ['colour', 'u8']]]],
    run: [['fates', 'bytes'], ['stoppedAt', 'u32'], ['offsets', 'u32s'], ['keptCopies', 'u32s'], ['failure', 'list', [['why', 'u8'], ['path', 'text'], ['role', 'u8'], ['seen', 'u8'], ['width', 'u32'], ['height', 'u32'], ['count', 'u32'], ['line', 'u32'], ['item', 'u32'], ['other', 'text']]]],
    checks: [['checks', 'columns', [['problems', 'u8'], ['width', 'u32'], ['height', 'u32'], ['fullbright', 'u32']]]],
    merge: [['read', 'u32s'], ['named', 'list', [['entry', 'text'], ['read', 'u32']]], ['namesKnown', 'u8'], ['nameless', 'u32'], ['textures', 'list', [['name', 'text'], ['key', 'text'], ['reason', 'u8'], ['ticked', 'u8'], ['takenSource', 'u32'], ['takenEntry', 'u32'], ['others', 'list', [['source', 'u32'], ['entry', 'u32']]]]], ['written', 'list', [['textures', 'u32'], ['archives', 'u32'], ['missing', 'u32']]], ['failure', 'list', [['why', 'u8'], ['path', 'text'], ['role', 'u8'], ['seen', 'u8'], ['width', 'u32'], ['height', 'u32'], ['count', 'u32'], ['line', 'u32'], ['item', 'u32'], ['other', 'text']]]],
    images: [['failure', 'list', [['why', 'u8'], ['path', 'text'], ['role', 'u8'], ['seen', 'u8'], ['width', 'u32'], ['height', 'u32'], ['count', 'u32'], ['line', 'u32'], ['item', 'u32'], ['other', 'text']]], ['refusedEdit', 'u32'], ['command', 'text'], ['refused', 'list', [['why', 'u8'], ['path', 'text'], ['role', 'u8'], ['seen', 'u8'], ['width', 'u32'], ['height', 'u32'], ['count', 'u32'], ['line', 'u32'], ['item', 'u32'], ['other', 'text']]], ['textures', 'list', [['name', 'text'], ['input', 'u32'], ['fromImage', 'u8'], ['width', 'u32'], ['height', 'u32'], ['warnings', 'u8']]], ['empty', 'list', [['input', 'u32'], ['why', 'u8']]]],
    imageNames: [['images', 'list', [['given', 'u32'], ['texture', 'text'], ['file', 'text'], ['twin', 'u32']]]],
    spray: [['failure', 'list', [['why', 'u8'], ['path', 'text'], ['role', 'u8'], ['seen', 'u8'], ['width', 'u32'], ['height', 'u32'], ['count', 'u32'], ['line', 'u32'], ['item', 'u32'], ['other', 'text']]], ['width', 'u32'], ['height', 'u32'], ['imageWidth', 'u32'], ['imageHeight', 'u32'], ['gradient', 'u8'], ['colour', 'bytes'], ['bytes', 'u32'], ['limit', 'u32'], ['command', 'text'], ['sizes', 'list', [['width', 'u32'], ['height', 'u32'], ['bytes', 'u32']]]],
    indexed: [['pictures', 'list', [['drawn', 'u8'], ['width', 'u32'], ['height', 'u32'], ['count', 'u32'], ['transparent', 'u32'], ['indices', 'bytes'], ['colours', 'bytes'], ['opacity', 'bytes']]]],
    saved: [['saved', 'list', [['name', 'text']]]],
    sprite: [['failure', 'list', [['why', 'u8'], ['path', 'text'], ['role', 'u8'], ['seen', 'u8'], ['width', 'u32'], ['height', 'u32'], ['count', 'u32'], ['line', 'u32'], ['item', 'u32'], ['other', 'text']]], ['version', 'i32'], ['type', 'i32'], ['format', 'i32'], ['radius', 'text'], ['width', 'i32'], ['height', 'i32'], ['frames', 'i32'], ['beamLength', 'text'], ['sync', 'i32'], ['paletteCount', 'u32'], ['problems', 'u32'], ['shown', 'list', [['frame', 'u32'], ['place', 'u32'], ['kind', 'i32'], ['from', 'u32'], ['until', 'u32'], ['x', 'i32'], ['y', 'i32']]], ['pictures', 'list', [['drawn', 'u8'], ['width', 'u32'], ['height', 'u32'], ['count', 'u32'], ['transparent', 'u32'], ['indices', 'bytes'], ['colours', 'bytes'], ['opacity', 'bytes']]]],
    spriteMade: [['failure', 'list', [['why', 'u8'], ['path', 'text'], ['role', 'u8'], ['seen', 'u8'], ['width', 'u32'], ['height', 'u32'], ['count', 'u32'], ['line', 'u32'], ['item', 'u32'], ['other', 'text']]], ['command', 'text']],
});

export const tables = Object.freeze({
    fates: Object.freeze({ 'copied': 46, 'duplicate': 35, 'invalid': 36 }),
    reasons: Object.freeze({ 'used': 0, 'skip': 1, 'frame': 2 }),
    warnings: Object.freeze({ 'over512': 1, 'sky': 2, 'liquid': 4 }),
    problems: Object.freeze({ 'size': 1, 'name': 2, 'too-large': 4, 'mips': 8, 'fullbright': 16, 'short': 32 }),
    sentinels: Object.freeze({ 'none': 4294967295, 'theMap': 4294967294, 'notTexture': 255 }),
    keepRules: Object.freeze({ 'first': 0, 'compilers': 1, 'chosen': 2 }),
    bspEdits: Object.freeze({ 'replace': 0, 'embed': 1, 'strip': 2 }),
    editKinds: Object.freeze({ 'rename': 0, 'remove': 1, 'move': 2, 'replace': 3 }),
    nothingTaken: Object.freeze({ 'noEntries': 0, 'directoryPastEnd': 1, 'nameless': 2, 'noImages': 3 }),
    faults: Object.freeze({ 'imageNotPng': 31, 'imageDamaged': 32, 'imageTooLarge': 33, 'imageSize': 34, 'imageName': 35, 'imageNameRepeated': 36, 'editMissing': 38, 'editName': 39, 'editNameTaken': 40, 'editPlace': 41, 'sourceMissing': 0, 'sourceFolder': 1, 'sourceEmpty': 5, 'read': 6, 'seek': 7, 'write': 8, 'sameFile': 3, 'destinationUncreatable': 4, 'directoryMemory': 9, 'hunkMemory': 10, 'keptMemory': 11, 'offsetLimit': 12, 'keptList': 13, 'mapNotAMap': 25, 'mapKeyWithoutValue': 26, 'mapFaceUnnamed': 27, 'mapQuoteOpen': 28, 'mapBrushOpen': 29, 'mapEntityOpen': 30, 'bspWithoutTextures': 16, 'bspLumpPastEnd': 17, 'bspCountPastLump': 18, 'bspTexturePastLump': 19, 'bspNameUnended': 20, 'mapMemory': 15, 'mixedMagic': 14, 'notAnArchive': 2, 'spriteVersion': 43, 'spriteDamaged': 44, 'spriteNoImages': 46 }),
    fileKinds: Object.freeze({ 'other': 0, 'png': 3, 'compiledMap': 1, 'map': 2, 'sprite': 4 }),
    fileRoles: Object.freeze({ 'source': 0, 'destination': 1, 'both': 2, 'map': 3 }),
    wad2Types: Object.freeze({ 'palette': 64, 'picture': 66, 'texture': 68 }),
    wad3Types: Object.freeze({ 'picture': 66, 'texture': 67, 'font': 70 }),
    wad2Pictures: Object.freeze({ 'swatch': 64, 'qpic': 66, 'miptex': 68 }),
    wad3Pictures: Object.freeze({ 'swatch': 64, 'qpic': 66, 'miptex': 67 }),
    fullbright: Object.freeze({ 'first': 224, 'last': 254 }),
    frameMilliseconds: Object.freeze({ 'quake': 200, 'halfLife': 100 }),
    sizes: Object.freeze({ 'palette': 768, 'decals': 512 }),
    gameFiles: Object.freeze({ 'spray': 0, 'decals': 1 }),
    sprayProblems: Object.freeze({ 'lumps': 1, 'directoryNotLast': 2, 'tooSmall': 4, 'tooLarge': 8, 'lumpSize': 16, 'side': 32, 'levels': 64, 'palette': 128, 'over512': 256 }),
    spriteTypes: Object.freeze({ 'upright': 0, 'facingUpright': 1, 'parallel': 2, 'oriented': 3, 'parallelOriented': 4 }),
    spriteFormats: Object.freeze({ 'normal': 0, 'additive': 1, 'indexAlpha': 2, 'alphaTest': 3 }),
    spriteFrameKinds: Object.freeze({ 'single': 0, 'group': 1, 'angled': 2 }),
    spriteOrigins: Object.freeze({ 'centre': 0, 'bottom': 1, 'given': 2 }),
    spriteProblems: Object.freeze({ 'noFrames': 1, 'interval': 2, 'angledCount': 4, 'paletteCount': 8, 'formatUnknown': 16 }),
});
