#include "map_archive.hpp"

#include "archive_writer.hpp"
#include "file_checks.hpp"
#include "merge.hpp"

#include <algorithm>
#include <cstdint>

namespace tarvelin {

namespace fs = std::filesystem;

namespace {

// The archives read, in the order of the key, each open.
struct open_archives {
    std::vector<fs::path> paths;
    std::vector<archive_source> sources;
};

void open_archive(open_archives& open, const fs::path& path) {
    const auto k = static_cast<std::uint32_t>(open.paths.size());
    open.paths.push_back(path);
    try {
        if (!is_file(path) && !is_folder(path)) throw wad_error(fault::source_missing, file_role::source);
        open.sources.push_back(read_texture_archive(path));
    } catch (wad_error& e) {
        e.source = k;
        concerns(e, path);
        throw;
    }
}

// The destination is none of the files the run reads: checked before any
// archive is opened, and before the destination is.
void check_destination(const merge_request& r, std::span<const fs::path> read) {
    const auto is_destination = [&](const fs::path& a) { return same_file(r.destination, a); };
    if ((r.map && is_destination(*r.map)) || std::any_of(read.begin(), read.end(), is_destination) ||
        std::any_of(r.given.begin(), r.given.end(), is_destination))
        fail_on(fault::same_file, file_role::destination, r.destination);
}

// The place of path among those given, or npos.
std::size_t place_given(const merge_request& r, const fs::path& path) {
    const auto given = std::find(r.given.begin(), r.given.end(), path);
    return given == r.given.end() ? std::string::npos : static_cast<std::size_t>(given - r.given.begin());
}

// The key's archives as the report lists them, and the paths of those
// found, to be read in the key's order.
void record_found(const archives_found& found, const merge_request& r, merge_report& report,
                  std::vector<fs::path>& read) {
    report.names_known = true;
    for (const key_archive& a : found.named) {
        report.named.push_back({a.entry, a.path ? report.read.size() : std::string::npos});
        if (!a.path) continue;
        report.read.push_back(place_given(r, *a.path));
        read.push_back(*a.path);
    }
}

// A plain merge: every archive given, in its order.
std::vector<texture_source> choose_merged(const merge_request& r, open_archives& open, merge_report& report,
                                          merge_observer& heard) {
    report.names_known = true;
    for (const fs::path& path : r.given) {
        report.named.push_back({utf8_of(path), report.read.size()});
        report.read.push_back(report.read.size());
    }
    heard.merging(r.given, r.rule);
    check_destination(r, {});
    for (const fs::path& path : r.given) open_archive(open, path);
    merged_magic(open.sources);
    return choose_for_merge(open.sources, r.rule);
}

// A map's: the archives of its wad key, found and open, and the textures
// they supply.
std::vector<texture_source> choose_for_map_file(const fs::path& map, const merge_request& r,
                                                open_archives& open, merge_report& report,
                                                merge_observer& heard) {
    const std::string text = read_map_file(map);
    map_summary summary;
    try {
        summary = read_map(text);
    } catch (wad_error& e) {
        concerns(e, map);
        throw;
    }
    const archives_found found = find_archives(summary, map, r.given);
    heard.map_read(summary, map, found);
    std::vector<fs::path> read;
    record_found(found, r, report, read);
    check_destination(r, read);
    for (const fs::path& path : read) open_archive(open, path);
    merged_magic(open.sources);
    return choose_for_map(summary.textures, open.sources);
}

// A compiled map's: the textures it holds, and those it leaves to the
// archives of its key, found and open, in the lump's order.
std::vector<texture_source> choose_for_compiled_map(const fs::path& map, const merge_request& r,
                                                    bsp_format format, open_archives& open,
                                                    merge_report& report, merge_observer& heard) {
    // The map is the first source of the merge.
    bsp_summary bsp;
    open.paths.push_back(map);
    open.sources.push_back(compiled_map_source(map, format, bsp));
    report.read.push_back(merge_report::the_map);
    std::vector<std::string> left;
    for (const bsp_texture& t : bsp.textures) {
        report.nameless += t.missing;
        if (!t.in_map && !t.missing) left.push_back(t.name);
    }
    const archives_found found = left.empty() ? archives_found{} : find_archives(bsp.entities, map, r.given);
    heard.compiled_read(bsp, map, &found);
    std::vector<fs::path> read;
    // A map that holds every texture reads no archive, and says nothing of those given.
    if (!left.empty()) record_found(found, r, report, read);
    check_destination(r, read);
    for (const fs::path& path : read) open_archive(open, path);
    merged_magic(open.sources);
    std::vector<texture_source> from_archives = choose_named(left, std::span(open.sources).subspan(1));
    std::vector<texture_source> textures;
    std::uint32_t held = 0;
    auto next_left = from_archives.begin();
    for (const bsp_texture& t : bsp.textures) {
        if (t.missing) continue;
        if (t.in_map) {
            textures.push_back({t.name, texture_reason::used, pick{0, held++}, {}});
            continue;
        }
        texture_source texture = std::move(*next_left++);
        if (texture.chosen) ++texture.chosen->source;
        for (pick& other : texture.others) ++other.source;
        textures.push_back(std::move(texture));
    }
    return textures;
}

// The archive, written beside the destination and put in place once whole.
std::vector<std::size_t> write_archive(const fs::path& path, open_archives& open,
                                       std::span<const pick> picks) {
    output_file destination(path, output_mode::replace_when_whole);
    std::vector<std::size_t> cut = run_merge(open.sources, picks, destination.stream);
    for (std::uint32_t k = 0; k < open.sources.size(); ++k) try {
            close_source(open.sources[k].file);
        } catch (wad_error& e) {
            e.source = k;
            concerns(e, open.paths[k]);
            throw;
        }
    commit_output(destination);
    return cut;
}

// The copies chosen in the textures' own order.
std::vector<pick> picks_in_order(const std::vector<texture_source>& textures) {
    std::vector<pick> picks;
    for (const texture_source& t : textures)
        if (t.chosen) picks.push_back(*t.chosen);
    return picks;
}

int build(const merge_request& r, open_archives& open, merge_report& report, merge_observer& heard) {
    const fs::path map = r.map.value_or(fs::path());
    if (r.map && is_folder(map)) fail_on(fault::source_folder, file_role::map, map);
    const bsp_magic magic = r.map ? magic_of_file(map) : bsp_magic{};
    if (magic.kind == bsp_kind::without_textures) fail_on(fault::bsp_without_textures, file_role::map, map);
    const bool compiled = magic.kind == bsp_kind::with_textures;
    report.textures = compiled ? choose_for_compiled_map(map, r, magic.format, open, report, heard)
                      : r.map  ? choose_for_map_file(map, r, open, report, heard)
                               : choose_merged(r, open, report, heard);
    std::vector<texture_source>& textures = report.textures;
    apply_ticks(textures, r.ticked);
    heard.chose(textures, open.paths, !r.map && r.rule == merge_rule::first);
    // A compiled map's archive in its lump's order; the others in the
    // archives' order, and each archive's own.
    const std::vector<pick> picks = compiled ? picks_in_order(textures) : picks_of(textures);
    // Read while the archives are open: the writer closes them.
    const auto checked = check_picks(open.sources, picks);
    const std::vector<std::size_t> cut = write_archive(r.destination, open, picks);
    const auto missing = static_cast<std::size_t>(
        std::count_if(textures.begin(), textures.end(), [](const texture_source& t) { return !t.chosen; }));
    // The archives that supply a texture, the compiled map not among them.
    std::vector<std::uint32_t> supplying;
    for (const pick& k : picks)
        if (!(compiled && k.source == 0) &&
            std::find(supplying.begin(), supplying.end(), k.source) == supplying.end())
            supplying.push_back(k.source);
    report.written = {picks.size(), supplying.size(), missing};
    heard.written({cut, picks, open.sources, open.paths, checked}, *report.written);
    return missing == 0 ? 0 : 1;
}

}  // namespace

int merge_archives(const merge_request& request, merge_report& report, merge_observer& heard,
                   std::vector<fs::path>& read) {
    open_archives open;
    try {
        return build(request, open, report, heard);
    } catch (const wad_error&) {
        read = std::move(open.paths);
        throw;
    }
}

}  // namespace tarvelin
