/*
 * Builds one archive from entries picked out of several sources, in the order of the picks. A
 * placeholder header carrying the sources' shared magic goes first, each pick's hunk is appended
 * while its directory entry is gathered in kept, and the directory and real header follow last.
 * Faults raised while copying leave with the index of their source added.
 */
#include "merge.hpp"

#include "pack.hpp"

namespace tarvelin {

std::array<char, 4> merged_magic(std::span<const merge_source> sources) {
    if (sources.empty()) return {'W', 'A', 'D', '2'};
    for (std::uint32_t s = 1; s < sources.size(); ++s)
        if (sources[s].header.magic != sources.front().header.magic) {
            wad_error e(fault::mixed_magic, file_role::source);
            e.source = s;
            throw e;
        }
    return sources.front().header.magic;
}

namespace {

bool past_the_end(const dir_entry& entry, std::uint64_t size) {
    // Widened to 64 bits before adding: offset 0xffffffff with size 16 would wrap to 15 in 32 bits
    // and pass for a hunk inside the file.
    return std::uint64_t{entry.data_offset} + entry.stored_size > size;
}

}  // namespace

std::vector<std::size_t> run_merge(std::span<const merge_source> sources, std::span<const pick> picks,
                                   output_stream& destination) {
    const wad_header placeholder = placeholder_header(merged_magic(sources));
    write_header(destination, placeholder);
    kept_list kept;
    std::vector<std::size_t> cut_short;
    // One copier at a time, made for each source in turn: its window and
    // its kernel copy belong to one file.
    std::optional<hunk_copier> copier;
    std::uint32_t copier_source = 0;
    for (std::size_t k = 0; k < picks.size(); ++k) {
        const merge_source& source = sources[picks[k].source];
        try {
            if (!copier || copier_source != picks[k].source) {
                copier.reset();
                copier = make_copier(source.file, destination);
                copier_source = picks[k].source;
            }
            const dir_entry entry = entry_at(*source.table, picks[k].entry);
            copy_entry(source.file, destination, entry, with_canonical_name(entry), kept, *copier);
            // The entry is kept all the same, its missing bytes zeros; k indexes picks, not the
            // source's directory.
            if (past_the_end(entry, source.size)) cut_short.push_back(k);
        } catch (wad_error& e) {
            e.source = picks[k].source;
            throw;
        }
    }
    finish_destination(destination, placeholder, kept);
    return cut_short;
}

}  // namespace tarvelin
