// For the web page: the directory of an archive as the tool reads it, so
// that the page shows each entry without a second reader of the format.
#include "archive_io.hpp"

#include <emscripten/emscripten.h>

#include <cstdio>

using namespace tarvelin;

namespace {

void write_listing(const char* archive, std::FILE* listing) {
    const file_ptr source = open_source(archive);
    if (!source) throw wad_error(fault::source_missing, file_role::source);
    const auto header = read_header(source.get());
    if (!header) throw wad_error(fault::source_empty, file_role::source);
    const dir_table table = read_directory(source.get(), *header);
    for (std::uint32_t i = 0; i < table.count; ++i) {
        const dir_entry raw = entry_at(table, i);
        dir_entry e = raw;
        copy_name(e, raw);
        std::fprintf(listing, "%lu %lu %u ", static_cast<unsigned long>(e.data_offset),
                     static_cast<unsigned long>(e.stored_size), static_cast<unsigned>(e.type));
        for (char c : e.name)
            if (c != '\0')
                std::fprintf(listing, "%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
        std::fputc('\n', listing);
    }
}

}  // namespace

// Writes one line per directory entry of archive into listing_path, in
// directory order: data_offset, stored_size and type in decimal, then the
// name up to its terminator in hexadecimal (empty for an invalid entry).
// Returns 0, or 1 when the archive cannot be read that far.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvelin_list(const char* archive, const char* listing_path) {
    const file_ptr listing{std::fopen(listing_path, "w")};
    if (!listing) return 1;
    try {
        write_listing(archive, listing.get());
    } catch (const wad_error&) {
        return 1;
    }
    return 0;
}
