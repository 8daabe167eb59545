/*
 * Gathers small writes in a buffer of its own over unbuffered C files, and turns failed reads,
 * writes, seeks and closes into wad_error with the file's role. Bytes wait in pending until a
 * block no longer fits, or until a flush, seek or close; file_position leaves them out. The
 * destructor ignores a failed write, so close_destination is what reports one at the end.
 */
#include "stream.hpp"

#include "platform.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tarvelin {

namespace {

// The largest block handed to the C runtime at once. Windows' runtime
// returns a wrong count for a single fwrite of 2 GiB or more, so larger
// blocks go in pieces; one size for every system keeps one code path.
constexpr std::size_t piece_max = std::size_t{1} << 30;

bool unbuffer(std::FILE* f) { return std::setvbuf(f, nullptr, _IONBF, 0) == 0; }

void write_out(output_stream& out, const void* from, std::size_t size) {
    const auto* bytes = static_cast<const std::byte*>(from);
    // A block of 2.5 GiB goes as 1, 1 and 0.5 GiB; file_position moves only once all of it is
    // written.
    for (std::size_t done = 0; done < size;) {
        const std::size_t piece = std::min(size - done, piece_max);
        if (std::fwrite(bytes + done, 1, piece, out.file.get()) != piece)
            throw wad_error(fault::write, file_role::destination);
        done += piece;
    }
    out.file_position += size;
}

}  // namespace

file_ptr open_source(const std::filesystem::path& path) {
    file_ptr f{platform::open_file(path, "rb")};
    if (f && !unbuffer(f.get())) return nullptr;
    return f;
}

void seek_to(std::FILE* source, std::uint64_t offset) {
    if (!platform::seek_file(source, offset)) throw wad_error(fault::seek, file_role::source);
}

std::size_t read_up_to(std::FILE* source, void* into, std::size_t size) {
    auto* bytes = static_cast<std::byte*>(into);
    std::size_t got = 0;
    while (got < size) {
        const std::size_t piece = std::min(size - got, piece_max);
        const std::size_t arrived = std::fread(bytes + got, 1, piece, source);
        got += arrived;
        // A full piece may have more after it; a short one means the end of the file or an error,
        // which ferror tells apart.
        if (arrived == piece) continue;
        if (std::ferror(source)) throw wad_error(fault::read, file_role::source);
        break;
    }
    return got;
}

file_ptr open_for_writing(const std::filesystem::path& path) {
    return file_ptr{platform::open_file(path, "wb")};
}

output_stream::output_stream(file_ptr f) {
    // If unbuffering fails, file stays null and f closes the file, so callers test file.
    if (f && unbuffer(f.get())) file = std::move(f);
}

output_stream::~output_stream() {
    if (file && pending_size != 0) std::fwrite(pending.data(), 1, pending_size, file.get());
}

void write_all(output_stream& out, const void* from, std::size_t size) {
    if (size == 0) return;  // an empty hunk may have no buffer at all
    // Pending bytes go first to keep the order. A block of exactly capacity with none pending
    // skips this and still goes straight out below.
    if (out.pending_size + size > output_stream::capacity) flush(out);
    if (size >= output_stream::capacity) {
        write_out(out, from, size);
    } else {
        std::memcpy(out.pending.data() + out.pending_size, from, size);
        out.pending_size += size;
    }
}

std::uint64_t position_of(const output_stream& out) { return out.file_position + out.pending_size; }

void seek_to(output_stream& out, std::uint64_t offset) {
    // Pending bytes belong to the old position and must land there before the file moves.
    flush(out);
    if (!platform::seek_file(out.file.get(), offset)) throw wad_error(fault::seek, file_role::destination);
    out.file_position = offset;
}

void flush(output_stream& out) {
    if (out.pending_size == 0) return;
    write_out(out, out.pending.data(), out.pending_size);
    out.pending_size = 0;
}

void close_source(file_ptr& source) {
    // Released first, so that the deleter cannot close the file a second time, even when fclose
    // fails.
    if (std::fclose(source.release()) != 0) throw wad_error(fault::read, file_role::source);
}

void close_destination(output_stream& out) {
    flush(out);
    if (std::fclose(out.file.release()) != 0) throw wad_error(fault::write, file_role::destination);
}

}  // namespace tarvelin
