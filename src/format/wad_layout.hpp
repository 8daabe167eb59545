// On-disk layout of a WAD2 archive: a 12-byte header, the hunks, and a
// directory of 32-byte entries. All integers are little-endian. This module
// only turns records into bytes and back, field by field, never by casting
// a buffer; moving those bytes to and from files is archive_io.hpp's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tarvelin {

constexpr std::size_t header_size = 12;
constexpr std::size_t entry_size = 32;
constexpr std::size_t name_size = 16;

using entry_name = std::array<char, name_size>;

// The magic of Quake's archives and of Half-Life's.
constexpr std::array<char, 4> wad2_magic{'W', 'A', 'D', '2'}, wad3_magic{'W', 'A', 'D', '3'};
constexpr std::array<char, 4> magic_for(bool wad3) noexcept { return wad3 ? wad3_magic : wad2_magic; }
// Whether four bytes are the magic of an archive the tools take textures
// from: Quake's or Half-Life's.
constexpr bool is_archive_magic(const std::array<char, 4>& m) noexcept {
    return m == wad2_magic || m == wad3_magic;
}

struct wad_header {
    std::array<char, 4> magic;  // "WAD2" when well formed; carried whatever it holds
    std::uint32_t entry_count;
    std::uint32_t dir_offset;
};

struct dir_entry {
    std::uint32_t data_offset;
    std::uint32_t stored_size;  // the only size the tool uses
    std::uint32_t full_size;    // carried, never used
    std::uint8_t type;
    std::uint8_t compression;  // carried; hunks are never decompressed
    std::array<std::uint8_t, 2> pad;
    entry_name name;  // zero-terminated, or 16 characters without a zero
};

// Where each field lies in its record on disk. The codecs use these and
// nothing else, so each record's fields must end exactly at its size.
namespace header_field {
constexpr std::size_t magic = 0, entry_count = 4, dir_offset = 8;
}
static_assert(header_field::dir_offset + 4 == header_size);

namespace entry_field {
constexpr std::size_t data_offset = 0, stored_size = 4, full_size = 8, type = 12, compression = 13, pad = 14,
                      name = 16;
}
static_assert(entry_field::pad + 2 == entry_field::name && entry_field::name + name_size == entry_size);

inline std::uint32_t load_le32(const std::byte* p) noexcept {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline void store_le32(std::byte* p, std::uint32_t v) noexcept {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::byte>(v >> (8 * i));
}

wad_header decode_header(const std::byte* p) noexcept;
void encode_header(const wad_header& h, std::byte* p) noexcept;
dir_entry decode_entry(const std::byte* p) noexcept;
void encode_entry(const dir_entry& e, std::byte* p) noexcept;

// Equal when the names agree up to and including a common zero byte, or in
// all 16 bytes. Case counts; bytes after a terminator never do. This is the
// duplicate rule; the repack pass applies it as already_kept (name_index.hpp)
// over names that copy_name has made canonical.
bool names_equal(const entry_name& a, const entry_name& b) noexcept;

// The source name up to its first zero, zero-filled behind it.
void copy_name(dir_entry& to, const dir_entry& from) noexcept;

// The entry as a destination lists it: its name made canonical.
inline dir_entry with_canonical_name(const dir_entry& from) noexcept {
    dir_entry to = from;
    copy_name(to, from);
    return to;
}

inline bool is_invalid(const dir_entry& e) noexcept { return e.name[0] == '\0'; }

// Whether an archive is Half-Life's, whose pictures carry their own palettes.
inline bool is_wad3(const wad_header& h) noexcept { return h.magic == wad3_magic; }

}  // namespace tarvelin
