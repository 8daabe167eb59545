// For the web page: one archive from several, a map's textures or a plain
// merge, run as tarvelin-map runs, and what the run chose, written for the
// page to show beside the console text.
#include "boundary.hpp"
#include "bsp_tool.hpp"
#include "map_tool.hpp"
#include "names.hpp"
#include "report_bytes.hpp"
#include "report_writer.hpp"
#include "request_reader.hpp"
#include "tarvelin.hpp"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <limits>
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
    out.list("written", report.written ? 1 : 0);
    if (report.written) {
        out.u32("textures", static_cast<std::uint32_t>(report.written->textures));
        out.u32("archives", static_cast<std::uint32_t>(report.written->archives));
        out.u32("missing", static_cast<std::uint32_t>(report.written->missing));
    }
    out.list("failure", report.failure ? 1 : 0);
    if (report.failure) web::put_fault(out, *report.failure);
    return std::move(out).finish();
}

}  // namespace

// Writes destination from the archives given as `tarvelin-map <map>
// <destination> <archives>...` does, the whole console text on standard
// output; with map empty, a plain merge of them by rule (first: the first
// copy of each exact name; compilers: the last copy in the last archive,
// letter case aside). ticked: copies taken in place of the rule's. Writes
// what was chosen into the request's report and returns the run's status,
// or 2 where the report could not be written.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvelin_merge(const std::uint8_t* bytes, std::uint32_t size) {
    web::request_reader in(web::merge_request_fields, bytes, size);
    merge_request request;
    if (std::string map = in.text("map"); !map.empty()) request.map = map;
    request.destination = in.text("destination");
    request.given = web::read_paths(in, "archives");
    request.rule = static_cast<web::keep_code>(in.u8("rule")) == web::keep_code::compilers
                       ? merge_rule::compilers
                       : merge_rule::first;
    request.ticked.resize(in.list("ticked"));
    for (pick& p : request.ticked) p = {in.u32("source"), in.u32("entry")};
    const std::string report_path = in.text("report");
    in.finish();
    const merge_report report = run_merge_request(request);
    return web::write_report(report_path.c_str(), report_bytes(report)) ? report.status : 2;
}

// Writes destination, the compiled map at map written again as
// `tarvelin-map --replace`, `--embed` or `--strip` (the request's edit)
// with the archives given writes it, the whole console text on standard
// output. Returns the run's status.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvelin_bsp(const std::uint8_t* bytes, std::uint32_t size) {
    web::request_reader in(web::bsp_request_fields, bytes, size);
    bsp_request request;
    request.edit = static_cast<bsp_edit>(in.u8("edit"));
    request.map = in.text("map");
    request.destination = in.text("destination");
    request.archives = web::read_paths(in, "archives");
    in.finish();
    return run_bsp_request(request);
}
