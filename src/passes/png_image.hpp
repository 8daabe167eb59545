// PNG images read for the texture maker, through libspng: the size from
// the header alone, and the whole image as 8-bit RGBA, with an indexed
// image's own indices and palette beside it, since two entries of one
// palette may hold one colour and only the index tells them apart.
#pragma once

#include "colour.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tarvelin {

// The widest and tallest image read: a texture's pixels and levels stay
// within a few hundred MiB.
constexpr std::uint32_t image_side_limit = 8192;

struct png_size {
    std::uint32_t width = 0, height = 0;
};

struct png_image {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // width x height x 4, 16-bit samples by their high byte
    // An indexed PNG's (colour type 3): each pixel's index as stored, and
    // the colours of its PLTE chunk. Both empty for any other image.
    std::vector<std::uint8_t> indices;
    std::vector<rgb8> palette;
};

// Throws wad_error: image_not_png where the bytes do not start as a PNG;
// image_damaged where its header cannot be read; image_too_large where a
// side passes image_side_limit (width and height set).
png_size png_size_of(std::span<const std::byte> bytes);

// The whole image. Throws as png_size_of, and image_damaged where the
// pixels cannot be read (cut short, a bad checksum, a broken stream).
png_image decode_png(std::span<const std::byte> bytes);

}  // namespace tarvelin
