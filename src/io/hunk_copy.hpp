// Copying a hunk: stored_size bytes of the source from its offset to the
// destination's end, zeros wherever the source ends first. Through the
// kernel where it copies between the two files itself; otherwise in pieces
// through one buffer owned for the whole run, so that memory stays the same
// whatever the hunks' sizes. The buffer holds a window of the source, from
// which hunks that lie next to each other are served by one read.
#pragma once

#include "buffer.hpp"
#include "stream.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace tarvelin {

// The platform's copy inside the kernel (platform::copy_in_kernel); tests
// put one that refuses or stops short in its place.
using kernel_copy = std::optional<std::uint64_t> (*)(std::FILE* source, std::uint64_t offset,
                                                     std::FILE* destination, std::uint64_t size);

struct hunk_copier {
    heap_block buffer;
    std::size_t buffer_size = 0;
    // The part of the source the buffer holds, and where a read found the
    // source's end: past it, the hunks are zeros.
    std::uint64_t window_start = 0;
    std::size_t window_size = 0;
    std::optional<std::uint64_t> source_end;
    // The source's size while hunks go through the kernel; none once it has
    // refused, and where it cannot copy between these files at all.
    std::optional<std::uint64_t> kernel_source_size;
    kernel_copy copy_in_kernel = nullptr;
};

// The buffer's size.
constexpr std::size_t copy_buffer_size = 256 * 1024;
// Hunks smaller than this go through the buffer even where the kernel
// could copy them. On ext4 a kernel copy of each of 4,096 hunks of 64 KiB
// took 1.4 times as long as the buffer, of 256 KiB 1.3 times, of 1 MiB
// the same; 32 MiB hunks 0.92 times.
constexpr std::uint64_t kernel_copy_min = 1024 * 1024;

// A copier for the run; throws wad_error (hunk_memory) when its buffer
// cannot be had.
hunk_copier make_copier(std::FILE* source, const output_stream& destination);

// Appends size bytes of source from offset to destination, zeros where the
// source ends first. Throws wad_error for a failed read, seek or write.
void copy_hunk(hunk_copier& copier, std::FILE* source, output_stream& destination, std::uint64_t offset,
               std::uint64_t size);

}  // namespace tarvelin
