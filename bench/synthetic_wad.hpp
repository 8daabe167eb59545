// Synthetic archives for the benchmarks, written as a stream so that large
// ones never sit in memory whole.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

// How the distinct names are made: TEX0000000, TEX0000001, ...; or in
// families as real textures are named, city1_0 .. city1_63, wall1_0, ...,
// sixteen stems with numbered families of 64 members each.
enum class name_style { numbered, families };

std::string synthetic_name(std::uint32_t i, name_style style);

struct synthetic_shape {
    std::uint32_t entries;
    std::uint32_t hunk_size;
    double duplicate_share;  // of entries that repeat an earlier name
    double empty_share;      // of entries without a name
    name_style names = name_style::numbered;
    std::uint32_t first_name = 0;  // entry i is named as name first_name + i
};

// Hunks back to back from offset 12, then the directory. Names are distinct
// apart from the chosen duplicates; duplicates and empty names are spread
// evenly through the directory. Hunks hold pseudo-random bytes.
void write_synthetic_wad(const std::string& path, const synthetic_shape& shape);

// The shape of the largest real texture archive seen: 453 textures, whose
// hunks are the sizes of miptex textures from 64 x 64 to 256 x 256 (each
// with its three smaller levels), back to back, distinct names.
void write_texture_wad(const std::string& path);

// A source of 12 + 32 + size bytes, sparse where the file system allows:
// one entry "HUGE" whose hunk of size bytes follows the directory and
// ends in "tail".
void write_sparse_hunk_wad(const std::string& path, std::uint32_t size);

}  // namespace bench
