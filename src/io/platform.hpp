// What differs between systems, and the one file with system-specific
// calls: the command line, opening files by name, 64-bit seeks, positioned
// reads, vectored writes, the kernel's own copy, printing a path, the
// console's keys, the standard descriptors and threads.
// Everything above it is the same code on every system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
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

// The copy buffer and the directory table from the heap itself. glibc
// gives a block of 256 KiB or more a mapping of its own; reads into such a
// block and writes from it took the copy of 4,096 hunks of 64 KiB 1.4
// times as long here (Linux 6.18) as into one inside the heap.
void keep_blocks_in_heap();

// fopen by the path's own characters: wide on Windows, bytes elsewhere.
std::FILE* open_file(const std::filesystem::path& path, const char* mode);

// A seek from the start of the file with a 64-bit offset on every build.
bool seek_file(std::FILE* f, std::uint64_t offset);

// A read of up to size bytes at offset from the start of the file: one
// positioned read (pread) where the system has it, so that the file's own
// position plays no part; a seek and a read elsewhere. Fewer bytes arrive
// at the end of the file, none past it; cannot_seek is a file with no
// offsets (a pipe).
enum class read_status { done, cannot_seek, failed };
struct positioned_read {
    std::size_t got = 0;
    read_status status = read_status::done;
};
positioned_read read_at(std::FILE* f, std::uint64_t offset, std::byte* into, std::size_t size);

// Where the system copies between two files by itself (copy_file_range,
// on Linux) and both are regular files: the source's size, which tells a
// copy that stopped at the source's end from one the kernel cut short.
// None elsewhere (Windows, WebAssembly, a pipe or a device).
std::optional<std::uint64_t> kernel_copy_source_size(std::FILE* source, std::FILE* destination);

// Copies up to size bytes from source at offset to destination at its own
// position, which advances, inside the kernel and in one call. Returns the
// bytes copied (0 at the source's end), or none where the kernel refuses
// (another file system, no such call, any error): the caller copies the
// rest itself, and meets any error of the files there.
std::optional<std::uint64_t> copy_in_kernel(std::FILE* source, std::uint64_t offset, std::FILE* destination,
                                            std::uint64_t size);

// The largest block handed to the system at once. Windows' C runtime
// returns a wrong count for a single fwrite of 2 GiB or more, Linux takes
// at most about 2 GiB in one call, Node's file calls at most 2 GiB.
constexpr std::size_t piece_max = std::size_t{1} << 30;

// Writes first, then second, to a stream without a buffer: in one
// vectored write (writev) where the system has it, one after the other
// elsewhere.
bool write_both(std::FILE* f, const std::byte* first, std::size_t first_size, const std::byte* second,
                std::size_t second_size);

// Flushes the console after a progress character: at once everywhere but
// in WebAssembly, where each flush is a call out of the program into
// JavaScript, the page's costliest per entry; there when 30 ms have passed
// since the last, the clock read every sixteenth character.
void flush_progress(std::FILE* console);

// Writes the path to standard output as typed: its bytes on POSIX systems;
// on Windows through the wide console call when standard output is a
// console, so that every character shows, and as UTF-8 otherwise.
void print_path(const std::filesystem::path& path);

// Whether standard input is a console, where someone can press a key.
bool input_is_console();

// Waits for a key on the console (on POSIX terminals, for Enter).
void wait_for_key();

// Calls work(i) for each i below count, on as many threads as the
// processor runs at once where the system has threads, one after another
// in WebAssembly. work must not throw; the calls' order is none.
void for_each_at_once(std::size_t count, const std::function<void(std::size_t)>& work);

}  // namespace tarvelin::platform
