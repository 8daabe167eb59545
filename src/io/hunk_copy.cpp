#include "hunk_copy.hpp"

#include "platform.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tarvelin {

namespace {

// The least the window reads, so that small hunks side by side share a read.
constexpr std::size_t window_min = 64 * 1024;

// Copies what the kernel will of the part of the hunk the source holds;
// returns how much, from offset, it copied. The destination's pending
// bytes go out first, so that the kernel appends at the stream's position,
// and the stream counts what the kernel wrote.
std::uint64_t copy_through_kernel(hunk_copier& copier, std::FILE* source, output_stream& destination,
                                  std::uint64_t offset, std::uint64_t size) {
    const std::uint64_t source_size = *copier.kernel_source_size;
    const std::uint64_t present = offset < source_size ? std::min(size, source_size - offset) : 0;
    flush(destination);
    std::uint64_t done = 0;
    while (done < present) {
        const auto copied =
            copier.copy_in_kernel(source, offset + done, destination.file.get(), present - done);
        if (!copied) {
            // Refused: the buffer copies the rest of the run.
            copier.kernel_source_size.reset();
            break;
        }
        // Short of the end the source had: the buffer reads on from here.
        if (*copied == 0) break;
        done += *copied;
        destination.file_position += *copied;
    }
    return done;
}

// Reads the window from offset: enough for the part of the hunk still to
// copy, at least window_min, at most the buffer.
void fill_window(hunk_copier& copier, std::FILE* source, std::uint64_t offset, std::uint64_t wanted) {
    const auto length = static_cast<std::size_t>(
        std::min<std::uint64_t>(copier.buffer_size, std::max<std::uint64_t>(wanted, window_min)));
    copier.window_size = 0;
    copier.window_size = read_at(source, offset, copier.buffer.get(), length);
    copier.window_start = offset;
    if (copier.window_size < length) copier.source_end = offset + copier.window_size;
}

// Size zeros, from the buffer cleared for them.
void write_zeros(hunk_copier& copier, output_stream& destination, std::uint64_t size) {
    std::memset(copier.buffer.get(), 0, copier.buffer_size);
    copier.window_size = 0;
    for (std::uint64_t done = 0; done < size;) {
        const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(size - done, copier.buffer_size));
        write_all(destination, copier.buffer.get(), piece);
        done += piece;
    }
}

void copy_through_buffer(hunk_copier& copier, std::FILE* source, output_stream& destination,
                         std::uint64_t offset, std::uint64_t size) {
    while (size > 0) {
        const std::uint64_t window_end = copier.window_start + copier.window_size;
        if (offset < copier.window_start || offset >= window_end) {
            const bool past_end = copier.source_end && offset >= *copier.source_end;
            if (!past_end) fill_window(copier, source, offset, size);
            if (past_end || copier.window_size == 0) {
                write_zeros(copier, destination, size);
                return;
            }
            continue;
        }
        const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(size, window_end - offset));
        write_all(destination, copier.buffer.get() + (offset - copier.window_start), piece);
        offset += piece;
        size -= piece;
    }
}

}  // namespace

hunk_copier make_copier(std::FILE* source, const output_stream& destination) {
    hunk_copier copier;
    copier.buffer.reset(static_cast<std::byte*>(std::malloc(copy_buffer_size)));
    if (!copier.buffer) throw wad_error(fault::hunk_memory, file_role::source);
    copier.buffer_size = copy_buffer_size;
    copier.kernel_source_size = platform::kernel_copy_source_size(source, destination.file.get());
    copier.copy_in_kernel = &platform::copy_in_kernel;
    return copier;
}

void copy_hunk(hunk_copier& copier, std::FILE* source, output_stream& destination, std::uint64_t offset,
               std::uint64_t size) {
    std::uint64_t done = 0;
    if (copier.kernel_source_size && size >= kernel_copy_min)
        done = copy_through_kernel(copier, source, destination, offset, size);
    copy_through_buffer(copier, source, destination, offset + done, size - done);
}

}  // namespace tarvelin
