// On-disk layout of a texture (a miptex), as WAD2 and WAD3 archives and
// compiled maps' texture lumps hold it: a 40-byte header (its name, its
// size, the offsets of its four levels from the header's start), the
// levels, each a quarter of the one before, and in Half-Life's a palette
// block after level 3. All integers are little-endian; the record is
// turned into bytes and back field by field, never by casting a buffer.
// The palette's special entries and the names' special prefixes stand
// here beside it.
#pragma once

#include "wad_layout.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarvelin {

constexpr std::size_t miptex_header_size = 40;

// The entry type of a texture: Half-Life's (WAD3) and Quake's (WAD2).
constexpr std::uint8_t miptex_type_wad3 = 0x43, miptex_type_wad2 = 0x44;
constexpr std::uint8_t miptex_type(bool wad3) noexcept { return wad3 ? miptex_type_wad3 : miptex_type_wad2; }

// Half-Life's palette after level 3: a 16-bit count (256 as its tools
// write it) and the RGB triples; the tools pad it with two zeros more.
constexpr std::size_t wad3_palette_count_size = 2, wad3_palette_size = 768, wad3_palette_padding = 2;
constexpr std::size_t wad3_palette_block = wad3_palette_count_size + wad3_palette_size;
// The block's count, from its first two bytes (std::byte or std::uint8_t).
template <typename Byte>
constexpr std::uint32_t palette_count_of(const Byte* block) noexcept {
    return static_cast<std::uint32_t>(block[0]) | static_cast<std::uint32_t>(block[1]) << 8;
}
// The bytes a block of count colours takes: its count and its triples.
constexpr std::uint64_t palette_block_size(std::uint32_t count) noexcept {
    return wad3_palette_count_size + 3 * std::uint64_t{count};
}
// The count, 256 as the tools write it, into the block's first two bytes.
constexpr void encode_palette_count(std::byte* block, std::uint32_t count) noexcept {
    block[0] = static_cast<std::byte>(count & 0xff);
    block[1] = static_cast<std::byte>(count >> 8 & 0xff);
}

// Quake's fullbright entries, which glow in the dark; the last entry is a
// fence's transparent one.
constexpr std::uint8_t first_fullbright = 224, last_fullbright = 254, transparent_index = 255;
// One comparison, wrapping below 224, which the compiler counts many
// bytes at a time.
constexpr bool is_fullbright(std::uint8_t index) noexcept {
    return static_cast<std::uint8_t>(index - first_fullbright) <= last_fullbright - first_fullbright;
}

// A fence (a name starting "{") draws its index 255 transparent.
constexpr bool is_fence(std::string_view name) noexcept { return !name.empty() && name.front() == '{'; }

struct miptex_header {
    entry_name name;  // zero-terminated, or 16 characters without a zero
    std::uint32_t width;
    std::uint32_t height;
    std::array<std::uint32_t, 4> offsets;  // each level's, from the header's start; 0 where left to archives
};

namespace miptex_field {
constexpr std::size_t name = 0, width = 16, height = 20, offsets = 24;
}
static_assert(miptex_field::name + name_size == miptex_field::width &&
              miptex_field::offsets + 16 == miptex_header_size);

miptex_header decode_miptex_header(const std::byte* p) noexcept;
void encode_miptex_header(const miptex_header& h, std::byte* p) noexcept;

// A picture (qpic): its width and height, little-endian, then its
// width x height indices; in Half-Life's archives its palette block after
// them, as a texture's after its levels.
struct qpic_header {
    std::uint32_t width;
    std::uint32_t height;
};
constexpr std::size_t qpic_header_size = 8;
qpic_header decode_qpic_header(const std::byte* p) noexcept;

// The bytes of level k (0 the full size) of a texture of width x height.
constexpr std::uint64_t level_size(std::uint32_t width, std::uint32_t height, unsigned k) noexcept {
    return std::uint64_t{width >> k} * (height >> k);
}

// The offsets of the levels laid back to back after the header, as a
// texture is made.
std::array<std::uint32_t, 4> packed_offsets(std::uint32_t width, std::uint32_t height) noexcept;

// The bytes of a miptex laid out so: the header, the levels and for
// Half-Life its palette block and padding.
std::uint64_t packed_miptex_size(std::uint32_t width, std::uint32_t height, bool wad3) noexcept;

// Where Half-Life's palette block starts: after level 3 where its offset
// puts it.
constexpr std::uint64_t palette_block_offset(const miptex_header& h) noexcept {
    return std::uint64_t{h.offsets[3]} + level_size(h.width, h.height, 3);
}

// The two questions asked of a header's levels in size bytes. Readable:
// each level starts after the header and ends inside them, which is all a
// reader needs to copy or draw it. In order: besides, each starts after
// the level before ends, as the compilers and every tool lay them out; a
// texture readable but not in order is a problem the checks mark.
bool level_readable(const miptex_header& h, unsigned k, std::uint64_t size) noexcept;
bool levels_readable(const miptex_header& h, std::uint64_t size) noexcept;
bool levels_in_order(const miptex_header& h, std::uint64_t size) noexcept;

// Whether a header leaves its texture to archives: every level offset 0,
// as Half-Life's compiler writes a texture it does not embed.
constexpr bool left_to_archives(const miptex_header& h) noexcept {
    return h.offsets[0] == 0 && h.offsets[1] == 0 && h.offsets[2] == 0 && h.offsets[3] == 0;
}

}  // namespace tarvelin
