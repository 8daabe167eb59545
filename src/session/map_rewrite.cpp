#include "map_rewrite.hpp"

#include "archive_source.hpp"
#include "archive_writer.hpp"
#include "bsp_rewrite.hpp"
#include "file_checks.hpp"
#include "merge_choice.hpp"
#include "miptex.hpp"

#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace tarvelin {

namespace fs = std::filesystem;

namespace {

struct open_map {
    file_ptr file;
    std::uint64_t size = 0;
    bsp_summary bsp;
};

open_map read_map(const fs::path& path) {
    if (is_folder(path)) fail_on(fault::source_folder, file_role::map, path);
    const bsp_magic magic = magic_of_file(path);
    if (magic.kind == bsp_kind::without_textures)
        throw wad_error(fault::bsp_without_textures, file_role::map);
    open_map map;
    map.file = open_source(path);
    if (!map.file || !is_file(path)) fail_on(fault::source_missing, file_role::map, path);
    if (magic.kind == bsp_kind::not_compiled) throw wad_error(fault::bsp_not_compiled, file_role::map);
    std::error_code ec;
    map.size = fs::file_size(path, ec);
    try {
        if (ec) throw wad_error(fault::read, file_role::map);
        map.bsp = read_bsp(map.file.get(), map.size, magic.format);
    } catch (wad_error& e) {
        e.file = file_role::map;
        concerns(e, path);
        throw;
    }
    return map;
}

std::vector<std::byte> bytes_in_map(const open_map& map, const bsp_texture& t) {
    return texture_bytes(map.file.get(), t);
}

// The archives the edit takes copies from, read: those given, or for an
// embed without any, those the map's wad key names, found as for a map.
std::vector<fs::path> archives_of(const bsp_request& r, const open_map& map, rewrite_observer& heard) {
    if (!r.archives.empty() || r.edit != bsp_edit::embed) {
        heard.compiled_read(map.bsp, r.map, nullptr);
        heard.given(r.archives);
        return r.archives;
    }
    const archives_found found = find_archives(map.bsp.entities, r.map, {});
    heard.compiled_read(map.bsp, r.map, &found);
    std::vector<fs::path> paths;
    for (const key_archive& a : found.named)
        if (a.path) paths.push_back(*a.path);
    return paths;
}

struct edit_counts {
    std::size_t edited = 0, not_taken = 0;
};

// The archive's copy of texture t, where it fits the map: of the map's
// kind and of its size; else none, said on a line.
std::optional<std::vector<std::byte>> fitting_copy(const bsp_texture& t, const open_map& map,
                                                   const archive_source& archive, const pick& p,
                                                   rewrite_observer& heard) {
    const bool half_life = map.bsp.format == bsp_format::half_life;
    if (source_magic(archive) != magic_for(half_life)) {
        heard.other_kind(t.name, archive.path);
        return std::nullopt;
    }
    std::vector<std::byte> copy = hunk_of(archive, p.entry);
    const std::vector<std::byte> own = bytes_in_map(map, t);
    const miptex_header in_map = decode_miptex_header(own.data());
    const std::optional<miptex_header> there =
        copy.size() >= miptex_header_size ? std::optional(decode_miptex_header(copy.data())) : std::nullopt;
    if (!there || there->width != in_map.width || there->height != in_map.height) {
        heard.not_taken(t.name, archive.path, in_map.width, in_map.height, there ? there->width : 0,
                        there ? there->height : 0);
        return std::nullopt;
    }
    return copy;
}

// A Half-Life texture left to archives: its name (zeros after its end),
// its size, its level offsets 0.
std::vector<std::byte> left_to_archives(const std::vector<std::byte>& own, const std::string& name) {
    miptex_header h = decode_miptex_header(own.data());
    h.name = {};
    std::copy(name.begin(), name.end(), h.name.begin());
    h.offsets = {};
    std::vector<std::byte> header(miptex_header_size);
    encode_miptex_header(h, header.data());
    return header;
}

// Each texture of the lump as the map written holds it; said on the
// console, those not taken first, then those taken.
std::vector<lump_texture> edited_textures(const bsp_request& r, const open_map& map,
                                          const std::vector<archive_source>& archives, edit_counts& counts,
                                          rewrite_observer& heard) {
    // The names the edit asks archives for: those in the map to replace, those left to embed.
    std::vector<std::string> asked;
    for (const bsp_texture& t : map.bsp.textures)
        if (!t.missing && t.in_map == (r.edit == bsp_edit::replace)) asked.push_back(t.name);
    const std::vector<texture_source> chosen =
        r.edit == bsp_edit::strip ? std::vector<texture_source>{} : choose_named(asked, archives);
    std::vector<lump_texture> textures;
    std::vector<std::pair<std::string, const fs::path*>> taken;
    std::size_t next = 0;
    for (const bsp_texture& t : map.bsp.textures) {
        if (t.missing) {
            textures.emplace_back(std::nullopt);
            continue;
        }
        std::vector<std::byte> own = bytes_in_map(map, t);
        if (r.edit == bsp_edit::strip) {
            if (t.in_map) {
                own = left_to_archives(own, t.name);
                heard.edited(t.name, nullptr);
                ++counts.edited;
            }
            textures.emplace_back(std::move(own));
            continue;
        }
        if (t.in_map != (r.edit == bsp_edit::replace)) {
            textures.emplace_back(std::move(own));
            continue;
        }
        const texture_source& source = chosen[next++];
        std::optional<std::vector<std::byte>> copy;
        if (source.chosen)
            copy = fitting_copy(t, map, archives[source.chosen->source], *source.chosen, heard);
        if (copy) {
            taken.emplace_back(t.name, &archives[source.chosen->source].path);
            ++counts.edited;
            textures.emplace_back(std::move(copy));
            continue;
        }
        if (!source.chosen && r.edit == bsp_edit::embed) heard.still_left(t.name);
        if (source.chosen || r.edit == bsp_edit::embed) ++counts.not_taken;
        textures.emplace_back(std::move(own));
    }
    for (const auto& [name, archive] : taken) heard.edited(name, archive);
    return textures;
}

}  // namespace

int rewrite_map(const bsp_request& r, rewrite_observer& heard, std::vector<fs::path>& read) {
    open_map map = read_map(r.map);
    const bool half_life = map.bsp.format == bsp_format::half_life;
    if (r.edit == bsp_edit::strip && !half_life) throw wad_error(fault::bsp_strip_quake, file_role::map);
    read = archives_of(r, map, heard);
    for (const fs::path& path : read)
        if (same_file(r.destination, path)) fail_on(fault::same_file, file_role::destination, r.destination);
    std::vector<archive_source> archives;
    for (const fs::path& path : read) archives.push_back(read_texture_archive(path));
    edit_counts counts;
    // Quake's maps hold every texture: the map is copied as it is.
    const bool unchanged = r.edit == bsp_edit::embed && !half_life;
    std::vector<lump_texture> textures;
    if (unchanged)
        heard.all_inside();
    else
        textures = edited_textures(r, map, archives, counts, heard);
    output_file out(r.destination, output_mode::replace_when_whole);
    try {
        if (unchanged)
            copy_whole(map.file.get(), map.size, out.stream);
        else
            write_bsp(map.file.get(), map.size, map.bsp, texture_lump_of(textures), out.stream);
        // Closed before the map written takes its place: Windows renames
        // nothing over a file still open, and out may be the map itself.
        close_source(map.file);
    } catch (wad_error& e) {
        if (e.file == file_role::map || e.file == file_role::source) concerns(e, r.map);
        throw;
    }
    for (archive_source& a : archives) try {
            close_source(a.file);
        } catch (wad_error& e) {
            concerns(e, a.path);
            throw;
        }
    commit_output(out);
    heard.finished(counts.edited, counts.not_taken);
    return counts.not_taken == 0 ? 0 : 1;
}

}  // namespace tarvelin
