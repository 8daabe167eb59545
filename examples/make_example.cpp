// Writes damaged.wad: a small archive of textures with the faults the tool
// removes, entries without a name and names that repeat an earlier one
// (one repeat a stale, different texture, one the same bytes again),
// beside ordinary entries (one of them with stale bytes behind its name).
#include "support/wad_bytes.hpp"

#include <cstdint>
#include <functional>
#include <iostream>
#include <string>

namespace {

// A Quake miptex: its name, width, height and the offsets of its four mip
// levels, then the levels, each of palette indices; level k takes every
// 2^k-th pixel of pixel(x, y).
std::string miptex(const std::string& name, std::uint32_t width, std::uint32_t height,
                   const std::function<std::uint8_t(std::uint32_t, std::uint32_t)>& pixel) {
    std::string bytes(40, '\0');
    bytes.replace(0, name.size(), name);
    wadtest::put_le32(bytes, 16, width);
    wadtest::put_le32(bytes, 20, height);
    for (std::uint32_t level = 0; level < 4; ++level) {
        wadtest::put_le32(bytes, 24 + 4 * level, static_cast<std::uint32_t>(bytes.size()));
        const std::uint32_t step = 1u << level;
        for (std::uint32_t y = 0; y < height; y += step)
            for (std::uint32_t x = 0; x < width; x += step) bytes += static_cast<char>(pixel(x, y));
    }
    return bytes;
}

// Indices into Quake's palette: 0 to 15 greys, 16 to 31 browns, 32 to 47
// light blues, 96 to 111 oranges, 192 to 207 blues, 232 a bright yellow.
std::uint8_t bricks(std::uint32_t x, std::uint32_t y) {
    const bool mortar = y % 8 == 7 || (x + (y / 8 % 2) * 8) % 16 == 15;
    return static_cast<std::uint8_t>(mortar ? 6 : 20 + (x * 7 + y * 3) % 5);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cout << "usage: make_example <output.wad>\n";
        return 2;
    }
    using namespace std::string_literals;
    const std::string sky = miptex("sky4", 32, 16, [](std::uint32_t x, std::uint32_t y) {
        return static_cast<std::uint8_t>(32 + (x / 4 + y / 2) % 12);
    });
    const std::string archive = wadtest::packed_wad({
        {"WALL1_1", miptex("wall1_1", 16, 16, bricks)},
        {"SKY4", sky},
        {"", "an entry nobody can name"},
        {"WALL1_1", miptex("wall1_1", 32, 16,
                           [](std::uint32_t x, std::uint32_t y) {
                               return static_cast<std::uint8_t>(96 + (x + y) % 8);
                           })},
        {"+0BUTTON", miptex("+0button", 16, 16,
                            [](std::uint32_t x, std::uint32_t y) {
                                const bool edge = x == 0 || y == 0 || x == 15 || y == 15;
                                return static_cast<std::uint8_t>(edge                                   ? 10
                                                                 : (x > 4 && x < 11 && y > 4 && y < 11) ? 232
                                                                                                        : 4);
                            })},
        {"FLOOR\0old"s, miptex("floor", 16, 16,
                               [](std::uint32_t x, std::uint32_t y) {
                                   return static_cast<std::uint8_t>(((x / 4 + y / 4) % 2 ? 8 : 12) +
                                                                    (x ^ y) % 2);
                               })},
        {"SKY4", sky},
        {"", ""},
        {"WATER1", miptex("water1", 16, 16,
                          [](std::uint32_t x, std::uint32_t y) {
                              return static_cast<std::uint8_t>(192 + (x * 3 + y * 5) % 8);
                          })},
    });
    wadtest::write_file(argv[1], archive);
}
