// Half-Life's sprays and decals. A spray: one texture "{LOGO" in a WAD3
// file of its own, laid out as the engines accept it (one lump, the directory last, the file
// 1,024 to 20,480 bytes, each side at most 256, all four levels and a
// palette of 256 colours inside the lump). Palette entry 255 decides how
// it is drawn: pure blue makes a colour spray, index 255 transparent; any
// other colour a gradient, every pixel that colour with the index as its
// opacity. Decals (decals.wad) are drawn by the same rule.
#pragma once

#include "colour.hpp"
#include "png_image.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelin {

constexpr std::uint32_t spray_side_limit = 256;
// The largest area made: the file of a spray of 256 x 56 is 19,896 bytes,
// within the engines' 20,480.
constexpr std::uint32_t spray_area_limit = 14336;
constexpr std::uint64_t spray_file_least = 1024, spray_file_limit = 20480;
// The lump's type: Xash3D reads a colour spray as 0x43 and a gradient as
// 0x40; GoldSrc's engines check neither.
constexpr std::uint8_t spray_colour_type = 0x43, spray_gradient_type = 0x40;
constexpr rgb8 colour_spray_key{0, 0, 255};

struct spray_size {
    std::uint32_t width = 0, height = 0;
    friend bool operator==(const spray_size&, const spray_size&) = default;
};

// Whether a spray can be made at this size: each side a multiple of 16,
// from 16 to 256, the area at most spray_area_limit.
bool is_spray_size(spray_size size) noexcept;

// The sizes an image of width x height can be made at, the first the one
// it is made at: the sizes a spray can be whose sides are each within 16
// of the image's proportion (the other side times the image's ratio),
// never larger than the image's own sides rounded up to 16, the largest
// area first and of two of one area the nearer the image's proportion;
// where none is, the one nearest its proportion alone.
std::vector<spray_size> spray_sizes_for(std::uint32_t width, std::uint32_t height);
spray_size spray_size_for(std::uint32_t width, std::uint32_t height);

// The bytes of the file of a spray of this size.
std::uint64_t spray_file_size(spray_size size) noexcept;

// The image scaled to size: each pixel the average of its footprint in
// linear light, colours weighted by their alpha (a box filter).
png_image resized_image(const png_image& image, spray_size size);

struct spray_options {
    bool gradient = false;
    rgb8 colour{};  // a gradient's (gradient_colour)
};

// Each pixel's opacity, 0 to 255, as a gradient draws it: its alpha where
// some pixel of the image is not opaque, else its darkness (1 - luminance
// in linear light).
std::vector<std::uint8_t> opacities(const png_image& image);

// A gradient's colour: the one given, else the mean of the image's visible
// colours weighted by their opacity in linear light (black for an image
// with nothing visible); nudged off pure blue, which would make it a
// colour spray.
rgb8 gradient_colour(const png_image& image, std::optional<rgb8> given);

// The spray file of an image already at its size (is_spray_size): a
// colour spray's palette the image's own colours (at most 255, entry 255
// blue, index 255 where alpha is below 128); a gradient's opacity the
// alpha where some pixel is not opaque, else the darkness (1 - luminance
// in linear light), every palette entry options.colour; each smaller
// level the mean of its block.
std::string spray_file(const png_image& image, const spray_options& options);

// A decal made of an image, under name: where its visible pixels are all
// one colour and some of its alpha lies between 0 and 255, a gradient of
// that colour (nudged off pure blue), the alpha its opacity; else a
// colour decal, entry 255 blue and index 255 where alpha is below 128,
// an indexed image whose clear pixels are index 255 keeping its indices
// and palette as they are.
std::vector<std::byte> make_decal(const png_image& image, std::string_view name);

// What the engines refuse in a spray file, as flags: not exactly one lump;
// the directory not last (its offset + 32 is not the file's size); the
// file under 1,024 or past 20,480 bytes; the lump's size not its stored
// size, or past the file; a side of 0 or past 256; the four levels not
// laid back to back from the header (one missing); no palette of 256
// colours after them inside the lump.
enum spray_problem : unsigned {
    spray_lumps = 1,
    spray_directory_not_last = 2,
    spray_too_small = 4,
    spray_too_large = 8,
    spray_lump_size = 16,
    spray_side = 32,
    spray_levels = 64,
    spray_palette = 128,
};

// The problems of the spray file whose first bytes (the whole of it, up to
// past the limit) are head, the file size bytes long.
unsigned spray_problems(std::span<const std::byte> head, std::uint64_t size);

}  // namespace tarvelin
