/*
 * Writes WAD2 archives through a stream and makes the names their entries carry. The two writers
 * of many hunks work out the directory's offset first, because the header ahead of the hunks holds
 * it, then write one hunk at a time while the directory collects in a string that goes out last.
 * The sparse writer puts its directory before its hunk. Seeds are fixed and names depend on the
 * index, so equal arguments give equal files.
 */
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
    // An entry is picked when the running total passes a whole number: a share of 0.01 with phase
    // 0.5 picks 50, 150, ...; with phase 0.25 it picks 75, 175, ...
    const auto step = [&](std::uint32_t k) { return static_cast<std::uint64_t>(k * share + phase); };
    return step(i) != step(i - 1);
}

}  // namespace

std::string synthetic_name(std::uint32_t i, name_style style) {
    static const char* const stems[] = {"city", "wall",  "sky",   "tech", "metal", "rock", "wood",   "brick",
                                        "door", "floor", "light", "slip", "cop",   "wiz",  "wbrick", "crate"};
    // Sixteen characters and the terminator: the longest name, from the highest i, is
    // "wbrick4194304_" and two digits.
    char name[17];
    // In families, 70 gives wall1_6 and 1024 gives city2_0.
    if (style == name_style::numbered)
        std::snprintf(name, sizeof name, "TEX%07u", i % 10000000);
    else
        std::snprintf(name, sizeof name, "%s%u_%u", stems[i / 64 % 16], i / 1024 + 1, i % 64);
    return name;
}

namespace {

// Pseudo-random bytes, so that nothing on the way compresses them.
void fill(std::string& hunk, std::uint64_t& state) {
    // The state carries over from hunk to hunk, so their bytes differ. It must start nonzero, as
    // shifts and xors keep zero at zero.
    for (char& c : hunk) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        c = static_cast<char>(state);
    }
}

}  // namespace

void write_synthetic_wad(const std::string& path, const synthetic_shape& shape) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::uint64_t dir_offset = 12 + std::uint64_t{shape.entries} * shape.hunk_size;
    if (dir_offset > 0xffffffffu) throw std::invalid_argument("archive would pass 4 GiB");
    out << wadtest::header_bytes("WAD2", shape.entries, static_cast<std::uint32_t>(dir_offset));

    std::string hunk(shape.hunk_size, '\0');
    std::uint64_t state = 0x9e3779b97f4a7c15u;
    std::string directory;
    for (std::uint32_t i = 0; i < shape.entries; ++i) {
        fill(hunk, state);
        out.write(hunk.data(), static_cast<std::streamsize>(hunk.size()));
        std::string name = synthetic_name(shape.first_name + i, shape.names);
        // An empty name wins where both picks fall on one entry. A duplicate takes the name of
        // index i / 2, which is below i: entry 75 repeats name 37.
        if (picked(i, shape.empty_share, 0.5))
            name.clear();
        else if (picked(i, shape.duplicate_share, 0.25))
            name = synthetic_name(shape.first_name + i / 2, shape.names);
        directory += wadtest::entry_bytes(
            {.data_offset = static_cast<std::uint32_t>(12 + std::uint64_t{i} * shape.hunk_size),
             .stored_size = shape.hunk_size,
             .full_size = shape.hunk_size,
             .name = name});
    }
    out << directory;
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

void write_texture_wad(const std::string& path) {
    constexpr std::uint32_t count = 453;
    constexpr std::uint32_t sides[][2] = {{64, 64}, {64, 128}, {128, 128}, {256, 128}, {256, 256}};
    std::vector<std::uint32_t> sizes;
    std::uint64_t end = 12;
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto [w, h] = sides[i % std::size(sides)];
        // For 64 x 64: 40 + 4096 + 1024 + 256 + 64 = 5480 bytes.
        sizes.push_back(40 + w * h + w * h / 4 + w * h / 16 + w * h / 64);
        end += sizes.back();
    }
    // Written as it goes: the benchmark's own memory would count in the
    // peaks of the children it starts after.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << wadtest::header_bytes("WAD2", count, static_cast<std::uint32_t>(end));
    std::uint64_t state = 0x2545f4914f6cdd1du;
    std::string directory;
    std::uint32_t at = 12;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string hunk(sizes[i], '\0');
        fill(hunk, state);
        out.write(hunk.data(), static_cast<std::streamsize>(hunk.size()));
        directory += wadtest::entry_bytes({.data_offset = at,
                                           .stored_size = sizes[i],
                                           .full_size = sizes[i],
                                           .name = synthetic_name(i, name_style::families)});
        at += sizes[i];
    }
    out << directory;
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

void write_sparse_hunk_wad(const std::string& path, std::uint32_t size) {
    const std::string head = wadtest::header_bytes("WAD2", 1, 12) +
                             wadtest::entry_bytes({.data_offset = 44, .stored_size = size, .name = "HUGE"});
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << head;
    // The gap skipped here is what can stay sparse. "tail" then ends exactly at 44 + size; size
    // must be at least 4, or the seek lands inside the directory entry.
    out.seekp(static_cast<std::streamoff>(44 + std::uint64_t{size} - 4));
    out << "tail";
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace bench
