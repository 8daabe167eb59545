// For the web page: a run of the tool that also reports what became of
// each entry, and the directory of an archive as the tool reads it, so
// that the page shows each entry without a second reader of the format
// and reads no result from the console text.
#include "archive_source.hpp"
#include "bsp_reader.hpp"
#include "tarvelin.hpp"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

using namespace tarvelin;

namespace {

constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();

// An archive's directory; a compiled map's, the textures it holds.
archive_source listed_source(const char* path) {
    if (magic_of_file(path).kind == bsp_kind::with_textures) {
        bsp_summary bsp;
        return compiled_map_source(path, bsp);
    }
    archive_source source = open_archive_source(path);
    read_source_header(source);
    read_source_directory(source);
    return source;
}

void write_listing(const char* archive, const char* listing_path) {
    const archive_source source = listed_source(archive);
    output_stream listing{open_for_writing(listing_path)};
    if (!listing.file) throw wad_error(fault::destination_uncreatable, file_role::destination);
    write_header(listing, source.header);
    write_all(listing, source.table.bytes.get(), std::size_t{entry_count(source)} * entry_size);
    close_destination(listing);
}

// What the pass did, as the report holds it: each entry's progress
// character as it was judged, and each copied hunk's new offset.
struct report_taker : repack_observer {
    void started(const archive_source&) override {}
    void judged(std::uint32_t, entry_fate fate) override { fates.push_back(static_cast<char>(fate)); }
    void copied(std::uint32_t, const dir_entry& listed) override { offsets.push_back(listed.data_offset); }
    std::string fates;
    std::vector<std::uint32_t> offsets;
};

void put_u32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xff));
}

// Little-endian 32-bit fields: the count of entries judged and a byte
// each, its progress character; the entry the run stopped at, or none;
// the count of hunks written and the offset of each, in their order.
void write_report(const char* report_path, const report_taker& taken, const run_outcome& outcome) {
    std::string bytes;
    put_u32(bytes, static_cast<std::uint32_t>(taken.fates.size()));
    bytes += taken.fates;
    put_u32(bytes, outcome.stopped_at.value_or(none));
    put_u32(bytes, static_cast<std::uint32_t>(taken.offsets.size()));
    for (const std::uint32_t offset : taken.offsets) put_u32(bytes, offset);
    output_stream out{open_for_writing(report_path)};
    if (!out.file) throw wad_error(fault::destination_uncreatable, file_role::destination);
    write_all(out, bytes.data(), bytes.size());
    close_destination(out);
}

}  // namespace

// Runs `tarvelin <source> <destination>` as main does, console text and
// all, keeping the entries rule 0 keeps (the tool's own), rule 1 (the last
// copy of each name, letter case aside, as map compilers read it), or,
// with rule 2, the count source entries listed at kept (numbered from 0,
// increasing): the page's choice of which copy of a repeated name stays.
// Writes what the pass did into report_path and returns the exit status,
// or 2 where the report could not be written.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvelin_run(const char* source, const char* destination, int rule,
                                                 const std::uint32_t* kept, std::uint32_t count,
                                                 const char* report_path) {
    keep_rule keep;
    if (rule == 1) keep.rule = merge_rule::compilers;
    if (rule == 2) keep.listed = std::span{kept, count};
    report_taker taken;
    const run_outcome outcome = run_command_line({source, destination}, keep, &taken);
    try {
        write_report(report_path, taken, outcome);
    } catch (const wad_error&) {
        return 2;
    }
    return outcome.status;
}

// Writes into listing_path the archive's header and its directory as the
// tool reads them (for a compiled map, an entry for each texture it holds): the 12-byte header record, then
// entry_count 32-byte entry records in directory order, zero where the file ends before them. Binary, so that
// a million entries cost the page no parsing of text. Returns 0, or 1 when the archive cannot be read that
// far.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvelin_list(const char* archive, const char* listing_path) {
    try {
        write_listing(archive, listing_path);
    } catch (const wad_error&) {
        return 1;
    }
    return 0;
}
