// The one way an archive is written: the header held back until the end,
// each hunk at the destination's end, copied from a range of an open
// archive or taken from bytes in memory, the fresh directory after the last
// hunk, and the header written over its placeholder last. The repack pass
// and the merge write through it, into an output_file whose mode says what
// a failed run leaves behind.
#pragma once

#include "archive_source.hpp"
#include "hunk_copy.hpp"
#include "stream.hpp"
#include "wad_layout.hpp"

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace tarvelin {

// What a run that fails leaves behind. in_place: the destination is
// created or emptied as it opens, and keeps what was written (at least a
// header that announces no entries) - tarvelin's way, which the files and
// scripts of its users know. replace_when_whole: the archive is written
// beside the destination and moved into place once whole, so that a failed
// run leaves no file and an archive already there stays as it was.
enum class output_mode { in_place, replace_when_whole };

struct output_file {
    // Throws wad_error (destination_uncreatable) where the file cannot be
    // created or emptied.
    output_file(const std::filesystem::path& destination, output_mode mode);
    // A file written beside the destination and never put in place goes.
    ~output_file();
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;

    std::filesystem::path destination;
    std::filesystem::path written;  // the destination, or the file beside it
    output_mode mode;
    output_stream stream;
    bool committed = false;  // closed whole and in place: nothing to remove
};

// Closes the file, checked, and puts it in place.
void commit_output(output_file& out);

struct archive_writer {
    output_stream& out;
    wad_header placeholder;
    std::vector<dir_entry> directory;
    // One copier at a time, for the archive hunks come from: its window and
    // its kernel copy belong to one file.
    std::optional<hunk_copier> copier;
    const archive_source* copier_source = nullptr;
};

// Writes the placeholder header (the magic, no entries, no directory) that
// stands until the archive is finished; a run that stops leaves it behind.
archive_writer start_archive(output_stream& out, const std::array<char, 4>& magic);

// The archive the next hunks come from, its copier made now: a copier
// that cannot be had fails before the first hunk (hunk_memory).
void copy_from(archive_writer& writer, const archive_source& source);

// Appends entry's hunk from source (its full stored_size, zeros past the
// source's end), listed as listed at the offset it landed at. Throws
// wad_error: offset_limit where the hunk would end past what a 32-bit
// offset holds, kept_memory where the directory cannot grow, and the
// copy's own faults.
void add_hunk_from(archive_writer& writer, const archive_source& source, const dir_entry& entry,
                   const dir_entry& listed);

// Appends bytes as a hunk, listed as listed (its sizes as given).
void add_hunk_bytes(archive_writer& writer, std::span<const std::byte> bytes, const dir_entry& listed);

// The directory after the last hunk, then the header over the
// placeholder, and everything flushed.
void finish_archive(archive_writer& writer);

}  // namespace tarvelin
