// PNG files for the tests of the texture maker, written by libspng: any
// colour type and depth, with a palette and its transparency where asked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wadtest {

enum class png_colour : std::uint8_t { grey = 0, rgb = 2, indexed = 3, grey_alpha = 4, rgba = 6 };

struct png_fixture {
    std::uint32_t width = 16, height = 16;
    png_colour colour = png_colour::rgb;
    std::uint8_t depth = 8;
    // Every sample of every pixel, row by row (one for an index), each at
    // most 2^depth - 1.
    std::vector<std::uint16_t> samples;
    std::vector<std::uint8_t> palette;  // RGB triples, for indexed images
    std::vector<std::uint8_t> alphas;   // tRNS: an indexed image's first entries' alpha
};

std::string png_bytes(const png_fixture& fixture);

// A fixture of one colour (its samples) over width x height pixels.
png_fixture filled(std::uint32_t width, std::uint32_t height, png_colour colour,
                   std::vector<std::uint16_t> pixel, std::uint8_t depth = 8);

// The palette lump given as RGB triples of 256 entries.
std::vector<std::uint8_t> quake_palette_bytes();

}  // namespace wadtest
