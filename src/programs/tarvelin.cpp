/*
 * Runs one rebuild from the command line: prints the banner, checks the argument count, hands the
 * two paths to rebuild_archive and turns a wad_error into a message and a status of 1. Progress
 * goes to the caller's observer if one is given, else to one that prints on standard output.
 * Exceptions of other types pass through to the caller.
 */
#include "tarvelin.hpp"

#include "console_text.hpp"
#include "messages.hpp"
#include "platform.hpp"
#include "repack.hpp"
#include "stream.hpp"

#include <cstdio>
#include <string>

namespace tarvelin {

namespace fs = std::filesystem;

void console_progress::started(const archive_source&) { std::fputs("Processing:\n", console); }

void console_progress::judged(std::uint32_t, entry_fate fate) {
    // The enumerators' values are themselves the characters printed, so changing one changes the
    // console output and must be matched in the legend of usage.
    std::fputc(static_cast<char>(fate), console);
    platform::flush_progress(console);
}

namespace {

void cright() {
    std::printf("TARVELIN v1.0\n");
    std::printf("Rebuilds WAD2 archives without invalid or duplicate entries.\n");
    std::printf("\n");
}

void usage() {
    std::printf("TARVELIN is a little program to rebuild WAD2 files.  It is needed to\n");
    std::printf("make the \"DROVIK\" WAD file usable in many Quake Editors.\n");
    std::printf("TARVELIN removes invalid entries, and duplicate entries.\n\n");
    std::printf("Usage:\n\n");
    std::printf("tarvelin <inwad> <outwad>\n");
    std::printf("where <inwad> is the file to read from, and <outwad> is the new wad\n");
    std::printf("file to create.\n\n");
    std::printf("Processing Legend:\n");
    std::printf(".     Copying Hunk\n");
    std::printf("#     Duplicate Hunk (Skipped)\n");
    std::printf("$     Invalid Hunk (Skipped)\n");
}

// Every message the tool prints for a failure, in the words its users
// know. The others (a map's faults, archives of two kinds) are
// tarvelin-map's.
constexpr message messages[] = {
    {fault::source_missing, "Error:  Source WAD \"{path}\" does not exist\n"},
    {fault::same_file,
     "Error:  Source WAD \"{path}\" and destination WAD \"{destination}\" are the same file\n"},
    {fault::destination_uncreatable, "Error:  Destination WAD \"{path}\" cannot be created\n"},
    {fault::source_empty, "Read from {path} failed (File is Empty?)\n"},
    {fault::read, "Error:  Read from \"{path}\" failed\n"},
    {fault::seek, "Error:  Seek in \"{path}\" failed\n"},
    {fault::write, "Error:  Write to \"{path}\" failed\n"},
    {fault::directory_memory, "Error:  Not enough memory for the directory of \"{path}\" ({need})\n"},
    {fault::hunk_memory, "Error:  Not enough memory for a hunk of \"{path}\"\n"},
    {fault::kept_memory, "Error:  Not enough memory for the entries kept from \"{path}\"\n"},
    {fault::offset_limit, "Error:  \"{path}\" would grow past the 4 GiB a WAD2 archive can address\n"},
    {fault::kept_list, "Error:  The entries to keep are not entries of \"{path}\" in their order\n"},
};

void report(const wad_error& e, const fs::path& destination_path) {
    // Progress characters are written without a line end, so a failure among them needs one first,
    // or the message would continue their row.
    if (e.mid_progress) std::fputs("\n", stdout);
    // A fault without a row in the table gets the general sentence. The map and first paths stay
    // null, so a row added here with {map} or {first} would print nothing in that place.
    say_message({messages}, "Error:  \"{path}\" could not be rebuilt\n", e,
                {.destination = &destination_path});
}

}  // namespace

run_outcome run_command_line(const std::vector<fs::path>& args, const keep_rule& keep,
                             repack_observer* progress) {
    cright();
    // A wrong number of arguments shows the help and returns 0 with no failure, so a status of 0
    // alone does not prove that an archive was written.
    if (args.size() != 2) {
        usage();
        return {0, {}};
    }
    try {
        console_progress console{stdout};
        // The two observers are alternatives: one passed in replaces the console's, so it must
        // print the progress itself if it is to be seen.
        rebuild_archive(args[0], args[1], keep, progress ? *progress : console);
    } catch (const wad_error& e) {
        report(e, args[1]);
        // The destination, which its words may name beside the source.
        wad_error failure = e;
        // Works on a copy, after the message has been printed from the original error. A second
        // file already named by the error is kept.
        if (failure.other.empty()) failure.other = args[1];
        return {1, std::move(failure)};
    }
    // The leading newline closes the row of progress characters.
    std::printf("\nFinished (Successful)\n");
    return {0, {}};
}

}  // namespace tarvelin
