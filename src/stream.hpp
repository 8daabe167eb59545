// Checked operations on the two archive streams. Every failure of the C
// library is turned into a wad_error naming the file's role.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "wad_error.hpp"

namespace tarvelin {

struct file_closer {
    void operator()(std::FILE* f) const noexcept { std::fclose(f); }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

// Null when the file cannot be opened for binary reading. The source is
// unbuffered: every read is a seek followed by one large block, which a
// stream buffer would only split into extra system calls.
file_ptr open_source(const char* path);

// Null when the file cannot be created or emptied for binary writing.
file_ptr open_destination(const char* path);

// Seek from the start of the file; a position past the end is accepted.
void seek_to(std::FILE* f, std::uint64_t offset, file_role role);

// Logical position, buffered bytes included.
std::uint64_t position_of(std::FILE* f, file_role role);

// Reads up to size bytes and returns how many arrived. The end of the file
// is not an error; an I/O error is.
std::size_t read_up_to(std::FILE* f, void* into, std::size_t size, file_role role);

void write_all(std::FILE* f, const void* from, std::size_t size);

// Writes a large block straight to the file: whatever is buffered goes out
// first so that the block itself reaches the system in one write instead of
// being copied through the stream buffer piecemeal.
void write_block(std::FILE* f, const void* from, std::size_t size);

void flush(std::FILE* f);

// Closes and reports a failed close (for a destination: data that could not
// be written out).
void close_file(file_ptr& f, file_role role);

}  // namespace tarvelin
