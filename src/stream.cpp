#include "stream.hpp"

#include <limits>

namespace tarvelin {

namespace {

// Below this a block is left to the stream buffer, which merges small hunks
// and directory entries into few system calls.
constexpr std::size_t direct_write_min = 4096;

#if defined(_WIN32)
int seek_raw(std::FILE* f, std::int64_t offset) { return _fseeki64(f, offset, SEEK_SET); }
std::int64_t tell_raw(std::FILE* f) { return _ftelli64(f); }
#else
int seek_raw(std::FILE* f, std::int64_t offset) { return fseeko(f, static_cast<off_t>(offset), SEEK_SET); }
std::int64_t tell_raw(std::FILE* f) { return static_cast<std::int64_t>(ftello(f)); }
#endif

}  // namespace

file_ptr open_source(const char* path) {
    file_ptr f{std::fopen(path, "rb")};
    if (f && std::setvbuf(f.get(), nullptr, _IONBF, 0) != 0) return nullptr;
    return f;
}

file_ptr open_destination(const char* path) { return file_ptr{std::fopen(path, "wb")}; }

void seek_to(std::FILE* f, std::uint64_t offset, file_role role) {
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) ||
        seek_raw(f, static_cast<std::int64_t>(offset)) != 0)
        throw wad_error(fault::seek, role);
}

std::uint64_t position_of(std::FILE* f, file_role role) {
    const std::int64_t at = tell_raw(f);
    if (at < 0) throw wad_error(fault::seek, role);
    return static_cast<std::uint64_t>(at);
}

std::size_t read_up_to(std::FILE* f, void* into, std::size_t size, file_role role) {
    const std::size_t got = std::fread(into, 1, size, f);
    if (got < size && std::ferror(f)) throw wad_error(fault::read, role);
    return got;
}

void write_all(std::FILE* f, const void* from, std::size_t size) {
    if (std::fwrite(from, 1, size, f) != size) throw wad_error(fault::write, file_role::destination);
}

void write_block(std::FILE* f, const void* from, std::size_t size) {
    if (size >= direct_write_min) flush(f);
    write_all(f, from, size);
}

void flush(std::FILE* f) {
    if (std::fflush(f) != 0) throw wad_error(fault::write, file_role::destination);
}

void close_file(file_ptr& f, file_role role) {
    if (std::fclose(f.release()) != 0)
        throw wad_error(role == file_role::source ? fault::read : fault::write, role);
}

}  // namespace tarvelin
