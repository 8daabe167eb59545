// Packing kept hunks back to back into a destination: the header held back
// until the end, each hunk copied whole at the destination's end, the fresh
// directory after the last hunk and the header written over its
// placeholder last. The repack pass and the merge of several archives both
// write their destination through these, and nothing else.
#pragma once

#include "hunk_copy.hpp"
#include "kept_list.hpp"
#include "stream.hpp"
#include "wad_layout.hpp"

#include <array>
#include <cstdio>

namespace tarvelin {

// The header that stands until the destination is finished: the magic,
// no entries, no directory. A run that stops leaves it behind.
wad_header placeholder_header(const std::array<char, 4>& magic);

// Appends from's hunk (its full stored_size, zeros past the source's end)
// and keeps to, its name canonical, at the offset the hunk landed at.
// Throws wad_error (offset_limit) where the hunk would end past what a
// 32-bit offset holds, and for the copy's own faults.
void copy_entry(std::FILE* source, output_stream& destination, const dir_entry& from, dir_entry to,
                kept_list& kept, hunk_copier& copier);

// The directory of the kept entries after the last hunk, then the header
// over the placeholder, and everything flushed.
void finish_destination(output_stream& destination, const wad_header& placeholder, const kept_list& kept);

}  // namespace tarvelin
