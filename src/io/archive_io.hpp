// The archive's records on the checked streams: where the encoding of
// wad_layout.hpp meets the reads and writes of stream.hpp.
#pragma once

#include "buffer.hpp"
#include "stream.hpp"
#include "wad_layout.hpp"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>

namespace tarvelin {

// Empty when the source holds fewer than 12 bytes from its current position.
std::optional<wad_header> read_header(std::FILE* source);

// The source directory as it lies on disk: entry_count raw 32-byte records,
// zero wherever the source supplied nothing.
struct dir_table {
    heap_block bytes;
    std::uint32_t count = 0;
};

// One read of the whole directory into a zero-filled table. A directory
// past the end of the file, or cut short by it, is not an error.
dir_table read_directory(std::FILE* source, const wad_header& header);

// Entry i of the directory header gives, read where it lies, without the
// rest: zeros where the file ends before it.
dir_entry read_entry(std::FILE* source, const wad_header& header, std::uint32_t i);

// A table of entries made in memory (a compiled map's textures), as a
// directory read from a file holds them. Throws wad_error
// (directory_memory) where it cannot be had.
dir_table table_of(std::span<const dir_entry> entries);

inline dir_entry entry_at(const dir_table& table, std::uint32_t i) noexcept {
    return decode_entry(table.bytes.get() + std::size_t{i} * entry_size);
}

void write_header(output_stream& destination, const wad_header& header);
void write_entry(output_stream& destination, const dir_entry& entry);

}  // namespace tarvelin
