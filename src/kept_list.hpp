// The entries the repack pass has kept, in the order it kept them, with the
// duplicate test over their names.
#pragma once

#include "wad_layout.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace tarvelin {

// A canonical name (zero behind its terminator, as copy_name leaves it) as
// four 32-bit words. Two names are equal under names_equal exactly when
// their canonical forms agree in all 16 bytes: up to a common terminator
// both hold the same bytes, and behind it both hold zeros. So the
// duplicate scan compares whole words instead of walking characters.
using name_words = std::array<std::uint32_t, 4>;

name_words words_of(const entry_name& canonical);

// entries[i] has its name in words[0][i] .. words[3][i]: each word of the
// kept names in a dense array of its own, so that the scan compares that
// word of several names in one vector instruction.
struct kept_list {
    std::vector<dir_entry> entries;
    std::array<std::vector<std::uint32_t>, 4> words;
};

// A linear scan of every kept name, with an early exit on a match: no
// index, no hash.
bool already_kept(const kept_list& kept, const entry_name& canonical);

// Appends an entry whose name is canonical. Throws wad_error when the list
// cannot grow.
void keep(kept_list& kept, const dir_entry& entry);

}  // namespace tarvelin
