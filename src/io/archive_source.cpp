/*
 * Opens sources of entries, tells what a file is from its first bytes, and hands out whole hunks.
 * An archive is read in steps that each need the one before: the file opened, its header, then the
 * directory the header points to. A made source skips them, its table encoded from entries and its
 * hunks left to a callback. Errors caught from the reads are given the path and thrown on.
 */
#include "archive_source.hpp"

#include "bsp_reader.hpp"
#include "file_checks.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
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

archive_source made_source(const std::filesystem::path& path, bool wad3, std::span<const dir_entry> entries,
                           hunk_maker make) {
    archive_source source;
    source.kind = source_kind::made;
    source.path = path;
    source.wad3 = wad3;
    source.table = table_of(entries);
    source.make = std::move(make);
    return source;
}

archive_source read_archive_source(const std::filesystem::path& path) {
    archive_source source = open_archive_source(path);
    read_source_header(source);
    std::error_code ec;
    // The error_code form keeps a failure from leaving as a filesystem_error; it becomes a
    // wad_error with the path, like the others here.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) fail(source, fault::read);
    read_source_directory(source);
    source.size = size;
    return source;
}

file_kind kind_of(std::span<const std::byte> head) {
    const auto starts = [&](std::string_view text) {
        return head.size() >= text.size() &&
               std::equal(text.begin(), text.end(), head.begin(),
                          [](char c, std::byte b) { return static_cast<std::byte>(c) == b; });
    };
    if (starts("\x89PNG")) return file_kind::png;
    if (starts("IDSP")) return file_kind::sprite;
    if (head.size() >= 4 && magic_of(head.first<4>()).kind != bsp_kind::not_compiled)
        return file_kind::compiled_map;
    // A map's text: an entity or a comment first, after white space and a
    // byte order mark.
    std::size_t at = starts("\xEF\xBB\xBF") ? 3 : 0;
    while (at < head.size() && std::isspace(std::to_integer<unsigned char>(head[at]))) ++at;
    // at is at most head.size(), so a head of nothing but white space leaves an empty rest and
    // ends as other. A byte order mark, a newline and "//" bring at to 4, where rest begins with
    // the comment: a map.
    const auto rest = head.subspan(at);
    if (!rest.empty() && (rest[0] == std::byte{'{'} ||
                          (rest.size() >= 2 && rest[0] == std::byte{'/'} && rest[1] == std::byte{'/'})))
        return file_kind::map;
    return file_kind::other;
}

archive_source read_texture_archive(const std::filesystem::path& path) {
    // Asked before the opening, which would report a folder as source_missing.
    if (is_folder(path)) fail_on(fault::source_folder, file_role::source, path);
    archive_source source = open_archive_source(path);
    std::array<std::byte, 64> head{};
    std::size_t got = 0;
    try {
        got = read_up_to(source.file.get(), head.data(), head.size());
    } catch (wad_error& e) {
        concerns(e, path);
        throw;
    }
    const std::array<char, 4> magic{static_cast<char>(head[0]), static_cast<char>(head[1]),
                                    static_cast<char>(head[2]), static_cast<char>(head[3])};
    // Shorter than a magic, it is an archive cut short, as the header's read says.
    if (got >= 4 && !is_archive_magic(magic)) {
        wad_error e(fault::not_an_archive, file_role::source);
        e.path = path;
        // Only the bytes read are judged, not the zeros that pad head after a short file.
        e.seen = kind_of(std::span(head).first(got));
        throw e;
    }
    // The look at the first bytes moved the file's position, and the header is read from the
    // current one; so the file is opened afresh by its path.
    source.file.reset();
    return read_archive_source(path);
}

std::optional<nothing_taken> why_nothing_taken(const archive_source& source) {
    if (entry_count(source) == 0) return nothing_taken::no_entries;
    for (std::uint32_t i = 0; i < entry_count(source); ++i)
        if (!is_invalid(entry_of(source, i))) return std::nullopt;
    // Reached only when every entry is invalid. Ten entries at offset 1000 end at 1320: a file of
    // 1100 bytes gives directory_past_end, one of 1320 gives nameless. Where the size is not
    // known, the answer is nameless too.
    const std::uint64_t directory_end =
        std::uint64_t{source.header.dir_offset} + std::uint64_t{entry_count(source)} * entry_size;
    if (source.size && directory_end > *source.size) return nothing_taken::directory_past_end;
    return nothing_taken::nameless;
}

std::vector<std::byte> hunk_of(const archive_source& source, std::uint32_t i) {
    // i is the entry's place in the table, so make must number its hunks in the order the entries
    // were given to made_source.
    if (is_made(source)) return source.make(i);
    const dir_entry entry = entry_of(source, i);
    std::vector<std::byte> bytes(entry.stored_size);
    read_at(source.file.get(), entry.data_offset, bytes.data(), bytes.size());
    return bytes;
}

}  // namespace tarvelin
