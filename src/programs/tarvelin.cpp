#include "tarvelin.hpp"

#include "archive_source.hpp"
#include "archive_writer.hpp"
#include "console_text.hpp"
#include "file_checks.hpp"
#include "platform.hpp"
#include "repack.hpp"
#include "stream.hpp"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace tarvelin {

namespace fs = std::filesystem;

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

// Every message the tool prints for a failure. Each "%s" is a path, in the
// order the error's file_role gives; "%d" is what the directory would need.
// The others (a map's faults, archives of two kinds) are tarvelin-map's.
constexpr std::pair<fault, const char*> messages[] = {
    {fault::source_missing, "Error:  Source WAD \"%s\" does not exist\n"},
    {fault::same_file, "Error:  Source WAD \"%s\" and destination WAD \"%s\" are the same file\n"},
    {fault::destination_uncreatable, "Error:  Destination WAD \"%s\" cannot be created\n"},
    {fault::source_empty, "Read from %s failed (File is Empty?)\n"},
    {fault::read, "Error:  Read from \"%s\" failed\n"},
    {fault::seek, "Error:  Seek in \"%s\" failed\n"},
    {fault::write, "Error:  Write to \"%s\" failed\n"},
    {fault::directory_memory, "Error:  Not enough memory for the directory of \"%s\" (%d)\n"},
    {fault::hunk_memory, "Error:  Not enough memory for a hunk of \"%s\"\n"},
    {fault::kept_memory, "Error:  Not enough memory for the entries kept from \"%s\"\n"},
    {fault::offset_limit, "Error:  \"%s\" would grow past the 4 GiB a WAD2 archive can address\n"},
    {fault::kept_list, "Error:  The entries to keep are not entries of \"%s\" in their order\n"},
};

const char* message_for(fault f) {
    for (const auto& [known, text] : messages)
        if (known == f) return text;
    return "Error:  \"%s\" could not be rebuilt\n";
}

// The paths go out as data, through the one call that prints a path as
// the user typed it; never as part of a format.
void report(const wad_error& e, const fs::path& destination_path) {
    const fs::path* named[2] = {&e.path, e.file == file_role::both ? &destination_path : nullptr};
    if (e.mid_progress) std::fputs("\n", stdout);
    const char* text = message_for(e.what_failed);
    std::size_t next_path = 0;
    for (const char* slot; (slot = std::strchr(text, '%')) != nullptr; text = slot + 2) {
        std::fwrite(text, 1, static_cast<std::size_t>(slot - text), stdout);
        if (slot[1] == 'd') {
            std::fputs(directory_need(e.entry_count).c_str(), stdout);
        } else if (next_path < 2 && named[next_path]) {
            platform::print_path(*named[next_path++]);
        }
    }
    std::fputs(text, stdout);
}

void close_both(archive_source& source, output_file& destination) {
    try {
        close_source(source.file);
    } catch (wad_error& e) {
        concerns(e, source.path);
        throw;
    }
    commit_output(destination);
}

void rebuild(const fs::path& source_path, const fs::path& destination_path, const keep_rule& keep,
             repack_observer& progress) {
    archive_source source = open_archive_source(source_path);
    // Opening the destination empties it: if it is the source under another
    // name, the archive would be gone before it was read.
    if (same_file(source_path, destination_path)) fail_on(fault::same_file, file_role::both, source_path);
    output_file destination(destination_path, output_mode::in_place);
    try {
        read_source_header(source);
    } catch (const wad_error&) {
        close_both(source, destination);
        throw;
    }
    run_repack(source, destination.stream, progress, keep);
    try {
        close_both(source, destination);
    } catch (wad_error& e) {
        e.mid_progress = true;
        throw;
    }
}

}  // namespace

run_outcome run_command_line(const std::vector<fs::path>& args, const keep_rule& keep,
                             repack_observer* progress) {
    cright();
    if (args.size() != 2) {
        usage();
        return {0, {}};
    }
    try {
        console_progress console{stdout};
        rebuild(args[0], args[1], keep, progress ? *progress : console);
    } catch (const wad_error& e) {
        report(e, args[1]);
        return {1, e.stopped_at};
    }
    std::printf("\nFinished (Successful)\n");
    return {0, {}};
}

}  // namespace tarvelin
