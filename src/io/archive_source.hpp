// An archive read from: its file open for binary reading, its header, its
// directory's entries decoded as they are asked for, and the bytes the
// file holds; or entries no file holds, each hunk made as it is written
// (images made into textures). The repack pass, the merge, the choice of a
// merge's entries and the page's listing all read archives through it.
// Each kind has its maker: read_archive_source (an archive file),
// compiled_map_source (bsp_reader.hpp) and made_source.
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

struct archive_source {
    std::filesystem::path path;  // which its failures name
    file_ptr file;
    wad_header header{};
    dir_table table;  // the directory as it lies on disk, zeros where the file ends first
    // The bytes the file holds, where the reader needs them (a merge tells
    // which hunks reach past the end); none where nobody asked.
    std::optional<std::uint64_t> size;
    // Where no file holds the hunks, what makes each.
    hunk_maker make;
};

// Entries no file holds, under magic, each hunk made by make as it is
// written; path is what their failures name.
archive_source made_source(const std::filesystem::path& path, const std::array<char, 4>& magic,
                           std::span<const dir_entry> entries, hunk_maker make);

inline bool is_made(const archive_source& source) noexcept { return static_cast<bool>(source.make); }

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
