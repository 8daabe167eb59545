/*
 * Reads an archive in steps that build on one another: open the file, read its header, then read
 * the directory by that header. Each step fills its part of one archive_source, so their order is
 * fixed; read_archive_source runs them all and adds the file's size.
 */
#include "archive_source.hpp"

#include "file_checks.hpp"

#include <system_error>

namespace tarvelin {

archive_source open_archive_source(const std::filesystem::path& path) {
    archive_source source;
    source.file = open_source(path);
    // Opening a folder for reading succeeds here; it is no archive all the same.
    if (!source.file || is_folder(path)) throw wad_error(fault::source_missing, file_role::source);
    return source;
}

void read_source_header(archive_source& source) {
    const std::optional<wad_header> header = read_header(source.file.get());
    if (!header) throw wad_error(fault::source_empty, file_role::source);
    source.header = *header;
}

void read_source_directory(archive_source& source) { source.table = read_directory(source.file.get(), source.header); }

archive_source read_archive_source(const std::filesystem::path& path) {
    archive_source source = open_archive_source(path);
    read_source_header(source);
    // With ec given, a failed size query throws no filesystem_error, so the caller gets a
    // wad_error here too.
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) throw wad_error(fault::read, file_role::source);
    read_source_directory(source);
    source.size = size;
    return source;
}

}  // namespace tarvelin
