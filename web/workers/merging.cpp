// For the web page: one archive from several, a map's textures or a plain
// merge, run as tarvelin-map runs, and what the run chose, written for the
// page to show beside the console text.
#include "map_tool.hpp"
#include "report_bytes.hpp"
#include "tarvelin.hpp"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <string>

using namespace tarvelin;
using namespace tarvelin::web;

namespace {

constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint32_t the_map = none - 1;

void put_pick(std::string& out, const pick& p) {
    put_u32(out, p.source);
    put_u32(out, p.entry);
}

// Little-endian 32-bit fields: the archives read (each its place among
// those given, none, or the_map for a compiled map's own textures), the archives the console lists (each its
// entry's length and bytes, and its place among those read, or none), a byte for whether the archives not
// named are known, the count of a compiled map's textures its compiler found in no archive, then each
// texture: its name (length, bytes), a byte for why it goes in (0 used, 1 skip, 2 an animation's frame), a
// byte for a copy ticked, the copy taken (archive and entry, the archive none where no archive holds it), and
// the count of other copies with each.
std::string report_bytes(const merge_report& report) {
    std::string out;
    put_count(out, report.read.size());
    for (const std::size_t k : report.read)
        put_u32(out, k == std::string::npos       ? none
                     : k == merge_report::the_map ? the_map
                                                  : static_cast<std::uint32_t>(k));
    put_count(out, report.named.size());
    for (const named_archive& a : report.named) {
        put_text(out, a.entry);
        put_u32(out, a.read == std::string::npos ? none : static_cast<std::uint32_t>(a.read));
    }
    out.push_back(static_cast<char>(report.names_known));
    put_count(out, report.nameless);
    put_count(out, report.textures.size());
    for (const texture_source& t : report.textures) {
        put_text(out, t.name);
        out.push_back(static_cast<char>(t.reason));
        out.push_back(static_cast<char>(t.ticked));
        put_pick(out, t.chosen.value_or(pick{none, 0}));
        put_count(out, t.others.size());
        for (const pick& p : t.others) put_pick(out, p);
    }
    return out;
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
    return write_report(report_path, report_bytes(report)) ? report.status : 2;
}
