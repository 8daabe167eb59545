// The names the repack pass has kept, in the order it kept them, and the
// duplicate test over them. The entries themselves are the archive
// writer's directory (archive_writer.hpp).
#pragma once

#include "wad_layout.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace tarvelin {

// The last four characters of a canonical name (zero behind its
// terminator, as copy_name leaves it), or the whole name with its zeros
// when it is shorter. Two names equal under names_equal have canonical
// forms that agree in all 16 bytes, so they have the same length and the
// same tail: the scan tests the tails of every kept name first and compares
// whole names only where a tail matched. The last characters are where
// names of one family differ (city4_1, city4_2; TEX0001234), so a tail
// rarely matches but for the name itself.
std::uint32_t tail_of(const entry_name& canonical);

// tails[i] is the tail of names[i], in a dense array of its own so that
// the scan tests several in one vector instruction and reads only four
// bytes a name.
struct name_index {
    std::vector<entry_name> names;
    std::vector<std::uint32_t> tails;
};

// The ways the scan can run: the portable loop on every build, SSE2 where
// the target has it (every x86-64 build, and WebAssembly SIMD), AVX2 on
// x86-64 builds where the processor has it.
enum class scan_path { portable, sse2, avx2 };

// The paths this build holds, and whether this processor can run one.
std::span<const scan_path> compiled_scan_paths();
bool processor_runs(scan_path path);

// The best path that every processor of the target runs (SSE2 on x86-64),
// and the path already_kept takes on this processor: AVX2 where it has
// it, the baseline otherwise.
scan_path baseline_scan_path();
scan_path fastest_scan_path();
const char* scan_path_name(scan_path path);

// A linear scan of every kept name, with an early exit on a match: no
// index, no hash. already_kept takes the fastest path the processor runs;
// already_kept_on the one given, which must be compiled and runnable.
bool already_kept(const name_index& kept, const entry_name& canonical);
bool already_kept_on(scan_path path, const name_index& kept, const entry_name& canonical);

// Appends a canonical name. Throws wad_error (kept_memory) when the index
// cannot grow.
void keep(name_index& kept, const entry_name& canonical);

}  // namespace tarvelin
