/*
 * Turns texture and picture headers into structs and back, works out where a texture's four levels
 * lie when packed, and checks a header's offsets against a given size. Decoding checks nothing:
 * offsets read from a file need level_readable or levels_readable before pixels are reached
 * through them.
 */
#include "miptex.hpp"

#include <algorithm>

namespace tarvelin {

qpic_header decode_qpic_header(const std::byte* p) noexcept { return {load_le32(p), load_le32(p + 4)}; }

// The caller must have miptex_header_size bytes at p. The name is copied whole, including what
// follows its zero, so encoding gives the same bytes back.
miptex_header decode_miptex_header(const std::byte* p) noexcept {
    miptex_header h{};
    std::transform(p + miptex_field::name, p + miptex_field::name + name_size, h.name.begin(),
                   [](std::byte b) { return static_cast<char>(b); });
    h.width = load_le32(p + miptex_field::width);
    h.height = load_le32(p + miptex_field::height);
    for (std::size_t k = 0; k < h.offsets.size(); ++k)
        h.offsets[k] = load_le32(p + miptex_field::offsets + 4 * k);
    return h;
}

void encode_miptex_header(const miptex_header& h, std::byte* p) noexcept {
    std::transform(h.name.begin(), h.name.end(), p + miptex_field::name,
                   [](char c) { return static_cast<std::byte>(c); });
    store_le32(p + miptex_field::width, h.width);
    store_le32(p + miptex_field::height, h.height);
    for (std::size_t k = 0; k < h.offsets.size(); ++k)
        store_le32(p + miptex_field::offsets + 4 * k, h.offsets[k]);
}

std::array<std::uint32_t, 4> packed_offsets(std::uint32_t width, std::uint32_t height) noexcept {
    std::array<std::uint32_t, 4> offsets{};
    std::uint64_t at = miptex_header_size;
    for (unsigned k = 0; k < 4; ++k) {
        // The cast keeps the value only while the levels before this one end below 4 GiB. A 64 x
        // 64 texture gets 40, 4136, 5160 and 5416.
        offsets[k] = static_cast<std::uint32_t>(at);
        at += level_size(width, height, k);
    }
    return offsets;
}

std::uint64_t packed_miptex_size(std::uint32_t width, std::uint32_t height, bool wad3) noexcept {
    std::uint64_t size = miptex_header_size;
    for (unsigned k = 0; k < 4; ++k) size += level_size(width, height, k);
    // For 64 x 64 the levels end at 5480, and Half-Life's 770 + 2 bytes make it 6252.
    return size + (wad3 ? wad3_palette_block + wad3_palette_padding : 0);
}

bool level_readable(const miptex_header& h, unsigned k, std::uint64_t size) noexcept {
    // The sum is 64 bits wide and cannot wrap, even with the largest 32-bit offset, width and
    // height.
    return h.offsets[k] >= miptex_header_size && h.offsets[k] + level_size(h.width, h.height, k) <= size;
}

bool levels_readable(const miptex_header& h, std::uint64_t size) noexcept {
    for (unsigned k = 0; k < 4; ++k)
        if (!level_readable(h, k, size)) return false;
    return true;
}

bool levels_in_order(const miptex_header& h, std::uint64_t size) noexcept {
    std::uint64_t after = miptex_header_size;
    for (unsigned k = 0; k < 4; ++k) {
        const std::uint64_t end = h.offsets[k] + level_size(h.width, h.height, k);
        // Gaps between levels pass, overlaps do not.
        if (h.offsets[k] < after || end > size) return false;
        after = end;
    }
    return true;
}

}  // namespace tarvelin
