// The repack pass: walks the source directory once, drops invalid entries
// and repeated names, packs the kept hunks back to back, writes a fresh
// directory after them and rewrites the header last.
#pragma once

#include "stream.hpp"
#include "wad_layout.hpp"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>

namespace tarvelin {

// Which source entries stay: none given, the first of each name (the
// tool's rule); given, the entries listed (numbered from 0, in increasing
// order) that have a name, for a user who chose which copy of a repeated
// name stays. A listed entry whose very name an earlier kept entry has is
// dropped all the same. Only which entries stay differs: the copying,
// packing, directory and header are the same.
using keep_list = std::optional<std::span<const std::uint32_t>>;

// The source is open for binary reading, just after its header; the
// destination is open for binary writing, empty. "Processing:\n" and one
// progress character per source entry ("$" invalid, "#" dropped as a
// duplicate or not listed, "." copied) go to console, each flushed at
// once. Both files stay open. Throws wad_error, fault::kept_list before
// anything is printed for a list that names an entry past the directory or
// is not in increasing order; the destination is then left as far as it
// got, with a header that announces no entries.
void run_repack(std::FILE* source, output_stream& destination, const wad_header& source_header,
                std::FILE* console, const keep_list& listed = std::nullopt);

}  // namespace tarvelin
