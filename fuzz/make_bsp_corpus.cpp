// Writes the seeds of fuzz/bsp-corpus into the folder given: a compiled map
// of each format, with textures inside, left to archives and found
// nowhere, and one of each fault.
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
        std::cout << "usage: make_bsp_corpus <folder>\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    // The wad key names two archives in one value, so a reader has to split it at the semicolon.
    const std::string world = "{\n\"classname\" \"worldspawn\"\n\"wad\" \"a.wad;b.wad\"\n}\n";
    const std::string wall = miptex_bytes("wall", 16, 16, 'w', false);
    const std::string crate = miptex_bytes("crate", 16, 8, 'c', true);
    // Only the width field, at byte 16, changes from 16 to 64. The header then claims 64 * 16 =
    // 1024 pixels in level 0, while the bytes behind it are still those of a 16 by 16 texture with
    // 256.
    std::string grown = wall;
    put_le32(grown, 16, 64);
    // In quake.bsp the empty string puts a slot without a texture between two equal ones. The name
    // in unended.bsp has 16 letters and fills its field, leaving no room for a terminating zero.
    // The lump of count.bsp is a count alone: ff ff ff 0f, low byte first, is 268,435,455 textures
    // with nothing after it.
    const std::vector<std::pair<std::string, std::string>> seeds = {
        {"quake.bsp", bsp_bytes(version_bytes(29), world, texture_lump({wall, "", wall}))},
        {"bsp2.bsp", bsp_bytes("BSP2", world, texture_lump({wall}))},
        {"2psb.bsp", bsp_bytes("2PSB", world, texture_lump({grown}))},
        {"half-life.bsp", bsp_bytes(version_bytes(30), world,
                                    texture_lump({crate, miptex_bytes("sky", 16, 16, 0, true, false)}))},
        {"unended.bsp", bsp_bytes(version_bytes(29), world,
                                  texture_lump({miptex_bytes("abcdefghijklmnop", 8, 8, 'x', false)}))},
        {"count.bsp", bsp_bytes(version_bytes(29), world, std::string("\xff\xff\xff\x0f", 4))},
        {"no-entities.bsp", bsp_bytes(version_bytes(29), "", texture_lump({wall}))},
    };
    for (const auto& [name, bytes] : seeds) write_file((folder / name).string(), bytes);
}
