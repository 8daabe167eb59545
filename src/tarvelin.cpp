/*
 * Runs the rebuild from its two command-line paths and prints its outcome. run_command_line prints
 * the banner and passes the paths to rebuild, which checks them, opens both files, reads the
 * header, hands the copying to run_repack and closes both. A wad_error from any of these steps
 * ends up in report, which fills the paths and the directory's size into the text message_for
 * picks. The order in rebuild matters, because opening the destination empties it.
 */
#include "tarvelin.hpp"

#include "archive_io.hpp"
#include "file_checks.hpp"
#include "platform.hpp"
#include "repack.hpp"
#include "stream.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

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
const char* message_for(fault f) {
    // A text's slots must suit the role its fault is thrown with: same_file has two paths and so
    // needs file_role::both. A fault without a text of its own gets the general one at the end,
    // whose single slot fits any role.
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
            return "Error:  Not enough memory for the directory of \"%s\" (%d)\n";
        case fault::hunk_memory:
            return "Error:  Not enough memory for a hunk of \"%s\"\n";
        case fault::kept_memory:
            return "Error:  Not enough memory for the entries kept from \"%s\"\n";
        case fault::offset_limit:
            return "Error:  \"%s\" would grow past the 4 GiB a WAD2 archive can address\n";
        case fault::kept_list:
            return "Error:  The entries to keep are not entries of \"%s\" in their order\n";
        // Only a map's archive meets these.
        case fault::mixed_magic:
        case fault::map_not_a_map:
        case fault::map_key_without_value:
        case fault::map_face_unnamed:
        case fault::map_quote_open:
        case fault::map_brush_open:
        case fault::map_entity_open:
            break;
    }
    return "Error:  \"%s\" could not be rebuilt\n";
}

// 1234567 -> "1,234,567"
std::string with_thousands(std::uint64_t n) {
    std::string digits = std::to_string(n);
    // Works from the right, so the places still to come do not shift: 1234567 becomes 1234,567
    // with at 7, then 1,234,567 with at 4, and at 1 ends the loop. Three digits or fewer stay as
    // they are.
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

// "2,147,483,647 entries, 64 GiB": the size in the largest unit it fills,
// with a tenth below ten units where there is one.
std::string directory_need(std::uint32_t entry_count) {
    // Widened before multiplying, since 2,147,483,647 entries of 32 bytes come to more than 32
    // bits hold.
    const std::uint64_t bytes = std::uint64_t{entry_count} * entry_size;
    std::string size = with_thousands(bytes) + " bytes";
    double scaled = static_cast<double>(bytes);
    // Each unit that is filled at least once overwrites the text of the smaller one. 50 entries
    // are 1,600 bytes, 1.5625 KiB, shown as 1.6 KiB; 31 entries are 992 bytes, less than a KiB,
    // and keep the byte text.
    for (const char* unit : {"KiB", "MiB", "GiB"}) {
        scaled /= 1024;
        if (scaled < 1) break;
        const double tenths = std::round(scaled * 10);
        // Tested on the rounded tenths, so 319 entries, 9.96875 KiB, give 100 tenths and print as
        // 10 KiB, not 10.0 KiB.
        const bool whole = scaled >= 10 || std::fmod(tenths, 10) == 0;
        char text[32];
        std::snprintf(text, sizeof text, "%.*f %s", whole ? 0 : 1, whole ? std::round(scaled) : tenths / 10,
                      unit);
        size = text;
    }
    return with_thousands(entry_count) + (entry_count == 1 ? " entry, " : " entries, ") + size;
}

// The paths go out as data, through the one call that prints a path as
// the user typed it; never as part of a format.
void report(const wad_error& e, const fs::path& source_path, const fs::path& destination_path) {
    // The paths in the order of the text's slots; the second is set only when the fault concerns
    // both files.
    const fs::path* named[2] = {e.file == file_role::destination ? &destination_path : &source_path,
                                e.file == file_role::both ? &destination_path : nullptr};
    // Ends the line of progress marks, so that the message starts on its own.
    if (e.mid_progress) std::fputs("\n", stdout);
    const char* text = message_for(e.what_failed);
    std::size_t next_path = 0;
    // Each slot is taken as exactly two characters, so a message may hold no other percent sign.
    // Only a printed path moves next_path; a %d leaves it alone, and a path slot with no path left
    // prints nothing.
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

// If closing the source throws, the destination is left to its destructor, which still writes the
// pending bytes but reports nothing.
void close_both(file_ptr& source, output_stream& destination) {
    close_source(source);
    close_destination(destination);
}

void rebuild(const fs::path& source_path, const fs::path& destination_path, const keep_list& listed) {
    file_ptr source = open_source(source_path);
    // Opening a folder for reading succeeds here; it is no archive all the same.
    if (!source || is_folder(source_path)) throw wad_error(fault::source_missing, file_role::source);
    // Opening the destination empties it: if it is the source under another
    // name, the archive would be gone before it was read.
    if (same_file(source_path, destination_path)) throw wad_error(fault::same_file, file_role::both);
    output_stream destination{open_for_writing(destination_path)};
    // A null file stands both for a file that could not be opened and for one that could not be
    // made unbuffered.
    if (!destination.file) throw wad_error(fault::destination_uncreatable, file_role::destination);
    const auto header = read_header(source.get());
    if (!header) {
        // Both are closed before the throw, so a failed close is reported in place of
        // source_empty.
        close_both(source, destination);
        throw wad_error(fault::source_empty, file_role::source);
    }
    run_repack(source.get(), destination, *header, stdout, listed);
    // The last pending bytes may be written only here, after the progress marks, so a failure must
    // still have report begin a new line. The error is caught by reference, so the bare throw
    // passes on the changed one.
    try {
        close_both(source, destination);
    } catch (wad_error& e) {
        e.mid_progress = true;
        throw;
    }
}

}  // namespace

run_outcome run_command_line(const std::vector<fs::path>& args, const keep_list& listed) {
    cright();
    // A wrong number of paths is no failure: it shows the usage and gives 0, as success does. Only
    // a wad_error gives 1, with the place it stopped at; exceptions of other types pass through to
    // the caller.
    if (args.size() != 2) {
        usage();
        return {0, {}};
    }
    try {
        rebuild(args[0], args[1], listed);
    } catch (const wad_error& e) {
        report(e, args[0], args[1]);
        return {1, e.stopped_at};
    }
    std::printf("\nFinished (Successful)\n");
    return {0, {}};
}

}  // namespace tarvelin
