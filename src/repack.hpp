// The repack pass: walks the source directory once, drops invalid entries
// and repeated names, packs the kept hunks back to back, writes a fresh
// directory after them and rewrites the header last.
#pragma once

#include "stream.hpp"
#include "wad_layout.hpp"

#include <cstdio>

namespace tarvelin {

// The source is open for binary reading, just after its header; the
// destination is open for binary writing, empty. "Processing:\n" and one
// progress character per source entry ("$" invalid, "#" duplicate, "."
// copied) go to console, each flushed at once. Both files stay open.
// Throws wad_error; the destination is then left as far as it got, with a
// header that announces no entries.
void run_repack(std::FILE* source, output_stream& destination, const wad_header& source_header,
                std::FILE* console);

}  // namespace tarvelin
