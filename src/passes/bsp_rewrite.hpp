// A compiled map written anew with another texture lump: every other lump
// copied byte for byte, in its order in the file, the header's offsets
// and lengths made to fit.
#pragma once

#include "bsp_reader.hpp"
#include "stream.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <vector>

namespace tarvelin {

// A texture of the lump as the map written holds it: its miptex, or none
// for one its compiler found in no archive (offset -1), which stays so.
using lump_texture = std::optional<std::vector<std::byte>>;

// The texture lump of textures: their count, each one's offset from the
// lump's start (-1 for none), the miptexes back to back, each at a 4-byte
// boundary.
std::vector<std::byte> texture_lump_of(std::span<const lump_texture> textures);

// Writes the map open as map, of size bytes, as read_bsp read it into bsp,
// to out (open, empty): the header first; then each lump of bytes in the
// order of their offsets in the map, each at a 4-byte boundary (zeros
// between), the texture lump as lump and every other as its bytes; the
// header's offsets and lengths written last. An empty lump keeps its place
// among the others, its offset moved as the lumps before it moved, so that
// a map whose texture lump is the compiler's comes out as the compiler's. Throws wad_error: bsp_lump_past_end
// (item: the lump, file: the map) for a lump past the end of the file,
// before anything is written; a failed read or write.
void write_bsp(std::FILE* map, std::uint64_t size, const bsp_summary& bsp, std::span<const std::byte> lump,
               output_stream& out);

// Writes the map open as map, of size bytes, to out (open, empty) as it
// is. Throws wad_error for a failed read or write.
void copy_whole(std::FILE* map, std::uint64_t size, output_stream& out);

}  // namespace tarvelin
