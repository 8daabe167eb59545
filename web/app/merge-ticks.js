// @ts-check
// The copies of a merge taken by hand, by the texture's key (its name as
// the program matches it): each its archive's file and its entry, so that
// it stays as the archives move.

/** @typedef {import('../data/merged.js').Copy} Copy */
/** @typedef {import('../data/merged.js').Report} Report */

export function mergeTicks() {
    /** @type {Map<string, { file: File, entry: number }>} */
    const ticks = new Map();
    return {
        any: () => ticks.size > 0,
        clear: () => ticks.clear(),
        /**
         * Texture t of the report taken from copy instead; false where the
         * report holds no such texture or archive.
         * @param {Report | null | undefined} report
         * @param {File[]} archives in the order given
         * @param {number} t
         * @param {Copy} copy
         */
        take(report, archives, t, copy) {
            const texture = report?.textures[t];
            const file = report && archives[report.read[copy.source]];
            if (!texture || !file) return false;
            ticks.set(texture.key, { file, entry: copy.entry });
            return true;
        },
        /**
         * The copies taken as the program reads them, each archive by its
         * place in the order read: a plain merge reads the archives in
         * their order; a map's in its key's, as the last run read them
         * (more archives given start the ticks anew).
         * @param {Report | null | undefined} report the last run's, for a map
         * @param {File[]} archives in the order given
         * @param {boolean} forMap
         * @returns {Copy[]}
         */
        copies(report, archives, forMap) {
            const read = forMap ? (report?.read ?? []) : archives.map((_, k) => k);
            return [...ticks.values()].flatMap(({ file, entry }) => {
                const source = read.indexOf(archives.indexOf(file));
                return source < 0 ? [] : [{ source, entry }];
            });
        },
    };
}
