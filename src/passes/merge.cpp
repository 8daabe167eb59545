/*
 * Builds one archive by streaming picked hunks into it. The sources must first agree on one magic.
 * Each pick is then looked up in its source's directory, and its hunk goes one of three ways:
 * renamed in memory, made by the source, or copied straight across. The writer has to be started
 * before the first hunk and finished after the last.
 */
#include "merge.hpp"

#include "archive_writer.hpp"
#include "miptex.hpp"

#include <cstring>

namespace tarvelin {

std::array<char, 4> merged_magic(std::span<const archive_source> sources) {
    if (sources.empty()) return wad2_magic;
    for (std::uint32_t s = 1; s < sources.size(); ++s)
        if (source_magic(sources[s]) != source_magic(sources.front())) {
            wad_error e(fault::mixed_magic, file_role::source);
            e.source = s;
            e.path = sources[s].path;
            throw e;
        }
    return source_magic(sources.front());
}

namespace {

bool past_the_end(const dir_entry& entry, const archive_source& source) {
    // Widened before adding: in 32 bits 0xfffffff0 + 0x20 would wrap to 0x10 and seem to fit. A
    // source without a size never counts as cut short.
    return source.size && std::uint64_t{entry.data_offset} + entry.stored_size > *source.size;
}

bool is_miptex(const dir_entry& entry) {
    return entry.type == miptex_type_wad2 || entry.type == miptex_type_wad3;
}

// The hunk of entry i, its name field made name where it is a texture's.
std::vector<std::byte> renamed_hunk(const archive_source& source, std::uint32_t i, const dir_entry& entry,
                                    const entry_name& name) {
    std::vector<std::byte> bytes = hunk_of(source, i);
    // A hunk shorter than the name stays as it is, since the copy would write past its end.
    if (is_miptex(entry) && bytes.size() >= name.size()) std::memcpy(bytes.data(), name.data(), name.size());
    return bytes;
}

}  // namespace

std::vector<std::size_t> run_merge(std::span<const archive_source> sources, std::span<const pick> picks,
                                   output_stream& destination, std::span<const entry_name> names) {
    archive_writer writer = start_archive(destination, merged_magic(sources));
    std::vector<std::size_t> cut_short;
    for (std::size_t k = 0; k < picks.size(); ++k) {
        const archive_source& source = sources[picks[k].source];
        try {
            const dir_entry entry = entry_of(source, picks[k].entry);
            dir_entry listed = with_canonical_name(entry);
            // names runs parallel to picks. A name equal to the canonical one needs no rewriting,
            // so that pick falls through to the ordinary ways below.
            if (!names.empty() && names[k] != listed.name) {
                listed.name = names[k];
                add_hunk_bytes(writer, renamed_hunk(source, picks[k].entry, entry, listed.name), listed);
                if (past_the_end(entry, source)) cut_short.push_back(k);
                continue;
            }
            if (is_made(source)) {
                add_hunk_bytes(writer, source.make(picks[k].entry), listed);
                continue;
            }
            add_hunk_from(writer, source, entry, listed);
            if (past_the_end(entry, source)) cut_short.push_back(k);
        } catch (wad_error& e) {
            e.source = picks[k].source;
            // The source's number is set on every wad_error, but its path is handed on only where
            // the fault lies in a source.
            if (e.file == file_role::source) concerns(e, source.path);
            throw;
        }
    }
    finish_archive(writer);
    return cut_short;
}

}  // namespace tarvelin
