#include "name_index.hpp"

#include "wad_error.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

// SSE2 is part of every x86-64, and emscripten maps it onto WebAssembly
// SIMD; AVX2 is compiled into x86-64 builds as a function of its own and
// used where the processor has it. Elsewhere the portable loop does it all.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && !defined(__EMSCRIPTEN__) && (defined(__GNUC__) || defined(__clang__))
#define TARVELIN_AVX2 1
#include <immintrin.h>
#endif

namespace tarvelin {

namespace {

// Kept names from..to-1, one at a time.
bool any_between(const name_index& kept, std::size_t from, std::size_t to, std::uint32_t tail,
                 const entry_name& canonical) {
    for (std::size_t i = from; i < to; ++i)
        if (kept.tails[i] == tail && kept.names[i] == canonical) return true;
    return false;
}

bool scan_portable(const name_index& kept, std::uint32_t tail, const entry_name& canonical) {
    return any_between(kept, 0, kept.tails.size(), tail, canonical);
}

// The vector paths test the tails of a block of names at once, eight
// vectors with no dependency between them, and compare whole names only
// at the lanes whose tail matched; the names behind the last whole block
// go one at a time.

#if defined(__SSE2__)

// The names of a block at the lanes set in matched.
bool any_matched(const name_index& kept, std::size_t block_start, std::uint64_t matched,
                 const entry_name& canonical) {
    for (; matched != 0; matched &= matched - 1)
        if (kept.names[block_start + static_cast<std::size_t>(std::countr_zero(matched))] == canonical)
            return true;
    return false;
}

constexpr std::size_t sse2_lanes = 4, sse2_block = 8 * sse2_lanes;

__m128i sse2_equal(const std::uint32_t* tails, std::size_t k, __m128i sought) {
    return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(tails) + k), sought);
}

bool scan_sse2(const name_index& kept, std::uint32_t tail, const entry_name& canonical) {
    const std::size_t count = kept.tails.size();
    const __m128i sought = _mm_set1_epi32(static_cast<int>(tail));
    std::size_t i = 0;
    for (; count - i >= sse2_block; i += sse2_block) {
        const std::uint32_t* t = kept.tails.data() + i;
        const __m128i low = _mm_or_si128(_mm_or_si128(sse2_equal(t, 0, sought), sse2_equal(t, 1, sought)),
                                         _mm_or_si128(sse2_equal(t, 2, sought), sse2_equal(t, 3, sought)));
        const __m128i high = _mm_or_si128(_mm_or_si128(sse2_equal(t, 4, sought), sse2_equal(t, 5, sought)),
                                          _mm_or_si128(sse2_equal(t, 6, sought), sse2_equal(t, 7, sought)));
        if (_mm_movemask_epi8(_mm_or_si128(low, high)) == 0) continue;
        std::uint64_t matched = 0;
        for (std::size_t k = 0; k < 8; ++k)
            matched |= std::uint64_t(_mm_movemask_ps(_mm_castsi128_ps(sse2_equal(t, k, sought))))
                       << (k * sse2_lanes);
        if (any_matched(kept, i, matched, canonical)) return true;
    }
    return any_between(kept, i, count, tail, canonical);
}

#endif

#if defined(TARVELIN_AVX2)

constexpr std::size_t avx2_lanes = 8, avx2_block = 8 * avx2_lanes;

__attribute__((target("avx2"))) inline __m256i avx2_equal(const std::uint32_t* tails, std::size_t k,
                                                          __m256i sought) {
    return _mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(tails) + k), sought);
}

__attribute__((target("avx2"))) bool scan_avx2(const name_index& kept, std::uint32_t tail,
                                               const entry_name& canonical) {
    const std::size_t count = kept.tails.size();
    const __m256i sought = _mm256_set1_epi32(static_cast<int>(tail));
    std::size_t i = 0;
    for (; count - i >= avx2_block; i += avx2_block) {
        const std::uint32_t* t = kept.tails.data() + i;
        const __m256i low =
            _mm256_or_si256(_mm256_or_si256(avx2_equal(t, 0, sought), avx2_equal(t, 1, sought)),
                            _mm256_or_si256(avx2_equal(t, 2, sought), avx2_equal(t, 3, sought)));
        const __m256i high =
            _mm256_or_si256(_mm256_or_si256(avx2_equal(t, 4, sought), avx2_equal(t, 5, sought)),
                            _mm256_or_si256(avx2_equal(t, 6, sought), avx2_equal(t, 7, sought)));
        const __m256i found = _mm256_or_si256(low, high);
        if (_mm256_testz_si256(found, found)) continue;
        std::uint64_t matched = 0;
        for (std::size_t k = 0; k < 8; ++k)
            matched |= std::uint64_t(_mm256_movemask_ps(_mm256_castsi256_ps(avx2_equal(t, k, sought))))
                       << (k * avx2_lanes);
        if (any_matched(kept, i, matched, canonical)) return true;
    }
    return any_between(kept, i, count, tail, canonical);
}

#endif

constexpr scan_path compiled[] = {
    scan_path::portable,
#if defined(__SSE2__)
    scan_path::sse2,
#endif
#if defined(TARVELIN_AVX2)
    scan_path::avx2,
#endif
};

}  // namespace

scan_path baseline_scan_path() {
#if defined(__SSE2__)
    return scan_path::sse2;
#else
    return scan_path::portable;
#endif
}

// The fallback is the baseline, never the last path compiled: where that
// is AVX2 both answers were one constant, and the compiler dropped the
// test of the processor.
scan_path fastest_scan_path() {
#if defined(TARVELIN_AVX2)
    if (__builtin_cpu_supports("avx2")) return scan_path::avx2;
#endif
    return baseline_scan_path();
}

std::uint32_t tail_of(const entry_name& canonical) {
    const auto length =
        static_cast<std::size_t>(std::find(canonical.begin(), canonical.end(), '\0') - canonical.begin());
    const std::size_t from = length < 4 ? 0 : length - 4;
    std::uint32_t tail = 0;
    std::memcpy(&tail, canonical.data() + from, sizeof tail);
    return tail;
}

std::span<const scan_path> compiled_scan_paths() { return compiled; }

bool processor_runs(scan_path path) {
#if defined(TARVELIN_AVX2)
    if (path == scan_path::avx2) return __builtin_cpu_supports("avx2");
#endif
    for (scan_path p : compiled)
        if (p == path) return true;
    return false;
}

const char* scan_path_name(scan_path path) {
    switch (path) {
        case scan_path::portable:
            return "portable";
        case scan_path::sse2:
            return "SSE2";
        case scan_path::avx2:
            return "AVX2";
    }
    return "?";
}

bool already_kept_on(scan_path path, const name_index& kept, const entry_name& canonical) {
    const std::uint32_t tail = tail_of(canonical);
    switch (path) {
#if defined(TARVELIN_AVX2)
        case scan_path::avx2:
            return scan_avx2(kept, tail, canonical);
#endif
#if defined(__SSE2__)
        case scan_path::sse2:
            return scan_sse2(kept, tail, canonical);
#endif
        default:
            return scan_portable(kept, tail, canonical);
    }
}

bool already_kept(const name_index& kept, const entry_name& canonical) {
    static const scan_path fastest = fastest_scan_path();
    return already_kept_on(fastest, kept, canonical);
}

void keep(name_index& kept, const entry_name& canonical) {
    try {
        kept.names.push_back(canonical);
        kept.tails.push_back(tail_of(canonical));
    } catch (const std::bad_alloc&) {
        throw wad_error(fault::kept_memory, file_role::source);
    }
}

}  // namespace tarvelin
