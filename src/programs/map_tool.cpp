/*
 * Turns a command line into either an edit of a compiled map or a merge of archives, and returns
 * an exit status. A merge reports its steps to an observer that prints them as they happen, and a
 * wad_error that ends it is printed here once and kept in the report. The first argument is tested
 * for version, help and edit options before it can be taken as a map.
 */
#include "map_tool.hpp"

#include "bsp_tool.hpp"
#include "console_text.hpp"
#include "file_checks.hpp"
#include "map_report.hpp"

#include <optional>
#include <span>
#include <string>

namespace tarvelin {

namespace fs = std::filesystem;

namespace {

// The console's observer of the merge: what is read, the copies chosen,
// and the last lines.
struct console_merge : merge_observer {
    explicit console_merge(const merge_request& r) : request(r) {}
    void merging(std::span<const fs::path> given, merge_rule rule) override { print_merged(given, rule); }
    void map_read(const map_summary& summary, const fs::path& map, const archives_found& found) override {
        print_archives(summary, map, found);
    }
    void compiled_read(const bsp_summary& bsp, const fs::path& map, const archives_found* found) override {
        print_compiled(bsp, map, found);
    }
    void chose(const std::vector<texture_source>& textures, std::span<const fs::path> paths,
               bool from_first) override {
        print_choice(textures, paths, from_first);
    }
    void written(const merge_written& w, const merge_report::written_counts& counts) override {
        print_cut_short(w.cut, w.picks, w.sources, w.paths);
        print_problems(w.checked);
        print_finished(counts.textures, counts.archives, request.destination, counts.missing);
    }
    // Held by reference, so the request must outlive the observer; run_merge_request builds the
    // observer for one call.
    const merge_request& request;
};

}  // namespace

merge_report run_merge_request(const merge_request& request) {
    banner(request.map.has_value());
    const run_paths p{request.map.value_or(fs::path()), request.destination};
    // Declared outside the try so that the handler can still name the archives read before the
    // failure.
    std::vector<fs::path> read;
    merge_report report;
    try {
        console_merge console(request);
        report.status = merge_archives(request, report, console, read);
    } catch (const wad_error& e) {
        say_failure(e, p, read);
        report.status = 1;
        report.failure = e;
        // Done after the message is printed, so it changes the report and not the console text. An
        // error that already names a second file keeps it.
        if (report.failure->other.empty() && !read.empty()) report.failure->other = read.front();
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
    // The option itself counts as an argument: a replace needs it, two paths and at least one
    // archive, hence 4. An embed may come without archives, and a strip accepts none.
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
    // Too few arguments here give the help with status 0, while an incomplete edit gives 1.
    if (args.size() < 2) {
        banner(true);
        usage();
        return 0;
    }
    merge_request request;
    request.map = args[0];
    request.destination = args[1];
    // With exactly two arguments this range is empty. For "a.map out.wad x.wad y.wad" it holds
    // x.wad and y.wad.
    request.given.assign(args.begin() + 2, args.end());
    return run_merge_request(request).status;
}

}  // namespace tarvelin
