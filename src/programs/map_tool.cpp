#include "map_tool.hpp"

#include "archive_source.hpp"
#include "archive_writer.hpp"
#include "bsp_reader.hpp"
#include "bsp_tool.hpp"
#include "console_text.hpp"
#include "file_checks.hpp"
#include "map_files.hpp"
#include "map_reader.hpp"
#include "map_report.hpp"
#include "merge.hpp"
#include "texture_checks.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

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
void check_destination(const run_paths& p, const merge_request& r, std::span<const fs::path> read) {
    const auto is_destination = [&](const fs::path& a) { return same_file(p.destination, a); };
    if ((r.map && is_destination(p.map)) || std::any_of(read.begin(), read.end(), is_destination) ||
        std::any_of(r.given.begin(), r.given.end(), is_destination))
        fail_on(fault::same_file, file_role::destination, p.destination);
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
std::vector<texture_source> choose_merged(const run_paths& p, const merge_request& r, open_archives& open,
                                          merge_report& report) {
    report.names_known = true;
    for (const fs::path& path : r.given) {
        report.named.push_back({utf8_of(path), report.read.size()});
        report.read.push_back(report.read.size());
    }
    print_merged(r.given, r.rule);
    check_destination(p, r, {});
    for (const fs::path& path : r.given) open_archive(open, path);
    merged_magic(open.sources);
    return choose_for_merge(open.sources, r.rule);
}

// A map's: the archives of its wad key, found and open, and the textures
// they supply.
std::vector<texture_source> choose_for_map_file(const run_paths& p, const merge_request& r,
                                                open_archives& open, merge_report& report) {
    const std::string text = read_map_file(p.map);
    map_summary summary;
    try {
        summary = read_map(text);
    } catch (wad_error& e) {
        concerns(e, p.map);
        throw;
    }
    const archives_found found = find_archives(summary, p.map, r.given);
    print_archives(summary, p.map, found);
    std::vector<fs::path> read;
    record_found(found, r, report, read);
    check_destination(p, r, read);
    for (const fs::path& path : read) open_archive(open, path);
    merged_magic(open.sources);
    return choose_for_map(summary.textures, open.sources);
}

// A compiled map's: the textures it holds, and those it leaves to the
// archives of its key, found and open, in the lump's order.
std::vector<texture_source> choose_for_compiled_map(const run_paths& p, const merge_request& r,
                                                    bsp_format format, open_archives& open,
                                                    merge_report& report) {
    // The map is the first source of the merge.
    bsp_summary bsp;
    open.paths.push_back(p.map);
    open.sources.push_back(compiled_map_source(p.map, format, bsp));
    report.read.push_back(merge_report::the_map);
    std::vector<std::string> left;
    for (const bsp_texture& t : bsp.textures) {
        report.nameless += t.missing;
        if (!t.in_map && !t.missing) left.push_back(t.name);
    }
    const archives_found found =
        left.empty() ? archives_found{} : find_archives(bsp.entities, p.map, r.given);
    print_compiled(bsp, p.map, &found);
    std::vector<fs::path> read;
    // A map that holds every texture reads no archive, and says nothing of those given.
    if (!left.empty()) record_found(found, r, report, read);
    check_destination(p, r, read);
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
std::vector<std::size_t> write_archive(const run_paths& p, open_archives& open, std::span<const pick> picks) {
    output_file destination(p.destination, output_mode::replace_when_whole);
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

int build(const run_paths& p, const merge_request& r, open_archives& open, merge_report& report) {
    if (r.map && is_folder(p.map)) fail_on(fault::source_folder, file_role::map, p.map);
    const bsp_magic magic = r.map ? magic_of_file(p.map) : bsp_magic{};
    if (magic.kind == bsp_kind::without_textures) fail_on(fault::bsp_without_textures, file_role::map, p.map);
    const bool compiled = magic.kind == bsp_kind::with_textures;
    report.textures = compiled ? choose_for_compiled_map(p, r, magic.format, open, report)
                      : r.map  ? choose_for_map_file(p, r, open, report)
                               : choose_merged(p, r, open, report);
    std::vector<texture_source>& textures = report.textures;
    apply_ticks(textures, r.ticked);
    print_choice(textures, open.paths, !r.map && r.rule == merge_rule::first);
    // A compiled map's archive in its lump's order; the others in the
    // archives' order, and each archive's own.
    const std::vector<pick> picks = compiled ? picks_in_order(textures) : picks_of(textures);
    // Read while the archives are open: the writer closes them.
    const auto checked = check_picks(open.sources, picks);
    const std::vector<std::size_t> cut = write_archive(p, open, picks);
    print_cut_short(cut, picks, open.sources, open.paths);
    print_problems(checked);
    const auto missing = static_cast<std::size_t>(
        std::count_if(textures.begin(), textures.end(), [](const texture_source& t) { return !t.chosen; }));
    // The archives that supply a texture, the compiled map not among them.
    std::vector<std::uint32_t> supplying;
    for (const pick& k : picks)
        if (!(compiled && k.source == 0) &&
            std::find(supplying.begin(), supplying.end(), k.source) == supplying.end())
            supplying.push_back(k.source);
    print_finished(picks.size(), supplying.size(), p.destination, missing);
    report.written = {picks.size(), supplying.size(), missing};
    return missing == 0 ? 0 : 1;
}

}  // namespace

merge_report run_merge_request(const merge_request& request) {
    banner(request.map.has_value());
    const run_paths p{request.map.value_or(fs::path()), request.destination};
    open_archives open;
    merge_report report;
    try {
        report.status = build(p, request, open, report);
    } catch (const wad_error& e) {
        say_failure(e, p, open.paths);
        report.status = 1;
        report.failure = e;
        if (report.failure->other.empty() && !open.paths.empty()) report.failure->other = open.paths.front();
    }
    return report;
}

namespace {

// The edit an option names, where it names one.
std::optional<bsp_edit> edit_named(const fs::path& option) {
    if (option == "--replace") return bsp_edit::replace;
    if (option == "--embed") return bsp_edit::embed;
    if (option == "--strip") return bsp_edit::strip;
    return std::nullopt;
}

int run_edit_command_line(bsp_edit edit, const std::vector<fs::path>& args) {
    const std::size_t least = edit == bsp_edit::replace ? 4 : 3;
    if (args.size() < least || (edit == bsp_edit::strip && args.size() > 3)) {
        banner(true);
        say_edit_usage(edit);
        usage();
        return 1;
    }
    return run_bsp_request({edit, args[1], args[2], {args.begin() + 3, args.end()}});
}

}  // namespace

int run_map_command_line(const std::vector<fs::path>& args) {
    if (!args.empty() && asks_version(utf8_of(args[0]))) {
        print_version("tarvelin-map");
        return 0;
    }
    if (!args.empty() && asks_help(utf8_of(args[0]))) {
        banner(true);
        usage();
        return 0;
    }
    if (!args.empty())
        if (const std::optional<bsp_edit> edit = edit_named(args[0]))
            return run_edit_command_line(*edit, args);
    if (args.size() < 2) {
        banner(true);
        usage();
        return 0;
    }
    merge_request request;
    request.map = args[0];
    request.destination = args[1];
    request.given.assign(args.begin() + 2, args.end());
    return run_merge_request(request).status;
}

}  // namespace tarvelin
