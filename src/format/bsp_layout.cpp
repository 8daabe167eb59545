/*
 * Recognises a map by its first four bytes and moves lump records between a header's bytes and
 * bsp_lump. Reading and writing both find a record through record_at, so they agree on its place.
 */
#include "bsp_layout.hpp"

#include "wad_layout.hpp"

#include <algorithm>

namespace tarvelin {

namespace {

// Lump 2 starts at 4 + 8 * 2 = 20, and lump 14 ends at 124, the header's size.
std::size_t record_at(std::uint32_t k) { return 4 + bsp_lump_record_size * std::size_t{k}; }

}  // namespace

bsp_magic magic_of(std::span<const std::byte, 4> first) noexcept {
    for (const bsp_version& v : bsp_versions)
        if (std::equal(v.first.begin(), v.first.end(), first.begin(),
                       [](char c, std::byte b) { return static_cast<std::byte>(c) == b; }))
            return v.magic;
    // The default kind is not_compiled; its format still reads quake, so kind has to be looked at
    // first.
    return {};
}

bsp_lump decode_lump(std::span<const std::byte, bsp_header_size> header, std::uint32_t k) noexcept {
    const std::byte* record = header.data() + record_at(k);
    return {load_le32(record), load_le32(record + 4)};
}

void encode_lump(std::span<std::byte, bsp_header_size> header, std::uint32_t k,
                 const bsp_lump& lump) noexcept {
    std::byte* record = header.data() + record_at(k);
    store_le32(record, static_cast<std::uint32_t>(lump.offset));
    store_le32(record + 4, static_cast<std::uint32_t>(lump.length));
}

}  // namespace tarvelin
