// Writes the seeds of fuzz/pictures-corpus into the folder given: archives
// of each kind of picture the reader draws, Quake's and Half-Life's, one of
// them cut short.
#include "support/bsp_bytes.hpp"
#include "support/wad_bytes.hpp"

#include <filesystem>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

using namespace wadtest;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cout << "usage: make_pictures_corpus <folder>\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    std::string palette, qpic;
    // Three bytes for each of 256 colours. The first byte steps by 39 modulo 256, so no two
    // entries match: entry 0 is 0, 13, 26 and entry 1 is 39, 52, 65.
    for (std::size_t i = 0; i < 768; ++i) palette += static_cast<char>(i * 13 % 256);
    // The zeros come first, as the sizes are written over them: 4 wide, 2 high, hence eight
    // pixels.
    put_le32(qpic = std::string(8, '\0'), 0, 4);
    put_le32(qpic, 4, 2);
    qpic += "abcdefgh";
    const std::string quake =
        packed_wad({{"wall", miptex_bytes("wall", 16, 16, 'w', false)},
                    {"{fence", miptex_bytes("{fence", 16, 16, static_cast<char>(255), false)},
                    {"pic", qpic, 0x42},
                    {"palette", palette, 0x40},
                    {"conchars", std::string(128 * 128, '\x01'), 0x44}});
    // Here the pic carries its colours: the bytes 00 01, little-endian 256, then the palette. The
    // length 2 is needed because the literal starts with a zero byte.
    const std::string half_life = packed_wad({{"wall", miptex_bytes("wall", 16, 16, 'w', true), 0x43},
                                              {"pic", qpic + std::string("\x00\x01", 2) + palette, 0x42},
                                              {"swatch", palette, 0x40}},
                                             "WAD3");
    // Cutting 300 bytes cannot underflow, since one palette alone takes 768.
    const std::vector<std::pair<std::string, std::string>> seeds = {
        {"quake.wad", quake},
        {"half-life.wad", half_life},
        {"cut.wad", half_life.substr(0, half_life.size() - 300)},
    };
    for (const auto& [name, bytes] : seeds) write_file((folder / name).string(), bytes);
}
