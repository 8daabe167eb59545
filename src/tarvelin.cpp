// Command-line front end: banner, help text, opening the two archives, and
// the one place where failures become messages and exit statuses.
#include "repack.hpp"
#include "stream.hpp"
#include "wad_layout.hpp"

#include <cstdio>
#include <filesystem>
#include <system_error>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace tarvelin;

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

// Each hunk gets a fresh buffer of its own size. By default glibc serves
// large ones with mmap and hands them back on free, so every hunk would pay
// a fresh round of page faults; keeping freed memory in the heap lets the
// next buffer reuse pages that are already mapped.
void keep_freed_memory() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, -1);
#endif
}

bool is_folder(const char* path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

bool same_file(const char* a, const char* b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
}

const char* message_for(fault f) {
    switch (f) {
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

int report(const wad_error& e, const char* source_path, const char* destination_path) {
    if (e.mid_progress) std::printf("\n");
    std::printf(message_for(e.what_failed), e.file == file_role::source ? source_path : destination_path);
    return 1;
}

int rebuild(const char* source_path, const char* destination_path) {
    file_ptr source = open_source(source_path);
    // Opening a folder for reading succeeds here; it is no archive all the same.
    if (!source || is_folder(source_path)) {
        std::printf("Error:  Source WAD \"%s\" does not exist\n", source_path);
        return 1;
    }
    // Opening the destination empties it: if it is the source under another
    // name, the archive would be gone before it was read.
    if (same_file(source_path, destination_path)) {
        std::printf("Error:  Source WAD \"%s\" and destination WAD \"%s\" are the same file\n", source_path,
                    destination_path);
        return 1;
    }
    output_stream destination{open_for_writing(destination_path)};
    if (!destination.file) {
        std::printf("Error:  Destination WAD \"%s\" cannot be created\n", destination_path);
        return 1;
    }
    bool processed = false;
    try {
        const auto header = read_header(source.get());
        if (!header) {
            std::printf("Read from %s failed (File is Empty?)\n", source_path);
            close_source(source);
            close_destination(destination);
            return 1;
        }
        run_repack(source.get(), destination, *header, stdout);
        processed = true;
        close_source(source);
        close_destination(destination);
    } catch (wad_error& e) {
        e.mid_progress = e.mid_progress || processed;
        return report(e, source_path, destination_path);
    }
    std::printf("\nFinished (Successful)\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    keep_freed_memory();
    cright();
    if (argc != 3) {
        usage();
        return 0;
    }
    return rebuild(argv[1], argv[2]);
}
