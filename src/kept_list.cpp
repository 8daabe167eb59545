#include "kept_list.hpp"

#include "wad_error.hpp"

#include <cstring>
#include <new>

// SSE2 is part of every x86-64; elsewhere the portable loop does it all.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarvelin {

namespace {

bool same_name(const kept_list& kept, std::size_t i, const name_words& sought) {
    return kept.words[0][i] == sought[0] && kept.words[1][i] == sought[1] && kept.words[2][i] == sought[2] &&
           kept.words[3][i] == sought[3];
}

#if defined(__SSE2__)

constexpr std::size_t block = 16;  // names judged between two tests for a match

__m128i load4(const std::uint32_t* words) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(words)); }

__m128i lanes_of(std::uint32_t word) { return _mm_set1_epi32(static_cast<int>(word)); }

// Whole blocks from the start; the names behind the last whole block are
// left to the caller. Four names at a time: a lane of the XORs with the
// name sought, OR-ed over the four words, is zero exactly for an equal
// name.
bool any_in_blocks(const kept_list& kept, std::size_t count, const name_words& sought) {
    const std::uint32_t* w0 = kept.words[0].data();
    const std::uint32_t* w1 = kept.words[1].data();
    const std::uint32_t* w2 = kept.words[2].data();
    const std::uint32_t* w3 = kept.words[3].data();
    const __m128i s0 = lanes_of(sought[0]), s1 = lanes_of(sought[1]), s2 = lanes_of(sought[2]),
                  s3 = lanes_of(sought[3]);
    const __m128i zero = _mm_setzero_si128();
    for (std::size_t i = 0; i + block <= count; i += block) {
        __m128i found = zero;
        for (std::size_t j = i; j < i + block; j += 4) {
            const __m128i diff01 =
                _mm_or_si128(_mm_xor_si128(load4(w0 + j), s0), _mm_xor_si128(load4(w1 + j), s1));
            const __m128i diff23 =
                _mm_or_si128(_mm_xor_si128(load4(w2 + j), s2), _mm_xor_si128(load4(w3 + j), s3));
            found = _mm_or_si128(found, _mm_cmpeq_epi32(_mm_or_si128(diff01, diff23), zero));
        }
        if (_mm_movemask_epi8(found) != 0) return true;
    }
    return false;
}

#endif

}  // namespace

name_words words_of(const entry_name& canonical) {
    name_words w{};
    std::memcpy(w.data(), canonical.data(), sizeof w);
    return w;
}

bool already_kept(const kept_list& kept, const entry_name& canonical) {
    const name_words sought = words_of(canonical);
    const std::size_t count = kept.entries.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    if (any_in_blocks(kept, count, sought)) return true;
    i = count - count % block;
#endif
    for (; i < count; ++i)
        if (same_name(kept, i, sought)) return true;
    return false;
}

void keep(kept_list& kept, const dir_entry& entry) {
    const name_words w = words_of(entry.name);
    try {
        kept.entries.push_back(entry);
        for (std::size_t k = 0; k < 4; ++k) kept.words[k].push_back(w[k]);
    } catch (const std::bad_alloc&) {
        throw wad_error(fault::kept_memory, file_role::source);
    }
}

}  // namespace tarvelin
