// Writes the seeds of fuzz/spray-corpus into the folder given: an image of
// each kind a spray is made of (PNG with alpha, JPEG, BMP), one cut short,
// a JPEG whose Huffman table holds more codes than the format allows,
// a spray file, and one that is no image.
#include "support/image_bytes.hpp"
#include "support/png_bytes.hpp"
#include "support/wad_bytes.hpp"

#include <filesystem>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

using namespace wadtest;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cout << "usage: make_spray_corpus <folder>\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    std::vector<std::uint8_t> rgb;
    for (unsigned i = 0; i < 24 * 20; ++i)
        rgb.insert(rgb.end(), {static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i * 3),
                               static_cast<std::uint8_t>(i)});
    png_fixture rgba{20, 12, png_colour::rgba, 8, {}, {}, {}};
    for (unsigned i = 0; i < 20 * 12 * 4; ++i)
        rgba.samples.push_back(static_cast<std::uint16_t>(i * 37 % 256));
    const std::string jpeg = jpeg_bytes(24, 20, rgb);
    const std::vector<std::pair<std::string, std::string>> seeds = {
        {"rgba.png", png_bytes(rgba)},
        {"photo.jpg", jpeg},
        {"cut.jpg", jpeg.substr(0, jpeg.size() / 2)},
        {"huffman-overflow.jpg", with_huffman_overflow(jpeg)},
        {"drawing.bmp", bmp_bytes(24, 20, rgb)},
        {"not-an-image", "GIF89a"},
    };
    for (const auto& [name, bytes] : seeds) write_file((folder / name).string(), bytes);
}
