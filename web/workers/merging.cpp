// For the web page: one archive from several, a map's textures or a plain
// merge, run as tarvelin-map runs, and what the run chose, written for the
// page to show beside the console text.
#include "boundary.hpp"
#include "bsp_tool.hpp"
#include "map_tool.hpp"
#include "names.hpp"
#include "report_bytes.hpp"
#include "report_writer.hpp"
#include "tarvelin.hpp"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <string>

using namespace tarvelin;

namespace {

std::uint32_t place_of(std::size_t k) {
    return k == std::string::npos       ? web::none
           : k == merge_report::the_map ? web::the_map
                                        : static_cast<std::uint32_t>(k);
}

// As boundary.hpp's merge_report declares it; a copy of no archive, none.
std::string report_bytes(const merge_report& report) {
    web::report_writer out(web::merge_report_fields);
    std::vector<std::uint32_t> read;
    for (const std::size_t k : report.read) read.push_back(place_of(k));
    out.u32s("read", read);
    out.list("named", report.named.size());
    for (const named_archive& a : report.named) {
        out.text("entry", a.entry);
        out.u32("read", place_of(a.read));
    }
    out.u8("namesKnown", report.names_known);
    out.u32("nameless", static_cast<std::uint32_t>(report.nameless));
    out.list("textures", report.textures.size());
    for (const texture_source& t : report.textures) {
        out.text("name", t.name);
        out.text("key", folded(t.name));
        out.u8("reason", static_cast<std::uint8_t>(t.reason));
        out.u8("ticked", t.ticked);
        const pick taken = t.chosen.value_or(pick{web::none, 0});
        out.u32("takenSource", taken.source);
        out.u32("takenEntry", taken.entry);
        out.list("others", t.others.size());
        for (const pick& p : t.others) {
            out.u32("source", p.source);
            out.u32("entry", p.entry);
        }
    }
    return std::move(out).finish();
}

}  // namespace

// Writes destination from the archives given (their paths, each ended by
// a line feed) as `tarvelin-map <map> <destination> <given>...` does, the
// whole console text on standard output; with map empty, a plain merge of
// them by rule (0 the first copy of each exact name, 1 the last copy in
// the last archive, letter case aside). ticked holds ticked_count pairs of
// (archive in the order read, entry): copies taken in place of the rule's.
// Writes what was chosen into report_path and returns the run's status,
// or 2 where the report could not be written.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvelin_merge(const char* map, const char* destination,
                                                   const char* given, int rule, const std::uint32_t* ticked,
                                                   std::uint32_t ticked_count, const char* report_path) {
    merge_request request;
    if (*map != '\0') request.map = map;
    request.destination = destination;
    std::istringstream lines(given);
    for (std::string line; std::getline(lines, line);) request.given.emplace_back(line);
    request.rule = rule == 1 ? merge_rule::compilers : merge_rule::first;
    for (std::uint32_t k = 0; k < ticked_count; ++k)
        request.ticked.push_back({ticked[2 * k], ticked[2 * k + 1]});
    const merge_report report = run_merge_request(request);
    return web::write_report(report_path, report_bytes(report)) ? report.status : 2;
}

// Writes destination, the compiled map at map written again as
// `tarvelin-map --replace`, `--embed` or `--strip` (edit 0, 1 or 2) with the
// archives given (their paths, each ended by a line feed) writes it, the
// whole console text on standard output. Returns the run's status.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvelin_bsp(int edit, const char* map, const char* destination,
                                                 const char* given) {
    bsp_request request;
    request.edit = edit == 2 ? bsp_edit::strip : edit == 1 ? bsp_edit::embed : bsp_edit::replace;
    request.map = map;
    request.destination = destination;
    std::istringstream lines(given);
    for (std::string line; std::getline(lines, line);) request.archives.emplace_back(line);
    return run_bsp_request(request);
}
