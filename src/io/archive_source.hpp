// A source of entries, tagged by its kind: an archive read from (its file
// open for binary reading, its header, its directory's entries decoded as
// they are asked for, and the bytes the file holds); a compiled map's
// textures (its file, and an entry for each texture it holds, no header of
// its own); or entries no file holds, each hunk made as it is written
// (images made into textures, an archive converted). The repack pass, the
// merge, the choice of a merge's entries and the page's listing all read
// sources through it. Each kind has its maker: read_archive_source (an
// archive file), compiled_map_source (bsp_reader.hpp) and made_source.
#pragma once

#include "archive_io.hpp"
#include "stream.hpp"
#include "wad_layout.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace tarvelin {

// Entry's hunk, made as it is written, its entry's sizes its size.
using hunk_maker = std::function<std::vector<std::byte>(std::uint32_t entry)>;

enum class source_kind : std::uint8_t { archive, compiled_map, made };

struct archive_source {
    source_kind kind = source_kind::archive;
    std::filesystem::path path;  // which its failures name
    file_ptr file;
    wad_header header{};  // an archive's own; a compiled map and entries made have none
    bool wad3 = false;    // a compiled map's or entries made: Half-Life's textures
    dir_table table;      // an archive's directory as it lies on disk, zeros where the file ends first
    // The bytes the file holds, where the reader needs them (a merge tells
    // which hunks reach past the end); none where nobody asked.
    std::optional<std::uint64_t> size;
    // Where no file holds the hunks, what makes each.
    hunk_maker make;
};

// Entries no file holds, Half-Life's textures where wad3, each hunk made
// by make as it is written; path is what their failures name.
archive_source made_source(const std::filesystem::path& path, bool wad3, std::span<const dir_entry> entries,
                           hunk_maker make);

inline bool is_made(const archive_source& source) noexcept { return source.kind == source_kind::made; }

// The magic of an archive of the source's entries: an archive's own, as
// read; else WAD3 for Half-Life's textures, WAD2 for Quake's.
inline std::array<char, 4> source_magic(const archive_source& source) noexcept {
    return source.kind == source_kind::archive ? source.header.magic : magic_for(source.wad3);
}

// Whether its textures are Half-Life's, each with a palette of its own.
inline bool is_wad3(const archive_source& source) noexcept { return source_magic(source) == wad3_magic; }

// The file at path, open, nothing read yet. Throws wad_error
// (source_missing) where it cannot be opened, or is a folder. Every
// failure of these reads names the source's path.
archive_source open_archive_source(const std::filesystem::path& path);

// Its header. Throws wad_error (source_empty) where the file holds fewer
// than 12 bytes.
void read_source_header(archive_source& source);

// Its whole directory in one read (read_directory).
void read_source_directory(archive_source& source);

// All three, and the file's size: an archive to take entries from.
archive_source read_archive_source(const std::filesystem::path& path);

inline std::uint32_t entry_count(const archive_source& source) noexcept { return source.table.count; }
inline dir_entry entry_of(const archive_source& source, std::uint32_t i) noexcept {
    return entry_at(source.table, i);
}

// What a file of these first bytes is, where it is no archive.
file_kind kind_of(std::span<const std::byte> head);

// An archive the tools take textures from: read_archive_source, but a
// folder is refused (source_folder) and so is a file whose first bytes
// are neither "WAD2" nor "WAD3" (not_an_archive, with what it is).
archive_source read_texture_archive(const std::filesystem::path& path);

// Why an input gives no entry to take, where it gives none: an archive's
// reasons, and a folder of images that holds none (which
// why_nothing_taken never answers).
enum class nothing_taken : std::uint8_t {
    no_entries,          // its header counts none
    directory_past_end,  // its directory runs past the end of the file
    nameless,            // every entry is without a name
    no_images,           // a folder without PNG images
};
std::optional<nothing_taken> why_nothing_taken(const archive_source& source);

// Entry i's hunk whole, in memory: made, or read as the entry gives it,
// zeros past the end of the file. Throws wad_error on a failed read, and
// std::bad_alloc where it cannot be held.
std::vector<std::byte> hunk_of(const archive_source& source, std::uint32_t i);

}  // namespace tarvelin
