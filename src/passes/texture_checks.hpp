// What the engines refuse or get wrong in a texture, found before they
// find it: a side not a multiple of 16 (Quake's engine stops with an
// error), a name no map can hold (16 bytes without its end, a space, a
// quote, a byte not printable ASCII), a Half-Life texture over 512
// pixels a side (Half-Life refuses it), mip levels whose offsets disagree
// with the width and height, a Quake texture with fullbright pixels (they
// glow in the dark), and a hunk shorter than its texture. The command-line
// programs print them, and the page marks them.
#pragma once

#include "archive_source.hpp"
#include "merge_choice.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvelin {

enum texture_problem : unsigned {
    problem_size = 1,
    problem_name = 2,
    problem_too_large = 4,
    problem_mips = 8,
    problem_fullbright = 16,
    problem_short = 32,
};

// Each problem's name, as the page's data-problems and problem_names hold it.
struct named_problem {
    texture_problem flag;
    std::string_view name;
};
inline constexpr named_problem problem_table[] = {
    {problem_size, "size"},
    {problem_name, "name"},
    {problem_too_large, "too-large"},
    {problem_mips, "mips"},
    {problem_fullbright, "fullbright"},
    {problem_short, "short"},
};

struct texture_check {
    unsigned problems = 0;  // texture_problem flags
    std::uint32_t width = 0, height = 0;
    std::uint64_t fullbright_pixels = 0;  // a Quake texture's, at full size
};

// Entry's checks where it is a texture of the archive (a miptex: type 0x44
// in WAD2, 0x43 in WAD3, uncompressed); none for any other entry. Reads
// the header and, for Quake's, the full-size level, zeros past the end of
// the file. Throws wad_error on a failed read.
std::optional<texture_check> check_texture(const archive_source& source, const dir_entry& entry);

// Each pick's name and checks, for the picks that are textures; where
// names are given (one a pick), each checked under its name.
std::vector<std::pair<std::string, texture_check>> check_picks(std::span<const archive_source> sources,
                                                               std::span<const pick> picks,
                                                               std::span<const entry_name> names = {});

// The problems' names, as the page's data-problems holds them, separated
// by spaces: "size name too-large mips fullbright short".
std::string problem_names(unsigned problems);

}  // namespace tarvelin
