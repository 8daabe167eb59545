#include "synthetic_wad.hpp"

#include "support/wad_bytes.hpp"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace bench {

namespace {

// Every 1/share-th entry, spread evenly; never the first.
bool picked(std::uint32_t i, double share, double phase) {
    if (share <= 0 || i == 0) return false;
    const auto step = [&](std::uint32_t k) { return static_cast<std::uint64_t>(k * share + phase); };
    return step(i) != step(i - 1);
}

}  // namespace

std::string synthetic_name(std::uint32_t i, name_style style) {
    static const char* const stems[] = {"city", "wall",  "sky",   "tech", "metal", "rock", "wood",   "brick",
                                        "door", "floor", "light", "slip", "cop",   "wiz",  "wbrick", "crate"};
    char name[17];
    if (style == name_style::numbered)
        std::snprintf(name, sizeof name, "TEX%07u", i % 10000000);
    else
        std::snprintf(name, sizeof name, "%s%u_%u", stems[i / 64 % 16], i / 1024 + 1, i % 64);
    return name;
}

void write_synthetic_wad(const std::string& path, const synthetic_shape& shape) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::uint64_t dir_offset = 12 + std::uint64_t{shape.entries} * shape.hunk_size;
    if (dir_offset > 0xffffffffu) throw std::invalid_argument("archive would pass 4 GiB");
    out << wadtest::header_bytes("WAD2", shape.entries, static_cast<std::uint32_t>(dir_offset));

    std::string hunk(shape.hunk_size, '\0');
    std::uint64_t state = 0x9e3779b97f4a7c15u;
    std::string directory;
    for (std::uint32_t i = 0; i < shape.entries; ++i) {
        for (char& c : hunk) {
            state ^= state << 13, state ^= state >> 7, state ^= state << 17;
            c = static_cast<char>(state);
        }
        out.write(hunk.data(), static_cast<std::streamsize>(hunk.size()));
        std::string name = synthetic_name(i, shape.names);
        if (picked(i, shape.empty_share, 0.5))
            name.clear();
        else if (picked(i, shape.duplicate_share, 0.25))
            name = synthetic_name(i / 2, shape.names);
        directory += wadtest::entry_bytes(
            {.data_offset = static_cast<std::uint32_t>(12 + std::uint64_t{i} * shape.hunk_size),
             .stored_size = shape.hunk_size,
             .full_size = shape.hunk_size,
             .name = name});
    }
    out << directory;
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace bench
