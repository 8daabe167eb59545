#include "stream.hpp"

#include "file_checks.hpp"
#include "platform.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <system_error>
#include <utility>

namespace tarvelin {

namespace {

bool unbuffer(std::FILE* f) { return std::setvbuf(f, nullptr, _IONBF, 0) == 0; }

// File offsets the destination writes up to: a page of the file system's
// cache. A write that ends inside a page leaves it for the next write to
// complete, which costs a disk a read or a second pass over that page.
constexpr std::uint64_t page_size = 4096;

}  // namespace

file_ptr open_source(const std::filesystem::path& path) {
    file_ptr f{platform::open_file(path, "rb")};
    if (f && !unbuffer(f.get())) return nullptr;
    return f;
}

std::size_t read_up_to(std::FILE* source, void* into, std::size_t size) {
    const std::size_t got = std::fread(into, 1, size, source);
    if (got < size && std::ferror(source)) throw wad_error(fault::read, file_role::source);
    return got;
}

std::size_t read_at(std::FILE* source, std::uint64_t offset, void* into, std::size_t size) {
    const platform::positioned_read read =
        platform::read_at(source, offset, static_cast<std::byte*>(into), size);
    if (read.status == platform::read_status::cannot_seek) throw wad_error(fault::seek, file_role::source);
    if (read.status == platform::read_status::failed) throw wad_error(fault::read, file_role::source);
    return read.got;
}

file_ptr open_for_writing(const std::filesystem::path& path) {
    return file_ptr{platform::open_file(path, "wb")};
}

output_stream::output_stream(file_ptr f, std::filesystem::path named) : path(std::move(named)) {
    if (f && unbuffer(f.get())) file = std::move(f);
}

namespace {

[[noreturn]] void fail(const output_stream& out, fault f) { fail_on(f, file_role::destination, out.path); }

}  // namespace

output_stream::~output_stream() {
    if (file && pending_size != 0) std::fwrite(pending.data(), 1, pending_size, file.get());
}

void write_all(output_stream& out, const void* from, std::size_t size) {
    const auto* bytes = static_cast<const std::byte*>(from);
    if (out.pending_size + size < output_stream::capacity) {
        // An empty hunk may have no buffer at all.
        if (size != 0) std::memcpy(out.pending.data() + out.pending_size, bytes, size);
        out.pending_size += size;
        return;
    }
    // What is pending and the block up to the last page boundary it reaches
    // go out in one write; the rest, less than a page, waits in the buffer.
    // The pending bytes and the block make at least a full buffer, so that
    // boundary lies past what is pending.
    const std::uint64_t end = out.file_position + out.pending_size + size;
    const auto tail = static_cast<std::size_t>(std::min<std::uint64_t>(end % page_size, size));
    const std::size_t head = size - tail;
    if (!platform::write_both(out.file.get(), out.pending.data(), out.pending_size, bytes, head))
        fail(out, fault::write);
    out.file_position += out.pending_size + head;
    std::memcpy(out.pending.data(), bytes + head, tail);
    out.pending_size = tail;
}

std::uint64_t position_of(const output_stream& out) { return out.file_position + out.pending_size; }

void seek_to(output_stream& out, std::uint64_t offset) {
    flush(out);
    if (!platform::seek_file(out.file.get(), offset)) fail(out, fault::seek);
    out.file_position = offset;
}

void flush(output_stream& out) {
    if (out.pending_size == 0) return;
    if (std::fwrite(out.pending.data(), 1, out.pending_size, out.file.get()) != out.pending_size)
        fail(out, fault::write);
    out.file_position += out.pending_size;
    out.pending_size = 0;
}

void close_source(file_ptr& source) {
    if (std::fclose(source.release()) != 0) throw wad_error(fault::read, file_role::source);
}

void close_destination(output_stream& out) {
    flush(out);
    if (std::fclose(out.file.release()) != 0) fail(out, fault::write);
}

std::string read_head(const std::filesystem::path& path, std::size_t most) {
    if (is_folder(path)) fail_on(fault::source_folder, file_role::source, path);
    file_ptr file = open_source(path);
    if (!file || !is_file(path)) fail_on(fault::source_missing, file_role::source, path);
    std::string head(most, '\0');
    try {
        head.resize(read_up_to(file.get(), head.data(), head.size()));
        close_source(file);
    } catch (wad_error& e) {
        concerns(e, path);
        throw;
    }
    return head;
}

std::string read_whole_file(const std::filesystem::path& path, file_role role, fault memory) {
    file_ptr file = open_source(path);
    std::error_code ec;
    if (!file || is_folder(path)) fail_on(fault::source_missing, role, path);
    std::string text;
    try {
        // The whole file in one read where its size is known, a byte more
        // to see its end; in blocks where it is not, or it grew.
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        std::size_t block = 1 << 20;
        if (!ec && size < SIZE_MAX / 2) block = std::max(block, static_cast<std::size_t>(size) + 1);
        for (std::size_t got = block; got == block;) {
            const std::size_t had = text.size();
            text.resize(had + block);
            got = read_up_to(file.get(), text.data() + had, block);
            text.resize(had + got);
        }
        close_source(file);
    } catch (const std::bad_alloc&) {
        fail_on(memory, role, path);
    } catch (wad_error& e) {
        e.file = role;
        e.path = path;
        throw;
    }
    return text;
}

}  // namespace tarvelin
