// Writes the seed archives of fuzz/corpus into the folder given.
#include "support/wad_bytes.hpp"

#include <filesystem>
#include <iostream>
#include <utility>

using namespace std::string_literals;
using wadtest::entry_bytes;
using wadtest::header_bytes;
using wadtest::packed_wad;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cout << "usage: make_corpus <folder>\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const std::pair<const char*, std::string> seeds[] = {
        {"well_formed.wad", packed_wad({{"WALL1", "wall"}, {"EMPTY", ""}, {"SKY4", "sky"}})},
        {"duplicates_and_empty.wad",
         packed_wad({{"A", "1"}, {"", "2"}, {"A", "3"}, {"a", "4"}, {"B\0x"s, "5"}, {"B\0y"s, "6"}})},
        {"directory_cut_in_name.wad",
         header_bytes("WAD2", 2, 14) + "hi" +
             entry_bytes({.data_offset = 12, .stored_size = 2, .name = "ALPHA"}) +
             entry_bytes({.data_offset = 12, .stored_size = 2, .name = "BRAVO"}).substr(0, 20)},
        {"directory_past_end.wad", header_bytes("WAD2", 3, 4000)},
        {"hunks_past_end.wad",
         header_bytes("WAD2", 2, 12) + entry_bytes({.data_offset = 900, .stored_size = 8, .name = "FAR"}) +
             entry_bytes({.data_offset = 76, .stored_size = 9, .name = "HALF"}) + "half"},
        {"overlapping_hunks.wad", header_bytes("WAD2", 3, 22) + "0123456789" +
                                      entry_bytes({.data_offset = 16, .stored_size = 4, .name = "C"}) +
                                      entry_bytes({.data_offset = 12, .stored_size = 6, .name = "A"}) +
                                      entry_bytes({.data_offset = 14, .stored_size = 2, .name = "B"})},
        {"sixteen_character_names.wad",
         packed_wad({{"ABCDEFGHIJKLMNOP", "1"}, {"ABCDEFGHIJKLMNO", "2"}, {"ABCDEFGHIJKLMNOP", "3"}})},
        {"other_magic_fields.wad",
         packed_wad(
             {{.name = "MIP", .data = "m", .type = 0x40, .full_size = 77, .compression = 1, .pad = {1, 2}}},
             "WAD3")},
    };
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : seeds) wadtest::write_file((folder / name).string(), bytes);
}
