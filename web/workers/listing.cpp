// For the web page: a run of the tool that also reports what became of
// each entry, and the directory of an archive as the tool reads it, so
// that the page shows each entry without a second reader of the format
// and reads no result from the console text.
#include "archive_source.hpp"
#include "boundary.hpp"
#include "made_spray.hpp"
#include "names.hpp"
#include "pictures.hpp"
#include "report_writer.hpp"
#include "request_reader.hpp"
#include "sessions.hpp"
#include "tarvelin.hpp"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

using namespace tarvelin;
using tarvelin::web::none;

namespace {

void write_report_file(const char* path, const void* bytes, std::size_t size) {
    output_stream out{open_for_writing(path)};
    if (!out.file) throw wad_error(fault::destination_uncreatable, file_role::destination);
    write_all(out, bytes, size);
    close_destination(out);
}

// Each entry's fields, then the entries repeated and those past the end.
// A function of its own, with nothing to destroy: where a call could throw
// beside a destructor, the page's exception bookkeeping costs each of a
// million entries a call out of WebAssembly.
void put_entries(web::report_writer& report, const archive_source& source, const listing& listed) {
    report.list("entries", entry_count(source));
    for (std::uint32_t i = 0; i < entry_count(source); ++i) {
        const dir_entry e = entry_of(source, i);
        report.u32("offset", e.data_offset);
        report.u32("size", e.stored_size);
        report.u8("type", e.type);
        report.u8("compression", e.compression);
        report.entry_name("name", std::string_view(e.name.data(), strnlen(e.name.data(), e.name.size())));
    }
    report.list("repeated", listed.repeated.size());
    for (const std::uint32_t i : listed.repeated) {
        report.u32("entry", i);
        report.u32("compilersCopy", listed.copies[i]);
    }
    report.list("pastEnd", listed.past_end.size());
    for (const past_end_entry& p : listed.past_end) {
        report.u32("entry", p.entry);
        report.u32("bytes", p.bytes);
    }
}

// What the game makes of the source where its name makes it a spray or
// decals: a spray's every rule, or whether decals are past what it loads.
void put_game_check(web::report_writer& report, const session& s) {
    const std::optional<game_file> kind = game_file_named(s.source.path);
    report.list("game", kind ? 1 : 0);
    if (!kind) return;
    report.u8("kind", static_cast<std::uint8_t>(*kind));
    if (*kind == game_file::decals) {
        report.u32("problems", entries_counted(s) > decals_limit ? decals_over_limit : 0);
        report.bytes("key", std::span<const std::uint8_t>{});
        report.u8("colour", 0);
        return;
    }
    const spray_checked c = check_spray(s.source.path);
    report.u32("problems", c.problems);
    const std::array<std::uint8_t, 3> key{c.key ? c.key->r : std::uint8_t{},
                                          c.key ? c.key->g : std::uint8_t{},
                                          c.key ? c.key->b : std::uint8_t{}};
    report.bytes("key", c.key ? std::span<const std::uint8_t>(key) : std::span<const std::uint8_t>{});
    report.u8("colour", c.key && *c.key == colour_spray_key);
}

// As boundary.hpp's listing_report declares it.
std::string listing_bytes(session& s) {
    const listing listed = listing_of(s);
    const archive_source& source = s.source;
    web::report_writer report(web::listing_report_fields);
    report.reserve(32 + 16 * std::size_t{entry_count(source)} +
                   8 * (listed.repeated.size() + listed.past_end.size()));
    const std::array<char, 4> magic = source_magic(source);
    report.text("magic", std::string_view(magic.data(), magic.size()));
    report.u32("entryCount", entries_counted(s));
    report.u32("dirOffset", source.header.dir_offset);
    report.u32("present", listed.present);
    report.bytes("palette", listed.palette ? std::span<const std::uint8_t>(*listed.palette)
                                           : std::span<const std::uint8_t>{});
    put_entries(report, source, listed);
    report.list("animations", listed.animations.size());
    for (const animation& a : listed.animations) {
        report.u32s("frames", a.frames);
        report.u32s("named", a.named);
    }
    put_game_check(report, s);
    return std::move(report).finish();
}

// How many entries the run going on has judged, which the page asks for
// while the run writes its console text: one run at a time, in one thread.
std::uint32_t entries_judged = 0;

// The console's progress, and what the pass did as the report holds it:
// each entry's progress character as it was judged, and each copied hunk's
// new offset.
struct report_taker : console_progress {
    report_taker() : console_progress(stdout) {}
    // A character for every entry, made once: judging one then calls
    // nothing that could throw, which in the page costs every entry of a
    // large directory the exception bookkeeping.
    void started(const archive_source& source) override {
        console_progress::started(source);
        fates.assign(entry_count(source), '\0');
    }
    void judged(std::uint32_t i, entry_fate fate) override {
        console_progress::judged(i, fate);
        fates[i] = static_cast<char>(fate);
        judged_count = i + 1;
        entries_judged = i + 1;
    }
    void copied(std::uint32_t, const dir_entry& listed) override { offsets.push_back(listed.data_offset); }
    std::string fates;
    std::size_t judged_count = 0;
    std::vector<std::uint32_t> offsets;
};

// What each duplicate judged was dropped for, from the directory of the
// source's session; none where no entry was dropped as one, or the source
// is not open or its directory unreadable.
std::vector<std::uint32_t> kept_copies_of(session* source, std::string_view fates) {
    if (!source || fates.find(static_cast<char>(entry_fate::duplicate)) == std::string_view::npos) return {};
    std::vector<entry_fate> judged;
    for (const char c : fates) judged.push_back(static_cast<entry_fate>(c));
    try {
        read_whole_directory(*source);
        return kept_copies(source->source, judged);
    } catch (const wad_error&) {
        return {};
    }
}

// As boundary.hpp's run_report declares it.
void write_report(session* source, const char* report_path, const report_taker& taken,
                  const run_outcome& outcome) {
    const std::string_view fates = std::string_view(taken.fates).substr(0, taken.judged_count);
    web::report_writer report(web::run_report_fields);
    report.bytes("fates", fates);
    report.u32("stoppedAt", outcome.failure ? outcome.failure->stopped_at.value_or(none) : none);
    report.u32s("offsets", taken.offsets);
    report.u32s("keptCopies", kept_copies_of(source, fates));
    report.list("failure", outcome.failure ? 1 : 0);
    if (outcome.failure) web::put_fault(report, *outcome.failure);
    const std::string bytes = std::move(report).finish();
    write_report_file(report_path, bytes.data(), bytes.size());
}

// Each entry's checks, in a function with nothing to destroy, as
// put_entries is.
void put_checks(web::report_writer& report, std::span<const std::optional<texture_check>> checks) {
    report.list("checks", checks.size());
    for (const std::optional<texture_check>& check : checks) {
        report.u8("problems", check ? static_cast<std::uint8_t>(check->problems) : web::not_texture);
        report.u32("width", check ? check->width : 0);
        report.u32("height", check ? check->height : 0);
        report.u32(
            "fullbright",
            check ? static_cast<std::uint32_t>(std::min<std::uint64_t>(check->fullbright_pixels, none)) : 0);
    }
}

// As boundary.hpp's checks_report declares it.
std::string checks_bytes(session& s) {
    const std::vector<std::optional<texture_check>> checks = checks_of(s);
    web::report_writer report(web::checks_report_fields);
    put_checks(report, checks);
    return std::move(report).finish();
}

// The report of a request on the session opened as its number, written
// into its file: 0, or 1 where the session is not open, the source could
// not be read or the report not written.
template <typename Report>
int report_on(web::request_reader& in, Report report) {
    session* s = web::held_session(in.u32("opened"));
    const std::string report_path = in.text("report");
    in.finish();
    if (!s) return 1;
    try {
        const std::string bytes = report(*s);
        write_report_file(report_path.c_str(), bytes.data(), bytes.size());
    } catch (const wad_error&) {
        return 1;
    }
    return 0;
}

}  // namespace

// Runs `tarvelin <source> <destination>` as main does, console text and
// all, keeping the entries the request's rule keeps: first (the tool's
// own), compilers (the last copy of each name, letter case aside, as map
// compilers read it), or chosen (the entries listed in kept): the page's
// choice of which copy of a repeated name stays. Writes what the pass did
// into the request's report, each duplicate's kept copy from the source's
// session opened (none where 0), and returns the exit status, or 2 where
// the report could not be written.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvelin_run(const std::uint8_t* request, std::uint32_t size) {
    web::request_reader in(web::run_request_fields, request, size);
    session* opened = web::held_session(in.u32("opened"));
    const std::string source = in.text("source"), destination = in.text("destination");
    const auto rule = static_cast<web::keep_code>(in.u8("rule"));
    const std::vector<std::uint32_t> kept = in.u32s("kept");
    const std::string report_path = in.text("report");
    in.finish();
    keep_rule keep;
    if (rule == web::keep_code::compilers) keep.rule = merge_rule::compilers;
    if (rule == web::keep_code::chosen) keep.listed = std::span{kept};
    entries_judged = 0;
    report_taker taken;
    const run_outcome outcome = run_command_line({source, destination}, keep, &taken);
    try {
        write_report(opened, report_path.c_str(), taken, outcome);
    } catch (const wad_error&) {
        return 2;
    }
    return outcome.status;
}

// How many entries the run going on (tarvelin_run) has judged so far.
extern "C" EMSCRIPTEN_KEEPALIVE std::uint32_t tarvelin_judged(const std::uint8_t* request,
                                                              std::uint32_t size) {
    web::request_reader(std::span<const web::field>{}, request, size).finish();
    return entries_judged;
}

// Writes into the request's report the header and directory of the
// session opened as the tool reads them (for a compiled map, an entry for
// each texture it holds), as boundary.hpp's listing_report declares them,
// an entry zero where the file ends before it: binary, so that a million
// entries cost the page no parsing of text. Returns 0, or 1 where the
// session is not open or its directory cannot be read.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvelin_list(const std::uint8_t* request, std::uint32_t size) {
    web::request_reader in(web::list_request_fields, request, size);
    return report_on(in, listing_bytes);
}

// Writes into the request's report each entry's checks (texture_checks.hpp)
// of the session opened, as boundary.hpp's checks_report declares them.
// Returns 0, or 1 where it is not open or a texture could not be read.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvelin_checks(const std::uint8_t* request, std::uint32_t size) {
    web::request_reader in(web::checks_request_fields, request, size);
    return report_on(in, checks_bytes);
}
