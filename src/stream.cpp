#include "stream.hpp"

#include <cstring>
#include <limits>
#include <utility>

namespace tarvelin {

namespace {

#if defined(_WIN32)
int seek_raw(std::FILE* f, std::int64_t offset) { return _fseeki64(f, offset, SEEK_SET); }
#else
int seek_raw(std::FILE* f, std::int64_t offset) { return fseeko(f, static_cast<off_t>(offset), SEEK_SET); }
#endif

bool seek_file(std::FILE* f, std::uint64_t offset) {
    return offset <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) &&
           seek_raw(f, static_cast<std::int64_t>(offset)) == 0;
}

bool unbuffer(std::FILE* f) { return std::setvbuf(f, nullptr, _IONBF, 0) == 0; }

void write_out(output_stream& out, const void* from, std::size_t size) {
    if (std::fwrite(from, 1, size, out.file.get()) != size)
        throw wad_error(fault::write, file_role::destination);
    out.file_position += size;
}

}  // namespace

file_ptr open_source(const char* path) {
    file_ptr f{std::fopen(path, "rb")};
    if (f && !unbuffer(f.get())) return nullptr;
    return f;
}

void seek_to(std::FILE* source, std::uint64_t offset) {
    if (!seek_file(source, offset)) throw wad_error(fault::seek, file_role::source);
}

std::size_t read_up_to(std::FILE* source, void* into, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t got = std::fread(into, 1, size, source);
    if (got < size && std::ferror(source)) throw wad_error(fault::read, file_role::source);
    return got;
}

file_ptr open_for_writing(const char* path) { return file_ptr{std::fopen(path, "wb")}; }

output_stream::output_stream(file_ptr f) {
    if (f && unbuffer(f.get())) file = std::move(f);
}

output_stream::~output_stream() {
    if (file && pending_size != 0) std::fwrite(pending.data(), 1, pending_size, file.get());
}

void write_all(output_stream& out, const void* from, std::size_t size) {
    if (size == 0) return;  // an empty hunk may have no buffer at all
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
    flush(out);
    if (!seek_file(out.file.get(), offset)) throw wad_error(fault::seek, file_role::destination);
    out.file_position = offset;
}

void flush(output_stream& out) {
    if (out.pending_size == 0) return;
    write_out(out, out.pending.data(), out.pending_size);
    out.pending_size = 0;
}

void close_source(file_ptr& source) {
    if (std::fclose(source.release()) != 0) throw wad_error(fault::read, file_role::source);
}

void close_destination(output_stream& out) {
    flush(out);
    if (std::fclose(out.file.release()) != 0) throw wad_error(fault::write, file_role::destination);
}

}  // namespace tarvelin
