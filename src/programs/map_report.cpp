/*
 * Prints on standard output what a map run tells, from banner and usage through the archives found
 * and the textures taken to the closing line, and picks the tables that word a failure. A line is
 * often built by several calls: fixed words by fputs or printf, names by print_data, paths by
 * print_quoted, with the newline left to the last piece. No state is kept between calls, so the
 * text comes out in the order the caller makes them. The failure tables overlap, so the order in
 * which they are handed to say_message matters.
 */
#include "map_report.hpp"

#include "console_text.hpp"
#include "messages.hpp"
#include "names.hpp"
#include "platform.hpp"

#include <cstdio>
#include <string>
#include <utility>

namespace tarvelin {

namespace fs = std::filesystem;

namespace {

// Indents the name and leaves the line open; print_choice goes on with the archives or ends it.
void print_name(std::string_view name) {
    std::fputs("  ", stdout);
    print_data(name);
}

}  // namespace

// Either text is itself printf's format, so a percent sign added to one has to be doubled.
void banner(bool for_map) {
    std::printf("TARVELIN-MAP v1.0\n");
    std::printf(for_map
                    ? "Writes one archive (WAD2 for Quake, WAD3 for Half-Life) of the textures a map uses.\n"
                    : "Writes one archive of every name the archives given hold, each once.\n");
    std::printf("\n");
}

void usage() {
    std::printf("Usage:\n\n");
    std::printf("tarvelin-map <map> <outwad> [<wad>...]\n");
    std::printf("where <map> is the map's source, <outwad> the archive to create, and\n");
    std::printf("each <wad> an archive to take textures from: one that the map's wad key\n");
    std::printf("names by its file name, letter case aside, or any when it has no key.\n\n");
    std::printf("Each texture is the copy the map compiler takes: from the last archive\n");
    std::printf("of the key that holds its name, that archive's last copy of it.\n\n");
    std::printf("tarvelin-map --replace <level.bsp> <out.bsp> <wad>...\n");
    std::printf("tarvelin-map --embed <level.bsp> <out.bsp> [<wad>...]\n");
    std::printf("tarvelin-map --strip <level.bsp> <out.bsp>\n");
    std::printf("write the compiled map again: its textures replaced with the archives'\n");
    std::printf("copies of their names, those left to archives embedded (from the archives\n");
    std::printf("its wad key names, where none is given), or Half-Life's left to archives.\n");
}

// Every edit other than replace and embed falls to the strip wording, here as in print_edited and
// print_edit_finished, so a new kind of edit needs its own branch in all three.
void say_edit_usage(bsp_edit edit) {
    std::printf("Error:  %s\n\n",
                edit == bsp_edit::replace ? "--replace needs the map, the map to write and an archive"
                : edit == bsp_edit::embed ? "--embed needs the map and the map to write"
                                          : "--strip needs the map and the map to write, alone");
}

namespace {

// From "; its wad key..." to the end of the line, then each archive of the
// key and the file found for it, and those given that it does not name.
void print_key(const map_summary& summary, const archives_found& found) {
    // Continues a line its caller left open, hence the leading semicolon. With no archive named,
    // has_wad_key tells a key that names none from a map without a key.
    if (summary.archives.empty())
        std::printf(summary.has_wad_key ? "; its wad key names no archive, those given are read\n"
                                        : "; no wad key, the archives given are read\n");
    else
        std::printf("; its wad key names %s\n", counted(summary.archives.size(), "archive").c_str());
    // Walks what was found rather than the key's own list, so the archives are still numbered from
    // 1 when the key names none.
    for (std::size_t k = 0; k < found.named.size(); ++k) {
        const key_archive& a = found.named[k];
        std::printf("  %s. ", std::to_string(k + 1).c_str());
        if (!summary.archives.empty()) {
            std::fputs("\"", stdout);
            print_data(a.entry);
            std::fputs("\": ", stdout);
        }
        // The path is tested before it is dereferenced below; "not found" brings its own newline,
        // so the continue leaves no line open.
        if (!a.path) {
            std::fputs("not found\n", stdout);
            continue;
        }
        print_quoted(*a.path);
        std::fputs(a.where == found_where::beside_map ? " (beside the map)\n" : "\n", stdout);
    }
    for (const fs::path& path : found.unused) {
        std::fputs("Not in the map's wad key, not read: ", stdout);
        print_quoted(path);
        std::fputs("\n", stdout);
    }
}

// Half-Life breaks out to the return after the switch, which also serves a value outside the
// enumerators, so printf's %s gets a string in every case. With no default, compilers can warn
// when a new format is left out.
const char* format_name(bsp_format format) {
    switch (format) {
        case bsp_format::quake:
            return "Quake, version 29";
        case bsp_format::bsp2:
            return "BSP2";
        case bsp_format::bsp2_rmq:
            return "2PSB";
        case bsp_format::half_life:
            break;
    }
    return "Half-Life, version 30";
}

}  // namespace

// Ends no line itself: print_key finishes the one begun here.
void print_archives(const map_summary& summary, const fs::path& map, const archives_found& found) {
    std::fputs("Map ", stdout);
    print_quoted(map);
    std::printf(": %s", counted(summary.textures.size(), "texture").c_str());
    print_key(summary, found);
}

// With found null the line ends after the counts and no key is told; the key is also left out when
// nothing is left to archives.
void print_compiled(const bsp_summary& bsp, const fs::path& map, const archives_found* found) {
    std::size_t in_map = 0, left = 0, lost = 0;
    // The nested conditional yields one of the three counters itself, and that one is incremented.
    // Missing is tested first, whatever in_map says: of 10 textures, 2 missing and 5 of the others
    // in the map, it gives lost 2, in_map 5 and left 3, and the line below counts 8.
    for (const bsp_texture& t : bsp.textures) ++(t.missing ? lost : t.in_map ? in_map : left);
    std::fputs("Compiled map ", stdout);
    print_quoted(map);
    std::printf(" (%s): %s", format_name(bsp.format), counted(in_map + left, "texture").c_str());
    if (left == 0)
        std::fputs(", all in the map\n", stdout);
    else {
        std::printf(", %s in the map, %s left to archives", std::to_string(in_map).c_str(),
                    std::to_string(left).c_str());
        if (found)
            print_key(bsp.entities, *found);
        else
            std::fputs("\n", stdout);
    }
    if (lost != 0)
        std::printf("Found in no archive by its compiler, and so without a name in it: %s\n",
                    counted(lost, "texture").c_str());
}

void print_given(std::span<const fs::path> archives) {
    if (archives.empty()) return;
    std::fputs("Archives given:\n", stdout);
    for (std::size_t k = 0; k < archives.size(); ++k) {
        std::printf("  %s. ", std::to_string(k + 1).c_str());
        print_quoted(archives[k]);
        std::fputs("\n", stdout);
    }
}

// A null archive drops the "from" part, for an edit that has no archive to name.
void print_edited(bsp_edit edit, const std::string& name, const fs::path* archive) {
    std::fputs(edit == bsp_edit::replace ? "Replaced:  "
               : edit == bsp_edit::embed ? "Embedded:  "
                                         : "Left to archives:  ",
               stdout);
    print_data(name);
    if (archive) {
        std::fputs(" from ", stdout);
        print_quoted(*archive);
    }
    std::fputs("\n", stdout);
}

// The map's size comes before the archive's in the parameters but after it in the text. All four
// share one type, so a swap would compile: 64, 64, 128, 128 prints "128 x 128 there, 64 x 64 in
// the map".
void print_not_taken(const std::string& name, const fs::path& archive, std::uint32_t map_width,
                     std::uint32_t map_height, std::uint32_t width, std::uint32_t height) {
    std::fputs("Not taken:  ", stdout);
    print_data(name);
    std::fputs(" from ", stdout);
    print_quoted(archive);
    // The casts match %u on platforms where std::uint32_t is not unsigned int.
    std::printf(": %u x %u there, %u x %u in the map\n", static_cast<unsigned>(width),
                static_cast<unsigned>(height), static_cast<unsigned>(map_width),
                static_cast<unsigned>(map_height));
}

void print_other_kind(const std::string& name, const fs::path& archive) {
    std::fputs("Not taken:  ", stdout);
    print_data(name);
    std::fputs(" from ", stdout);
    print_quoted(archive);
    std::fputs(": an archive of the other kind than the map's\n", stdout);
}

// Opens with the same words as print_edited does for a strip; only the end of the line tells the
// two apart.
void print_still_left(const std::string& name) {
    std::fputs("Left to archives:  ", stdout);
    print_data(name);
    std::fputs(", which no archive holds\n", stdout);
}

void print_all_inside() { std::fputs("Every texture of a Quake map is in it: written unchanged\n", stdout); }

void print_edit_finished(bsp_edit edit, std::size_t edited, const fs::path& destination,
                         std::size_t not_taken) {
    std::printf("\nFinished: %s %s in ", counted(edited, "texture").c_str(),
                edit == bsp_edit::replace ? "replaced"
                : edit == bsp_edit::embed ? "embedded"
                                          : "left to archives");
    print_quoted(destination);
    // The joined string is a temporary that lives until the end of this statement, so its c_str()
    // holds through the printf. A count of 0 adds nothing; 2 adds "; 2 not taken".
    if (not_taken != 0) std::printf("; %s", (std::to_string(not_taken) + " not taken").c_str());
    std::fputs("\n", stdout);
}

namespace {

// A compiled map written again: its own words (the destination a map),
// before the map's.
constexpr message bsp_messages[] = {
    {fault::bsp_not_compiled, "Error:  \"{map}\" is not a compiled map\n"},
    {fault::bsp_strip_quake,
     "Error:  \"{map}\" is Quake's, whose engines need every texture inside: nothing written\n"},
    {fault::destination_uncreatable, "Error:  Destination map \"{path}\" cannot be created\n"},
    {fault::same_file, "Error:  Destination map \"{path}\" is one of the archives\n"},
    {fault::offset_limit, "Error:  \"{destination}\" would grow past the 4 GiB a compiled map can address\n"},
};

// A map's archive written: the map's faults, its archives' and the
// archive's.
constexpr message map_messages[] = {
    {fault::map_not_a_map,
     "Error:  Line {line} of \"{map}\": not a map: a word outside an entity, or no entity\n"},
    {fault::map_key_without_value, "Error:  Line {line} of \"{map}\": a key without its value\n"},
    {fault::map_face_unnamed, "Error:  Line {line} of \"{map}\": a face without a texture name\n"},
    {fault::map_quote_open, "Error:  Line {line} of \"{map}\": a quote never closed\n"},
    {fault::map_brush_open, "Error:  Line {line} of \"{map}\": a brush never closed\n"},
    {fault::map_entity_open, "Error:  Line {line} of \"{map}\": an entity never closed\n"},
    {fault::destination_uncreatable, "Error:  Destination WAD \"{path}\" cannot be created\n"},
    {fault::same_file, "Error:  Destination WAD \"{path}\" is the map or one of the archives\n"},
    {fault::bsp_without_textures,
     "Error:  \"{map}\" is a compiled map of a kind that keeps no textures inside\n"},
    {fault::bsp_lump_past_end, "Error:  Lump {item} of \"{map}\" runs past the end of the file\n"},
    {fault::bsp_count_past_lump, "Error:  The texture count of \"{map}\" runs past its texture lump\n"},
    {fault::bsp_texture_past_lump, "Error:  Texture {item} of \"{map}\" runs past its texture lump\n"},
    {fault::bsp_name_unended, "Error:  Texture {item} of \"{map}\" has a name of 16 bytes without its end\n"},
    {fault::map_memory, "Error:  Not enough memory to read \"{map}\"\n"},
    {fault::offset_limit, "Error:  \"{destination}\" would grow past the 4 GiB a WAD2 archive can address\n"},
    {fault::mixed_magic,
     "Error:  \"{path}\" is not of the kind of \"{first}\" (WAD2 and WAD3 cannot be merged)\n"},
};

// Handed to say_message apart from the tables by both failure functions, so it names the
// destination without calling it a WAD or a map.
constexpr std::string_view map_otherwise = "Error:  \"{destination}\" could not be written\n";

// A missing file: the map, or an archive.
constexpr message map_missing[] = {
    {fault::source_missing, "Error:  Map \"{path}\" does not exist\n"},
    {fault::source_folder, "Error:  Map \"{path}\" is a folder, not a file\n"}};
// Covers the same two faults as map_missing; a fault added to one table needs its words in the
// other, since only one of them is passed on.
constexpr message archive_missing[] = {
    {fault::source_missing, "Error:  Archive \"{path}\" does not exist\n"},
    {fault::source_folder, "Error:  Archive \"{path}\" is a folder, not a file\n"}};

// Holds pointers into p and archives, so both must outlive the result; the callers use it within
// one call. The first archive is null when none is given, as front() on an empty span is
// undefined.
message_paths paths_of(const run_paths& p, std::span<const fs::path> archives) {
    return {.map = &p.map,
            .destination = &p.destination,
            .first = archives.empty() ? nullptr : &archives.front()};
}

}  // namespace

// Any role but the map's gets the archive wording for a missing file. bsp_messages leads the list
// because destination_uncreatable, same_file and offset_limit are in map_messages too, worded
// there for a WAD.
void say_bsp_failure(const wad_error& e, const run_paths& p, std::span<const fs::path> archives) {
    const std::span<const message> missing = e.file == file_role::map ? map_missing : archive_missing;
    say_message({bsp_messages, missing, map_messages, file_fault_messages, merge_memory_messages},
                map_otherwise, e, paths_of(p, archives));
}

// The numbers follow the order of paths, which is what "first" and "last" in the heading refer to.
void print_merged(std::span<const fs::path> paths, merge_rule rule) {
    std::printf("Merging %s, every name once: %s\n", counted(paths.size(), "archive").c_str(),
                rule == merge_rule::first ? "its first copy, as tarvelin keeps it"
                                          : "its last copy in the last archive, letter case aside");
    for (std::size_t k = 0; k < paths.size(); ++k) {
        std::printf("  %s. ", std::to_string(k + 1).c_str());
        print_quoted(paths[k]);
        std::fputs("\n", stdout);
    }
}

// Makes two passes: textures found in several archives, then those found in none. A texture with a
// single source is not told. Each source is an index into paths, so paths must be the list, in the
// same order, that the sources were numbered from.
void print_choice(const std::vector<texture_source>& textures, std::span<const fs::path> paths,
                  bool from_first) {
    bool headed = false;
    for (const texture_source& t : textures) {
        if (!t.chosen || t.others.empty()) continue;
        // exchange returns the old value and sets the flag, so the heading comes once, before the
        // first line that needs it, and not at all when no texture qualifies.
        if (!std::exchange(headed, true))
            std::printf("In more than one archive, taken from the %s:\n", from_first ? "first" : "last");
        print_name(t.name);
        std::fputs(": ", stdout);
        print_quoted(paths[t.chosen->source]);
        // A ticked texture was chosen by hand, so the line says so instead of leaving the
        // heading's rule to explain it.
        std::fputs(t.ticked ? ", as chosen (also in " : " (also in ", stdout);
        for (std::size_t k = 0; k < t.others.size(); ++k) {
            if (k > 0) std::fputs(", ", stdout);
            print_quoted(paths[t.others[k].source]);
        }
        std::fputs(")\n", stdout);
    }
    // Without this reset the second list would lose its heading whenever the first had printed
    // one.
    headed = false;
    for (const texture_source& t : textures) {
        if (t.chosen) continue;
        if (!std::exchange(headed, true)) std::fputs("No archive holds:\n", stdout);
        print_name(t.name);
        std::fputs("\n", stdout);
    }
}

// Leaves bsp_messages out, so the faults both tables hold are worded here for a WAD destination.
void say_failure(const wad_error& e, const run_paths& p, std::span<const fs::path> archives) {
    const std::span<const message> missing = e.file == file_role::map ? map_missing : archive_missing;
    say_message({missing, map_messages, file_fault_messages, merge_memory_messages}, map_otherwise, e,
                paths_of(p, archives));
}

// The line is left open after the destination, and either branch below ends it: with 3 missing it
// closes with ", 3 missing".
void print_finished(std::size_t textures, std::size_t archives, const fs::path& destination,
                    std::size_t missing) {
    std::printf("\nFinished: %s from %s in ", counted(textures, "texture").c_str(),
                counted(archives, "archive").c_str());
    print_quoted(destination);
    if (missing == 0)
        std::fputs("\n", stdout);
    else
        std::printf(", %s missing\n", std::to_string(missing).c_str());
}

}  // namespace tarvelin
