// Command-line front end: banner, help text, opening the two archives, and
// the one place where failures become messages and exit statuses.
#include "platform.hpp"
#include "repack.hpp"
#include "stream.hpp"
#include "wad_layout.hpp"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

using namespace tarvelin;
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

bool is_folder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool same_file(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// Every message the tool prints for a failure. Each "%s" is a path: the
// file the failure concerns, or for same_file the source, then the
// destination.
const char* message_for(fault f) {
    switch (f) {
        case fault::source_missing:
            return "Error:  Source WAD \"%s\" does not exist\n";
        case fault::same_file:
            return "Error:  Source WAD \"%s\" and destination WAD \"%s\" are the same file\n";
        case fault::destination_uncreatable:
            return "Error:  Destination WAD \"%s\" cannot be created\n";
        case fault::source_empty:
            return "Read from %s failed (File is Empty?)\n";
        case fault::read:
            return "Error:  Read from \"%s\" failed\n";
        case fault::seek:
            return "Error:  Seek in \"%s\" failed\n";
        case fault::write:
            return "Error:  Write to \"%s\" failed\n";
        case fault::directory_memory:
            return "Error:  Not enough memory for the directory of \"%s\"\n";
        case fault::hunk_memory:
            return "Error:  Not enough memory for a hunk of \"%s\"\n";
        case fault::kept_memory:
            return "Error:  Not enough memory for the entries kept from \"%s\"\n";
        case fault::offset_limit:
            return "Error:  \"%s\" would grow past the 4 GiB a WAD2 archive can address\n";
    }
    return "Error:  \"%s\" could not be rebuilt\n";
}

// The paths go out as data, through the one call that prints a path as
// the user typed it; never as part of a format.
void report(const wad_error& e, const fs::path& source_path, const fs::path& destination_path) {
    const fs::path* named[] = {e.file == file_role::source ? &source_path : &destination_path, nullptr};
    if (e.what_failed == fault::same_file) named[0] = &source_path, named[1] = &destination_path;
    if (e.mid_progress) std::fputs("\n", stdout);
    const char* text = message_for(e.what_failed);
    for (const fs::path* path : named) {
        const char* slot = std::strstr(text, "%s");
        if (!path || !slot) break;
        std::fwrite(text, 1, static_cast<std::size_t>(slot - text), stdout);
        platform::print_path(*path);
        text = slot + 2;
    }
    std::fputs(text, stdout);
}

void close_both(file_ptr& source, output_stream& destination) {
    close_source(source);
    close_destination(destination);
}

void rebuild(const fs::path& source_path, const fs::path& destination_path) {
    file_ptr source = open_source(source_path);
    // Opening a folder for reading succeeds here; it is no archive all the same.
    if (!source || is_folder(source_path)) throw wad_error(fault::source_missing, file_role::source);
    // Opening the destination empties it: if it is the source under another
    // name, the archive would be gone before it was read.
    if (same_file(source_path, destination_path)) throw wad_error(fault::same_file, file_role::destination);
    output_stream destination{open_for_writing(destination_path)};
    if (!destination.file) throw wad_error(fault::destination_uncreatable, file_role::destination);
    const auto header = read_header(source.get());
    if (!header) {
        close_both(source, destination);
        throw wad_error(fault::source_empty, file_role::source);
    }
    run_repack(source.get(), destination, *header, stdout);
    try {
        close_both(source, destination);
    } catch (wad_error& e) {
        e.mid_progress = true;
        throw;
    }
}

}  // namespace

int main(int argc, char** argv) {
    platform::guard_standard_streams();
    platform::keep_freed_memory();
    cright();
    const auto args = platform::arguments(argc, argv);
    if (args.size() != 2) {
        usage();
        return 0;
    }
    try {
        rebuild(args[0], args[1]);
    } catch (const wad_error& e) {
        report(e, args[0], args[1]);
        return 1;
    }
    std::printf("\nFinished (Successful)\n");
    return 0;
}
