// Writes the seeds of fuzz/png-corpus into the folder given: an image of
// each colour type and depth the texture maker reads, a fence, one
// indexed in Quake's palette, one cut short, and one that is no PNG.
#include "support/png_bytes.hpp"
#include "support/wad_bytes.hpp"

#include <filesystem>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

using namespace wadtest;

namespace {

png_fixture sweep(png_colour colour, std::size_t channels, std::uint8_t depth) {
    png_fixture s{16, 16, colour, depth, {}, {}, {}};
    const unsigned top = (1u << depth) - 1;
    for (std::size_t i = 0; i < 256 * channels; ++i)
        s.samples.push_back(static_cast<std::uint16_t>(i * 37 % (top + 1)));
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cout << "usage: make_png_corpus <folder>\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    png_fixture indexed = sweep(png_colour::indexed, 1, 8);
    indexed.palette = quake_palette_bytes();
    indexed.alphas = {255, 255, 0};
    png_fixture four_bits = sweep(png_colour::indexed, 1, 4);
    four_bits.palette = quake_palette_bytes();
    four_bits.palette.resize(48);
    const std::string rgb = png_bytes(sweep(png_colour::rgb, 3, 8));
    const std::vector<std::pair<std::string, std::string>> seeds = {
        {"rgb.png", rgb},
        {"rgba.png", png_bytes(sweep(png_colour::rgba, 4, 8))},
        {"grey16.png", png_bytes(sweep(png_colour::grey, 1, 16))},
        {"grey-alpha.png", png_bytes(sweep(png_colour::grey_alpha, 2, 8))},
        {"indexed.png", png_bytes(indexed)},
        {"indexed4.png", png_bytes(four_bits)},
        {"cut.png", rgb.substr(0, rgb.size() - 30)},
        {"not-a-png.png", "GIF89a"},
    };
    for (const auto& [name, bytes] : seeds) write_file((folder / name).string(), bytes);
}
