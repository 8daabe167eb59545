// For the web page: a run of the tool that also reports what became of
// each entry, and the directory of an archive as the tool reads it, so
// that the page shows each entry without a second reader of the format
// and reads no result from the console text.
#include "archive_source.hpp"
#include "boundary.hpp"
#include "bsp_reader.hpp"
#include "names.hpp"
#include "pictures.hpp"
#include "report_writer.hpp"
#include "request_reader.hpp"
#include "tarvelin.hpp"
#include "texture_checks.hpp"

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

// The entries whose 32 bytes the file holds whole; the others read as
// zeros where it ends.
std::uint32_t entries_present(const archive_source& source) {
    const std::uint64_t size = source.size.value_or(0);
    if (source.header.dir_offset >= size) return 0;
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(entry_count(source), (size - source.header.dir_offset) / entry_size));
}

// An archive's directory, and how many of its entries the file holds; a
// compiled map's textures, all held. Where only a compiled map is wanted
// (the map of a merge), anything else is no archive to list.
std::pair<archive_source, std::uint32_t> listed_source(const char* path, bool compiled_only) {
    // A map's text is never read as an archive, whose header it would make up.
    if (compiled_only && magic_of_file(path).kind != bsp_kind::with_textures)
        throw wad_error(fault::source_missing, file_role::map);
    archive_source source = read_source_of_kind(path);
    if (source.kind == source_kind::compiled_map) {
        const std::uint32_t count = entry_count(source);
        return {std::move(source), count};
    }
    const std::uint32_t present = entries_present(source);
    return {std::move(source), present};
}

// How many of the hunk's bytes lie past the end of the file, which the
// tool copies as zeros; none for an entry made, which no file holds.
std::uint32_t past_end(const archive_source& source, const dir_entry& e) {
    if (is_made(source)) return 0;
    const std::uint64_t end = std::uint64_t{e.data_offset} + e.stored_size, size = source.size.value_or(0);
    return static_cast<std::uint32_t>(end <= size ? 0 : std::min<std::uint64_t>(e.stored_size, end - size));
}

// Each entry's fields, then the entries repeated and those past the end.
// A function of its own, with nothing to destroy: where a call could throw
// beside a destructor, the page's exception bookkeeping costs each of a
// million entries a call out of WebAssembly.
void put_entries(web::report_writer& report, const archive_source& source,
                 std::span<const std::uint32_t> copies, std::span<const std::uint32_t> repeated,
                 std::span<const std::uint32_t> past) {
    report.list("entries", entry_count(source));
    for (std::uint32_t i = 0; i < entry_count(source); ++i) {
        const dir_entry e = entry_of(source, i);
        report.u32("offset", e.data_offset);
        report.u32("size", e.stored_size);
        report.u8("type", e.type);
        report.u8("compression", e.compression);
        report.entry_name("name", std::string_view(e.name.data(), strnlen(e.name.data(), e.name.size())));
    }
    report.list("repeated", repeated.size());
    for (const std::uint32_t i : repeated) {
        report.u32("entry", i);
        report.u32("compilersCopy", copies[i]);
    }
    report.list("pastEnd", past.size());
    for (const std::uint32_t i : past) {
        report.u32("entry", i);
        report.u32("bytes", past_end(source, entry_of(source, i)));
    }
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

std::vector<std::uint32_t> entries_past_end(const archive_source& source) {
    std::vector<std::uint32_t> past;
    for (std::uint32_t i = 0; i < entry_count(source); ++i)
        if (past_end(source, entry_of(source, i)) > 0) past.push_back(i);
    return past;
}

// As boundary.hpp's listing_report declares it.
void write_listing(const char* archive, const char* listing_path, bool compiled_only) {
    const auto [source, present] = listed_source(archive, compiled_only);
    const std::vector<std::uint32_t> copies = compilers_copies(source);
    const std::vector<std::uint32_t> repeated = repeated_entries(copies), past = entries_past_end(source);
    web::report_writer report(web::listing_report_fields);
    report.reserve(32 + 16 * std::size_t{entry_count(source)} + 8 * (repeated.size() + past.size()));
    const std::array<char, 4> magic = source_magic(source);
    report.text("magic", std::string_view(magic.data(), magic.size()));
    // A compiled map's textures, as many as it holds.
    report.u32("entryCount",
               source.kind == source_kind::archive ? source.header.entry_count : entry_count(source));
    report.u32("dirOffset", source.header.dir_offset);
    report.u32("present", present);
    const std::optional<std::array<std::uint8_t, 768>> palette = own_palette_of(source);
    report.bytes("palette",
                 palette ? std::span<const std::uint8_t>(*palette) : std::span<const std::uint8_t>{});
    put_entries(report, source, copies, repeated, past);
    // Only a frame's name is of any animation: a million entries of other
    // names cost nothing to hold.
    std::vector<named_place> frames;
    for (std::uint32_t i = 0; i < entry_count(source); ++i)
        if (const dir_entry e = entry_of(source, i); e.name[0] == '+') frames.push_back({i, name_of(e)});
    const std::vector<animation> animations = animations_of(frames);
    report.list("animations", animations.size());
    for (const animation& a : animations) {
        report.u32s("frames", a.frames);
        report.u32s("named", a.named);
    }
    const std::string bytes = std::move(report).finish();
    write_report_file(listing_path, bytes.data(), bytes.size());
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

// What each duplicate judged was dropped for, from the directory read
// again; none where no entry was dropped as one, or the directory is
// unreadable now.
std::vector<std::uint32_t> kept_copies_of(const char* source, std::string_view fates) {
    if (fates.find(static_cast<char>(entry_fate::duplicate)) == std::string_view::npos) return {};
    std::vector<entry_fate> judged;
    for (const char c : fates) judged.push_back(static_cast<entry_fate>(c));
    try {
        return kept_copies(read_archive_source(source), judged);
    } catch (const wad_error&) {
        return {};
    }
}

// As boundary.hpp's run_report declares it.
void write_report(const char* source, const char* report_path, const report_taker& taken,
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
void put_checks(web::report_writer& report, const archive_source& archive) {
    report.list("checks", entry_count(archive));
    for (std::uint32_t i = 0; i < entry_count(archive); ++i) {
        const std::optional<texture_check> check = check_texture(archive, entry_of(archive, i));
        report.u8("problems", check ? static_cast<std::uint8_t>(check->problems) : web::not_texture);
        report.u32("width", check ? check->width : 0);
        report.u32("height", check ? check->height : 0);
        report.u32(
            "fullbright",
            check ? static_cast<std::uint32_t>(std::min<std::uint64_t>(check->fullbright_pixels, none)) : 0);
    }
}

}  // namespace

// Runs `tarvelin <source> <destination>` as main does, console text and
// all, keeping the entries the request's rule keeps: first (the tool's
// own), compilers (the last copy of each name, letter case aside, as map
// compilers read it), or chosen (the entries listed in kept): the page's
// choice of which copy of a repeated name stays. Writes what the pass did
// into the request's report and returns the exit status, or 2 where the
// report could not be written.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvelin_run(const std::uint8_t* request, std::uint32_t size) {
    web::request_reader in(web::run_request_fields, request, size);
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
        write_report(source.c_str(), report_path.c_str(), taken, outcome);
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

// Writes into the request's report the archive's header and its directory as the
// tool reads them (for a compiled map, an entry for each texture it
// holds), as boundary.hpp's listing_report declares them, an entry zero
// where the file ends before it: binary, so that a million entries cost
// the page no parsing of text. With compiled_only, only a compiled map is
// listed (the map of a merge, whose source text is no archive). Returns 0,
// or 1 when the archive cannot be read that far or is not what was asked.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvelin_list(const std::uint8_t* request, std::uint32_t size) {
    web::request_reader in(web::list_request_fields, request, size);
    const std::string archive = in.text("archive");
    const bool compiled_only = in.u8("compiledOnly") != 0;
    const std::string report_path = in.text("report");
    in.finish();
    try {
        write_listing(archive.c_str(), report_path.c_str(), compiled_only);
    } catch (const wad_error&) {
        return 1;
    }
    return 0;
}

// Writes into the request's report each entry's checks
// (texture_checks.hpp) of the archive at source, as boundary.hpp's checks_report declares them.
// Returns 0, or 1 where the archive or a texture could not be read or the
// report written.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvelin_checks(const std::uint8_t* request, std::uint32_t size) {
    web::request_reader in(web::checks_request_fields, request, size);
    const std::string source = in.text("source"), report_path = in.text("report");
    in.finish();
    try {
        const archive_source archive = read_archive_source(source);
        web::report_writer report(web::checks_report_fields);
        put_checks(report, archive);
        const std::string bytes = std::move(report).finish();
        write_report_file(report_path.c_str(), bytes.data(), bytes.size());
    } catch (const wad_error&) {
        return 1;
    }
    return 0;
}
