// An archive read from: its file open for binary reading, its header, its
// directory's entries decoded as they are asked for, and the bytes the
// file holds. The repack pass, the merge, the choice of a merge's entries
// and the page's listing all read archives through it.
#pragma once

#include "archive_io.hpp"
#include "stream.hpp"
#include "wad_layout.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace tarvelin {

struct archive_source {
    std::filesystem::path path;  // which its failures name
    file_ptr file;
    wad_header header{};
    dir_table table;  // the directory as it lies on disk, zeros where the file ends first
    // The bytes the file holds, where the reader needs them (a merge tells
    // which hunks reach past the end); none where nobody asked.
    std::optional<std::uint64_t> size;
};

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

}  // namespace tarvelin
