#include "pack.hpp"

#include "archive_io.hpp"

#include <limits>

namespace tarvelin {

namespace {

// Every position in the destination must fit the 32-bit offset fields.
constexpr std::uint64_t offset_max = std::numeric_limits<std::uint32_t>::max();

}  // namespace

wad_header placeholder_header(const std::array<char, 4>& magic) { return {magic, 0, 0}; }

// from is the source entry, to the entry as the destination will list it.
// The hunk gets its full stored_size bytes whatever the source holds: bytes
// past the end of the source are written as zeros, so every position stays
// as the directory says.
void copy_entry(std::FILE* source, output_stream& destination, const dir_entry& from, dir_entry to,
                kept_list& kept, hunk_copier& copier) {
    const std::uint64_t at = position_of(destination);
    if (at + from.stored_size > offset_max) throw wad_error(fault::offset_limit, file_role::destination);
    to.data_offset = static_cast<std::uint32_t>(at);
    keep(kept, to);
    copy_hunk(copier, source, destination, from.data_offset, from.stored_size);
}

void finish_destination(output_stream& destination, const wad_header& placeholder, const kept_list& kept) {
    wad_header header = placeholder;
    header.entry_count = static_cast<std::uint32_t>(kept.entries.size());
    header.dir_offset = static_cast<std::uint32_t>(position_of(destination));
    for (const dir_entry& e : kept.entries) write_entry(destination, e);
    seek_to(destination, 0);
    write_header(destination, header);
    flush(destination);
}

}  // namespace tarvelin
