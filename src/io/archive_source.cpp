#include "archive_source.hpp"

#include "file_checks.hpp"

#include <system_error>

namespace tarvelin {

namespace {

[[noreturn]] void fail(const archive_source& source, fault f) { fail_on(f, file_role::source, source.path); }

}  // namespace

archive_source open_archive_source(const std::filesystem::path& path) {
    archive_source source;
    source.path = path;
    source.file = open_source(path);
    // Opening a folder for reading succeeds here; it is no archive all the same.
    if (!source.file || is_folder(path)) fail(source, fault::source_missing);
    return source;
}

void read_source_header(archive_source& source) {
    try {
        const std::optional<wad_header> header = read_header(source.file.get());
        if (!header) fail(source, fault::source_empty);
        source.header = *header;
    } catch (wad_error& e) {
        concerns(e, source.path);
        throw;
    }
}

void read_source_directory(archive_source& source) {
    try {
        source.table = read_directory(source.file.get(), source.header);
    } catch (wad_error& e) {
        concerns(e, source.path);
        throw;
    }
}

archive_source made_source(const std::filesystem::path& path, const std::array<char, 4>& magic,
                           std::span<const dir_entry> entries, hunk_maker make) {
    archive_source source;
    source.path = path;
    source.header = {magic, static_cast<std::uint32_t>(entries.size()), 0};
    source.table = table_of(entries);
    source.make = std::move(make);
    return source;
}

archive_source read_archive_source(const std::filesystem::path& path) {
    archive_source source = open_archive_source(path);
    read_source_header(source);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) fail(source, fault::read);
    read_source_directory(source);
    source.size = size;
    return source;
}

std::vector<std::byte> hunk_of(const archive_source& source, std::uint32_t i) {
    if (is_made(source)) return source.make(i);
    const dir_entry entry = entry_of(source, i);
    std::vector<std::byte> bytes(entry.stored_size);
    read_at(source.file.get(), entry.data_offset, bytes.data(), bytes.size());
    return bytes;
}

}  // namespace tarvelin
