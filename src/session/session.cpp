#include "session.hpp"

#include "archive_io.hpp"
#include "bsp_reader.hpp"
#include "merge_choice.hpp"

#include <algorithm>
#include <system_error>

namespace tarvelin {

session open_session(const std::filesystem::path& path, open_as as) {
    const bsp_magic magic = magic_of_file(path);
    if (magic.kind == bsp_kind::with_textures) {
        bsp_summary bsp;
        return {compiled_map_source(path, magic.format, bsp), true, false};
    }
    // A map's text is never read as an archive, whose header it would make up.
    if (as == open_as::compiled_map) throw wad_error(fault::source_missing, file_role::map);
    session s{open_archive_source(path), false, false};
    read_source_header(s.source);
    return s;
}

std::uint32_t entries_counted(const session& s) noexcept {
    return s.source.kind == source_kind::archive ? s.source.header.entry_count : entry_count(s.source);
}

std::optional<dir_entry> entry_at(const session& s, std::uint32_t i) {
    if (i >= entries_counted(s)) return std::nullopt;
    if (s.directory_read) return entry_of(s.source, i);
    return read_entry(s.source.file.get(), s.source.header, i);
}

void read_whole_directory(session& s) {
    if (s.directory_read) return;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(s.source.path, ec);
    if (ec) fail_on(fault::read, file_role::source, s.source.path);
    read_source_directory(s.source);
    s.source.size = size;
    s.directory_read = true;
}

namespace {

// The entries whose 32 bytes the file holds whole; the others read as
// zeros where it ends. A compiled map holds every texture it lists.
std::uint32_t entries_present(const archive_source& source) {
    if (source.kind != source_kind::archive) return entry_count(source);
    const std::uint64_t size = source.size.value_or(0);
    if (source.header.dir_offset >= size) return 0;
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(entry_count(source), (size - source.header.dir_offset) / entry_size));
}

// How many of the hunk's bytes lie past the end of the file, which the
// tool copies as zeros; none for a compiled map's, which it holds.
std::uint32_t bytes_past_end(const archive_source& source, const dir_entry& e) noexcept {
    if (source.kind != source_kind::archive) return 0;
    const std::uint64_t end = std::uint64_t{e.data_offset} + e.stored_size, size = source.size.value_or(0);
    return static_cast<std::uint32_t>(end <= size ? 0 : std::min<std::uint64_t>(e.stored_size, end - size));
}

// The entries that share the copy map compilers read with another.
std::vector<std::uint32_t> repeated_entries(std::span<const std::uint32_t> copies) {
    std::vector<std::uint32_t> sharing(copies.size(), 0), repeated;
    for (const std::uint32_t copy : copies)
        if (copy != no_entry) ++sharing[copy];
    for (std::uint32_t i = 0; i < copies.size(); ++i)
        if (copies[i] != no_entry && sharing[copies[i]] > 1) repeated.push_back(i);
    return repeated;
}

// Only a frame's name is of any animation: a million entries of other
// names cost nothing to hold.
std::vector<animation> animations_in(const archive_source& source) {
    std::vector<named_place> frames;
    for (std::uint32_t i = 0; i < entry_count(source); ++i)
        if (const dir_entry e = entry_of(source, i); e.name[0] == '+') frames.push_back({i, name_of(e)});
    return animations_of(frames);
}

}  // namespace

listing listing_of(session& s) {
    read_whole_directory(s);
    const archive_source& source = s.source;
    listing l;
    l.present = entries_present(source);
    l.copies = compilers_copies(source);
    l.repeated = repeated_entries(l.copies);
    for (std::uint32_t i = 0; i < entry_count(source); ++i)
        if (const std::uint32_t bytes = bytes_past_end(source, entry_of(source, i)); bytes > 0)
            l.past_end.push_back({i, bytes});
    l.palette = own_palette_of(source);
    l.animations = animations_in(source);
    return l;
}

namespace {

// A function of its own, with nothing to destroy: where a call could throw
// beside a destructor, the page's exception bookkeeping costs each of a
// million entries a call out of WebAssembly.
void check_each(const archive_source& source, std::span<std::optional<texture_check>> checks) {
    for (std::uint32_t i = 0; i < checks.size(); ++i) checks[i] = check_texture(source, entry_of(source, i));
}

}  // namespace

std::vector<std::optional<texture_check>> checks_of(session& s) {
    read_whole_directory(s);
    std::vector<std::optional<texture_check>> checks(entry_count(s.source));
    check_each(s.source, checks);
    return checks;
}

picture_options drawn_with(const session& s, picture_options options) {
    options.decals = options.decals || s.decals;
    return options;
}

std::optional<indexed_picture> picture_at(const session& s, std::uint32_t i, const picture_options& options) {
    const std::optional<dir_entry> e = entry_at(s, i);
    return e ? read_picture(s.source, *e, drawn_with(s, options)) : std::nullopt;
}

std::optional<indexed_picture> sky_at(const session& s, std::uint32_t i, const picture_options& options) {
    const std::optional<dir_entry> e = entry_at(s, i);
    const std::optional<indexed_picture> picture =
        e ? read_picture(s.source, *e, drawn_with(s, options)) : std::nullopt;
    return picture ? sky_layers_of(name_of(*e), *picture) : std::nullopt;
}

}  // namespace tarvelin
