// A texture made from an image: its pixels as palette indices, its three
// smaller levels, and for Half-Life its own palette, as one miptex hunk.
//
// Quake's textures (WAD2) take the palette given: an image indexed in it
// keeps its indices; any other pixel takes the nearest plain entry (0-223),
// or any but the last with fullbrights allowed. Half-Life's (WAD3) take a
// palette made for each texture (quantiser.hpp). A fence's (a name
// starting "{") index 255 stands wherever the image is transparent.
#pragma once

#include "colour.hpp"
#include "miptex.hpp"
#include "png_image.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tarvelin {

struct texture_rules {
    bool wad3 = false;
    bool fullbright = false;          // Quake's: fullbright entries for pixels of other images too
    std::array<rgb8, 256> palette{};  // Quake's textures' palette
    bool decals = false;              // Half-Life's decals (spray.hpp's make_decal)
};

// The miptex of the image under name (at most 15 bytes), whose sides are
// multiples of 16: the 40-byte header (the name, the size, each level's
// offset), the four levels, and for Half-Life the palette's count (256),
// its colours and two bytes that keep the hunk's size a multiple of four.
std::vector<std::byte> make_miptex(const png_image& image, std::string_view name, const texture_rules& rules);

// A Half-Life miptex of the image already indexed in palette (level 0
// those indices), its smaller levels made as make_miptex makes them.
std::vector<std::byte> miptex_in_palette(const png_image& image, std::string_view name,
                                         const std::array<rgb8, 256>& palette,
                                         const std::vector<std::uint8_t>& level0);

// The image's pixels as indices of palette: an image indexed in it keeps
// its indices; any other pixel takes the nearest of entries 0 to last,
// or 255 where clear is set and its alpha is below 128.
std::vector<std::uint8_t> indices_in_palette(const png_image& image, const std::array<rgb8, 256>& palette,
                                             std::uint8_t last, bool clear);

// A miptex's 40-byte header at out: the name (at most 15 bytes), the size
// and its levels laid back to back after it.
void put_miptex_header(std::byte* out, std::string_view name, std::uint32_t width, std::uint32_t height);

// Half-Life's palette block at the end of hunk, which has room for it and
// its two bytes of padding: the count 256 and the colours.
void put_palette_block(std::span<std::byte> hunk, std::span<const rgb8, 256> palette) noexcept;

}  // namespace tarvelin
