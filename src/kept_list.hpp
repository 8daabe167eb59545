// The entries the repack pass has kept, in the order it kept them, with the
// duplicate test over their names.
#pragma once

#include "wad_layout.hpp"

#include <cstdint>
#include <vector>

namespace tarvelin {

// A canonical name (zero behind its terminator, as copy_name leaves it) as
// two words. Two names are equal under names_equal exactly when their
// canonical forms are, so the duplicate scan compares 16 bytes in two steps
// instead of walking characters.
struct name_key {
    std::uint64_t low;
    std::uint64_t high;
};

// keys[i] belongs to entries[i]. The keys sit apart so that the scan runs
// over one dense array.
struct kept_list {
    std::vector<dir_entry> entries;
    std::vector<name_key> keys;
};

name_key key_of(const entry_name& canonical);

// A linear scan of every kept name: no index, no hash.
bool already_kept(const kept_list& kept, const entry_name& canonical);

// Appends an entry whose name is canonical. Throws wad_error when the list
// cannot grow.
void keep(kept_list& kept, const dir_entry& entry);

}  // namespace tarvelin
