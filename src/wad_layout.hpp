// On-disk layout of a WAD2 archive: a 12-byte header, the hunks, and a
// directory of 32-byte entries. All integers are little-endian. Records are
// decoded and encoded field by field, never by casting a buffer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace tarvelin {

struct output_stream;

constexpr std::size_t header_size = 12;
constexpr std::size_t entry_size = 32;
constexpr std::size_t name_size = 16;

using entry_name = std::array<char, name_size>;

struct wad_header {
    std::array<char, 4> magic;  // "WAD2" when well formed; carried whatever it holds
    std::uint32_t entry_count;
    std::uint32_t dir_offset;
};
static_assert(sizeof(wad_header) == header_size);
static_assert(4 + 4 + 4 == header_size);

struct dir_entry {
    std::uint32_t data_offset;
    std::uint32_t stored_size;  // the only size the tool uses
    std::uint32_t full_size;    // carried, never used
    std::uint8_t type;
    std::uint8_t compression;  // carried; hunks are never decompressed
    std::array<std::uint8_t, 2> pad;
    entry_name name;  // zero-terminated, or 16 characters without a zero
};
static_assert(sizeof(dir_entry) == entry_size);
static_assert(4 + 4 + 4 + 1 + 1 + 2 + name_size == entry_size);

inline std::uint32_t load_le32(const std::byte* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline void store_le32(std::byte* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::byte>(v >> (8 * i));
}

wad_header decode_header(const std::byte* p);
void encode_header(const wad_header& h, std::byte* p);
dir_entry decode_entry(const std::byte* p);
void encode_entry(const dir_entry& e, std::byte* p);

// Equal when the names agree up to and including a common zero byte, or in
// all 16 bytes. Case counts; bytes after a terminator never do. This is the
// duplicate rule; the repack pass applies it as already_kept (kept_list.hpp)
// over names that copy_name has made canonical.
bool names_equal(const entry_name& a, const entry_name& b);

// The source name up to its first zero, zero-filled behind it.
void copy_name(dir_entry& to, const dir_entry& from);

inline bool is_invalid(const dir_entry& e) { return e.name[0] == '\0'; }

// Empty when the source holds fewer than 12 bytes from its current position.
std::optional<wad_header> read_header(std::FILE* source);

struct free_deleter {
    void operator()(std::byte* p) const noexcept { std::free(p); }
};

// The source directory as it lies on disk: entry_count raw 32-byte records,
// zero wherever the source supplied nothing.
struct dir_table {
    std::unique_ptr<std::byte, free_deleter> bytes;
    std::uint32_t count = 0;
};

// One read of the whole directory into a zero-filled table. A directory
// past the end of the file, or cut short by it, is not an error.
dir_table read_directory(std::FILE* source, const wad_header& header);

inline dir_entry entry_at(const dir_table& table, std::uint32_t i) {
    return decode_entry(table.bytes.get() + std::size_t{i} * entry_size);
}

void write_header(output_stream& destination, const wad_header& header);
void write_entry(output_stream& destination, const dir_entry& entry);

}  // namespace tarvelin
