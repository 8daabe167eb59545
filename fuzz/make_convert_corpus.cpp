// Writes the seeds of fuzz/convert-corpus into the folder given: a
// texture of Quake's, the same as Half-Life's in Quake's palette, one in
// a palette of its own, a fence, and one cut short.
#include "support/png_bytes.hpp"
#include "support/wad_bytes.hpp"

#include <filesystem>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

using namespace wadtest;

namespace {

// A texture of 16 x 16, its levels back to back, each index differing.
std::string quake_texture(const std::string& name) {
    std::string miptex = name + std::string(40 - name.size(), '\0');
    put_le32(miptex, 16, 16);
    put_le32(miptex, 20, 16);
    for (std::uint32_t k = 0, at = 40; k < 4; at += (16u >> k) * (16u >> k), ++k)
        put_le32(miptex, 24 + 4 * k, at);
    for (std::size_t p = 0; p < 340; ++p) miptex += static_cast<char>(p * 7 % 256);
    return miptex;
}

std::string with_palette(std::string miptex, const std::string& palette) {
    miptex[0] = miptex[0] == '*' ? '!' : miptex[0];
    return miptex + std::string("\x00\x01", 2) + palette + std::string(2, '\0');
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cout << "usage: make_convert_corpus <folder>\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const std::vector<std::uint8_t> quake = quake_palette_bytes();
    const std::string quake_lmp(quake.begin(), quake.end());
    std::string own;
    for (std::size_t i = 0; i < 768; ++i) own += static_cast<char>(i * 13 % 256);
    const std::string half_life = with_palette(quake_texture("*lava"), quake_lmp);
    const std::vector<std::pair<std::string, std::string>> seeds = {
        {"quake.mip", quake_texture("*lava")},
        {"half-life.mip", half_life},
        {"own-palette.mip", with_palette(quake_texture("wall"), own)},
        {"fence.mip", with_palette(quake_texture("{grate"), own)},
        {"cut.mip", half_life.substr(0, half_life.size() - 100)},
    };
    for (const auto& [name, bytes] : seeds) write_file((folder / name).string(), bytes);
}
