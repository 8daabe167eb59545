// Writes images/: PNG images to make textures of, beside the map's
// archive: wall1_1.png, the bricks of damaged.wad drawn brighter in true
// colour, as an image editor saves them, and #lava1.png, a liquid of no
// archive.
#include "support/png_bytes.hpp"
#include "support/wad_bytes.hpp"

#include <cstdint>
#include <filesystem>
#include <iostream>

namespace {

using wadtest::png_colour;

wadtest::png_fixture bricks() {
    const std::vector<std::uint8_t> quake = wadtest::quake_palette_bytes();
    wadtest::png_fixture s{16, 16, png_colour::rgb, 8, {}, {}, {}};
    for (std::uint32_t y = 0; y < 16; ++y)
        for (std::uint32_t x = 0; x < 16; ++x) {
            const bool mortar = y % 8 == 7 || (x + (y / 8 % 2) * 8) % 16 == 15;
            const std::size_t index = mortar ? 6 : 20 + (x * 7 + y * 3) % 5;
            for (std::size_t c = 0; c < 3; ++c)
                s.samples.push_back(
                    static_cast<std::uint16_t>(std::min(255, quake[3 * index + c] * 5 / 4 + 10)));
        }
    return s;
}

wadtest::png_fixture lava() {
    wadtest::png_fixture s{64, 64, png_colour::rgb, 8, {}, {}, {}};
    for (std::uint32_t y = 0; y < 64; ++y)
        for (std::uint32_t x = 0; x < 64; ++x) {
            const std::uint32_t wave = (x * 3 + y * 5 + (x * y) / 16) % 64;
            s.samples.insert(s.samples.end(),
                             {static_cast<std::uint16_t>(160 + wave), static_cast<std::uint16_t>(40 + wave),
                              static_cast<std::uint16_t>(wave / 4)});
        }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cout << "usage: make_example_images <folder>\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    wadtest::write_file((folder / "wall1_1.png").string(), wadtest::png_bytes(bricks()));
    wadtest::write_file((folder / "#lava1.png").string(), wadtest::png_bytes(lava()));
}
