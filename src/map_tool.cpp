/*
 * Builds one archive out of several, either of the textures a map uses or of the names the given
 * archives hold, and prints to stdout what it took from where. A command line or a ready request
 * ends up in run_merge_request, which hands the work to build: find and open the archives, choose
 * a copy for each name, check the destination, write. The opened archives share one index across
 * parallel lists, and the picks and errors refer to an archive by that index. Failures travel as
 * wad_error up to run_merge_request, which removes the partial file and prints one message. The
 * report is filled in along the way, so a failed run still returns what was known by then.
 */
#include "map_tool.hpp"

#include "archive_io.hpp"
#include "file_checks.hpp"
#include "map_choice.hpp"
#include "map_reader.hpp"
#include "merge.hpp"
#include "platform.hpp"
#include "stream.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <utility>

namespace tarvelin {

namespace fs = std::filesystem;

namespace {

void banner(bool for_map) {
    std::printf("TARVELIN-MAP v1.0\n");
    std::printf(for_map ? "Writes one WAD2 archive of the textures a map uses, from the archives it names.\n"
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
    std::printf("of the key that holds its name, that archive's last copy of it.\n");
}

// Text from a map or an archive goes out as data: a control byte, which a
// terminal could take as a command, as \xNN.
void print_data(std::string_view text) {
    for (const char c : text) {
        // Goes through unsigned char because a byte from 0x80 up is negative where char is signed
        // and would pass for a control byte. UTF-8 text thus goes out unchanged, while an escape
        // byte prints as \x1B.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            std::printf("\\x%02X", byte);
        else
            std::fputc(c, stdout);
    }
}

// "1 texture", "2 textures".
std::string counted(std::size_t n, const char* thing) {
    return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

void print_quoted(const fs::path& path) {
    std::fputs("\"", stdout);
    platform::print_path(path);
    std::fputs("\"", stdout);
}

std::string utf8_of(const fs::path& path) {
    // u8string yields char8_t elements, which a std::string cannot take over directly, so they are
    // copied one by one. as_written makes the opposite conversion.
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The whole of the map; its faults name the map.
std::string read_whole(const fs::path& path) {
    file_ptr map = open_source(path);
    std::error_code ec;
    // A folder is tested for separately because some systems let one be opened for reading and
    // fail only at the first read. The error carries no path: say_failure names the map for the
    // map's role.
    if (!map || is_folder(path)) throw wad_error(fault::source_missing, file_role::map);
    std::string text;
    try {
        // The whole map in one read where its size is known, a byte more
        // to see its end; in blocks where it is not, or it grew.
        const std::uintmax_t size = fs::file_size(path, ec);
        std::size_t block = 1 << 20;
        // The bound keeps the + 1 and the cast from overflowing. A map of 3,000,000 bytes gets a
        // block of 3,000,001; one of 10 bytes keeps the 1 MiB block.
        if (!ec && size < SIZE_MAX / 2) block = std::max(block, static_cast<std::size_t>(size) + 1);
        // A read that fills its block may have more behind it, so the loop goes on until one comes
        // up short. With 3,000,000 bytes and a block of 3,000,001 the first read is already short
        // and no second one is made.
        for (std::size_t got = block; got == block;) {
            const std::size_t had = text.size();
            text.resize(had + block);
            got = read_up_to(map.get(), text.data() + had, block);
            // Cuts off the part of the block that the read did not fill; otherwise the map would
            // end in zero bytes.
            text.resize(had + got);
        }
        close_source(map);
    } catch (const std::bad_alloc&) {
        // The map's role is what lets say_failure tell this from a hunk_memory met while writing,
        // which gets a different message.
        throw wad_error(fault::hunk_memory, file_role::map);
    } catch (wad_error& e) {
        // read_up_to and close_source throw with the source role, which would make the message
        // speak of an archive.
        e.file = file_role::map;
        throw;
    }
    return text;
}

// Where each entry of the wad key was found.
enum class found_where { as_written, given, beside_map };

// where keeps its as_written value for an entry that was not found, so path has to be tested
// before where means anything.
struct key_archive {
    std::string entry;
    std::optional<fs::path> path;  // none where it was not found
    found_where where = found_where::as_written;
};

struct archives_found {
    std::vector<key_archive> named;  // in the key's order; the archives given where the map has no key
    std::vector<fs::path> unused;    // given, but not named by the key
};

// The entry's file name: after its last "/" or "\", a Windows path's
// separators on every system.
std::string base_name_of(const std::string& entry) {
    // "C:\wads\base.wad" has its last separator at index 7 and gives "base.wad"; an entry without
    // a separator is returned whole.
    const std::size_t slash = entry.find_last_of("/\\");
    return slash == std::string::npos ? entry : entry.substr(slash + 1);
}

std::optional<fs::path> as_written(const std::string& entry) {
    try {
        // The entry's bytes are taken as UTF-8, and a relative entry is looked up from the current
        // directory, not from the map's folder.
        fs::path path(std::u8string(entry.begin(), entry.end()));
        if (is_file(path)) return path;
    } catch (const std::exception&) {
        // Bytes that are no path on this system: not found as written.
    }
    return std::nullopt;
}

// A file given matches by its own name's last part too: a name that holds
// a Windows path, as a folder unpacked on another system can hold it.
std::optional<fs::path> among_given(const std::string& base, std::span<const fs::path> given) {
    // base must come in already folded, as find_archive passes it, since only the other side is
    // folded here. Where several given files match, the first in the order given wins.
    for (const fs::path& path : given)
        if (folded(base_name_of(utf8_of(path.filename()))) == base) return path;
    return std::nullopt;
}

// A file beside the map of that name, letter case aside: the one of that
// very name where there is one, else the first by name.
std::optional<fs::path> beside(const fs::path& map, const std::string& base) {
    // A map named without a folder has an empty parent path, which cannot be listed; "." stands
    // for the same place.
    const fs::path folder = map.has_parent_path() ? map.parent_path() : fs::path(".");
    const std::string key = folded(base);
    std::vector<fs::path> matches;
    std::error_code ec;
    // A folder that cannot be listed, or a step that fails, ends the loop through ec instead of
    // throwing. The matches gathered up to then still count.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (folded(utf8_of(it->path().filename())) == key && is_file(it->path()))
            matches.push_back(it->path());
    // A directory is listed in no particular order, so sorting is what makes the choice
    // repeatable. On a case-sensitive system, with "BASE.WAD" and "base.wad" beside the map, the
    // entry "Base.wad" matches neither exactly and gets "BASE.WAD", as capitals sort first.
    std::sort(matches.begin(), matches.end());
    for (const fs::path& match : matches)
        if (utf8_of(match.filename()) == base) return match;
    if (matches.empty()) return std::nullopt;
    return matches.front();
}

// Tries the entry's own path, then the archives given, then the map's folder, and stops at the
// first hit. An archive given under the same name is therefore passed over while the entry itself
// still leads to a file.
key_archive find_archive(const std::string& entry, const fs::path& map, std::span<const fs::path> given) {
    if (auto path = as_written(entry)) return {entry, path, found_where::as_written};
    const std::string base = base_name_of(entry);
    if (auto path = among_given(folded(base), given)) return {entry, path, found_where::given};
    if (auto path = beside(map, base)) return {entry, path, found_where::beside_map};
    return {entry, std::nullopt, found_where::as_written};
}

archives_found find_archives(const map_summary& summary, const fs::path& map,
                             std::span<const fs::path> given) {
    archives_found found;
    // True both for a map without a wad key and for a key that lists nothing. The archives given
    // then take the key's place, in the order given, and none is reported as unused.
    if (summary.archives.empty()) {
        for (const fs::path& path : given) found.named.push_back({utf8_of(path), path, found_where::given});
        return found;
    }
    for (const std::string& entry : summary.archives) found.named.push_back(find_archive(entry, map, given));
    for (const fs::path& path : given) {
        const bool used = std::any_of(found.named.begin(), found.named.end(), [&](const key_archive& a) {
            // The key can reach a given file by another spelling of its path, so unequal paths
            // alone do not make it unused.
            return a.path && (*a.path == path || same_file(*a.path, path));
        });
        if (!used) found.unused.push_back(path);
    }
    return found;
}

// The archives read, in the order of the key, each open.
struct open_archives {
    // Index k is the same archive in all four lists once open_archive has returned. sources[k]
    // owns nothing: it borrows the stream held by files[k] and, from build on, points at
    // tables[k], so tables must not grow after that.
    std::vector<fs::path> paths;
    std::vector<file_ptr> files;
    std::vector<dir_table> tables;
    std::vector<merge_source> sources;
};

[[noreturn]] void fail_at(fault f, std::uint32_t source) {
    wad_error e(f, file_role::source);
    // say_failure uses this index to look the archive's path up in open.paths.
    e.source = source;
    throw e;
}

void open_archive(open_archives& open, const fs::path& path) {
    const auto k = static_cast<std::uint32_t>(open.paths.size());
    // Added before anything can fail, so that say_failure finds the path under index k even for an
    // archive that could not be opened.
    open.paths.push_back(path);
    file_ptr file = open_source(path);
    if (!file || !is_file(path)) fail_at(fault::source_missing, k);
    try {
        const std::optional<wad_header> header = read_header(file.get());
        if (!header) fail_at(fault::source_empty, k);
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(path, ec);
        if (ec) fail_at(fault::read, k);
        open.tables.push_back(read_directory(file.get(), *header));
        // The table stays null for now: opening another archive can make open.tables reallocate,
        // which would leave a pointer into it dangling. build fills it in later.
        open.sources.push_back({file.get(), *header, nullptr, size});
    } catch (wad_error& e) {
        // Errors from the reading functions do not know which archive they concern, so the index
        // is put in here. For those from fail_at it is the same k again.
        e.source = k;
        throw;
    }
    // Moving the owner does not change the FILE pointer already stored in open.sources. When an
    // error comes before this point, the local owner closes the stream.
    open.files.push_back(std::move(file));
}

void print_archives(const map_summary& summary, const fs::path& map, const archives_found& found) {
    std::fputs("Map ", stdout);
    print_quoted(map);
    std::printf(": %s", counted(summary.textures.size(), "texture").c_str());
    if (summary.archives.empty())
        std::printf(summary.has_wad_key ? "; its wad key names no archive, those given are read\n"
                                        : "; no wad key, the archives given are read\n");
    else
        std::printf("; its wad key names %s\n", counted(summary.archives.size(), "archive").c_str());
    for (std::size_t k = 0; k < found.named.size(); ++k) {
        const key_archive& a = found.named[k];
        std::printf("  %s. ", std::to_string(k + 1).c_str());
        // Without key entries each name is merely the path of a given archive, so printing it
        // would show the same path twice.
        if (!summary.archives.empty()) {
            std::fputs("\"", stdout);
            print_data(a.entry);
            std::fputs("\": ", stdout);
        }
        // An archive that was not found still uses up its number, so the numbers follow the key
        // and can differ from the indexes in open_archives.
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

void print_merged(const open_archives& open, merge_rule rule) {
    std::printf("Merging %s, every name once: %s\n", counted(open.paths.size(), "archive").c_str(),
                rule == merge_rule::first ? "its first copy, as tarvelin keeps it"
                                          : "its last copy in the last archive, letter case aside");
    for (std::size_t k = 0; k < open.paths.size(); ++k) {
        std::printf("  %s. ", std::to_string(k + 1).c_str());
        print_quoted(open.paths[k]);
        std::fputs("\n", stdout);
    }
}

void print_name(std::string_view name) {
    std::fputs("  ", stdout);
    print_data(name);
}

void print_choice(const std::vector<texture_source>& textures, const open_archives& open, bool from_first) {
    bool headed = false;
    for (const texture_source& t : textures) {
        if (!t.chosen || t.others.empty()) continue;
        // exchange returns the old value and sets the flag, so the heading appears ahead of the
        // first line that needs it and not at all when there is none.
        if (!std::exchange(headed, true))
            std::printf("In more than one archive, taken from the %s:\n", from_first ? "first" : "last");
        print_name(t.name);
        std::fputs(": ", stdout);
        print_quoted(open.paths[t.chosen->source]);
        std::fputs(t.ticked ? ", as chosen (also in " : " (also in ", stdout);
        for (std::size_t k = 0; k < t.others.size(); ++k) {
            if (k > 0) std::fputs(", ", stdout);
            print_quoted(open.paths[t.others[k].source]);
        }
        std::fputs(")\n", stdout);
    }
    headed = false;
    for (const texture_source& t : textures) {
        if (t.chosen) continue;
        if (!std::exchange(headed, true)) std::fputs("No archive holds:\n", stdout);
        print_name(t.name);
        std::fputs("\n", stdout);
    }
}

void print_cut_short(std::span<const std::size_t> cut, std::span<const pick> picks,
                     const open_archives& open) {
    for (const std::size_t k : cut) {
        // cut holds indexes into picks. The streams are closed by now, but the paths and tables
        // read here outlive them.
        const pick& p = picks[k];
        std::fputs("Past the end of ", stdout);
        print_quoted(open.paths[p.source]);
        std::fputs(", written with zeros: ", stdout);
        print_data(name_of(entry_at(open.tables[p.source], p.entry)));
        std::fputs("\n", stdout);
    }
}

// map is empty for a plain merge. partial lies in the destination's own folder, so the final
// rename stays within one directory.
struct paths {
    fs::path map, destination, partial;
};

// Writes the archive beside the destination and puts it in place once it
// is whole, so that a run that fails leaves no file and an archive already
// there stays as it was.
void write_archive(const paths& p, open_archives& open, std::span<const pick> picks,
                   std::vector<std::size_t>& cut) {
    output_stream destination{open_for_writing(p.partial)};
    // file is null when the partial file could not be opened and also when its stream could not be
    // made unbuffered.
    if (!destination.file) throw wad_error(fault::destination_uncreatable, file_role::destination);
    cut = run_merge(open.sources, picks, destination);
    // Closed explicitly because the destructor would drop a failed last write, and the rename
    // would then put an incomplete archive in place.
    close_destination(destination);
    for (std::uint32_t k = 0; k < open.files.size(); ++k) try {
            // Closing before the rename means that a failure here still leaves the old destination
            // untouched. The stream pointers in open.sources are dead from here on.
            close_source(open.files[k]);
        } catch (wad_error& e) {
            e.source = k;
            throw;
        }
    std::error_code ec;
    // Replaces a file already at the destination.
    fs::rename(p.partial, p.destination, ec);
    if (ec) throw wad_error(fault::write, file_role::destination);
}

// The archives of a map's wad key, or those given for a plain merge, each
// open, and the textures they supply.
std::vector<texture_source> choose(const paths& p, const merge_request& r, open_archives& open,
                                   merge_report& report) {
    if (!r.map) {
        report.names_known = true;
        for (const fs::path& path : r.given) {
            // The number is the position in report.read, which gains one element for each archive
            // about to be opened and so keeps step with open.paths. In a plain merge the archives
            // read are exactly those given, so read[k] is k.
            report.named.push_back({utf8_of(path), report.read.size()});
            report.read.push_back(report.read.size());
            open_archive(open, path);
        }
        print_merged(open, r.rule);
        merged_magic(open.sources);
        return choose_for_merge(open.tables, r.rule);
    }
    const map_summary summary = read_map(read_whole(p.map));
    const archives_found found = find_archives(summary, p.map, r.given);
    print_archives(summary, p.map, found);
    // Set before the archives are opened, so that the caller can use the names even when opening
    // one of them fails.
    report.names_known = true;
    for (const key_archive& a : found.named) {
        // For three entries of which the second was not found, named holds the positions 0, npos
        // and 1, and read ends up with two elements.
        report.named.push_back({a.entry, a.path ? report.read.size() : std::string::npos});
        if (!a.path) continue;
        const auto given = std::find(r.given.begin(), r.given.end(), *a.path);
        // The position of an equal path among the archives given, or npos where none is equal.
        report.read.push_back(given == r.given.end() ? std::string::npos
                                                     : static_cast<std::size_t>(given - r.given.begin()));
        open_archive(open, *a.path);
    }
    merged_magic(open.sources);
    return choose_for_map(summary.textures, open.tables);
}

int build(const paths& p, const merge_request& r, open_archives& open, merge_report& report) {
    // Stored in the report before the destination is checked, so a request refused for its
    // destination still returns its textures. The check has to wait for this call, because only
    // then are the archives found through the key known.
    report.textures = choose(p, r, open, report);
    // Not over the map, an archive read, or one given and not read.
    const auto is_destination = [&](const fs::path& a) { return same_file(p.destination, a); };
    if ((r.map && is_destination(p.map)) ||
        std::any_of(open.paths.begin(), open.paths.end(), is_destination) ||
        std::any_of(r.given.begin(), r.given.end(), is_destination))
        throw wad_error(fault::same_file, file_role::destination);
    // The tables stay where they are once every archive is open.
    for (std::size_t k = 0; k < open.sources.size(); ++k) open.sources[k].table = &open.tables[k];
    std::vector<texture_source>& textures = report.textures;
    // Has to come before both print_choice and picks_of, so that what is printed and what is
    // written follow the same choice.
    apply_ticks(textures, r.ticked);
    print_choice(textures, open, !r.map && r.rule == merge_rule::first);
    const std::vector<pick> picks = picks_of(textures);
    std::vector<std::size_t> cut;
    write_archive(p, open, picks, cut);
    print_cut_short(cut, picks, open);
    const auto missing =
        std::count_if(textures.begin(), textures.end(), [](const texture_source& t) { return !t.chosen; });
    std::vector<std::uint32_t> supplying;
    // Adds an archive whenever the source changes from one pick to the next: sources 0, 0, 2 count
    // as two. This equals the number of different archives only while the picks of one archive
    // stand together.
    for (const pick& k : picks)
        if (supplying.empty() || supplying.back() != k.source) supplying.push_back(k.source);
    std::printf("\nFinished: %s from %s in ", counted(picks.size(), "texture").c_str(),
                counted(supplying.size(), "archive").c_str());
    print_quoted(p.destination);
    if (missing == 0) {
        std::fputs("\n", stdout);
        return 0;
    }
    std::printf(", %s missing\n", std::to_string(missing).c_str());
    // The archive is complete and in place at this point; the status only tells the caller that
    // some names were found in no archive.
    return 1;
}

// The message of a failure, the paths it names as data.
void say_failure(const wad_error& e, const paths& p, const open_archives& open) {
    // An index outside the list of archives falls back to the map's path.
    const fs::path& archive = e.source < open.paths.size() ? open.paths[e.source] : p.map;
    const fs::path& named = e.file == file_role::map           ? p.map
                            : e.file == file_role::destination ? p.destination
                                                               : archive;
    const auto say = [](const char* before, const fs::path& path, const char* after) {
        std::fputs(before, stdout);
        print_quoted(path);
        std::fputs(after, stdout);
    };
    // For something left open, the line is where the entity, brush or quote began, not where the
    // text ran out; for an unnamed face it is where the face began.
    const auto at_line = [&](const char* what) {
        std::printf("Error:  Line %u of ", static_cast<unsigned>(e.line));
        say("", p.map, ": ");
        std::printf("%s\n", what);
    };
    switch (e.what_failed) {
        case fault::map_not_a_map:
            return at_line("not a map: a word outside an entity, or no entity");
        case fault::map_key_without_value:
            return at_line("a key without its value");
        case fault::map_face_unnamed:
            return at_line("a face without a texture name");
        case fault::map_quote_open:
            return at_line("a quote never closed");
        case fault::map_brush_open:
            return at_line("a brush never closed");
        case fault::map_entity_open:
            return at_line("an entity never closed");
        case fault::source_missing:
            return say(e.file == file_role::map ? "Error:  Map " : "Error:  Archive ", named,
                       " does not exist\n");
        case fault::source_empty:
            return say("Error:  Read from ", named, " failed (File is Empty?)\n");
        case fault::read:
            return say("Error:  Read from ", named, " failed\n");
        case fault::seek:
            return say("Error:  Seek in ", named, " failed\n");
        case fault::write:
            return say("Error:  Write to ", named, " failed\n");
        case fault::destination_uncreatable:
            return say("Error:  Destination WAD ", named, " cannot be created\n");
        case fault::same_file:
            return say("Error:  Destination WAD ", named, " is the map or one of the archives\n");
        case fault::directory_memory:
            return say("Error:  Not enough memory for the directory of ", named, "\n");
        case fault::hunk_memory:
            if (e.file == file_role::map) return say("Error:  Not enough memory to read ", p.map, "\n");
            [[fallthrough]];
        case fault::kept_memory:
            return say("Error:  Not enough memory to write ", p.destination, "\n");
        case fault::offset_limit:
            return say("Error:  ", p.destination, " would grow past the 4 GiB a WAD2 archive can address\n");
        case fault::mixed_magic: {
            // Prints the first half of the sentence without a line break; the next call completes
            // it with the first archive, against which the other is compared.
            say("Error:  ", archive, " is not of the kind of ");
            return say("", open.paths.front(), " (WAD2 and WAD3 cannot be merged)\n");
        }
        case fault::kept_list:
            break;
    }
    // Reached through kept_list and by a fault without a case above, so that such a failure still
    // prints a message.
    say("Error:  ", p.destination, " could not be written\n");
}

}  // namespace

merge_report run_merge_request(const merge_request& request) {
    banner(request.map.has_value());
    paths p{request.map.value_or(fs::path()), request.destination, request.destination};
    // += appends to the file name itself, where /= would start a new path component: "out.wad"
    // becomes "out.wad.partial".
    p.partial += ".partial";
    // Declared outside the try block because say_failure needs the paths after build has been left
    // by an exception.
    open_archives open;
    merge_report report;
    try {
        report.status = build(p, request, open, report);
    } catch (const wad_error& e) {
        std::error_code ec;
        // Leaving build has already destroyed the output stream, so the file is closed when it is
        // removed. The error code keeps a partial file that was never created from counting as a
        // further failure.
        fs::remove(p.partial, ec);
        say_failure(e, p, open);
        report.status = 1;
    }
    return report;
}

int run_map_command_line(const std::vector<fs::path>& args) {
    // Too few arguments print the help and count as success. The test also guarantees the two
    // elements that begin() + 2 steps over.
    if (args.size() < 2) {
        banner(true);
        usage();
        return 0;
    }
    merge_request request;
    request.map = args[0];
    request.destination = args[1];
    // May be empty; the archives then come from the map's wad key alone.
    request.given.assign(args.begin() + 2, args.end());
    return run_merge_request(request).status;
}

}  // namespace tarvelin
