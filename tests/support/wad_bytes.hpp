// Builders for archive bytes, so that tests, the fuzz corpus, the example
// and the benchmarks make their own fixtures.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wadtest {

void put_le32(std::string& bytes, std::size_t at, std::uint32_t value);

std::string header_bytes(std::string_view magic, std::uint32_t entry_count, std::uint32_t dir_offset);

// One directory record. The name is taken as raw bytes, zero-padded to 16:
// std::string("AB\0xy", 5) gives a name with bytes behind its terminator.
struct raw_entry {
    std::uint32_t data_offset = 0;
    std::uint32_t stored_size = 0;
    std::uint32_t full_size = 0;
    std::uint8_t type = 0x44;
    std::uint8_t compression = 0;
    std::array<std::uint8_t, 2> pad{};
    std::string name;
};
std::string entry_bytes(const raw_entry& e);

// An entry with its hunk, for archives laid out the way the tool writes
// them: header, hunks back to back from offset 12, then the directory.
struct lump {
    std::string name;
    std::string data;
    std::uint8_t type = 0x44;
    std::uint32_t full_size = 0;
    std::uint8_t compression = 0;
    std::array<std::uint8_t, 2> pad{};
};
std::string packed_wad(const std::vector<lump>& lumps, std::string_view magic = "WAD2");

std::string read_file(const std::string& path);
void write_file(const std::string& path, std::string_view bytes);

}  // namespace wadtest
