// A compiled map's header as every format this tool reads lays it out:
// its first four bytes (an ident, or a little-endian version), then each
// of fifteen lumps' offset and length, little-endian; and the versions it
// knows, in one table that the reader and the writer share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tarvelin {

// Quake's (version 29), the two extended formats for large maps (BSP2 and
// 2PSB), and Half-Life's (version 30), which may leave a texture's pixels
// to the archives.
enum class bsp_format { quake, bsp2, bsp2_rmq, half_life };

// What the first four bytes of a file make it: a compiled map of one of
// those formats; one of a format that keeps no textures inside (Quake
// II's IBSP, others); or no compiled map at all.
enum class bsp_kind { with_textures, without_textures, not_compiled };
struct bsp_magic {
    bsp_kind kind = bsp_kind::not_compiled;
    bsp_format format = bsp_format::quake;
};

struct bsp_version {
    std::array<char, 4> first;
    bsp_magic magic;
};
inline constexpr bsp_version bsp_versions[] = {
    {{29, 0, 0, 0}, {bsp_kind::with_textures, bsp_format::quake}},
    {{'B', 'S', 'P', '2'}, {bsp_kind::with_textures, bsp_format::bsp2}},
    {{'2', 'P', 'S', 'B'}, {bsp_kind::with_textures, bsp_format::bsp2_rmq}},
    {{30, 0, 0, 0}, {bsp_kind::with_textures, bsp_format::half_life}},
    {{'I', 'B', 'S', 'P'}, {bsp_kind::without_textures, bsp_format::quake}},
    {{'V', 'B', 'S', 'P'}, {bsp_kind::without_textures, bsp_format::quake}},
    {{'R', 'B', 'S', 'P'}, {bsp_kind::without_textures, bsp_format::quake}},
    {{'F', 'B', 'S', 'P'}, {bsp_kind::without_textures, bsp_format::quake}},
};

bsp_magic magic_of(std::span<const std::byte, 4> first) noexcept;

inline constexpr std::uint32_t bsp_lump_count = 15, bsp_entities_lump = 0, bsp_textures_lump = 2;
inline constexpr std::size_t bsp_lump_record_size = 8;
inline constexpr std::size_t bsp_header_size = 4 + bsp_lump_count * bsp_lump_record_size;
static_assert(bsp_header_size == 124);

// The offset the texture lump gives a texture the compiler found in no
// archive: it has no miptex at all.
inline constexpr std::uint32_t bsp_missing_texture = 0xffffffff;

struct bsp_lump {
    std::uint64_t offset = 0, length = 0;
};

// Lump k's record (k < bsp_lump_count) in a header of bsp_header_size bytes.
bsp_lump decode_lump(std::span<const std::byte, bsp_header_size> header, std::uint32_t k) noexcept;
// The lump's offset and length, each of which fits 32 bits, into its record.
void encode_lump(std::span<std::byte, bsp_header_size> header, std::uint32_t k,
                 const bsp_lump& lump) noexcept;

}  // namespace tarvelin
