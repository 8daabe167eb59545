// For the web page: a run of the tool that also tells where it stopped,
// and the directory of an archive as the tool reads it, so that the page
// shows each entry without a second reader of the format.
#include "archive_io.hpp"
#include "tarvelin.hpp"

#include <emscripten/emscripten.h>

using namespace tarvelin;

namespace {

// The entry at which the last run stopped, or -1: the page asks for it once
// the run's console text is in.
double stopped_entry = -1;

void write_listing(const char* archive, const char* listing_path) {
    const file_ptr source = open_source(archive);
    if (!source) throw wad_error(fault::source_missing, file_role::source);
    const auto header = read_header(source.get());
    if (!header) throw wad_error(fault::source_empty, file_role::source);
    const dir_table table = read_directory(source.get(), *header);
    output_stream listing{open_for_writing(listing_path)};
    if (!listing.file) throw wad_error(fault::destination_uncreatable, file_role::destination);
    write_header(listing, *header);
    write_all(listing, table.bytes.get(), std::size_t{table.count} * entry_size);
    close_destination(listing);
}

}  // namespace

namespace {

int run_and_note(const char* source, const char* destination, const keep_list& listed) {
    const run_outcome outcome = run_command_line({source, destination}, listed);
    stopped_entry = outcome.stopped_at ? *outcome.stopped_at : -1.0;
    return outcome.status;
}

}  // namespace

// Runs `tarvelin <source> <destination>` as main does, console text and
// all, and returns its exit status.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvelin_run(const char* source, const char* destination) {
    return run_and_note(source, destination, std::nullopt);
}

// The same run, keeping the count source entries listed at kept (numbered
// from 0, increasing) in place of the first copy of each name: the page's
// choice of which copy of a repeated name stays.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvelin_run_keeping(const char* source, const char* destination,
                                                         const std::uint32_t* kept, std::uint32_t count) {
    return run_and_note(source, destination, std::span{kept, count});
}

// The source entry (from 0) at which the last run of tarvelin_run stopped,
// or -1 where it stopped at none (it succeeded, or failed before the first
// entry or after the last). A double holds any 32-bit index.
extern "C" EMSCRIPTEN_KEEPALIVE double tarvelin_stopped_entry() { return stopped_entry; }

// Writes into listing_path the archive's header and its directory as the
// tool reads them: the 12-byte header record, then entry_count 32-byte
// entry records in directory order, zero where the file ends before them.
// Binary, so that a million entries cost the page no parsing of text.
// Returns 0, or 1 when the archive cannot be read that far.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvelin_list(const char* archive, const char* listing_path) {
    try {
        write_listing(archive, listing_path);
    } catch (const wad_error&) {
        return 1;
    }
    return 0;
}
