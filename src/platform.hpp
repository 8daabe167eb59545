// What differs between systems, and the one file with system-specific
// calls: the command line, opening files by name, 64-bit seeks, vectored
// writes, printing a path, the console's keys, the standard descriptors
// and the allocator.
// Everything above it is the same code on every system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace tarvelin::platform {

// The arguments after the program's name, exactly as the user typed them.
// On Windows they come from the wide command line: the narrow argv holds
// them in the ANSI code page with best-fit mapping, which turns "Łódź.wad"
// into "Lodz.wad", another file.
std::vector<std::filesystem::path> arguments(int argc, char** argv);

// Opens each of descriptors 0, 1 and 2 that is closed on the null device.
// Otherwise the first files opened would get them, and text meant for the
// console would land in an archive.
void guard_standard_streams();

// Each hunk gets a fresh buffer of its own size. By default glibc serves
// large ones with mmap and hands them back on free, so every hunk would pay
// a fresh round of page faults; keeping freed memory in the heap lets the
// next buffer reuse pages that are already mapped.
void keep_freed_memory();

// fopen by the path's own characters: wide on Windows, bytes elsewhere.
std::FILE* open_file(const std::filesystem::path& path, const char* mode);

// A seek from the start of the file with a 64-bit offset on every build.
bool seek_file(std::FILE* f, std::uint64_t offset);

// The largest block handed to the system at once. Windows' C runtime
// returns a wrong count for a single fwrite of 2 GiB or more, Linux takes
// at most about 2 GiB in one call, Node's file calls at most 2 GiB.
constexpr std::size_t piece_max = std::size_t{1} << 30;

// Writes first, then second, to a stream without a buffer: in one
// vectored write (writev) where the system has it, one after the other
// elsewhere.
bool write_both(std::FILE* f, const std::byte* first, std::size_t first_size, const std::byte* second,
                std::size_t second_size);

// Writes the path to standard output as typed: its bytes on POSIX systems;
// on Windows through the wide console call when standard output is a
// console, so that every character shows, and as UTF-8 otherwise.
void print_path(const std::filesystem::path& path);

// Whether standard input is a console, where someone can press a key.
bool input_is_console();

// Waits for a key on the console (on POSIX terminals, for Enter).
void wait_for_key();

}  // namespace tarvelin::platform
