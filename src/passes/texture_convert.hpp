// A texture of one kind made the other's, its pictures kept: Quake's
// (WAD2, in one palette for every texture) to Half-Life's (WAD3, a palette
// of its own after level 3) and back. Only the name field's first byte
// changes: Quake's liquids start "*", Half-Life's "!".
#pragma once

#include "archive_source.hpp"
#include "colour.hpp"
#include "miptex.hpp"
#include "wad_layout.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tarvelin {

// The name as the other kind spells it (converted_first).
entry_name converted_name(const entry_name& name, bool to_wad3) noexcept;

// Quake's miptex as Half-Life's: the header (its name's first byte as
// Half-Life spells it, the levels laid back to back), the four levels'
// indices as they are, then palette as its block (the count 256, the
// colours, two zeros). None where the hunk holds no readable texture.
std::optional<std::vector<std::byte>> wad3_texture_of(std::span<const std::byte> miptex,
                                                      std::span<const rgb8, 256> palette);

// Half-Life's miptex as Quake's in palette: each pixel of each level the
// nearest entry (0-223, or 0-254 with fullbright) to its colour, ties to
// the lowest index; a fence's index 255 stays 255; a texture whose palette
// is the palette itself keeps its indices. None where the hunk holds no
// readable texture with its palette block.
std::optional<std::vector<std::byte>> wad2_texture_of(std::span<const std::byte> miptex,
                                                      std::span<const rgb8, 256> palette, bool fullbright);

// The size a converted texture of width x height takes.
std::uint64_t converted_size(std::uint32_t width, std::uint32_t height, bool to_wad3) noexcept;

// Whether the texture of this header, in a hunk of size bytes of the
// other kind, converts: its levels readable, Half-Life's palette block in
// the hunk, and what it makes no larger than an entry can list.
bool convertible(const miptex_header& h, std::uint64_t size, bool to_wad3) noexcept;

// An archive of the other kind, as the kind made (Half-Life's where
// to_wad3) lists it: each texture that converts under its name as that
// kind spells it, converted in palette as it is written; every other entry
// left out. The archive is held until the last texture is made.
struct converted_archive {
    archive_source source;
    std::vector<std::string> left_out;                // each entry left out that has a name, in their order
    std::vector<std::array<std::uint32_t, 2>> sizes;  // each texture's width and height, in its order
};
converted_archive convert_archive(archive_source archive, bool to_wad3, std::span<const rgb8, 256> palette,
                                  bool fullbright);

}  // namespace tarvelin
