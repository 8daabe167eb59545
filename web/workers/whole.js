// @ts-check
// Files read whole in a worker where that is cheaper than reading them
// where they lie: each read of a File costs the browser a round trip of
// about a millisecond, and a merge or the pictures' zip reads a few parts
// of each entry scattered through the archives. 200 hunks of 12 archives
// took 250 ms so, against 60 ms for reading their 33 MB whole, all at
// once. Files up to this much in all are read whole; larger ones where
// they lie.
export const wholeUpTo = 256 << 20;

/**
 * A File's bytes, or where the browser refuses to read it (moved, changed
 * or removed since it was chosen) the File itself, whose reads then fail
 * where they are made.
 * @param {Blob} file
 * @returns {Promise<Blob | Uint8Array>}
 */
export const bytesOf = (file) =>
    file.arrayBuffer().then(
        (bytes) => new Uint8Array(bytes),
        () => file,
    );
