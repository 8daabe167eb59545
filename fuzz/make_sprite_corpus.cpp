// Writes the seeds of fuzz/sprite-corpus into the folder given: a Quake
// sprite of a picture and a group, a Half-Life sprite of each texture
// format with an angled group, one cut short, one of a version no engine
// reads, a sprite's text, and pixels for sprites made of them.
#include "support/sprite_bytes.hpp"
#include "support/wad_bytes.hpp"

#include <filesystem>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

using namespace wadtest;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cout << "usage: make_sprite_corpus <folder>\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const sprite_frame_fixture single{0, {}, {{-2, 2, 4, 4, std::string(16, '\x05')}}};
    const sprite_frame_fixture group{
        1, {bits_of(0.1f), bits_of(0.2f)}, {{0, 0, 1, 1, "\xff"}, {-1, 1, 2, 2, "abcd"}}};
    sprite_frame_fixture angled{2, {}, {}};
    for (int k = 0; k < 8; ++k) {
        angled.intervals.push_back(bits_of(0.1f * static_cast<float>(k + 1)));
        angled.pictures.push_back({-1, 1, 1, 2, {static_cast<char>(k), static_cast<char>(255 - k)}});
    }
    sprite_fixture quake;
    quake.radius = 2.828427f, quake.width = 4, quake.height = 4;
    quake.frame_list = {single, group};
    std::vector<std::pair<std::string, std::string>> seeds = {{"quake.spr", sprite_bytes(quake)}};
    for (std::int32_t format = 0; format <= 3; ++format) {
        sprite_fixture hl = quake;
        hl.version = 2, hl.format = format, hl.type = format;
        for (int i = 0; i < 256; ++i) hl.palette += {static_cast<char>(i), static_cast<char>(i / 2), '\x10'};
        hl.frame_list = {group, angled};
        seeds.push_back({"half-life-" + std::to_string(format) + ".spr", sprite_bytes(hl)});
    }
    const std::string whole = sprite_bytes(quake);
    seeds.push_back({"cut.spr", whole.substr(0, whole.size() - 3)});
    sprite_fixture v3 = quake;
    v3.version = 3;
    seeds.push_back({"version-3.spr", sprite_bytes(v3)});
    seeds.push_back({"text.txt",
                     "version 1\ntype 2\nradius 2.828427\nwidth 4\nheight 4\nframes 2\nbeam 0\nsync 0\n"
                     "frame 0 single -2 2\nframe 1 group 2 0.1 0.2\nframe 1-0 0 0\nframe 1-1 -1 1\n"});
    seeds.push_back(
        {"pixels", std::string("\x03\x02") + std::string(24, '\x80') + "\x01\x01\xff\x00\x00\x40"});
    for (const auto& [name, bytes] : seeds) write_file((folder / name).string(), bytes);
}
