// The merge pass: one archive from entries picked from several, written by
// the same archive writer as the repack pass (archive_writer.hpp): each
// hunk copied byte for byte, back to back, a fresh directory, the header
// last.
#pragma once

#include "archive_source.hpp"
#include "merge_choice.hpp"
#include "stream.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tarvelin {

// The magic the merged archive takes: the sources' ("WAD2" where there is
// no source). Throws wad_error (mixed_magic, its source the first that
// differs) where they differ: one archive holds one kind of textures.
std::array<char, 4> merged_magic(std::span<const archive_source> sources);

// The sources are read whole (read_archive_source); the destination is
// open for binary writing, empty; it takes the merged magic. The picked
// entries go in the order given, each under its name made canonical.
// Returns the picks (their places in picks) whose hunk lies past the end
// of its source, written with zeros for the bytes the source lacks.
// Throws wad_error: mixed_magic before writing anything where the sources'
// magic differ; a failed copy with its source set. A made source's hunks
// are made as they are written, one at a time. Where names are given (one
// a pick, canonical), each pick takes its name, and a texture taken under
// another name than its entry's has its own name field (its first 16
// bytes) made that name, as compilers copy it into a map; every other
// byte is its hunk's.
std::vector<std::size_t> run_merge(std::span<const archive_source> sources, std::span<const pick> picks,
                                   output_stream& destination, std::span<const entry_name> names = {});

}  // namespace tarvelin
