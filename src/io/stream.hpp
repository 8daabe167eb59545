// Checked operations on the two archive streams. Every failure of the C
// library is turned into a wad_error naming the file's role.
#pragma once

#include "wad_error.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace tarvelin {

struct file_closer {
    void operator()(std::FILE* f) const noexcept { std::fclose(f); }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

// Null when the file cannot be opened for binary reading. The source is
// unbuffered: every read but the header's is one block at an offset, which
// a stream buffer would only split into extra system calls.
file_ptr open_source(const std::filesystem::path& path);

// Reads up to size bytes from the current position and returns how many
// arrived. The end of the file is not an error; an I/O error is.
std::size_t read_up_to(std::FILE* source, void* into, std::size_t size);

// The same at an offset from the start of the file, in one positioned
// read where the system has it; an offset past the end is accepted and
// delivers nothing.
std::size_t read_at(std::FILE* source, std::uint64_t offset, void* into, std::size_t size);

// The destination: an unbuffered stream behind a buffer of its own. Small
// writes (headers, directory entries, small hunks) gather in the buffer. A
// block that fills it goes to the system in one write together with what
// is pending, ending on a page boundary of the file; the block's last
// partial page waits in the buffer for what follows. So every write but
// the last starts and ends on a page boundary, and a hunk costs at most
// one system call.
struct output_stream {
    static constexpr std::size_t capacity = 64 * 1024;

    // Takes over a stream open for binary writing at offset 0; holds no
    // file when it is null or cannot be made unbuffered. Its failures name
    // path, the file the user knows it by.
    explicit output_stream(file_ptr f, std::filesystem::path path = {});
    // Pending bytes still go out, as a stream's own close would send them;
    // a failure here is not reported, the checked close being
    // close_destination.
    ~output_stream();
    output_stream(const output_stream&) = delete;
    output_stream& operator=(const output_stream&) = delete;

    file_ptr file;
    std::array<std::byte, capacity> pending;
    std::size_t pending_size = 0;
    std::uint64_t file_position = 0;  // of the file, pending bytes not included
    std::filesystem::path path;
};

// Null when the file cannot be created or emptied for binary writing.
file_ptr open_for_writing(const std::filesystem::path& path);

void write_all(output_stream& out, const void* from, std::size_t size);

// Logical position, pending bytes included.
std::uint64_t position_of(const output_stream& out);

// Writes what is pending, then seeks from the start of the file.
void seek_to(output_stream& out, std::uint64_t offset);

void flush(output_stream& out);

void close_source(file_ptr& source);

// The whole of the file at path. Throws wad_error naming it, as role:
// source_missing where it cannot be opened or is a folder, memory where
// its bytes cannot be held, a failed read.
std::string read_whole_file(const std::filesystem::path& path, file_role role, fault memory);

// The first most bytes of the file at path (all of a shorter one), a
// source's. Throws wad_error naming it: source_folder for a folder,
// source_missing where it cannot be opened, a failed read.
std::string read_head(const std::filesystem::path& path, std::size_t most);

// Writes what is pending and closes; a failure of either is a failed write.
void close_destination(output_stream& out);

}  // namespace tarvelin
