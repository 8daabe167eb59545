// For the web page: the directory of an archive as the tool reads it, so
// that the page shows each entry without a second reader of the format.
#include "archive_io.hpp"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <string_view>

using namespace tarvelin;

namespace {

// Each byte as two hexadecimal digits, up to the first zero byte where
// the bytes are a name.
void write_hex(std::FILE* listing, std::string_view bytes, bool name) {
    for (char c : bytes) {
        if (name && c == '\0') break;
        std::fprintf(listing, "%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
    }
}

void write_listing(const char* archive, std::FILE* listing) {
    const file_ptr source = open_source(archive);
    if (!source) throw wad_error(fault::source_missing, file_role::source);
    const auto header = read_header(source.get());
    if (!header) throw wad_error(fault::source_empty, file_role::source);
    const dir_table table = read_directory(source.get(), *header);
    write_hex(listing, {header->magic.data(), header->magic.size()}, false);
    std::fprintf(listing, " %lu %lu\n", static_cast<unsigned long>(header->entry_count),
                 static_cast<unsigned long>(header->dir_offset));
    for (std::uint32_t i = 0; i < table.count; ++i) {
        const dir_entry e = entry_at(table, i);
        std::fprintf(listing, "%lu %lu %u %u ", static_cast<unsigned long>(e.data_offset),
                     static_cast<unsigned long>(e.stored_size), static_cast<unsigned>(e.type),
                     static_cast<unsigned>(e.compression));
        write_hex(listing, {e.name.data(), e.name.size()}, true);
        std::fputc('\n', listing);
    }
}

}  // namespace

// Writes the header of archive into listing_path, its four magic bytes in
// hexadecimal then entry_count and dir_offset in decimal, and after it one
// line per directory entry in directory order: data_offset, stored_size,
// type and compression in decimal, then the name up to its terminator in
// hexadecimal (empty for an invalid entry). Returns 0, or 1 when the
// archive cannot be read that far.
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
