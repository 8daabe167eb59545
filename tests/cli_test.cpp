// Runs the built tool in a fresh folder per case and compares its whole
// standard output, its exit status, what it leaves on disk and that it
// writes nothing to standard error.
#include "png_writer.hpp"
#include "quake_palette.hpp"
#include "support/bsp_bytes.hpp"
#include "support/child_process.hpp"
#include "support/png_bytes.hpp"
#include "support/sprite_bytes.hpp"
#include "support/wad_bytes.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

namespace fs = std::filesystem;
using namespace std::string_literals;
using wadtest::entry_bytes;
using wadtest::header_bytes;
using wadtest::packed_wad;

namespace {

// The banner is fixed text in the tool; its version must be the project's.
const std::string banner =
    "TARVELIN v" TARVELIN_BANNER_VERSION "\nRebuilds WAD2 archives without invalid or duplicate entries.\n\n";

// What follows the banner when the tool is not given exactly two arguments; such a run ends with
// status 0. The comparison is byte for byte, so the double spaces between sentences and the blanks
// behind the legend's marks are part of the expectation.
const std::string help =
    "TARVELIN is a little program to rebuild WAD2 files.  It is needed to\n"
    "make the \"DROVIK\" WAD file usable in many Quake Editors.\n"
    "TARVELIN removes invalid entries, and duplicate entries.\n\n"
    "Usage:\n\n"
    "tarvelin <inwad> <outwad>\n"
    "where <inwad> is the file to read from, and <outwad> is the new wad\n"
    "file to create.\n\n"
    "Processing Legend:\n"
    ".     Copying Hunk\n"
    "#     Duplicate Hunk (Skipped)\n"
    "$     Invalid Hunk (Skipped)\n";

// A file's contents: pieces of bytes at offsets with zeros between them.
// Pieces far apart make a sparse file, so that archives past 2 GiB take
// next to no disk space as sources and are compared without being read
// into memory as destinations.
struct image {
    // A run of bytes at a place in the file. Offsets have 64 bits because the cases put pieces at
    // 0x90000000 and past 3 GiB, and the sum of an offset and a length must not wrap.
    struct piece {
        std::uint64_t at;
        std::string bytes;
    };
    // Must hold at least one piece, in ascending order of offset: size() takes the last element
    // for the end of the file. The constructors neither sort the pieces nor check them for
    // overlap.
    std::vector<piece> pieces;

    // Not explicit, so that a table row can give a plain string where the field is an optional
    // image. The single piece at offset 0 is the whole file, and expect_contents compares such an
    // image directly.
    image(std::string bytes) : pieces{{0, std::move(bytes)}} {}
    // A row that gives a literal would otherwise need two user-defined conversions, to string and
    // then to image, which C++ does not chain implicitly. The literal ends at its first zero byte,
    // so contents with zeros must come as a std::string.
    image(const char* bytes) : image(std::string(bytes)) {}
    image(std::vector<piece> far) : pieces(std::move(far)) {}
    // The end of the last piece, which is also the length of the file written from the image. For
    // far_source that is 0x90000000 + 4 = 0x90000004, and for an image of the empty string it is
    // 0.
    std::uint64_t size() const { return pieces.back().at + pieces.back().bytes.size(); }
};

// What the folder holds besides the source before the run.
enum class setup {
    none,
    source_folder,
    destination_folder,
    hard_link,
    symbolic_link,
    old_destination,
    best_fit_neighbours,  // Lodz.wad and cafe-u.wad, the names Windows' best-fit mapping makes
    fifo_source,          // src.wad a FIFO that holds legend_source and cannot be sought
    fifo_destination,     // dst.wad a FIFO, read by nobody
};

// One run of the tool and what must hold after it. The rows of cases fill the fields by position
// and the later rows by designated initialisers, which C++ accepts in declaration order only. A
// field added in the middle therefore shifts the first kind of row; one with a default value
// belongs at the end.
struct cli_case {
    std::string name;
    std::vector<std::string> args;  // "{dir}" stands for the work folder, as the tool spells it
    // An empty string makes an empty file, as empty_source needs, whereas no value writes nothing.
    // The latter serves for a source meant to be missing and for one that prepare makes itself, a
    // FIFO or a best-fit neighbour.
    std::optional<image> source;    // contents of source_name
    setup prep;
    std::string output;  // after the banner; "{dir}" as in args
    int status;
    // Here too an empty image differs from none: empty_source leaves a destination of no bytes,
    // missing_source leaves no file. The value is also left out where the destination is a FIFO or
    // the source itself, which the other checks cover.
    std::optional<image> destination;  // contents of destination_name; none: no such file
    // In bytes, 0 for no limit. The directory of no_memory_for_directory needs 0x10000000 x 32
    // bytes = 8 GiB against a limit of 512 MiB. A value other than 0 also makes reason_to_skip
    // leave the case out under AddressSanitizer or behind a runner.
    rlim_t address_limit = 0;          // for memory that cannot be had
    // Where the test writes the source and looks for it afterwards. The tool learns its paths from
    // args alone, so a case that renames the file has to change both.
    std::string source_name = "src.wad";
    std::string destination_name = "dst.wad";
    // With its standard output closed the tool has nowhere to write, so the test then expects an
    // empty log, without even the banner, while the status and the destination are still checked.
    bool closed_streams = false;   // the tool starts with standard input and output closed
    bool windows_only = false;     // a rule of Windows' file names
    // Its value is only tested for being other than 0. The space that reason_to_skip then asks for
    // is the destination's whole size and 1 GiB beyond it, not this figure.
    std::uint64_t large_hunk = 0;  // the largest hunk, where it needs disk to match
};

// GoogleTest finds this overload by argument-dependent lookup and prints a failing parameter by
// its name; without it the struct would be shown as a dump of its bytes.
void PrintTo(const cli_case& c, std::ostream* os) { *os << c.name; }

// The fourth entry shares its name with the first but not its contents, which shows that
// duplicates are judged by name. Constants at namespace scope are initialised from top to bottom,
// so this one has to stay above the tables that copy it.
const std::string legend_source =
    packed_wad({{"A", "alpha"}, {"B", "bravo"}, {"", "nameless"}, {"A", "again"}, {"D", "delta"}});
// The first A is the one kept, so the hunk "again" must not appear. The directory follows the
// order of the source, with the two skipped entries leaving no gap.
const std::string legend_result = packed_wad({{"A", "alpha"}, {"B", "bravo"}, {"D", "delta"}});
// Nothing in it is invalid or repeated, so a rebuild has to give back the same bytes. ZERO has a
// hunk of length 0, which still counts as a copied entry and gets its own mark.
const std::string in_form = packed_wad({{"WALL1", "wall"}, {"ZERO", ""}, {"SKY4", "sky"}});
// The 12 bytes a destination holds when a run fails after the header's place was taken but before
// the final header was written: a count of 0 and a directory offset of 0. Cases that fail earlier
// expect an empty file or none.
const std::string placeholder = header_bytes("WAD2", 0, 0);

// The directory follows the header at once, so the file is 12 + 32 = 44 bytes and holds no hunk of
// its own. A data_offset of 1000 thus lies past the end and must come out as zeros, while one of
// 12 makes the directory record itself the start of the hunk.
std::string one_entry(std::uint32_t data_offset, std::uint32_t stored_size) {
    return header_bytes("WAD2", 1, 12) +
           entry_bytes({.data_offset = data_offset, .stored_size = stored_size, .name = "BIG"});
}

// The percent sign marks the place of the destination as it was typed. The message repeats that
// spelling, "./src.wad" for example, and not a resolved path.
const std::string same_file = "Error:  Source WAD \"src.wad\" and destination WAD \"%\" are the same file\n";
// Fills in the first percent sign of its own copy of text, so the shared template stays as it is.
// The text must hold one: find would otherwise return npos, and replace throws out_of_range for
// such a position.
std::string with(std::string text, const std::string& name) { return text.replace(text.find('%'), 1, name); }

constexpr std::uint32_t gib = 1u << 30;

// clang-format off
const cli_case cases[] = {
    {"no_arguments", {}, {}, setup::none, help, 0, {}},
    {"one_argument", {"src.wad"}, "", setup::none, help, 0, {}},
    {"three_arguments", {"src.wad", "dst.wad", "x"}, "", setup::none, help, 0, {}},
    {"missing_source", {"nosuch.wad", "dst.wad"}, {}, setup::none,
     "Error:  Source WAD \"nosuch.wad\" does not exist\n", 1, {}},
    {"folder_source", {"folder", "dst.wad"}, {}, setup::source_folder,
     "Error:  Source WAD \"folder\" does not exist\n", 1, {}},
    {"empty_source", {"src.wad", "dst.wad"}, "", setup::none, "Read from src.wad failed (File is Empty?)\n", 1,
     ""},
    {"eleven_byte_source", {"src.wad", "dst.wad"}, header_bytes("WAD2", 0, 12).substr(0, 11), setup::none,
     "Read from src.wad failed (File is Empty?)\n", 1, ""},
    {"no_entries", {"src.wad", "dst.wad"}, header_bytes("WAD2", 0, 12), setup::none,
     "Processing:\n\nFinished (Successful)\n", 0, header_bytes("WAD2", 0, 12)},
    {"invalid_and_duplicate", {"src.wad", "dst.wad"}, legend_source, setup::none,
     "Processing:\n..$#.\nFinished (Successful)\n", 0, legend_result},
    {"already_clean", {"src.wad", "dst.wad"}, in_form, setup::none, "Processing:\n...\nFinished (Successful)\n",
     0, in_form},
    // Half-Life's archives differ only in their magic and the contents of
    // their hunks, which the tool carries as they are.
    {"half_life_wad3", {"src.wad", "dst.wad"},
     packed_wad({{"CRATE1", "crate", 0x43}, {"", "nameless", 0x43}, {"crate1", "lower", 0x43}, {"CRATE1", "again", 0x43}},
                "WAD3"),
     setup::none, "Processing:\n.$.#\nFinished (Successful)\n", 0,
     packed_wad({{"CRATE1", "crate", 0x43}, {"crate1", "lower", 0x43}}, "WAD3")},
    {"old_destination_replaced", {"src.wad", "dst.wad"}, in_form, setup::old_destination,
     "Processing:\n...\nFinished (Successful)\n", 0, in_form},
    {"hunk_past_the_end", {"src.wad", "dst.wad"}, one_entry(1000, 4), setup::none,
     "Processing:\n.\nFinished (Successful)\n", 0, packed_wad({{"BIG", "\0\0\0\0"s}})},
    {"same_path", {"src.wad", "src.wad"}, legend_source, setup::none, with(same_file, "src.wad"), 1, {}},
    {"same_file_other_spelling", {"src.wad", "./src.wad"}, legend_source, setup::none,
     with(same_file, "./src.wad"), 1, {}},
    {"same_file_hard_link", {"src.wad", "link.wad"}, legend_source, setup::hard_link, with(same_file, "link.wad"),
     1, {}},
    {"same_file_symbolic_link", {"src.wad", "sym.wad"}, legend_source, setup::symbolic_link,
     with(same_file, "sym.wad"), 1, {}},
    {"destination_in_missing_folder", {"src.wad", "missing/dst.wad"}, "", setup::none,
     "Error:  Destination WAD \"missing/dst.wad\" cannot be created\n", 1, {}},
    {"destination_is_a_folder", {"src.wad", "out"}, "", setup::destination_folder,
     "Error:  Destination WAD \"out\" cannot be created\n", 1, {}},
    {"full_disk", {"src.wad", "/dev/full"}, legend_source, setup::none,
     "Processing:\n..$#.\nError:  Write to \"/dev/full\" failed\n", 1, {}},
    {"past_four_gib", {"src.wad", "dst.wad"}, one_entry(12, 0xfffffff4), setup::none,
     "Processing:\n.\nError:  \"dst.wad\" would grow past the 4 GiB a WAD2 archive can address\n", 1, placeholder},
    {"no_memory_for_directory", {"src.wad", "dst.wad"}, header_bytes("WAD2", 0x10000000, 12), setup::none,
     "Error:  Not enough memory for the directory of \"src.wad\" (268,435,456 entries, 8 GiB)\n", 1, placeholder,
     rlim_t{512} << 20},
    {"directory_of_a_damaged_header", {"src.wad", "dst.wad"}, header_bytes("WAD2", 0x7fffffff, 12), setup::none,
     "Error:  Not enough memory for the directory of \"src.wad\" (2,147,483,647 entries, 64 GiB)\n", 1,
     placeholder, rlim_t{512} << 20},
};
// clang-format on

// Past 2 GiB: positions that need 64-bit file offsets on a 32-bit system.
const image far_source({{0, header_bytes("WAD2", 1, 12) +
                                entry_bytes({.data_offset = 0x90000000, .stored_size = 4, .name = "FAR"})},
                        {0x90000000, "far!"}});

// One hunk of 2 GiB and more, which must reach the C runtime in pieces.
// Past 3 GiB, as a 32-bit process could never hold in one buffer.
constexpr std::uint32_t huge = 0xc0000010;
// The hunk begins at 12 + 32 = 44, so "head" is its first four bytes and "tail", at 44 + huge - 4,
// its last four. The zeros between are a hole in the file. Marks at both ends show a copy that
// starts late, stops early or loses a piece on the way.
const image huge_source({{0, header_bytes("WAD2", 1, 12) +
                                 entry_bytes({.data_offset = 44, .stored_size = huge, .name = "HUGE"}) +
                                 "head"},
                         {44 + huge - 4, "tail"}});
// In the rebuilt archive the hunk moves up to offset 12, because the directory now goes behind it,
// at 12 + huge. The last piece therefore joins the hunk's end to the one directory record, which
// names the new offset 12.
const image huge_result({{0, header_bytes("WAD2", 1, 12 + huge) + "head"},
                         {12 + huge - 4,
                          "tail" + entry_bytes({.data_offset = 12, .stored_size = huge, .name = "HUGE"})}});

// Five entries on the same 512 MiB: a destination of 2.5 GiB from small
// buffers, which a 32-bit build can have.
constexpr std::uint32_t half_gib = gib / 2;
// Builds the archive as source or as expected result. In the source the five records share one
// hunk at 172, which is 12 + 5 x 32, directly behind the directory. In the result each record has
// a copy of its own, as the tool copies hunks by entry and does not notice that they overlap.
image five_on_one(bool as_source) {
    std::string directory;
    for (const char* name : {"A", "B", "C", "D", "E"}) {
        // The directory built so far, divided by 32, is the number of entries already placed, and
        // so the index of this one. For "C" it holds 64 bytes, index 2, which gives 12 + 2 x 512
        // MiB = 1,073,741,836.
        const std::uint32_t at =
            as_source ? 172 : 12 + static_cast<std::uint32_t>(directory.size() / 32) * half_gib;
        // The record is added after its offset was computed; the other way round every index in
        // the result would be one too high.
        directory += entry_bytes({.data_offset = at, .stored_size = half_gib, .name = name});
    }
    // Only the last four bytes of the shared hunk are set, at 172 + half_gib - 4, so the source
    // takes next to no disk space though its length is over 512 MiB.
    if (as_source) return image({{0, header_bytes("WAD2", 5, 12) + directory}, {172 + half_gib - 4, "end!"}});
    // The final header puts the directory behind five full hunks, at 12 + 5 x half_gib, about 2.5
    // GiB, which is past what a signed 32-bit offset can reach.
    std::vector<image::piece> pieces{{0, header_bytes("WAD2", 5, 12 + 5 * half_gib)}};
    // Hunk k, counted from 1, ends at 12 + k x half_gib, and its mark fills the four bytes before
    // that. A copy that was cut short or put in the wrong place moves or loses one of the five
    // marks.
    for (std::uint64_t k = 1; k <= 5; ++k) pieces.push_back({12 + k * half_gib - 4, "end!"});
    // The fifth hunk ends where the directory starts, so the records can join the last piece. This
    // also keeps size() right, which goes by the last piece.
    pieces.back().bytes += directory;
    return image(std::move(pieces));
}

// Names outside most code pages: each is a file of its own, whatever its
// best-fit spelling in the ANSI code page.
struct foreign_name {
    // Becomes the start of the test names, such as polish_source. GoogleTest accepts only ASCII
    // letters, digits and underscores there, so the file name itself cannot serve.
    const char* id;
    const char* name;
    const char* best_fit;  // an existing file that the name must not reach; none where the mapping gives "?"
};
// The two rows with a neighbour can tell a wrong file opened from the right one. The other two,
// whose letters have no such spelling, show whether the name gets through at all.
const foreign_name foreign_names[] = {
    {"polish", "Łódź.wad", "Lodz.wad"},
    {"russian", "Текстуры.wad", nullptr},
    {"japanese", "テクスチャ.wad", nullptr},
    {"western", "café-ü.wad", "cafe-u.wad"},
};

// One mark for each entry of legend_source, in order: A and B copied, the nameless one invalid,
// the second A a duplicate, D copied. The banner is not part of it, since the checks put it in
// front.
const std::string legend_output = "Processing:\n..$#.\nFinished (Successful)\n";
// Three copied entries, among them the empty ZERO. That this differs from legend_output is what
// lets a run tell which of two files the tool really opened.
const std::string in_form_output = "Processing:\n...\nFinished (Successful)\n";

// Joins the table above with rows that need the later fields, and then adds three cases for each
// foreign name. Here the rows name their fields, so a setting far down the struct, such as
// large_hunk, can be given without spelling out the defaults before it.
std::vector<cli_case> all_cases() {
    std::vector<cli_case> all(std::begin(cases), std::end(cases));
    // clang-format off
    const cli_case more[] = {
        {.name = "far_hunk_in_large_source", .args = {"src.wad", "dst.wad"}, .source = far_source,
         .prep = setup::none, .output = "Processing:\n.\nFinished (Successful)\n", .status = 0,
         .destination = packed_wad({{"FAR", "far!"}})},
        {.name = "far_hunk_in_small_file", .args = {"src.wad", "dst.wad"}, .source = one_entry(0x90000000, 4),
         .prep = setup::none, .output = "Processing:\n.\nFinished (Successful)\n", .status = 0,
         .destination = packed_wad({{"BIG", "\0\0\0\0"s}})},
        {.name = "destination_past_two_gib", .args = {"src.wad", "dst.wad"}, .source = five_on_one(true),
         .prep = setup::none, .output = "Processing:\n.....\nFinished (Successful)\n", .status = 0,
         .destination = five_on_one(false), .large_hunk = half_gib},
        {.name = "hunk_of_three_gib", .args = {"src.wad", "dst.wad"}, .source = huge_source, .prep = setup::none,
         .output = "Processing:\n.\nFinished (Successful)\n", .status = 0, .destination = huge_result,
         .large_hunk = huge},
        // A hunk larger than the memory the process can have is copied in
        // pieces: 1 GiB, the directory's 32 bytes and then zeros, under a
        // limit of 512 MiB.
        {.name = "hunk_larger_than_memory", .args = {"src.wad", "dst.wad"}, .source = one_entry(12, gib),
         .prep = setup::none, .output = "Processing:\n.\nFinished (Successful)\n", .status = 0,
         .destination = image({{0, header_bytes("WAD2", 1, 12 + gib) + entry_bytes({.data_offset = 12,
                                                                                     .stored_size = gib,
                                                                                     .name = "BIG"})},
                               {12 + gib, entry_bytes({.data_offset = 12, .stored_size = gib, .name = "BIG"})}}),
         .address_limit = rlim_t{512} << 20, .large_hunk = gib},
        {.name = "standard_streams_closed", .args = {"src.wad", "dst.wad"}, .source = legend_source,
         .prep = setup::none, .output = "", .status = 0, .destination = legend_result, .closed_streams = true},
        // A source that cannot be read from its start: the process's own
        // memory, unmapped at address 0.
        {.name = "source_read_fails", .args = {"/proc/self/mem", "dst.wad"}, .source = {}, .prep = setup::none,
         .output = "Error:  Read from \"/proc/self/mem\" failed\n", .status = 1, .destination = ""},
        {.name = "source_cannot_seek", .args = {"src.wad", "dst.wad"}, .source = {}, .prep = setup::fifo_source,
         .output = "Error:  Seek in \"src.wad\" failed\n", .status = 1, .destination = placeholder},
        {.name = "destination_cannot_seek", .args = {"src.wad", "dst.wad"}, .source = legend_source,
         .prep = setup::fifo_destination, .output = "Processing:\n..$#.\nError:  Seek in \"dst.wad\" failed\n",
         .status = 1, .destination = {}},
        {.name = "same_file_full_path", .args = {"src.wad", "{dir}src.wad"}, .source = legend_source,
         .prep = setup::none, .output = with(same_file, "{dir}src.wad"), .status = 1, .destination = {}},
        {.name = "same_file_other_case", .args = {"src.wad", "SRC.WAD"}, .source = legend_source,
         .prep = setup::none, .output = with(same_file, "SRC.WAD"), .status = 1, .destination = {},
         .windows_only = true},
        {.name = "same_file_backslash", .args = {"src.wad", ".\\src.wad"}, .source = legend_source,
         .prep = setup::none, .output = with(same_file, ".\\src.wad"), .status = 1, .destination = {},
         .windows_only = true},
    };
    // clang-format on
    all.insert(all.end(), std::begin(more), std::end(more));
    // Each name is tried as the source, as the destination and as a source that is missing, in a
    // folder where the best-fit neighbours lie. A tool that goes through the ANSI code page would
    // meet one of them in place of the file it was given.
    for (const foreign_name& f : foreign_names) {
        // The named file holds legend_source and the neighbour in_form. Opening Lodz.wad by
        // mistake would therefore print "..." where "..$#." is expected, and leave another
        // destination behind.
        all.push_back({.name = f.id + "_source"s,
                       .args = {f.name, "dst.wad"},
                       .source = legend_source,
                       .prep = setup::best_fit_neighbours,
                       .output = legend_output,
                       .status = 0,
                       .destination = legend_result,
                       .source_name = f.name});
        // From the best-fit neighbour where there is one: not the same file.
        const char* from = f.best_fit ? f.best_fit : "src.wad";
        // Where a neighbour exists it is the source, so a destination folded to its best-fit
        // spelling would be refused as the same file. The names without one read src.wad, which
        // then has to be written for the case. The check of the neighbours afterwards shows that
        // they were not overwritten.
        all.push_back({.name = f.id + "_destination"s,
                       .args = {from, f.name},
                       .source = f.best_fit ? std::optional<image>{} : legend_source,
                       .prep = setup::best_fit_neighbours,
                       .output = f.best_fit ? in_form_output : legend_output,
                       .status = 0,
                       .destination = f.best_fit ? in_form : legend_result,
                       .destination_name = f.name});
        // No file of that name is written, yet its neighbour is there. The tool has to report the
        // source as missing, in the spelling it was given, instead of falling back on the
        // neighbour.
        all.push_back({.name = f.id + "_missing"s,
                       .args = {f.name, "dst.wad"},
                       .source = {},
                       .prep = setup::best_fit_neighbours,
                       .output = "Error:  Source WAD \""s + f.name + "\" does not exist\n",
                       .status = 1,
                       .destination = {}});
    }
    // The names must stay unique over the fixed rows and those made in the loop, since GoogleTest
    // refuses two parameters that give one test name.
    return all;
}

// The tool under test: the build's own binary (through the emulator of a
// cross build), or the one named by TARVELIN_TOOL, run by TARVELIN_RUNNER
// where set (wine for the Windows build, whose console ends lines in CR LF;
// "qemu-x86_64 -cpu Nehalem" for an older processor).
struct tool_command {
    // What to run before the arguments: the words of the runner, if there are any, and the tool's
    // own path as the last element. expect_run counts on that place when it exchanges the tool for
    // a neighbouring program.
    std::vector<std::string> prefix;
    // Judged by the ending .exe of the tool's path, not by the system the tests run on. It decides
    // the line ends, the spelling of paths and which cases apply.
    bool windows;
    // True behind any runner, wine and Node included, not just a processor emulator. Cases under
    // an address-space limit are then skipped, as the limit would fall on the runner too.
    bool emulated;
    bool wasm;  // run by Node: the WebAssembly build
};

// A runner's words: split at spaces, or at the semicolons of a CMake list.
std::vector<std::string> words_of(std::string_view runner) {
    // Reads character by character and gathers a word until a separator ends it. "qemu-x86_64 -cpu
    // Nehalem" gives three words and an empty runner gives none, which tool_under_test takes as
    // running the tool directly. There is no quoting, so a path with a space in it would be split.
    std::vector<std::string> words;
    std::string word;
    for (const char c : runner) {
        // Separators in a row add nothing, because a word is stored only when it has characters.
        // An empty argument would otherwise reach the command line and be taken for the program to
        // run.
        if (c != ' ' && c != ';') {
            word += c;
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            // The moved-from string is left in an unspecified state, so it has to be cleared
            // before the next word is gathered in it.
            word.clear();
        }
    }
    // The last word has no separator behind it and would be lost without this step.
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// Starts from the paths fixed at build time and lets the environment replace them. The command is
// worked out anew in each test, so nothing is shared between tests that could go stale.
tool_command tool_under_test() {
    std::string runner = TARVELIN_EMULATOR;
    std::string tool = TARVELIN_BINARY;
    if (const char* t = std::getenv("TARVELIN_TOOL")) {
        tool = t;
        // The runner from the environment is looked at only when the tool is named there as well.
        // A tool named without one is run directly: the build's own emulator suits the build's
        // binary and must not be carried over to another.
        const char* r = std::getenv("TARVELIN_RUNNER");
        runner = r ? r : "";
    }
    const bool windows = tool.ends_with(".exe");
    std::vector<std::string> prefix = words_of(runner);
    // Without a runner the tool is the whole command, and neither flag can hold, as both describe
    // the runner.
    if (prefix.empty()) return {{tool}, windows, false, false};
    // The file name alone is compared, so a full path to node counts as well. This has to come
    // before the tool is appended only in the sense that front() must be the runner, which the
    // empty check above ensures.
    const bool wasm = fs::path(prefix.front()).filename() == "node";
    prefix.push_back(tool);
    return {prefix, windows, true, wasm};
}

// Turns the expected text into what the program writes on its platform. The expectations are
// written with plain line feeds, and the log is left as it was, so a missing or doubled carriage
// return still shows as a difference.
std::string console_text(std::string text, bool crlf) {
    if (!crlf) return text;
    // The insertion moves the line feed one place on, so the search has to resume two places
    // further. In "a\nb" it is found at 1, the pair then fills 1 and 2, and the next search starts
    // at 3; a step of one would find the same line feed again without end.
    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2)
        text.insert(at, 1, '\r');
    return text;
}

// Runs the tool as run says. Under a heavy load wine now and then ends a
// run with its status but nothing of the program's output, the banner
// included, which the program always writes first; such a run is run once
// more.
wadtest::child_result run_tool(const wadtest::child_command& run, const tool_command& tool) {
    // Starts the tool once and returns that result, except in the one situation below. The logs
    // are read back from the paths in run, so these must be the files the child wrote to.
    wadtest::child_result r = wadtest::run_child(run);
    // Both logs must be empty before the run is repeated, so a program that failed with any
    // message is not given another try. A run with closed streams is left out, because silence is
    // what it should produce. The second result stands whatever it is.
    if (tool.windows && !run.close_stdin_stdout && wadtest::read_file(run.stdout_path).empty() &&
        wadtest::read_file(run.stderr_path).empty())
        r = wadtest::run_child(run);
    return r;
}

// The work folder as the tool names it, with a separator behind: wine
// shows the Unix root as drive Z:.
std::string spelled_folder(const fs::path& folder, const tool_command& tool) {
    // The trailing separator is part of the result, so "{dir}src.wad" needs none of its own, and
    // expand can read from it which separator the program uses.
    if (!tool.windows) return folder.string() + "/";
    std::string dos = "Z:" + folder.string() + "/";
    std::replace(dos.begin(), dos.end(), '/', '\\');
    return dos;
}

// Fills the placeholders in arguments and expected output alike, so both sides name the folder in
// the same spelling. It works on its own copy of the text and replaces each placeholder as often
// as it occurs; a text without any comes back unchanged.
std::string expand(std::string text, const std::string& folder) {
    for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, folder);
    // The separator a path joined by the program holds.
    const std::string separator = folder.ends_with('\\') ? "\\" : "/";
    for (std::size_t at; (at = text.find("{sep}")) != std::string::npos;) text.replace(at, 5, separator);
    return text;
}

// Writes the pieces in order into a new or emptied file. Binary mode keeps line feeds and zero
// bytes as they are.
void write_image(const fs::path& path, const image& contents) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const image::piece& p : contents.pieces) {
        // Seeking past the end and writing there leaves a gap that reads as zeros, and on most
        // Unix file systems it takes no blocks. This is how a source of 3 GiB can be made at once.
        out.seekp(static_cast<std::streamoff>(p.at));
        out.write(p.bytes.data(), static_cast<std::streamsize>(p.bytes.size()));
    }
    // Output streams report errors through their state and do not throw by default. A seek or
    // write that failed above keeps that state set, so this one test after the flush covers the
    // whole loop as well as the data still buffered. Throwing stops the test before the tool meets
    // half a file.
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

// Where the file first differs from the image, or nothing when it matches.
// Large files are compared a chunk at a time.
std::optional<std::uint64_t> first_difference(const fs::path& path, const image& expected) {
    // The size is taken first and the comparison runs over the longer of the two lengths, so a
    // file that ends early or goes on too long is found even when the common part agrees.
    const std::uint64_t size = fs::file_size(path);
    std::ifstream in(path, std::ios::binary);
    std::string want, got;
    // 1 MiB at a time bounds the memory at two such buffers, while the files compared reach 3 GiB,
    // which a 32-bit build of the tests could not hold.
    constexpr std::uint64_t chunk = 1 << 20;
    for (std::uint64_t at = 0; at < std::max(size, expected.size()); at += chunk) {
        // The last chunk may be shorter. The count is cut to what is left of the longer length, so
        // neither buffer reaches past both ends.
        const std::size_t n = static_cast<std::size_t>(std::min(chunk, std::max(size, expected.size()) - at));
        // The expected chunk starts as zeros, and the pieces are laid over it. The gaps of the
        // image are thereby checked to be zeros and not merely skipped.
        want.assign(n, '\0');
        for (const image::piece& p : expected.pieces) {
            // The part of the piece that lies in this chunk. If they do not meet, from is not
            // below to and the loop copies nothing. A mark "end!" at 12 + 512 MiB - 4 =
            // 536,870,920 meets the chunk that starts at 536,870,912 and fills its bytes 8 to 11;
            // a piece over a chunk's edge is copied in two parts.
            const std::uint64_t from = std::max(at, p.at), to = std::min(at + n, p.at + p.bytes.size());
            for (std::uint64_t k = from; k < to; ++k)
                want[static_cast<std::size_t>(k - at)] = p.bytes[static_cast<std::size_t>(k - p.at)];
        }
        // Cleared before each read, so that bytes of the chunk before cannot stand in for ones
        // that were not read.
        got.assign(n, '\0');
        in.read(got.data(), static_cast<std::streamsize>(n));
        // The count is tested apart from the contents: where the file ends early, the zeros put in
        // got could otherwise pass for zeros that were expected from the file.
        if (static_cast<std::uint64_t>(in.gcount()) != n || got != want) {
            const auto m = std::mismatch(want.begin(), want.end(), got.begin());
            // Turns the position within the chunk back into one of the file, which is what the
            // failure message names.
            return at + static_cast<std::uint64_t>(m.first - want.begin());
        }
    }
    return std::nullopt;
}

void expect_contents(const fs::path& path, const image& expected, const char* what) {
    // A lone piece is taken to be the entire file, starting at offset 0, as the string
    // constructors make it. Comparing strings then lets GoogleTest show both contents, which would
    // be no help for gigabytes.
    if (expected.pieces.size() == 1) {
        EXPECT_EQ(wadtest::read_file(path), expected.pieces[0].bytes) << what;
        return;
    }
    // The length is reported separately from the first difference, since a wrong length often says
    // more about the cause. Being an EXPECT, it lets the comparison below go on.
    EXPECT_EQ(fs::file_size(path), expected.size()) << what;
    const auto at = first_difference(path, expected);
    // GoogleTest evaluates what is streamed only when the expectation fails, so the optional is
    // not dereferenced when it is empty.
    EXPECT_FALSE(at) << what << ": first difference at byte " << *at;
}

// A FIFO held open for reading and writing, so that the tool's open of it
// does not wait for a peer and its writes find room.
int held_fifo(const fs::path& path, std::string_view bytes = {}) {
    // Mode 0600 lets the tests' own user read and write, which both this open and the tool's need.
    // The path must not exist yet, or mkfifo fails; the case therefore gives no source of that
    // name.
    if (mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("cannot make a FIFO");
    // A FIFO opened for one direction waits until the other end is opened. Opening both at once
    // returns straight away on Linux, and while this descriptor is held the tool's own open finds
    // its peer.
    const int fd = open(path.c_str(), O_RDWR);
    // The bytes must fit in the pipe's buffer, as nobody reads them until the tool starts, and a
    // larger amount would block here for good. With the default, an empty view, the write is one
    // of zero bytes and returns 0, which equals the size.
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("cannot fill a FIFO");
    // The descriptor passes to the caller, which has to keep it open while the tool runs. The
    // fixture stores it and closes it in TearDown.
    return fd;
}

// Returns a descriptor the folder's FIFO is held open by, or -1.
int prepare(const fs::path& folder, setup prep) {
    // Adds to the work folder what the case needs besides its source. It must run after the source
    // is written, because a hard link can be made only to a file that exists, and before the
    // folder is listed, so that what it makes counts as expected.
    switch (prep) {
        case setup::none:
            break;
        case setup::source_folder:
            // The folder carries the name that folder_source passes as its source; the tool
            // answers as if no such file were there.
            fs::create_directory(folder / "folder");
            break;
        case setup::destination_folder:
            // The same for the destination: "out" exists but cannot be opened for writing as a
            // file.
            fs::create_directory(folder / "out");
            break;
        case setup::hard_link:
            // Both names lead to one file with no link between them to follow, so comparing the
            // paths as text, even resolved ones, would not find them equal.
            fs::create_hard_link(folder / "src.wad", folder / "link.wad");
            break;
        case setup::symbolic_link:
            // The target is relative and is resolved from the link's own folder, not from the
            // directory the tests were started in.
            fs::create_symlink("src.wad", folder / "sym.wad");
            break;
        case setup::old_destination:
            // Longer than the archive that replaces it, so old bytes left behind the new end would
            // show in the comparison of the destination.
            wadtest::write_file(folder / "dst.wad", std::string(500, 'x'));
            break;
        case setup::best_fit_neighbours:
            // Names without a best-fit spelling have no file to make. The neighbours hold in_form
            // in all cases, which is also what the test compares them with after the run.
            for (const foreign_name& f : foreign_names)
                if (f.best_fit) wadtest::write_file(folder / f.best_fit, in_form);
            break;
        case setup::fifo_source:
            // The FIFO takes the place of src.wad and has the same bytes in it, so the header can
            // be read. The failure expected is the seek to the directory, after the placeholder
            // header was written.
            return held_fifo(folder / "src.wad", legend_source);
        case setup::fifo_destination:
            // Nothing is put in. The tool's writes stay in the pipe's buffer, and the run fails
            // when it has to go back to the start for the final header.
            return held_fifo(folder / "dst.wad");
    }
    // The value TearDown takes to mean that there is nothing to close.
    return -1;
}

// The names directly in the folder, subfolders included by their own name but not entered. A set
// is used because the order of a directory's entries is unspecified.
std::set<std::string> listing(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// Why a case cannot run here, or nothing when it can.
const char* reason_to_skip(const cli_case& c, const tool_command& tool, const fs::path& folder) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer reserves terabytes of address space for its shadow memory, so a limit of 512
    // MiB would stop the process before the tool's code ran.
    if (c.address_limit) return "AddressSanitizer cannot run under an address-space limit";
#endif
    // The limit is meant for the tool's own allocations. Behind a runner it would be the runner
    // that fails, with a message and status of its own.
    if (c.address_limit && tool.emulated) return "an emulator cannot start under an address-space limit";
    if (c.windows_only && !tool.windows) return "a rule of Windows file names";
    // Wine's loader talks to its server over descriptors it opens itself;
    // with 0 and 1 closed it fails before the program starts.
    if (c.closed_streams && tool.windows) return "wine cannot start with descriptors 0 and 1 closed";
    // Emscripten keeps a file's position itself, so a seek never fails;
    // the FIFO fails at the read or write after it, with that message.
    if ((c.prep == setup::fifo_source || c.prep == setup::fifo_destination) && tool.wasm)
        return "emscripten seeks without asking the system";
    // Sources are sparse, so the destination alone is counted, with 1 GiB over for whatever else
    // uses the disk meanwhile. For hunk_of_three_gib that comes to a little more than 4 GiB. The
    // folder asked about must be on the file system the case will write to.
    if (c.large_hunk && c.destination && fs::space(folder).available < c.destination->size() + gib)
        return "not enough free disk for the destination";
    // A null pointer lets the caller test and keep the reason in one condition.
    return nullptr;
}

// A fresh folder per case: work/ to run the tool in, logs/ for what it
// prints.
class WorkFolder : public testing::Test {
   protected:
    // Runs before each test, so no test sees files of another, and tests may run side by side in
    // separate processes. The temporary folder is taken from the system's setting, which matters
    // for the large cases.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tarvelin-cli-XXXXXX").string();
        // mkdtemp replaces the six X's in the buffer it is given, which is why the name is held in
        // a string that can be written to. FAIL is fatal in SetUp, and GoogleTest then does not
        // run the test's body.
        if (!mkdtemp(pattern.data())) FAIL() << "cannot make a temporary folder";
        // Assigned only once the call succeeded; from here on pattern holds the real name and no
        // longer the template.
        root_ = pattern;
        fs::create_directory(root_ / "work");
        // The logs lie beside the work folder and not in it, as the folder's listing is compared
        // with the expected files and would count them as made by the tool.
        fs::create_directory(root_ / "logs");
    }
    void TearDown() override {
        // Done here and not at the end of the test, because an assertion that fails or a skip
        // leaves the body early.
        if (fifo_ >= 0) close(fifo_);
        // Removes sources and results of several GiB before the next test asks how much space is
        // free.
        fs::remove_all(root_);
    }
    fs::path root_;
    // A descriptor owned by the fixture, -1 while there is none.
    int fifo_ = -1;
};

// Joins the fresh folder of the fixture with one row of the table, so the test below is run once
// for each case and each run has a folder to itself.
class CommandLine : public WorkFolder, public testing::WithParamInterface<cli_case> {};

// Lays out the folder, notes which files should be there at the end, runs the tool, and then
// checks the console text, status, error stream, listing and contents. The checks are EXPECTs, so
// one failing run shows all that went wrong and not just the first point.
TEST_P(CommandLine, MatchesExpectedRun) {
    const cli_case& c = GetParam();
    const tool_command tool = tool_under_test();
    const fs::path work = root_ / "work", logs = root_ / "logs";
    // Asked before anything is written, so a case that lacks the disk space does not begin to fill
    // it.
    if (const char* why = reason_to_skip(c, tool, root_)) GTEST_SKIP() << why;
    if (c.source) write_image(work / c.source_name, *c.source);
    fifo_ = prepare(work, c.prep);
    // Listed after the preparation, so links, folders and neighbours count as expected. Anything
    // else found later fails the case, a temporary file left by the tool among them.
    std::set<std::string> expected_files = listing(work);
    // A destination that was there before is already in the set, and inserting its name again
    // changes nothing. Without an expected destination the name is left out, so making one is an
    // error.
    if (c.destination) expected_files.insert(c.destination_name);

    const std::string folder = spelled_folder(work, tool);
    wadtest::child_command run{.argv = tool.prefix,
                               .folder = work.string(),
                               .stdout_path = logs / "out",
                               .stderr_path = logs / "err",
                               .close_stdin_stdout = c.closed_streams,
                               .address_limit = c.address_limit};
    // The arguments go behind the runner and the tool. A path typed with "{dir}" becomes a full
    // one in the spelling of the tool's platform.
    for (const std::string& a : c.args) run.argv.push_back(expand(a, folder));
    const wadtest::child_result r = run_tool(run, tool);

    // The banner is put in front here so that the rows need not repeat it. The placeholders are
    // filled as in the arguments, because the tool prints paths as it was given them.
    const std::string expected_output = c.closed_streams ? "" : banner + expand(c.output, folder);
    EXPECT_EQ(wadtest::read_file(logs / "out"), console_text(expected_output, tool.windows));
    EXPECT_EQ(r.status, c.status);
    // Failures are reported on standard output, so text here would come from a runtime, the runner
    // or a sanitizer, and none of these should be heard in a good run.
    EXPECT_EQ(wadtest::read_file(logs / "err"), "");
    EXPECT_EQ(listing(work), expected_files);
    // Matters most in the cases where source and destination are one file: opening the destination
    // for writing before that is noticed would empty the source.
    if (c.source) expect_contents(work / c.source_name, *c.source, "the source was changed");
    if (c.prep == setup::best_fit_neighbours)
        for (const foreign_name& f : foreign_names)
            if (f.best_fit) expect_contents(work / f.best_fit, in_form, "a best-fit neighbour was changed");
    // If the destination is missing, the listing above has already failed. Asking for its size
    // would throw, which would add a second and less clear failure.
    if (c.destination && fs::exists(work / c.destination_name))
        expect_contents(work / c.destination_name, *c.destination, "destination");
}

// The last argument names each test by its case, for instance
// Runs/CommandLine.MatchesExpectedRun/no_entries, so one case can be picked with a filter. Without
// it the tests would have running numbers that change whenever a row is added.
INSTANTIATE_TEST_SUITE_P(Runs, CommandLine, testing::ValuesIn(all_cases()),
                         [](const auto& info) { return info.param.name; });

// A run of a program beside the tool in a folder of files: the drop
// helper, and tarvelin-map.
struct folder_case {
    // Serves as the test's name, so it is limited to ASCII letters, digits and underscores and
    // must be unique within its table.
    std::string name;
    std::vector<std::string> args;                            // "{dir}" as in cli_case
    // Paths are relative to the work folder and may hold a subfolder, which expect_run creates. A
    // file listed here and not in made has to be unchanged after the run.
    std::vector<std::pair<std::string, std::string>> before;  // the folder's files before the run
    // Unlike the output of cli_case this has the banner in it, since the programs tested this way
    // have banners of their own, and --version prints none.
    std::string output;                                       // the whole console text; "{dir}" as in args
    // The programs also use 1 for runs that finished with something left undone, such as a texture
    // missing from all archives, so a case can expect status 1 together with files that were made.
    int status;
    // May repeat a name from before, which then means that the file is replaced. If a failed run
    // should leave an old file alone, the file is given in before only.
    std::vector<std::pair<std::string, std::string>> made;  // the files the run adds
    // Needs names that Windows takes otherwise: two that differ only in
    // case, or one that holds a backslash.
    bool posix_names = false;
};

// As for cli_case: a failure names the case and does not print the struct's bytes.
void PrintTo(const folder_case& c, std::ostream* os) { *os << c.name; }

// The drop helper: archives given to it as arguments, as Explorer hands
// over the files dropped on it.
using drop_case = folder_case;

// What the helper shows for one archive: the tool's own text, as a run of
// `tarvelin <source> <rebuilt>` prints it, framed by the two names and the
// exit status.
std::string dropped(const std::string& source, const std::string& rebuilt, const std::string& tool_output,
                    int status) {
    // The banner appears once for each archive, because the helper runs the whole command line
    // anew for each. The empty line at the end parts one block from the next, so blocks can be
    // joined with plus in the order of the arguments.
    return "Rebuilding \"" + source + "\" as \"" + rebuilt + "\":\n" + banner + tool_output + "Exit status " +
           std::to_string(status) + "\n\n";
}

// Names that a command interpreter would split or expand, beside ones
// outside the ANSI code pages.
const std::string awkward = "x ^100% (1)!;,";

// clang-format off
const drop_case drop_cases[] = {
    {"awkward_names", {"Łódź.wad", "a&b.wad", awkward + ".wad"},
     {{"Łódź.wad", legend_source}, {"a&b.wad", in_form}, {awkward + ".wad", legend_source}},
     dropped("Łódź.wad", "Łódź-rebuilt.wad", legend_output, 0) +
         dropped("a&b.wad", "a&b-rebuilt.wad", in_form_output, 0) +
         dropped(awkward + ".wad", awkward + "-rebuilt.wad", legend_output, 0),
     0, {{"Łódź-rebuilt.wad", legend_result}, {"a&b-rebuilt.wad", in_form}, {awkward + "-rebuilt.wad", legend_result}}},
    {"failures_leave_the_others", {"missing.wad", "empty.wad", "t-rebuilt.wad"},
     {{"empty.wad", ""}, {"t-rebuilt.wad", in_form}},
     dropped("missing.wad", "missing-rebuilt.wad", "Error:  Source WAD \"missing.wad\" does not exist\n", 1) +
         dropped("empty.wad", "empty-rebuilt.wad", "Read from empty.wad failed (File is Empty?)\n", 1) +
         dropped("t-rebuilt.wad", "t-rebuilt-rebuilt.wad", in_form_output, 0),
     1, {{"empty-rebuilt.wad", ""}, {"t-rebuilt-rebuilt.wad", in_form}}},
    {"beside_itself_in_its_folder", {"{dir}maps/base.wad", "NOTES"},
     {{"maps/base.wad", legend_source}, {"NOTES", in_form}},
     dropped("{dir}maps/base.wad", "{dir}maps/base-rebuilt.wad", legend_output, 0) +
         dropped("NOTES", "NOTES-rebuilt", in_form_output, 0),
     0, {{"maps/base-rebuilt.wad", legend_result}, {"NOTES-rebuilt", in_form}}},
    {"no_arguments", {}, {},
     "Drop .wad archives on this program to rebuild each beside itself as <name>-rebuilt.wad.\n", 0, {}},
};
// clang-format on

// Every file under the folder, by its path from there.
std::set<std::string> all_files(const fs::path& folder) {
    // Looks into subfolders as well, where listing does not, because these programs may save files
    // below the work folder.
    std::set<std::string> names;
    // Folders themselves are left out, so an empty one that a run makes goes unnoticed here.
    // generic_string writes forward slashes on any platform, which is how the tables spell their
    // paths.
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (!e.is_directory()) names.insert(fs::relative(e.path(), folder).generic_string());
    return names;
}

// Runs program, the tool's neighbour, on the case in the work folder below
// root: its whole output, exit status and every file of the folder after.
void expect_run(const folder_case& c, const fs::path& root, tool_command tool, const std::string& program) {
    // The command is this function's own copy, so the change through the reference does not reach
    // the caller. The last element is the tool's path also when a runner stands before it.
    std::string& binary = tool.prefix.back();
    // The programs are expected in one folder: build/tarvelin becomes build/tarvelin-drop, and a
    // Windows tool's neighbour gets the ending .exe. A tool named by the environment must
    // therefore have the others beside it.
    binary = fs::path(binary).replace_filename(tool.windows ? program + ".exe" : program).string();
    const fs::path work = root / "work", logs = root / "logs";
    for (const auto& [name, bytes] : c.before) {
        // For a name such as maps/base.wad this makes the folder maps; for a plain name it is the
        // work folder, which exists, and the call does nothing.
        fs::create_directories((work / name).parent_path());
        wadtest::write_file(work / name, bytes);
    }
    // Taken from the disk after the files were written, with the files to be made added next. A
    // replaced file is in both and counts once, the set seeing to that.
    std::set<std::string> expected_files = all_files(work);
    for (const auto& made : c.made) expected_files.insert(made.first);

    const std::string folder = spelled_folder(work, tool);
    wadtest::child_command run{.argv = tool.prefix,
                               .folder = work.string(),
                               .stdout_path = logs / "out",
                               .stderr_path = logs / "err"};
    for (const std::string& a : c.args) run.argv.push_back(expand(a, folder));
    const wadtest::child_result r = run_tool(run, tool);

    // The whole text is expected as the table gives it, with the placeholders filled and, for a
    // Windows build, the line ends turned into pairs.
    EXPECT_EQ(wadtest::read_file(logs / "out"), console_text(expand(c.output, folder), tool.windows));
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(wadtest::read_file(logs / "err"), "");
    EXPECT_EQ(all_files(work), expected_files);
    // A file made over one there before holds what was made.
    const auto made_over = [&](const std::string& name) {
        // Looks the name up in the files made. The tables list a handful for a case, so a linear
        // search does.
        return std::any_of(c.made.begin(), c.made.end(),
                           [&](const auto& made) { return made.first == name; });
    };
    // Inputs must come through a run untouched. A file that was written over, as h.bsp is when it
    // is stripped in place, is passed over here, since its old contents are no longer right, and
    // is compared with the new ones below.
    for (const auto& [name, bytes] : c.before) {
        if (made_over(name)) continue;
        EXPECT_EQ(wadtest::read_file(work / name), bytes) << name;
    }
    // The listing has shown that the files exist; this shows that they hold the expected bytes, to
    // the last one.
    for (const auto& [name, bytes] : c.made) EXPECT_EQ(wadtest::read_file(work / name), bytes) << name;
}

// Gives each row of drop_cases a folder of its own. The arguments stand for files dropped on the
// program.
class DropHelper : public WorkFolder, public testing::WithParamInterface<drop_case> {};

TEST_P(DropHelper, RebuildsEachBesideItself) {
    const tool_command tool = tool_under_test();
    if (tool.wasm) GTEST_SKIP() << "the drop helper is for Windows, and built for every native target";
    // The helper is tested on native targets as well as for Windows, so its handling of names is
    // covered even where no Explorer exists.
    expect_run(GetParam(), root_, tool, "tarvelin-drop");
}

INSTANTIATE_TEST_SUITE_P(Drops, DropHelper, testing::ValuesIn(drop_cases),
                         [](const auto& info) { return info.param.name; });

// tarvelin-map: a map's archive from the archives its key names.
const std::string map_banner =
    "TARVELIN-MAP v" TARVELIN_BANNER_VERSION
    "\nWrites one archive (WAD2 for Quake, WAD3 for Half-Life) of the textures a map uses.\n\n";

// Follows the banner both when no argument is given and for --help, with status 0, and stands
// behind the message when an option lacks its arguments, with status 1. The rows join it to other
// text, so its final line feed is part of it.
const std::string map_usage =
    "Usage:\n\n"
    "tarvelin-map <map> <outwad> [<wad>...]\n"
    "where <map> is the map's source, <outwad> the archive to create, and\n"
    "each <wad> an archive to take textures from: one that the map's wad key\n"
    "names by its file name, letter case aside, or any when it has no key.\n\n"
    "Each texture is the copy the map compiler takes: from the last archive\n"
    "of the key that holds its name, that archive's last copy of it.\n\n"
    "tarvelin-map --replace <level.bsp> <out.bsp> <wad>...\n"
    "tarvelin-map --embed <level.bsp> <out.bsp> [<wad>...]\n"
    "tarvelin-map --strip <level.bsp> <out.bsp>\n"
    "write the compiled map again: its textures replaced with the archives'\n"
    "copies of their names, those left to archives embedded (from the archives\n"
    "its wad key names, where none is given), or Half-Life's left to archives.\n";

// A map of one brush, a face per name, with the wad key given where there is one.
std::string map_text(const std::vector<std::string>& textures, const std::optional<std::string>& key) {
    std::string text = "// made by the tests\n{\n\"classname\" \"worldspawn\"\n";
    // No value means that the line is absent, upon which the program reads the archives given to
    // it in their order. That is a different case from a key that names archives which cannot be
    // found.
    if (key) text += "\"wad\" \"" + *key + "\"\n";
    text += "{\n";
    // The three points and the numbers after the name are the same for each face; the name is the
    // only part that differs. A name is written without quotes, so it must hold no space.
    for (const std::string& t : textures) text += "( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) " + t + " 0 0 0 1 1\n";
    // The first brace closes the brush and the second the entity. broken_map leaves both out.
    return text + "}\n}\n";
}

// A texture of 16 x 16 whose plain pixels spell label: a sound miptex, told
// apart from another by its label.
std::string mip(const std::string& label) {
    std::string pixels;
    // 340 is the number of pixels of all four levels of a 16 x 16 texture: 256 + 64 + 16 + 4. The
    // remainder keeps the indices below 224, where the fullbright colours start, so that such a
    // texture is reported for nothing.
    for (std::size_t i = 0; i < 340; ++i) pixels += static_cast<char>(label[i % label.size()] % 224);
    // The header is 40 bytes: 16 for the name, which stays zero here, then width, height and four
    // level offsets. The archive's directory gives the texture its name; where the one inside
    // matters, named() sets it.
    std::string miptex(40, '\0');
    wadtest::put_le32(miptex, 16, 16);
    wadtest::put_le32(miptex, 20, 16);
    // The offsets come out as 40, 296, 360 and 376, and the last level ends at 380, the length of
    // the whole. The step adds the size of level k before k is raised; in the other order each
    // level would be placed by the size of the next.
    for (std::uint32_t k = 0, at = 40; k < 4; at += (16u >> k) * (16u >> k), ++k)
        wadtest::put_le32(miptex, 24 + 4 * k, at);
    return miptex + pixels;
}

// sky1 is here twice, and +0btn has a second frame beside it. The map asks for some of these by
// another letter case, which must not matter.
const std::string a_wad = packed_wad({{"sky1", mip("a-sky")},
                                      {"wall", mip("a-wall")},
                                      {"+0btn", mip("a-b0")},
                                      {"+1btn", mip("a-b1")},
                                      {"sky1", mip("a-sky-2")}});
// Holds the same sky in capitals, so as the later archive it supplies that texture. It also has
// "skip", which the maps do not name, and an alternate frame of the button under +a.
const std::string b_wad =
    packed_wad({{"SKY1", mip("b-sky")}, {"skip", mip("b-skip")}, {"+aBTN", mip("b-ba")}});
// Expected from a.wad followed by B.WAD. Besides what the map names it holds +1btn and +aBTN,
// which belong to the animation of +0btn, and skip. Both skies of a.wad are gone in favour of
// SKY1, and the entries follow the order of the archives, not that of the map.
const std::string from_a_and_b = packed_wad({{"wall", mip("a-wall")},
                                             {"+0btn", mip("a-b0")},
                                             {"+1btn", mip("a-b1")},
                                             {"SKY1", mip("b-sky")},
                                             {"skip", mip("b-skip")},
                                             {"+aBTN", mip("b-ba")}});
// The texture is named as the map spells it, sky1, though the copy taken is called SKY1. The
// archive that lost is listed once, although it has two copies.
const std::string sky_from_b =
    "In more than one archive, taken from the last:\n  sky1: \"B.WAD\" (also in \"a.wad\")\n";
// The folders in the key exist nowhere in the test, so the archives can be found only by the last
// part of each path, letter case aside. The third name has a blank in front and an escape byte
// inside; the expected output shows it without the blank and with the byte spelled out as \x1B, so
// that it cannot steer the terminal.
const std::string keyed_map =
    map_text({"sky1", "+0btn", "foo", "WALL"}, "C:/Games/wads/A.wad;/x/b.wad; gone\x1b[31m.wad");
const std::string broken_map =
    "{\n\"classname\" \"worldspawn\"\n{\n( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) wall 0 0 0 1 1\n";
// Textures with each problem a Quake archive can show, and a sound one.
std::string with_pixels(std::string miptex, std::size_t from, const std::string& pixels) {
    // from counts pixels of level 0, which begins behind the 40 bytes of the header. As many bytes
    // are taken out as are put in, so the offsets and the length stay valid.
    return miptex.replace(40 + from, pixels.size(), pixels);
}
std::string shuffled_levels() {
    // Only an offset is changed: the size and the 380 bytes remain those of a good 16 x 16
    // texture, so no complaint about a short hunk joins the one about the levels.
    std::string miptex = mip("shuffled");
    wadtest::put_le32(miptex, 28, 40);  // level 1 over level 0
    return miptex;
}
// One fault to an entry, so each message can be told apart. The four pixels put in bright are 224,
// 240, 254 and 255, of which the report counts three, as 255 is not a fullbright index. The name
// of sixteen characters fills its field and leaves no room for a zero.
const std::string bad_wad = packed_wad({{"odd", wadtest::miptex_bytes("odd", 24, 16, 'o', false)},
                                        {"bright", with_pixels(mip("bright"), 5, "\xe0\xf0\xfe\xff")},
                                        {"sixteen_bytes_ab", mip("sixteen")},
                                        {"shuffled", shuffled_levels()},
                                        {"sound", mip("sound")}});
// The header of a good archive with a hunk of one byte is kept, so its directory offset, 12 + 1 =
// 13, is right for the record added here. That record points to offset 1000, far past the end, and
// its three bytes come out as zeros.
const std::string cut_wad = packed_wad({{"wall", "w"}}).substr(0, 12) + "w" +
                            entry_bytes({.data_offset = 1000, .stored_size = 3, .name = "wall"});

// Compiled maps: Quake's with its one texture, BSP2's with one the
// compiler found nowhere, Half-Life's with one texture inside and two left
// to its archives (one of them in none), and the faults.
using wadtest::bsp_bytes;
using wadtest::miptex_bytes;
using wadtest::texture_lump;
using wadtest::version_bytes;
// The entity text of a map with no wad key, so the archives given on the command line are not
// chosen by name. It is 29 bytes long, no multiple of four, which brings padding into play behind
// it.
const std::string worldspawn = "{\n\"classname\" \"worldspawn\"\n}\n";
const std::string wall_mip = miptex_bytes("wall", 16, 16, 'w', false);
const std::string floor_mip = miptex_bytes("floor", 32, 16, 'f', false);
const std::string crate_mip = miptex_bytes("crate", 16, 16, 'c', true);
// Named in capitals while the compiled map below calls it sky, so finding it takes a comparison
// that ignores letter case.
const std::string sky_mip = miptex_bytes("SKY", 16, 16, 's', true);
// Each of the three textures takes another way: crate is taken from the map itself, sky from
// halflife.wad by the last part of a path with backslashes, and gone has no source, which makes
// the run end with status 1.
const std::string hl_bsp =
    bsp_bytes(version_bytes(30),
              "{\n\"classname\" \"worldspawn\"\n\"wad\" \"\\half-life\\valve\\halflife.wad;extra.wad\"\n}\n",
              texture_lump({crate_mip, miptex_bytes("sky", 16, 16, 0, true, false),
                            miptex_bytes("gone", 16, 16, 0, true, false)}));
// A texture whose header claims more pixels than follow it.
std::string grown(std::string miptex) {
    // The header now asks for 4096 + 1024 + 256 + 64 = 5440 pixels, where a texture of 16 x 16
    // brings 340. The offsets are left alone, so it is the extent of the levels that runs past the
    // lump.
    wadtest::put_le32(miptex, 16, 64);
    wadtest::put_le32(miptex, 20, 64);
    return miptex;
}
// A complete map with one texture, whose last bytes belong to the texture lump. Cutting ten off
// its end thus makes lump 2 run past the file, which one of the cases relies on.
const std::string quake_bsp = bsp_bytes(version_bytes(29), worldspawn + '\0', texture_lump({wall_mip}));
// A compiled map laid out as a compiler writes one: the header, then the
// lumps in their turn, each at a 4-byte boundary, an empty one at the place
// its turn came. Lumps 1 and 5 hold bytes of their own, 5 before 1 in the
// file, one of them of a length that is no multiple of four; lump 3 is
// empty between the entities and lump 5, lump 4 before the textures, the
// others after them, where a texture lump that grows moves them.
std::string laid_bsp(const std::string& version, const std::string& entities, const std::string& textures) {
    // The version takes 4 bytes and the table 15 x 8 = 120, so the first lump lies at 124.
    std::string header = version.substr(0, 4) + std::string(120, '\0');
    std::string body;
    // The list is in the order of the file, and the number beside each text says which slot of the
    // table it fills. The two orders differ on purpose: a program that took lump numbers for file
    // order would move the wrong ones.
    for (const auto& [k, bytes] : std::vector<std::pair<std::uint32_t, std::string>>{{0, entities},
                                                                                     {3, ""},
                                                                                     {5, "lump five"},
                                                                                     {1, "planes!"},
                                                                                     {4, ""},
                                                                                     {2, textures},
                                                                                     {6, ""},
                                                                                     {7, ""},
                                                                                     {8, ""},
                                                                                     {9, ""},
                                                                                     {10, ""},
                                                                                     {11, ""},
                                                                                     {12, ""},
                                                                                     {13, ""},
                                                                                     {14, ""}}) {
        while ((body.size()) % 4 != 0) body += '\0';
        // The position is noted after the padding, so it is a multiple of four, as 124 is one
        // itself. Lump 2 has its offset at byte 20 and its length at byte 24 of the header.
        wadtest::put_le32(header, 4 + 8 * k, static_cast<std::uint32_t>(124 + body.size()));
        // The length is that of the contents alone. "planes!" is recorded with 7 bytes, and the
        // zero that follows it belongs to no lump.
        wadtest::put_le32(header, 8 + 8 * k, static_cast<std::uint32_t>(bytes.size()));
        body += bytes;
    }
    return header + body;
}
// Has the name of a sky in the map but not its size of 16 x 16. The map's texture coordinates are
// computed for the old size, so this one must be reported and not taken.
const std::string sized_sky = miptex_bytes("sky", 32, 32, 'S', false);
// Differs from the map's texture in its pixels and in the case of its name. After a replacement
// the map holds it as it is here, capitals included.
const std::string archive_wall = miptex_bytes("WALL", 16, 16, 'A', false);
// The empty string is a slot without a texture, as a compiler leaves one for a name it did not
// find. Other lumps refer to textures by their slot, so the gap has to be kept.
const std::string quake_two = texture_lump({wall_mip, "", miptex_bytes("sky", 16, 16, 'k', false)});
// The second slot is still empty and the sky is still the third; only the first has changed.
// Compiled into the same layout as the input it gives the exact file expected.
const std::string replaced_two = texture_lump({archive_wall, "", miptex_bytes("sky", 16, 16, 'k', false)});
const std::string replace_archive = packed_wad({{"WALL", archive_wall}, {"sky", sized_sky}});
// The same run is made for three formats, and the format's name is all that differs in the text.
// The status is 1 in each, because the sky was not taken, although the map was written with its
// new wall.
std::string replaced_in(const char* format) {
    return map_banner + "Compiled map \"q.bsp\" (" + format +
           "): 2 textures, all in the map\n"
           "Found in no archive by its compiler, and so without a name in it: 1 texture\n"
           "Archives given:\n  1. \"a.wad\"\n"
           "Not taken:  sky from \"a.wad\": 32 x 32 there, 16 x 16 in the map\n"
           "Replaced:  wall from \"a.wad\"\n"
           "\nFinished: 1 texture replaced in \"out.bsp\"; 1 not taken\n";
}
// Stands in the map as a name and a size whose pixels are left to an archive; door_mip is the full
// texture that embedding puts in its place. Being longer, it moves the lumps behind the textures.
const std::string door_left = miptex_bytes("door", 16, 16, 0, true, false);
const std::string door_mip = miptex_bytes("door", 16, 16, 'd', true);
// Names its archive, so that embedding can be tried without one on the command line. The text is
// the same before and after, since neither embedding nor stripping changes the key.
const std::string keyed_hl_entities = "{\n\"classname\" \"worldspawn\"\n\"wad\" \"h.wad\"\n}\n";
// One texture that is already inside, one that h.wad can supply and one that it cannot. An
// embedding from h.wad therefore does part of its work and ends with status 1.
const std::string hl_two = texture_lump({crate_mip, door_left, miptex_bytes("gone", 16, 16, 0, true, false)});
const std::string hl_wad = packed_wad({{"door", door_mip, 0x43}}, "WAD3");
// A texture of a compiled map as its archive lists it: its full size the
// bytes it has.
wadtest::lump from_bsp(const std::string& name, const std::string& miptex, std::uint8_t type = 0x44) {
    return {name, miptex, type, static_cast<std::uint32_t>(miptex.size())};
}

// clang-format off
const folder_case map_cases[] = {
    {"usage", {}, {}, map_banner + map_usage, 0, {}},
    {"help", {"--help"}, {}, map_banner + map_usage, 0, {}},
    {"version", {"--version"}, {}, "tarvelin-map " TARVELIN_VERSION "\n", 0, {}},
    {"key_names_the_archives", {"m.map", "out.wad", "a.wad", "B.WAD", "unused.wad"},
     {{"m.map", keyed_map}, {"a.wad", a_wad}, {"B.WAD", b_wad}, {"unused.wad", a_wad}},
     map_banner + "Map \"m.map\": 4 textures; its wad key names 3 archives\n"
         "  1. \"C:/Games/wads/A.wad\": \"a.wad\"\n  2. \"/x/b.wad\": \"B.WAD\"\n"
         "  3. \"gone\\x1B[31m.wad\": not found\n"
         "Not in the map's wad key, not read: \"unused.wad\"\n" + sky_from_b + "No archive holds:\n  foo\n"
         "\nFinished: 6 textures from 2 archives in \"out.wad\", 1 missing\n",
     1, {{"out.wad", from_a_and_b}}},
    {"no_key_the_archives_given_in_order_over_an_old_archive", {"m.map", "out.wad", "a.wad", "B.WAD"},
     {{"m.map", map_text({"sky1", "+0btn", "WALL"}, std::nullopt)}, {"a.wad", a_wad}, {"B.WAD", b_wad}, {"out.wad", "old"}},
     map_banner + "Map \"m.map\": 3 textures; no wad key, the archives given are read\n"
         "  1. \"a.wad\"\n  2. \"B.WAD\"\n" + sky_from_b + "\nFinished: 6 textures from 2 archives in \"out.wad\"\n",
     0, {{"out.wad", from_a_and_b}}},
    {"found_as_written_and_beside_the_map", {"maps/m.map", "out.wad"},
     {{"maps/m.map", map_text({"wall", "SKY1"}, "a.wad;C:\\quake\\NATURE.WAD")}, {"a.wad", a_wad},
      {"maps/nature.wad", b_wad}},
     map_banner + "Map \"maps/m.map\": 2 textures; its wad key names 2 archives\n"
         "  1. \"a.wad\": \"a.wad\"\n  2. \"C:\\quake\\NATURE.WAD\": \"maps{sep}nature.wad\" (beside the map)\n"
         "In more than one archive, taken from the last:\n  SKY1: \"maps{sep}nature.wad\" (also in \"a.wad\")\n"
         "\nFinished: 3 textures from 2 archives in \"out.wad\"\n",
     0, {{"out.wad", packed_wad({{"wall", mip("a-wall")}, {"SKY1", mip("b-sky")}, {"skip", mip("b-skip")}})}}},
    {"hunk_past_the_end", {"m.map", "out.wad", "cut.wad"},
     {{"m.map", map_text({"wall"}, std::nullopt)}, {"cut.wad", cut_wad}},
     map_banner + "Map \"m.map\": 1 texture; no wad key, the archives given are read\n  1. \"cut.wad\"\n"
         "Past the end of \"cut.wad\", written with zeros: wall\n"
         "Problems the engines meet:\n  wall: a hunk shorter than its texture\n"
         "\nFinished: 1 texture from 1 archive in \"out.wad\"\n",
     0, {{"out.wad", packed_wad({{"wall", "\0\0\0"s}})}}},
    {"problems_the_engines_meet", {"m.map", "out.wad", "bad.wad"},
     {{"m.map", map_text({"odd", "bright", "sixteen_bytes_ab", "shuffled", "sound"}, std::nullopt)}, {"bad.wad", bad_wad}},
     map_banner + "Map \"m.map\": 5 textures; no wad key, the archives given are read\n  1. \"bad.wad\"\n"
         "Problems the engines meet:\n"
         "  odd: 24 x 16, a side not a multiple of 16 (Quake's engine stops with an error)\n"
         "  bright: 3 fullbright pixels (they glow in the dark)\n"
         "  sixteen_bytes_ab: a name of 16 bytes without its end\n"
         "  shuffled: mip levels that disagree with its size\n"
         "\nFinished: 5 textures from 1 archive in \"out.wad\"\n",
     0, {{"out.wad", bad_wad}}},
    {"beside_the_map_the_very_name_first", {"maps/m.map", "out.wad"},
     {{"maps/m.map", map_text({"SKY1"}, "Nature.wad")}, {"maps/NATURE.WAD", a_wad}, {"maps/Nature.wad", b_wad}},
     map_banner + "Map \"maps/m.map\": 1 texture; its wad key names 1 archive\n"
         "  1. \"Nature.wad\": \"maps/Nature.wad\" (beside the map)\n"
         "\nFinished: 2 textures from 1 archive in \"out.wad\"\n",
     0, {{"out.wad", packed_wad({{"SKY1", mip("b-sky")}, {"skip", mip("b-skip")}})}}, true},
    // A given file's own name is matched by its last part, as the key's entries are.
    {"a_given_name_holding_a_windows_path", {"m.map", "out.wad", "I:\\Quake\\A.wad"},
     {{"m.map", map_text({"wall"}, "C:/Games/a.wad")}, {"I:\\Quake\\A.wad", a_wad}},
     map_banner + "Map \"m.map\": 1 texture; its wad key names 1 archive\n"
         "  1. \"C:/Games/a.wad\": \"I:\\Quake\\A.wad\"\n"
         "\nFinished: 1 texture from 1 archive in \"out.wad\"\n",
     0, {{"out.wad", packed_wad({{"wall", mip("a-wall")}})}}, true},
    {"compiled_quake_map", {"q.bsp", "out.wad"}, {{"q.bsp", quake_bsp}},
     map_banner + "Compiled map \"q.bsp\" (Quake, version 29): 1 texture, all in the map\n"
         "\nFinished: 1 texture from 0 archives in \"out.wad\"\n",
     0, {{"out.wad", packed_wad({from_bsp("wall", wall_mip)})}}},
    {"compiled_bsp2_map_with_a_texture_found_nowhere", {"big.bsp", "out.wad"},
     {{"big.bsp", bsp_bytes("BSP2", worldspawn, texture_lump({wall_mip, "", floor_mip}))}},
     map_banner + "Compiled map \"big.bsp\" (BSP2): 2 textures, all in the map\n"
         "Found in no archive by its compiler, and so without a name in it: 1 texture\n"
         "\nFinished: 2 textures from 0 archives in \"out.wad\"\n",
     0, {{"out.wad", packed_wad({from_bsp("wall", wall_mip), from_bsp("floor", floor_mip)})}}},
    {"compiled_2psb_map", {"r.bsp", "out.wad"},
     {{"r.bsp", bsp_bytes("2PSB", worldspawn, texture_lump({floor_mip, wall_mip}))}},
     map_banner + "Compiled map \"r.bsp\" (2PSB): 2 textures, all in the map\n"
         "\nFinished: 2 textures from 0 archives in \"out.wad\"\n",
     0, {{"out.wad", packed_wad({from_bsp("floor", floor_mip), from_bsp("wall", wall_mip)})}}},
    {"compiled_half_life_map_and_its_archives", {"h.bsp", "out.wad", "halflife.wad"},
     {{"h.bsp", hl_bsp}, {"halflife.wad", packed_wad({{"SKY", sky_mip, 0x43}}, "WAD3")}},
     map_banner + "Compiled map \"h.bsp\" (Half-Life, version 30): 3 textures, 1 in the map, 2 left to archives; "
         "its wad key names 2 archives\n"
         "  1. \"\\half-life\\valve\\halflife.wad\": \"halflife.wad\"\n  2. \"extra.wad\": not found\n"
         "No archive holds:\n  gone\n"
         "\nFinished: 2 textures from 1 archive in \"out.wad\", 1 missing\n",
     1, {{"out.wad", packed_wad({from_bsp("crate", crate_mip, 0x43), {"SKY", sky_mip, 0x43}}, "WAD3")}}},
    {"compiled_map_with_mips_past_its_lump", {"m.bsp", "out.wad"},
     {{"m.bsp", bsp_bytes("2PSB", worldspawn, texture_lump({grown(wall_mip)}))}},
     map_banner + "Error:  Texture 0 of \"m.bsp\" runs past its texture lump\n", 1, {}},
    {"compiled_map_with_a_name_without_its_end", {"m.bsp", "out.wad"},
     {{"m.bsp", bsp_bytes(version_bytes(29), worldspawn, texture_lump({miptex_bytes("sixteen_letters_", 16, 16, 'x', false)}))}},
     map_banner + "Error:  Texture 0 of \"m.bsp\" has a name of 16 bytes without its end\n", 1, {}},
    {"compiled_map_whose_texture_count_runs_past_its_lump", {"m.bsp", "out.wad"},
     {{"m.bsp", bsp_bytes(version_bytes(29), worldspawn, std::string("\x09\0\0\0\0\0\0\0", 8))}},
     map_banner + "Error:  The texture count of \"m.bsp\" runs past its texture lump\n", 1, {}},
    {"compiled_map_cut_short", {"m.bsp", "out.wad"}, {{"m.bsp", quake_bsp.substr(0, quake_bsp.size() - 10)}},
     map_banner + "Error:  Lump 2 of \"m.bsp\" runs past the end of the file\n", 1, {}},
    {"replace_in_quakes_map", {"--replace", "q.bsp", "out.bsp", "a.wad"},
     {{"q.bsp", laid_bsp(version_bytes(29), worldspawn, quake_two)}, {"a.wad", replace_archive}},
     replaced_in("Quake, version 29"), 1, {{"out.bsp", laid_bsp(version_bytes(29), worldspawn, replaced_two)}}},
    {"replace_in_a_bsp2_map", {"--replace", "q.bsp", "out.bsp", "a.wad"},
     {{"q.bsp", laid_bsp("BSP2", worldspawn, quake_two)}, {"a.wad", replace_archive}},
     replaced_in("BSP2"), 1, {{"out.bsp", laid_bsp("BSP2", worldspawn, replaced_two)}}},
    // A map of the fixtures' own layout, its empty lumps at offset 0, which
    // they keep.
    {"replace_in_a_2psb_map", {"--replace", "q.bsp", "out.bsp", "a.wad"},
     {{"q.bsp", bsp_bytes("2PSB", worldspawn, quake_two)}, {"a.wad", replace_archive}},
     replaced_in("2PSB"), 1, {{"out.bsp", [] {
         // The entities, then the textures at a 4-byte boundary.
         std::string laid = bsp_bytes("2PSB", worldspawn, replaced_two);
         // Rounds up to a multiple of four. The 29 bytes of text become 32, which puts the
         // textures at 156 instead of 153.
         const std::size_t textures_at = 124 + (worldspawn.size() + 3) / 4 * 4;
         // Byte 20 is the offset field of lump 2. The length in the field after it stays, as
         // padding is not counted in it.
         wadtest::put_le32(laid, 20, static_cast<std::uint32_t>(textures_at));
         // Puts in 156 - 124 - 29 = 3 zeros straight behind the text. The header lies before that
         // point, so the offset just written is not moved.
         laid.insert(124 + worldspawn.size(), textures_at - 124 - worldspawn.size(), '\0');
         return laid;
     }()}}},
    {"embed_from_the_archives_given", {"--embed", "h.bsp", "out.bsp", "h.wad"},
     {{"h.bsp", laid_bsp(version_bytes(30), keyed_hl_entities, hl_two)}, {"h.wad", hl_wad}},
     map_banner + "Compiled map \"h.bsp\" (Half-Life, version 30): 3 textures, 1 in the map, 2 left to archives\n"
         "Archives given:\n  1. \"h.wad\"\n"
         "Left to archives:  gone, which no archive holds\n"
         "Embedded:  door from \"h.wad\"\n"
         "\nFinished: 1 texture embedded in \"out.bsp\"; 1 not taken\n",
     1, {{"out.bsp", laid_bsp(version_bytes(30), keyed_hl_entities,
                              texture_lump({crate_mip, door_mip, miptex_bytes("gone", 16, 16, 0, true, false)}))}}},
    {"embed_from_the_wad_key", {"--embed", "h.bsp", "out.bsp"},
     {{"h.bsp", laid_bsp(version_bytes(30), keyed_hl_entities, texture_lump({crate_mip, door_left}))}, {"h.wad", hl_wad}},
     map_banner + "Compiled map \"h.bsp\" (Half-Life, version 30): 2 textures, 1 in the map, 1 left to archives; "
         "its wad key names 1 archive\n  1. \"h.wad\": \"h.wad\"\n"
         "Embedded:  door from \"h.wad\"\n"
         "\nFinished: 1 texture embedded in \"out.bsp\"\n",
     0, {{"out.bsp", laid_bsp(version_bytes(30), keyed_hl_entities, texture_lump({crate_mip, door_mip}))}}},
    {"embed_in_quakes_map_writes_it_unchanged", {"--embed", "q.bsp", "out.bsp"},
     {{"q.bsp", laid_bsp(version_bytes(29), worldspawn, quake_two)}},
     map_banner + "Compiled map \"q.bsp\" (Quake, version 29): 2 textures, all in the map\n"
         "Found in no archive by its compiler, and so without a name in it: 1 texture\n"
         "Every texture of a Quake map is in it: written unchanged\n"
         "\nFinished: 0 textures embedded in \"out.bsp\"\n",
     0, {{"out.bsp", laid_bsp(version_bytes(29), worldspawn, quake_two)}}},
    // Its texture lump off a 4-byte boundary and its empty lumps at 0: kept so.
    {"embed_in_quakes_map_keeps_every_byte", {"--embed", "q.bsp", "out.bsp"},
     {{"q.bsp", bsp_bytes(version_bytes(29), worldspawn, quake_two)}},
     map_banner + "Compiled map \"q.bsp\" (Quake, version 29): 2 textures, all in the map\n"
         "Found in no archive by its compiler, and so without a name in it: 1 texture\n"
         "Every texture of a Quake map is in it: written unchanged\n"
         "\nFinished: 0 textures embedded in \"out.bsp\"\n",
     0, {{"out.bsp", bsp_bytes(version_bytes(29), worldspawn, quake_two)}}},
    {"strip_the_map_itself", {"--strip", "h.bsp", "h.bsp"},
     {{"h.bsp", laid_bsp(version_bytes(30), keyed_hl_entities, texture_lump({crate_mip, door_left}))}},
     map_banner + "Compiled map \"h.bsp\" (Half-Life, version 30): 2 textures, 1 in the map, 1 left to archives\n"
         "Left to archives:  crate\n"
         "\nFinished: 1 texture left to archives in \"h.bsp\"\n",
     0, {{"h.bsp", laid_bsp(version_bytes(30), keyed_hl_entities,
                            texture_lump({miptex_bytes("crate", 16, 16, 0, true, false), door_left}))}}},
    {"replace_from_an_archive_of_the_other_kind", {"--replace", "q.bsp", "out.bsp", "h.wad"},
     {{"q.bsp", laid_bsp(version_bytes(29), worldspawn, quake_two)},
      {"h.wad", packed_wad({{"wall", miptex_bytes("wall", 16, 16, 'h', true), 0x43}}, "WAD3")}},
     map_banner + "Compiled map \"q.bsp\" (Quake, version 29): 2 textures, all in the map\n"
         "Found in no archive by its compiler, and so without a name in it: 1 texture\n"
         "Archives given:\n  1. \"h.wad\"\n"
         "Not taken:  wall from \"h.wad\": an archive of the other kind than the map's\n"
         "\nFinished: 0 textures replaced in \"out.bsp\"; 1 not taken\n",
     1, {{"out.bsp", laid_bsp(version_bytes(29), worldspawn, quake_two)}}},
    {"replace_into_one_of_the_archives", {"--replace", "q.bsp", "a.wad", "a.wad"},
     {{"q.bsp", laid_bsp(version_bytes(29), worldspawn, quake_two)}, {"a.wad", replace_archive}},
     map_banner + "Compiled map \"q.bsp\" (Quake, version 29): 2 textures, all in the map\n"
         "Found in no archive by its compiler, and so without a name in it: 1 texture\n"
         "Archives given:\n  1. \"a.wad\"\n"
         "Error:  Destination map \"a.wad\" is one of the archives\n", 1, {}},
    {"strip_refused_for_quake", {"--strip", "q.bsp", "out.bsp"},
     {{"q.bsp", laid_bsp(version_bytes(29), worldspawn, quake_two)}},
     map_banner + "Error:  \"q.bsp\" is Quake's, whose engines need every texture inside: nothing written\n", 1, {}},
    {"replace_in_what_is_no_compiled_map", {"--replace", "m.map", "out.bsp", "a.wad"},
     {{"m.map", map_text({"wall"}, std::nullopt)}, {"a.wad", replace_archive}},
     map_banner + "Error:  \"m.map\" is not a compiled map\n", 1, {}},
    {"replace_without_an_archive", {"--replace", "q.bsp", "out.bsp"}, {},
     map_banner + "Error:  --replace needs the map, the map to write and an archive\n\n" + map_usage, 1, {}},
    {"compiled_map_without_textures_inside", {"q2.bsp", "out.wad"}, {{"q2.bsp", bsp_bytes("IBSP", "", "")}},
     map_banner + "Error:  \"q2.bsp\" is a compiled map of a kind that keeps no textures inside\n", 1, {}},
    {"missing_map", {"nosuch.map", "out.wad"}, {}, map_banner + "Error:  Map \"nosuch.map\" does not exist\n", 1, {}},
    {"an_archive_is_no_map", {"a.wad", "out.wad"}, {{"a.wad", a_wad}},
     map_banner + "Error:  Line 1 of \"a.wad\": not a map: a word outside an entity, or no entity\n", 1, {}},
    {"a_broken_map_leaves_the_old_archive", {"m.map", "out.wad"}, {{"m.map", broken_map}, {"out.wad", "old"}},
     map_banner + "Error:  Line 3 of \"m.map\": a brush never closed\n", 1, {}},
    {"archives_of_two_kinds", {"m.map", "out.wad", "a.wad", "h.wad"},
     {{"m.map", map_text({"wall"}, std::nullopt)}, {"a.wad", a_wad}, {"h.wad", packed_wad({{"wall", "h"}}, "WAD3")}},
     map_banner + "Map \"m.map\": 1 texture; no wad key, the archives given are read\n  1. \"a.wad\"\n  2. \"h.wad\"\n"
         "Error:  \"h.wad\" is not of the kind of \"a.wad\" (WAD2 and WAD3 cannot be merged)\n", 1, {}},
    {"an_empty_archive", {"m.map", "out.wad", "e.wad"}, {{"m.map", map_text({"wall"}, std::nullopt)}, {"e.wad", ""}},
     map_banner + "Map \"m.map\": 1 texture; no wad key, the archives given are read\n  1. \"e.wad\"\n"
         "Error:  Read from \"e.wad\" failed (File is Empty?)\n", 1, {}},
    // What is no archive, or no file, given as one: named as what it is, nothing written.
    {"a_folder_as_the_map", {"maps", "out.wad"}, {{"maps/m.map", map_text({"wall"}, std::nullopt)}},
     map_banner + "Error:  Map \"maps\" is a folder, not a file\n", 1, {}},
    {"a_folder_as_an_archive", {"m.map", "out.wad", "wads"}, {{"m.map", map_text({"wall"}, std::nullopt)}, {"wads/a.wad", a_wad}},
     map_banner + "Map \"m.map\": 1 texture; no wad key, the archives given are read\n  1. \"wads\"\n"
         "Error:  Archive \"wads\" is a folder, not a file\n", 1, {}},
    {"a_text_as_an_archive", {"m.map", "out.wad", "notes.wad"},
     {{"m.map", map_text({"wall"}, std::nullopt)}, {"notes.wad", "These are my notes on the textures.\n"}},
     map_banner + "Map \"m.map\": 1 texture; no wad key, the archives given are read\n  1. \"notes.wad\"\n"
         "Error:  \"notes.wad\" is not an archive: it begins with neither WAD2 nor WAD3\n", 1, {}},
    {"a_compiled_map_as_an_archive_beside_one", {"m.map", "out.wad", "a.wad", "q.bsp"},
     {{"m.map", map_text({"wall"}, std::nullopt)}, {"a.wad", a_wad}, {"q.bsp", quake_bsp}},
     map_banner + "Map \"m.map\": 1 texture; no wad key, the archives given are read\n  1. \"a.wad\"\n  2. \"q.bsp\"\n"
         "Error:  \"q.bsp\" is a compiled map, not an archive\n", 1, {}},
    {"a_map_as_an_archive", {"m.map", "out.wad", "other.map"},
     {{"m.map", map_text({"wall"}, std::nullopt)}, {"other.map", "// a map\n" + map_text({"wall"}, std::nullopt)}},
     map_banner + "Map \"m.map\": 1 texture; no wad key, the archives given are read\n  1. \"other.map\"\n"
         "Error:  \"other.map\" is a map, not an archive\n", 1, {}},
    {"replace_from_a_compiled_map", {"--replace", "q.bsp", "out.bsp", "q2.bsp"},
     {{"q.bsp", laid_bsp(version_bytes(29), worldspawn, quake_two)}, {"q2.bsp", quake_bsp}},
     map_banner + "Compiled map \"q.bsp\" (Quake, version 29): 2 textures, all in the map\n"
         "Found in no archive by its compiler, and so without a name in it: 1 texture\n"
         "Archives given:\n  1. \"q2.bsp\"\n"
         "Error:  \"q2.bsp\" is a compiled map, not an archive\n", 1, {}},
    {"a_folder_as_the_compiled_map", {"--embed", "maps", "out.bsp"}, {{"maps/q.bsp", quake_bsp}},
     map_banner + "Error:  Map \"maps\" is a folder, not a file\n", 1, {}},
    {"destination_is_an_archive", {"m.map", "a.wad", "a.wad"}, {{"m.map", map_text({"wall"}, std::nullopt)}, {"a.wad", a_wad}},
     map_banner + "Map \"m.map\": 1 texture; no wad key, the archives given are read\n  1. \"a.wad\"\n"
         "Error:  Destination WAD \"a.wad\" is the map or one of the archives\n", 1, {}},
};
// clang-format on

class MapArchive : public WorkFolder, public testing::WithParamInterface<folder_case> {};

// The command is made from the tool's own, with tarvelin-map in its place, and the checks are
// those of expect_run.
TEST_P(MapArchive, MatchesExpectedRun) {
    const tool_command tool = tool_under_test();
    if (tool.wasm) GTEST_SKIP() << "the map's archive is a native program";
    // On Windows, Nature.wad and NATURE.WAD would be one file, and a backslash in a name would be
    // read as a folder's end, so these cases could not even be set up.
    if (GetParam().posix_names && tool.windows) GTEST_SKIP() << "names that Windows takes otherwise";
    expect_run(GetParam(), root_, tool, "tarvelin-map");
}

// The prefix and the case's name make up the full test name, so the rows here may use names that
// occur in other tables.
INSTANTIATE_TEST_SUITE_P(Maps, MapArchive, testing::ValuesIn(map_cases),
                         [](const auto& info) { return info.param.name; });

// tarvelin-images: textures made of PNG images, with archives.
const std::string images_banner =
    "TARVELIN-IMAGES v" TARVELIN_BANNER_VERSION
    "\nMakes textures of PNG images, and PNG images of an archive's pictures.\n\n";
// Expected in full after the banner for no arguments and for --help, and behind the error for
// arguments that do not fit. Any option added to the program changes this text, and the cases that
// fail for a bad option then show it too.
const std::string images_usage =
    "Usage:\n\n"
    "tarvelin-images make [--wad3] [--decals] [--fullbright] [--palette <lmp>] [--skip-refused]\n"
    "                     [--rename OLD=NEW] [--remove NAME] [--move NAME=N] [--replace NAME=FILE]\n"
    "                     <outwad> <input>...\n"
    "tarvelin-images export [--decals] <wad> <folder>\n"
    "tarvelin-images export --engines [--map <name>] [--palette <lmp>] <wad> <folder>\n"
    "tarvelin-images spray [--gradient] [--colour RRGGBB] [--size WxH] <outwad> <image>\n"
    "tarvelin-images check [--spray | --decals] <wad>\n"
    "tarvelin-images export <sprite.spr> <folder>\n"
    "tarvelin-images sprite <outspr> <folder>/<sprite>.txt\n"
    "tarvelin-images sprite [--quake | --half-life] [--type T] [--format F] [--interval SECONDS]\n"
    "                       [--origin centre|bottom|X,Y] <outspr> <image>...\n\n"
    "make writes <outwad>, an archive of textures made of each <input>, a PNG\n"
    "image, a folder of them or an archive; a later input's texture takes the\n"
    "place of an earlier one of its name, letter case aside.\n"
    "export saves every picture of <wad> in <folder> as a PNG image; with\n"
    "--engines, each Quake texture as the TGA files Quake's engines load,\n"
    "in <folder>/textures (or textures/<name> with --map), glows beside.\n"
    "spray writes <outwad>, a Half-Life spray of <image> (PNG, JPEG, BMP, TGA\n"
    "or GIF) as the game accepts it, to copy as tempdecal.wad; check says\n"
    "whether the game takes a spray (tempdecal.wad, pldecal.wad) or decals.wad.\n"
    "export of a sprite saves each frame as a PNG and its facts as <sprite>.txt;\n"
    "sprite makes the sprite again of them, or of images, a frame each.\n\n"
    "  --wad3        Half-Life's textures, each with a palette of its own\n"
    "  --decals      Half-Life's decals: a texture of one colour and its opacity,\n"
    "                or of colours, index 255 clear; export draws them so, as it\n"
    "                does decals.wad, tempdecal.wad and pldecal.wad\n"
    "  --fullbright  Quake's fullbright colours for images not in the palette\n"
    "  --palette     the palette of Quake's textures, a 768-byte lump\n"
    "  --skip-refused  the archive of the other inputs where images are refused\n"
    "  --rename      the texture OLD (letter case aside) named NEW\n"
    "  --remove      the texture NAME left out\n"
    "  --move        the texture NAME at place N, from 1\n"
    "  --replace     the texture NAME made of the PNG image FILE, in its place\n"
    "Edits apply in the order given, after the inputs are merged.\n"
    "  --gradient    a spray of one colour, the image's alpha or darkness its opacity\n"
    "  --colour      the gradient's colour; else the image's mean colour\n"
    "  --size        the spray's size, each side a multiple of 16 up to 256;\n"
    "                else the largest the game takes in the image's proportion\n"
    "  --quake       a Quake sprite (version 1, Quake's palette), as by default\n"
    "  --half-life   a Half-Life sprite (version 2, a palette of its own)\n"
    "  --type        parallel (by default), upright, facing-upright, oriented or\n"
    "                parallel-oriented\n"
    "  --format      Half-Life's: normal (by default), additive, indexalpha or\n"
    "                alphatest\n"
    "  --interval    the images one group, each shown for SECONDS\n"
    "  --origin      each frame's centre (by default), its bottom's middle, or X,Y\n";
// The line between banner and report for a run of make with neither --wad3, --fullbright nor a
// palette given. The cases with such an option spell out the line that takes its place.
const std::string quake_rules = "Quake's textures (WAD2) in Quake's palette, no fullbright colours\n";

using wadtest::png_colour;
// An image of one colour, red, green and blue.
std::string png_of(std::uint32_t width, std::uint32_t height, std::vector<std::uint16_t> rgb) {
    // The numbers have 16 bits because the fixture also serves deeper images. tarvelin::png_of
    // further down is another function, the tool's own writer, and is called there by its full
    // name.
    return wadtest::png_bytes(wadtest::filled(width, height, png_colour::rgb, std::move(rgb)));
}
// The exact colour of a palette entry, taken from bytes 3 x index to 3 x index + 2; for index 5
// these are 15 to 17. An image filled with it has no rounding to suffer, so the texture made of it
// can be predicted as that one index. The index must be below 256.
std::vector<std::uint16_t> quake_colour(std::size_t index) {
    const std::vector<std::uint8_t> p = wadtest::quake_palette_bytes();
    return {p[3 * index], p[3 * index + 1], p[3 * index + 2]};
}
// A texture of one index at every level, and for Half-Life its palette
// of that one colour, as the archive lists it.
wadtest::lump uniform_texture(const std::string& name, std::uint32_t width, std::uint32_t height, char index,
                              const std::optional<std::string>& wad3_colour = std::nullopt) {
    // The name is padded to its 16 bytes, and 24 more hold the size and the four offsets. A name
    // longer than 16 characters would make the subtraction wrap, so the callers keep to shorter
    // ones.
    std::string miptex = name + std::string(16 - name.size(), '\0') + std::string(24, '\0');
    wadtest::put_le32(miptex, 16, width);
    wadtest::put_le32(miptex, 20, height);
    std::uint32_t offset = 40;
    // Lays the levels back to back and leaves offset at the end of the last. For 32 x 16 the
    // offsets are 40, 552, 680 and 712, and the end is 720.
    for (std::uint32_t k = 0; k < 4; ++k) {
        wadtest::put_le32(miptex, 24 + 4 * k, offset);
        offset += (width >> k) * (height >> k);
    }
    // One fill serves for all four levels, as a smaller version of an even colour is the same
    // colour: 720 - 40 = 680 pixels in the example of 32 x 16.
    miptex += std::string(offset - 40, index);
    // The palette block is a count of 256 in two bytes, low byte first, then 768 bytes of colours
    // and two zeros to bring the whole to a multiple of four. The given colour is entry 0, the
    // other 255 take 765 zeros. The suffix on the literal keeps its zero byte.
    if (wad3_colour) miptex += "\x00\x01"s + *wad3_colour + std::string(765 + 2, '\0');
    // The type follows the palette: 0x43 for a texture that has one, 0x44 for one that uses the
    // game's. The full size is given too, as the program writes the same figure in both size
    // fields.
    return {name, miptex, static_cast<std::uint8_t>(wad3_colour ? 0x43 : 0x44),
            static_cast<std::uint32_t>(miptex.size())};
}
const std::string base_wad = packed_wad({{"wall", mip("old wall")}, {"floor", mip("old floor")}});
// An archive of two entries whose directory lies past its end.
const std::string past_wad = "WAD2\x02\0\0\0\x00\x01\0\0"s;
const std::vector<std::uint8_t> quake_bytes = wadtest::quake_palette_bytes();
// The palette as the 768-byte file that --palette reads. It is the same palette the program has
// built in, so a run with it must pick the same indices as one without.
const std::string quake_lmp(quake_bytes.begin(), quake_bytes.end());
const std::string wall_png = png_of(16, 16, quake_colour(5));
const std::string water_png = png_of(64, 64, quake_colour(9));
const std::string sky_png = png_of(16, 16, quake_colour(3));
// Colour 250 lies among the fullbright ones. With --fullbright the texture gets index 250; without
// it the program has to settle for a near colour outside that range, and the case expects 105.
const std::string fullbright_png = png_of(16, 16, quake_colour(250));
// A PNG ends with a chunk of 12 bytes, so taking 20 reaches into what comes before it. The header
// at the front is whole, which is why the size is still reported and the damage found only when
// the pixels are read.
const std::string cut_png = wall_png.substr(0, wall_png.size() - 20);
const std::string nothing_written =
    "Nothing written: --skip-refused makes the archive without the images refused\n";
// One good image among three that are refused for different reasons: the contents, the size and
// the name. The same folder is used with and without --skip-refused, so the two outcomes can be
// compared.
const std::vector<std::pair<std::string, std::string>> three_refused = {
    {"imgs/a.png", wall_png},
    {"imgs/b.png", "GIF89a"},
    {"imgs/c.png", png_of(100, 64, {0, 0, 0})},
    {"imgs/with space.png", wall_png}};
// The messages are the same whether the refusals stop the run or are passed over; just the word in
// front changes. It stands as a placeholder from the second line on, and led puts it before the
// first.
const std::string three_refusals =
    "\"imgs{sep}b.png\" is neither a PNG image nor an archive\n"
    "{lead}\"imgs{sep}c.png\" is 100 x 64, not a texture's size: each side a multiple of 16, from 16 to "
    "8192\n"
    "{lead}\"imgs{sep}with space.png\" does not name a texture: 1 to 15 printable ASCII characters before "
    ".png, none a "
    "space or a quote, and no //\n";
// A texture's hunk under another name: its own name field that name.
std::string named(std::string miptex, const std::string& name) {
    // Overwrites as many bytes as the name has and adds no end. The field must have zeros behind
    // it already, as that of mip has, or the rest of a longer old name would stay.
    return miptex.replace(0, name.size(), name);
}
// An entry that is no texture, by its type 0x40. make has to carry it over from an archive
// unchanged, and an edit can rename it in the directory without touching its bytes.
const wadtest::lump colormap = {"colormap", "a lump of no texture", 0x40};
// A Quake texture as Half-Life's: its palette block after level 3.
std::string with_palette(const std::string& miptex, const std::string& palette) {
    // Adds 2 + 768 + 2 = 772 bytes. To the 380 of a 16 x 16 texture that makes 1152, the full size
    // the cases give for a converted one.
    return miptex + "\x00\x01"s + palette + "\0\0"s;
}
// All colours alike and unlike those of the built-in palette, so the result shows whether the
// archive's own palette was used. It is good for conversions that keep the indices, not for any
// that look for the nearest colour.
const std::string own_palette_lump(768, '\x07');
// The three bytes of colour 9, from 3 x 9 = 27 on. A texture with its own palette that holds this
// colour must become index 9 when it is turned into one of the shared palette.
const std::string quake_9(quake_lmp.substr(27, 3));
const std::string wad3_rules = "Half-Life's textures (WAD3), each with a palette of its own\n";
// Textures for the engines: 16 x 16, the top eight rows one index and the
// bottom eight another, its smaller levels zeros.
std::string two_rows(const std::string& name, char top, char bottom) {
    // The header is built as in uniform_texture, for a size fixed at 16 x 16.
    std::string miptex = name + std::string(16 - name.size(), '\0') + std::string(24, '\0');
    wadtest::put_le32(miptex, 16, 16);
    wadtest::put_le32(miptex, 20, 16);
    for (std::uint32_t k = 0, at = 40; k < 4; at += (16u >> k) * (16u >> k), ++k)
        wadtest::put_le32(miptex, 24 + 4 * k, at);
    // Twice 128 pixels make up level 0. The last 84 bytes are the levels of 8, 4 and 2 pixels a
    // side, 64 + 16 + 4; they are left as zeros because the exported files show level 0 alone.
    return miptex + std::string(128, top) + std::string(128, bottom) + std::string(84, '\0');
}
// A TGA as the engines load it: uncompressed true colour, its rows from
// the bottom, each pixel blue, green, red (and alpha); the pixel of row y
// (from the top) of the two rows' texture in palette, where glow keeps
// only the fullbright pixels.
std::string engine_tga(const std::string& palette, char top, char bottom, bool fence, bool glow) {
    // A fence needs an alpha channel to show its holes. Its glow needs none: what does not glow is
    // black there.
    const bool alpha = fence && !glow;
    // The first 18 bytes are the file's header. Type 2, at offset 2, is uncompressed true colour,
    // and nine zeros lead to offset 12, where width and height stand with two bytes each, here 16
    // and 16.
    std::string tga = "\0\0\x02"s + std::string(9, '\0') + "\x10\0\x10\0"s;
    // The last two bytes of the header are the bits of a pixel and the alpha bits among them: 32
    // with 8 for a fence, 24 with 0 for the rest. Bit 5 of the second is clear, which means that
    // the rows run from the bottom up.
    tga += alpha ? "\x20\x08"s : "\x18\0"s;
    for (int y = 15; y >= 0; --y)
        for (int x = 0; x < 16; ++x) {
            // The cast matters where char is signed: '\xff' would become -1 and read before the
            // start of the palette.
            const auto index = static_cast<unsigned char>(y < 8 ? top : bottom);
            // 224 to 254 glow in any texture. 255 glows as well except in a fence, where it marks
            // the holes, so the two kinds of texture need different rules for that one index.
            const bool bright = (index >= 224 && index <= 254) || (index == 255 && !fence);
            // Counts down because the file wants blue first, while the palette has red at 3 x
            // index and blue at 3 x index + 2.
            for (const int c : {2, 1, 0})
                tga += glow && !bright ? '\0' : palette[3 * index + static_cast<std::size_t>(c)];
            // Clear for index 255 and fully opaque for the rest; nothing lies between.
            if (alpha) tga += index == 255 ? '\0' : '\xff';
        }
    return tga;
}
// The archive's own palette, which is not Quake's.
const std::string engines_palette = [] {
    std::string p;
    // Entry n starts at 15 x n modulo 256, so the 256 colours are all different and a wrong index
    // cannot go unseen. The remainder keeps the value within a byte.
    for (int i = 0; i < 768; ++i) p += static_cast<char>(i * 5 % 256);
    return p;
}();
// Each texture covers a rule of the export. The asterisk turns into a number sign in the file's
// name, {grate has both holes and glowing pixels, {clear has holes only and so gets no glow, and
// Bright glows by index 255 and is saved in small letters. The palette lump colours the rest and
// is not saved itself.
const std::string engines_wad = packed_wad({{"wall", two_rows("wall", 5, 9)},
                                            {"*water", two_rows("*water", 3, 3)},
                                            {"{grate", two_rows("{grate", '\xff', '\xe6')},
                                            {"{clear", two_rows("{clear", '\xff', 4)},
                                            {"Bright", two_rows("Bright", '\xff', 1)},
                                            {"palette", engines_palette, 0x40}});
std::vector<std::pair<std::string, std::string>> engine_files(const std::string& folder,
                                                              const std::string& palette) {
    // Seven files from five textures, two of them glows. The palette is a parameter because the
    // same archive is also exported with one given on the command line, which must win over its
    // own.
    return {{folder + "wall.tga", engine_tga(palette, 5, 9, false, false)},
            {folder + "#water.tga", engine_tga(palette, 3, 3, false, false)},
            {folder + "{grate.tga", engine_tga(palette, '\xff', '\xe6', true, false)},
            {folder + "{grate_glow.tga", engine_tga(palette, '\xff', '\xe6', true, true)},
            {folder + "{clear.tga", engine_tga(palette, '\xff', 4, true, false)},
            {folder + "bright.tga", engine_tga(palette, '\xff', 1, false, false)},
            {folder + "bright_glow.tga", engine_tga(palette, '\xff', 1, false, true)}};
}
const std::string engines_saved =
    "  wall.tga\n  #water.tga\n  {grate.tga\n  {grate_glow.tga\n  {clear.tga\n  bright.tga\n  "
    "bright_glow.tga\n";
// A spray of one index over width x height, its palette block's colours
// (768 bytes) and its lump's type, in a file of its own.
std::string spray_wad(std::uint32_t width, std::uint32_t height, char index, const std::string& colours,
                      std::uint8_t type) {
    // The lump is always called {LOGO. Passing a colour here makes uniform_texture add the palette
    // block at all; the colour's value is written over in the next step.
    wadtest::lump lump = uniform_texture("{LOGO", width, height, index, colours.substr(0, 3));
    // The palette ends two bytes before the hunk does, so it starts 768 + 2 = 770 from the end.
    // Exactly 768 bytes are exchanged, and colours has to be that long for the layout to hold.
    lump.data.replace(lump.data.size() - 770, 768, colours);
    // The type tells the two kinds of spray apart: the cases use 0x43 for a colour spray and 0x40
    // for a gradient.
    lump.type = type;
    return packed_wad({lump}, "WAD3");
}
// A colour spray's palette: the one colour first, black after it, entry 255 blue.
std::string colour_spray_palette(const std::string& colour) {
    // 3 + 762 + 3 = 768 bytes. Blue in the last entry belongs to index 255, the one that is drawn
    // clear.
    return colour + std::string(762, '\0') + "\0\0\xff"s;
}
std::string said_spray(const std::string& kind, const std::string& image, const std::string& size,
                       const std::string& bytes, const std::string& out) {
    // The figure is the length of the whole file, with a comma for the thousands. For 32 x 16 it
    // is 12 for the header, 40 + 680 + 772 for the hunk and 32 for the directory, together 1,536;
    // for 16 x 16 it is 1,196.
    return images_banner + kind + " from \"" + image + "\" (" + size + ")\n" + bytes +
           " bytes of the 20,480 the game takes\n\nFinished: \"" + out +
           "\". Copy it as tempdecal.wad into the game's folder (valve) or the mod's, and make it read-only, "
           "so that the options menu does not replace it\n";
}

// An edit refused, with nothing written and the archive there left as it was.
std::string edit_refused(const std::string& edit, const std::string& why) {
    // The edit is quoted as it was typed and followed by the reason. The text names no texture as
    // made or changed, since an edit that cannot be done stops the run before the archive is
    // begun.
    return images_banner + quake_rules + "Error:  " + edit + why + "\nNothing written\n";
}
std::string led(std::string text, const std::string& lead) {
    // Goes on until no placeholder is left, so the number of messages in the text does not matter.
    // The lead itself must not contain the placeholder.
    for (std::size_t at; (at = text.find("{lead}")) != std::string::npos;) text.replace(at, 6, lead);
    return lead + text;
}

// clang-format off
const folder_case images_cases[] = {
    {"usage", {}, {}, images_banner + images_usage, 0, {}},
    {"help", {"--help"}, {}, images_banner + images_usage, 0, {}},
    {"version", {"--version"}, {}, "tarvelin-images " TARVELIN_VERSION "\n", 0, {}},
    // A spray at the image's own size, rounded up to 16: one colour, index
    // 0, entry 255 blue, a colour spray's type.
    {"spray_of_an_image", {"spray", "out.wad", "logo.png"}, {{"logo.png", png_of(32, 16, {10, 20, 30})}},
     said_spray("Colour spray of 32 x 16", "logo.png", "32 x 16", "1,536", "out.wad"), 0,
     {{"out.wad", spray_wad(32, 16, 0, colour_spray_palette("\x0a\x14\x1e"), 0x43)}}},
    // Opaque grey: each pixel's darkness its opacity, 1 - 0.2158 of 255;
    // every palette entry the grey, a gradient's type.
    {"gradient_spray_of_an_image_made_larger", {"spray", "--gradient", "out.wad", "grey.png"},
     {{"grey.png", png_of(8, 8, {128, 128, 128})}},
     said_spray("Gradient spray of 16 x 16 in #808080", "grey.png", "8 x 8", "1,196", "out.wad"), 0,
     {{"out.wad", spray_wad(16, 16, static_cast<char>(200), [] {
           std::string grey;
           for (int i = 0; i < 256; ++i) grey += "\x80\x80\x80";
           return grey;
       }(), 0x40)}}},
    {"gradient_spray_of_a_size_and_colour_given",
     {"spray", "--gradient", "--colour", "0000ff", "--size", "16x32", "out.wad", "grey.png"},
     {{"grey.png", png_of(64, 64, {255, 255, 255})}},
     said_spray("Gradient spray of 16 x 32 in #0000FE", "grey.png", "64 x 64", "1,536", "out.wad"), 0,
     {{"out.wad", spray_wad(16, 32, 0, [] {
           std::string blue;
           // The suffix makes a string of three bytes; without it the literal would end at its
           // first zero and nothing would be added. The colour asked for was 0000ff, and both the
           // message and the palette have 0000fe.
           for (int i = 0; i < 256; ++i) blue += "\0\0\xfe"s;
           return blue;
       }(), 0x40)}}},
    {"a_spray_checked", {"check", "tempdecal.wad"},
     {{"tempdecal.wad", spray_wad(32, 16, 0, colour_spray_palette("\x0a\x14\x1e"), 0x43)}},
     images_banner + "\"tempdecal.wad\" as a spray, 1,536 bytes: a colour spray, index 255 clear\n"
         "\nFinished: the game takes it\n", 0, {}},
    // Two lumps, the directory first, a level's offset out of its place.
    {"a_spray_the_game_refuses", {"check", "--spray", "two.wad"},
     {{"two.wad", [] {
           std::string wad = spray_wad(32, 16, 0, colour_spray_palette("\x0a\x14\x1e"), 0x43);
           // Bytes 4 to 7 of the file are the count of entries. With two of them claimed, the
           // directory would have to be 64 bytes long, but 32 follow, so this one change accounts
           // for two of the refusals.
           wadtest::put_le32(wad, 4, 2);
           // The hunk starts at 12, and 36 bytes into it stands the offset of the last level. A
           // value of 7 points into the texture's own header, where no level can lie.
           wadtest::put_le32(wad, 12 + 36, 7);
           return wad;
       }()}},
     images_banner + "\"two.wad\" as a spray, 1,536 bytes\n"
         "Refused:  it holds other than one lump\n"
         "Refused:  its directory is not the last thing in the file\n"
         "Refused:  its four levels are not laid back to back after its header: a level is missing\n"
         "\nFinished: the game refuses it\n", 1, {}},
    {"decals_checked", {"check", "decals.wad"},
     {{"decals.wad", spray_wad(16, 16, 3, colour_spray_palette("\x01\x02\x03"), 0x43)}},
     images_banner + "\"decals.wad\" as decals: 1 decal\n\nFinished: the game takes them\n", 0, {}},
    {"spray_of_no_image", {"spray", "out.wad", "notes.txt"}, {{"notes.txt", "not an image"}},
     images_banner + "Error:  \"notes.txt\" is no image this reads: a PNG, JPEG, BMP, TGA or GIF\n", 1, {}},
    {"spray_of_a_size_none_can_have", {"spray", "--size", "256x64", "out.wad", "logo.png"},
     {{"logo.png", png_of(32, 16, {10, 20, 30})}},
     images_banner + "Error:  --size 256x64 is no spray's: each side a multiple of 16, from 16 to 256, and at "
         "most 14,336 pixels in all\n", 1, {}},
    {"spray_without_its_image", {"spray", "--size", "16", "out.wad", "logo.png"}, {},
     images_banner + "Error:  --size needs WxH, the spray's width and height\n\n" + images_usage, 1, {}},
    {"for_quakes_engines", {"export", "--engines", "eng.wad", "out"}, {{"eng.wad", engines_wad}},
     images_banner + "Textures of \"eng.wad\" for Quake's engines, saved in \"out{sep}textures\":\n"
         "Left out:  palette, no texture of Quake's\n" + engines_saved +
         "\nFinished: 5 textures and 2 glows in \"out{sep}textures\"\n",
     0, engine_files("out/textures/", engines_palette)},
    {"for_quakes_engines_one_maps_in_a_palette_given",
     {"export", "--engines", "--map", "e1m1", "--palette", "p.lmp", "eng.wad", "out"},
     {{"eng.wad", engines_wad}, {"p.lmp", quake_lmp}},
     images_banner + "Textures of \"eng.wad\" for Quake's engines, saved in \"out{sep}textures{sep}e1m1\":\n"
         "Left out:  palette, no texture of Quake's\n" + engines_saved +
         "\nFinished: 5 textures and 2 glows in \"out{sep}textures{sep}e1m1\"\n",
     0, engine_files("out/textures/e1m1/", quake_lmp)},
    {"for_quakes_engines_two_names_one_file", {"export", "--engines", "l.wad", "out"},
     {{"l.wad", packed_wad({{"*lava", two_rows("*lava", 1, 1)}, {"#LAVA", two_rows("#LAVA", 2, 2)}})}},
     images_banner + "Error:  *lava and #LAVA are one file for the engines, #lava.tga: nothing written\n", 1, {}},
    {"for_quakes_engines_a_half_life_archive", {"export", "--engines", "hl.wad", "out"},
     {{"hl.wad", packed_wad({uniform_texture("wall", 16, 16, 0, "\x01\x02\x03")}, "WAD3")}},
     images_banner + "Error:  \"hl.wad\" is Half-Life's, whose engines load no external world textures by default: "
         "nothing written\n", 1, {}},
    {"for_quakes_engines_a_map_with_a_path", {"export", "--engines", "--map", "../up", "eng.wad", "out"}, {},
     images_banner + "Error:  export --engines needs the archive and the folder, and --map a name without a path\n\n" +
         images_usage, 1, {}},
    {"images_into_an_archive", {"make", "out.wad", "base.wad", "imgs"},
     {{"base.wad", base_wad}, {"imgs/WALL.png", wall_png}, {"imgs/#water.png", water_png}, {"imgs/sky1.png", sky_png},
      {"imgs/notes.txt", "not an image"}},
     images_banner + quake_rules +
         "  WALL (16 x 16) from \"imgs{sep}WALL.png\", in place of the copy in \"base.wad\"\n"
         "  *water (64 x 64) from \"imgs{sep}#water.png\"\n"
         "  sky1 (16 x 16) from \"imgs{sep}sky1.png\"\n"
         "Warning:  sky1 is a sky, which Quake draws from 256 x 128\n"
         "\nFinished: 3 textures made (1 in place of an archive's) and 1 from archives in \"out.wad\"\n",
     0, {{"out.wad", packed_wad({uniform_texture("WALL", 16, 16, 5), {"floor", mip("old floor")},
                                 uniform_texture("*water", 64, 64, 9), uniform_texture("sky1", 16, 16, 3)})}}},
    {"a_later_archive_wins", {"make", "out.wad", "wall.png", "base.wad"},
     {{"base.wad", base_wad}, {"wall.png", wall_png}},
     images_banner + quake_rules +
         "Not used: \"wall.png\", whose name a later input holds: \"base.wad\"\n"
         "\nFinished: 0 textures made and 2 from archives in \"out.wad\"\n",
     0, {{"out.wad", base_wad}}},
    {"fullbrights_let_in_and_a_palette_given",
     {"make", "--fullbright", "out.wad", "bright.png", "--palette", "{dir}q.lmp"},
     {{"bright.png", fullbright_png},
      {"q.lmp", quake_lmp}},
     images_banner + "Quake's textures (WAD2) in the palette of \"{dir}q.lmp\", fullbright colours allowed\n"
         "  bright (16 x 16) from \"bright.png\"\n"
         "\nFinished: 1 texture made and 0 from archives in \"out.wad\"\n",
     0, {{"out.wad", packed_wad({uniform_texture("bright", 16, 16, static_cast<char>(250))})}}},
    {"fullbrights_kept_out", {"make", "out.wad", "bright.png"}, {{"bright.png", fullbright_png}},
     images_banner + quake_rules + "  bright (16 x 16) from \"bright.png\"\n"
         "\nFinished: 1 texture made and 0 from archives in \"out.wad\"\n",
     0, {{"out.wad", packed_wad({uniform_texture("bright", 16, 16, 105)})}}},
    {"half_life", {"make", "--wad3", "hl.wad", "#slime.png"}, {{"#slime.png", png_of(32, 16, {10, 20, 30})}},
     images_banner + "Half-Life's textures (WAD3), each with a palette of its own\n"
         "  *slime (32 x 16) from \"#slime.png\"\n"
         "Warning:  *slime is a liquid, which Quake draws from 64 x 64\n"
         "\nFinished: 1 texture made and 0 from archives in \"hl.wad\"\n",
     0, {{"hl.wad", packed_wad({uniform_texture("*slime", 32, 16, 0, "\x0a\x14\x1e")}, "WAD3")}}},
    // An input that gives no texture is named with why, the others
    // written; status 1.
    {"archives_and_a_folder_that_give_nothing", {"make", "out.wad", "base.wad", "past.wad", "none.wad", "nameless.wad", "imgs"},
     {{"base.wad", base_wad}, {"past.wad", past_wad}, {"none.wad", packed_wad({})},
      {"nameless.wad", packed_wad({{"", mip("no name")}})}, {"imgs/notes.txt", "not an image"}},
     images_banner + quake_rules +
         "Nothing taken from \"past.wad\": its directory runs past its end\n"
         "Nothing taken from \"none.wad\": its header counts no entries\n"
         "Nothing taken from \"nameless.wad\": every entry of it is without a name\n"
         "Nothing taken from \"imgs\": a folder without PNG images\n"
         "\nFinished: 0 textures made and 2 from archives in \"out.wad\"\n",
     1, {{"out.wad", base_wad}}},
    {"for_quakes_engines_an_archive_that_gives_nothing", {"export", "--engines", "past.wad", "out"}, {{"past.wad", past_wad}},
     images_banner + "Textures of \"past.wad\" for Quake's engines, saved in \"out{sep}textures\":\n"
         "Nothing taken from \"past.wad\": its directory runs past its end\n"
         "\nFinished: 0 textures and 0 glows in \"out{sep}textures\"\n", 1, {}},
    {"for_quakes_engines_a_folder_as_the_archive", {"export", "--engines", "wads", "out"}, {{"wads/a.wad", base_wad}},
     images_banner + "Error:  \"wads\" is a folder, not a file\n", 1, {}},
    {"for_quakes_engines_a_compiled_map_as_the_archive", {"export", "--engines", "q.bsp", "out"}, {{"q.bsp", quake_bsp}},
     images_banner + "Error:  \"q.bsp\" is a compiled map, not an archive\n", 1, {}},
    {"a_folder_to_replace_a_texture_with", {"make", "out.wad", "base.wad", "--replace", "wall=imgs"},
     {{"base.wad", base_wad}, {"imgs/wall.png", wall_png}},
     images_banner + quake_rules + "Error:  \"imgs\" is a folder, not a file\n", 1, {}},
    {"a_size_that_is_no_textures", {"make", "out.wad", "wall.png"}, {{"wall.png", png_of(100, 64, {0, 0, 0})}},
     images_banner + quake_rules +
         "Error:  \"wall.png\" is 100 x 64, not a texture's size: each side a multiple of 16, from 16 to 8192\n" +
         nothing_written,
     1, {}},
    {"a_name_of_sixteen_bytes", {"make", "out.wad", "base.wad", "sixteen_bytes___.png"},
     {{"base.wad", base_wad}, {"sixteen_bytes___.png", wall_png}, {"out.wad", "kept as it was"}},
     images_banner + quake_rules +
         "Error:  \"sixteen_bytes___.png\" does not name a texture: 1 to 15 printable ASCII characters before .png, "
         "none a space or a quote, and no //\n" + nothing_written,
     1, {}},
    {"not_a_png", {"make", "out.wad", "imgs"}, {{"imgs/a.png", wall_png}, {"imgs/b.png", "GIF89a"}},
     images_banner + quake_rules + "Error:  \"imgs{sep}b.png\" is neither a PNG image nor an archive\n" + nothing_written,
     1, {}},
    {"every_image_refused_named", {"make", "out.wad", "imgs"}, three_refused,
     images_banner + quake_rules + led(three_refusals, "Error:  ") + nothing_written, 1, {}},
    {"the_others_made_where_images_are_refused", {"make", "--skip-refused", "out.wad", "imgs"}, three_refused,
     images_banner + quake_rules + led(three_refusals, "Refused:  ") +
         "  a (16 x 16) from \"imgs{sep}a.png\"\n"
         "\nFinished: 1 texture made and 0 from archives in \"out.wad\"; 3 images refused\n",
     1, {{"out.wad", packed_wad({uniform_texture("a", 16, 16, 5)})}}},
    {"cut_short", {"make", "out.wad", "base.wad", "wall.png"}, {{"base.wad", base_wad}, {"wall.png", cut_png}},
     images_banner + quake_rules +
         "  wall (16 x 16) from \"wall.png\", in place of the copy in \"base.wad\"\n"
         "Error:  \"wall.png\" is a damaged PNG image, or one cut short\n", 1, {}},
    // Asked to skip what is refused, an image cut past its header is
    // refused with the others, and the archive of the rest written.
    {"cut_short_skipped", {"make", "--skip-refused", "out.wad", "imgs"},
     {{"imgs/a.png", wall_png}, {"imgs/cut.png", cut_png}, {"imgs/odd.png", png_of(100, 64, {0, 0, 0})}},
     images_banner + quake_rules +
         "Refused:  \"imgs{sep}cut.png\" is a damaged PNG image, or one cut short\n"
         "Refused:  \"imgs{sep}odd.png\" is 100 x 64, not a texture's size: each side a multiple of 16, from 16 to 8192\n"
         "  a (16 x 16) from \"imgs{sep}a.png\"\n"
         "\nFinished: 1 texture made and 0 from archives in \"out.wad\"; 2 images refused\n",
     1, {{"out.wad", packed_wad({uniform_texture("a", 16, 16, 5)})}}},
    {"names_that_differ_in_case_in_one_folder", {"make", "out.wad", "a"},
     {{"a/Wall.png", wall_png}, {"a/wALL.png", wall_png}},
     images_banner + quake_rules + "Error:  \"a{sep}Wall.png\" and \"a{sep}wALL.png\" give one texture name, letter case aside\n" +
         nothing_written,
     1, {}, true},
    {"a_later_folder_wins", {"make", "out.wad", "base", "overrides"},
     {{"base/Wall.png", sky_png}, {"base/floor.png", sky_png}, {"overrides/wALL.png", wall_png}},
     images_banner + quake_rules +
         "Not used: \"base{sep}Wall.png\", whose name a later input holds: \"overrides\"\n"
         "  wALL (16 x 16) from \"overrides{sep}wALL.png\"\n"
         "  floor (16 x 16) from \"base{sep}floor.png\"\n"
         "\nFinished: 2 textures made and 0 from archives in \"out.wad\"\n",
     0, {{"out.wad", packed_wad({uniform_texture("wALL", 16, 16, 5), uniform_texture("floor", 16, 16, 3)})}}},
    {"a_quake_archive_made_half_lifes", {"make", "--wad3", "out.wad", "q.wad", "wall.png"},
     {{"q.wad", packed_wad({{"*water", named(mip("w"), "*water")}, {"palette", own_palette_lump, 0x40},
                            {"conchars", std::string(16, 'x'), 0x42}})},
      {"wall.png", png_of(16, 16, {10, 20, 30})}},
     images_banner + wad3_rules +
         "Converted:  \"q.wad\", 1 texture of Quake's made Half-Life's, in its own lump \"palette\"\n"
         "Left out:  palette of \"q.wad\", no texture of Quake's\n"
         "Left out:  conchars of \"q.wad\", no texture of Quake's\n"
         "  wall (16 x 16) from \"wall.png\"\n"
         "\nFinished: 1 texture made and 1 from archives in \"out.wad\"\n",
     0, {{"out.wad", packed_wad({{"!water", with_palette(named(mip("w"), "!water"), own_palette_lump), 0x43, 1152},
                                 uniform_texture("wall", 16, 16, 0, "\x0a\x14\x1e")}, "WAD3")}}},
    {"a_quake_archive_in_the_palette_given", {"make", "--wad3", "--palette", "p.lmp", "out.wad", "q.wad"},
     {{"q.wad", packed_wad({{"*water", named(mip("w"), "*water")}, {"palette", own_palette_lump, 0x40}})},
      {"p.lmp", quake_lmp}},
     images_banner + wad3_rules +
         "Converted:  \"q.wad\", 1 texture of Quake's made Half-Life's, in the palette of \"p.lmp\"\n"
         "Left out:  palette of \"q.wad\", no texture of Quake's\n"
         "\nFinished: 0 textures made and 1 from archives in \"out.wad\"\n",
     0, {{"out.wad", packed_wad({{"!water", with_palette(named(mip("w"), "!water"), quake_lmp), 0x43, 1152}},
                                "WAD3")}}},
    {"a_half_life_archive_made_quakes", {"make", "out.wad", "hl.wad"},
     {{"hl.wad", packed_wad({uniform_texture("!lava", 16, 16, 0, quake_9),
                             uniform_texture("{grate", 16, 16, '\xff', quake_9), {"font", "xx", 0x46},
                             {"!slime", with_palette(named(mip("s"), "!slime"), quake_lmp), 0x43, 1152}}, "WAD3")}},
     images_banner + quake_rules +
         "Converted:  \"hl.wad\", 3 textures of Half-Life's made Quake's, in Quake's palette\n"
         "Left out:  font of \"hl.wad\", no texture of Half-Life's\n"
         "\nFinished: 0 textures made and 3 from archives in \"out.wad\"\n",
     0, {{"out.wad", packed_wad({uniform_texture("*lava", 16, 16, 9), uniform_texture("{grate", 16, 16, '\xff'),
                                 {"*slime", named(mip("s"), "*slime"), 0x44, 380}})}}},
    // An edit names a texture, not a spelling: a liquid converted is one
    // texture as "*" and as "!", either way.
    {"edits_follow_a_liquid_into_half_lifes_kind",
     {"make", "--wad3", "out.wad", "q.wad", "--move", "*water=2", "--rename", "*water=*pool"},
     {{"q.wad", packed_wad({{"*water", named(mip("w"), "*water")}, {"palette", own_palette_lump, 0x40},
                            {"wall", named(mip("v"), "wall")}})}},
     images_banner + wad3_rules +
         "Converted:  \"q.wad\", 2 textures of Quake's made Half-Life's, in its own lump \"palette\"\n"
         "Left out:  palette of \"q.wad\", no texture of Quake's\n"
         "Moved:  !water to place 2\n"
         "Renamed:  !water to !pool\n"
         "\nFinished: 0 textures made and 2 from archives in \"out.wad\"\n",
     0, {{"out.wad", packed_wad({{"wall", with_palette(named(mip("v"), "wall"), own_palette_lump), 0x43, 1152},
                                 {"!pool", with_palette(named(mip("w"), "!pool"), own_palette_lump), 0x43, 1152}},
                                "WAD3")}}},
    {"edits_follow_a_liquid_into_quakes_kind", {"make", "out.wad", "hl.wad", "--rename", "!lava=!magma"},
     {{"hl.wad", packed_wad({uniform_texture("!lava", 16, 16, 0, quake_9)}, "WAD3")}},
     images_banner + quake_rules +
         "Converted:  \"hl.wad\", 1 texture of Half-Life's made Quake's, in Quake's palette\n"
         "Renamed:  *lava to *magma\n"
         "\nFinished: 0 textures made and 1 from archives in \"out.wad\"\n",
     0, {{"out.wad", packed_wad({uniform_texture("*magma", 16, 16, 9)})}}},
    // A name may hold "=": the longest part before one that names a
    // texture is the name.
    {"edits_of_names_that_hold_an_equals_sign",
     {"make", "out.wad", "eq.wad", "--rename", "a=b=c", "--replace", "x=y=wall.png", "--move", "x=y=1"},
     {{"eq.wad", packed_wad({{"a", mip("plain a")}, {"a=b", mip("a=b")}, {"x=y", mip("x=y")}})}, {"wall.png", wall_png}},
     images_banner + quake_rules +
         "Renamed:  a=b to c\n"
         "Replaced:  x=y by \"wall.png\"\n"
         "Moved:  x=y to place 1\n"
         "\nFinished: 1 texture made (1 in place of an archive's) and 2 from archives in \"out.wad\"\n",
     0, {{"out.wad", packed_wad({uniform_texture("x=y", 16, 16, 5), {"a", mip("plain a")},
                                 {"c", mip("a=b").replace(0, 16, "c" + std::string(15, '\0'))}})}}},
    {"a_palette_not_a_palette", {"make", "--palette", "p.lmp", "out.wad", "wall.png"},
     {{"p.lmp", std::string(767, '\0')}, {"wall.png", wall_png}},
     images_banner + "Error:  Palette \"p.lmp\" is not a palette lump of 768 bytes\n", 1, {}},
    {"a_compiled_map_and_a_map_as_inputs", {"make", "out.wad", "base.wad", "q.bsp", "m.map"},
     {{"base.wad", base_wad}, {"q.bsp", quake_bsp}, {"m.map", "{\n\"classname\" \"worldspawn\"\n}\n"}},
     images_banner + quake_rules +
         "Error:  \"q.bsp\" is a compiled map, neither a PNG image nor an archive\n"
         "Error:  \"m.map\" is a map, neither a PNG image nor an archive\n" + nothing_written, 1, {}},
    {"an_input_missing", {"make", "out.wad", "gone.png"}, {},
     images_banner + quake_rules + "Error:  Input \"gone.png\" does not exist\n", 1, {}},
    {"the_destination_an_input", {"make", "base.wad", "base.wad", "wall.png"},
     {{"base.wad", base_wad}, {"wall.png", wall_png}},
     images_banner + quake_rules + "Error:  Destination WAD \"base.wad\" is one of the inputs\n", 1, {}},
    {"edits_in_their_order", {"make", "out.wad", "base.wad", "lumps.wad", "sky1.png", "--rename", "floor=tile",
      "--move", "sky1=1", "--remove", "WALL", "--rename", "colormap=cmap", "--rename", "SKY1=sky2"},
     {{"base.wad", base_wad}, {"lumps.wad", packed_wad({colormap})}, {"sky1.png", sky_png}},
     images_banner + quake_rules +
         "  sky1 (16 x 16) from \"sky1.png\"\n"
         "Warning:  sky1 is a sky, which Quake draws from 256 x 128\n"
         "Renamed:  floor to tile\n"
         "Moved:  sky1 to place 1\n"
         "Removed:  wall\n"
         "Renamed:  colormap to cmap\n"
         "Renamed:  sky1 to sky2\n"
         "\nFinished: 1 texture made and 2 from archives in \"out.wad\"\n",
     0, {{"out.wad", packed_wad({uniform_texture("sky2", 16, 16, 3), {"tile", named(mip("old floor"), "tile")},
                                 {"cmap", colormap.data, 0x40}})}}},
    // The image's file names another texture: the replacement takes the
    // name and the place of the one it replaces, and the other stays.
    {"a_texture_replaced_by_an_image", {"make", "out.wad", "base.wad", "--replace", "WALL=floor.png"},
     {{"base.wad", base_wad}, {"floor.png", wall_png}},
     images_banner + quake_rules + "Replaced:  wall by \"floor.png\"\n"
         "\nFinished: 1 texture made (1 in place of an archive's) and 1 from archives in \"out.wad\"\n",
     0, {{"out.wad", packed_wad({uniform_texture("wall", 16, 16, 5), {"floor", mip("old floor")}})}}},
    {"a_replacement_not_a_texture", {"make", "out.wad", "base.wad", "--replace", "wall=odd.png"},
     {{"base.wad", base_wad}, {"odd.png", png_of(20, 16, quake_colour(5))}, {"out.wad", "kept as it was"}},
     images_banner + quake_rules +
         "Error:  \"odd.png\" is 20 x 16, not a texture's size: each side a multiple of 16, from 16 to 8192\n",
     1, {{"out.wad", "kept as it was"}}},
    {"an_edit_of_a_name_not_there", {"make", "out.wad", "base.wad", "--remove", "gone"},
     {{"base.wad", base_wad}, {"out.wad", "kept as it was"}},
     edit_refused("--remove \"gone\"", ": the archive made holds no texture of that name"), 1, {}},
    {"a_new_name_no_texture_has", {"make", "out.wad", "base.wad", "--rename", "wall=with space"},
     {{"base.wad", base_wad}},
     edit_refused("--rename \"wall=with space\"",
                  ": the new name is no texture's: 1 to 15 printable ASCII characters, none a space or a quote, "
                  "and no //"), 1, {}},
    // A map's text would read "a" and then a comment.
    {"a_new_name_holding_a_comment", {"make", "out.wad", "base.wad", "--rename", "wall=a//b"},
     {{"base.wad", base_wad}},
     edit_refused("--rename \"wall=a//b\"",
                  ": the new name is no texture's: 1 to 15 printable ASCII characters, none a space or a quote, "
                  "and no //"), 1, {}},
    {"a_new_name_another_texture_has", {"make", "out.wad", "base.wad", "--rename", "wall=FLOOR"},
     {{"base.wad", base_wad}},
     edit_refused("--rename \"wall=FLOOR\"",
                  ": another texture of the archive made has the new name, letter case aside"), 1, {}},
    {"a_place_past_the_end", {"make", "out.wad", "base.wad", "--move", "wall=3"}, {{"base.wad", base_wad}},
     edit_refused("--move \"wall=3\"",
                  ": the place is not one of the archive made, from 1 to its count of textures"), 1, {}},
    {"an_edit_without_its_value", {"make", "out.wad", "base.wad", "--rename", "wall"}, {},
     images_banner + "Error:  --rename needs OLD=NEW\n\n" + images_usage, 1, {}},
    {"an_unknown_option", {"make", "--wad4", "out.wad", "wall.png"}, {},
     images_banner + "Error:  an option it does not know\n\n" + images_usage, 1, {}},
    {"no_input", {"make", "out.wad"}, {},
     images_banner + "Error:  make needs the archive to create and at least one input\n\n" + images_usage, 1, {}},
};
// clang-format on

// An archive of every kind of picture and of entries without one, under
// its own palette lump: what export saves of it, and what make takes back.
std::string level0_of(std::uint32_t width, std::uint32_t height, char seed) {
    std::string pixels;
    // The indices run through seven values from seed on, row after row without a restart, so a
    // shifted or swapped row shows. It has to agree with the pattern in the textures the cases are
    // built from. From 250 the values are 250 to 255 and then 0, which takes in the clear index of
    // a fence.
    for (std::uint32_t i = 0; i < width * height; ++i)
        pixels += static_cast<char>(seed + static_cast<char>(i % 7));
    return pixels;
}
std::string own_palette() {
    std::string p;
    // Entry n starts at 21 x n modulo 256; as 21 is odd, no two entries are alike. The colours are
    // not those of the built-in palette, so a picture saved with the wrong one is found out.
    for (int i = 0; i < 768; ++i) p += static_cast<char>(i * 7 % 256);
    return p;
}
// A picture of the other kind: width 16 and height 8 in four bytes each, then 128 pixels and no
// smaller levels.
const std::string qpic = "\x10\0\0\0\x08\0\0\0"s + std::string(128, '\x33');
// Eight entries that should give six pictures. notes and packed give none; the first wall1 is
// superseded by the last one and goes to the folder for copies with its entry's number, 1, in its
// name. The palette lump is found although its name is in capitals.
const std::string pictures_wad =
    packed_wad({{"wall1", miptex_bytes("wall1", 32, 16, 'a', false)},
                {"*water", miptex_bytes("*water", 16, 16, 'b', false)},
                {"{fence", miptex_bytes("{fence", 16, 16, static_cast<char>(250), false)},
                {"notes", "no picture", 0x45},
                {"pic", qpic, 0x42},
                {"packed", miptex_bytes("packed", 16, 16, 'c', false), 0x44, 0, 1},
                {"PALETTE", own_palette(), 0x40},
                {"wall1", miptex_bytes("wall1", 16, 16, 'd', false)}});
std::string picture_png(std::uint32_t width, std::uint32_t height, std::string indices,
                        int transparent = -1) {
    // Encodes the expected picture with the tool's own writer, so the files can be compared byte
    // for byte. The cases thereby check size, pixels, palette and the clear index, while the
    // encoder needs tests of its own. The default of -1 stands for a picture without a clear
    // index.
    const std::string colours = own_palette();
    return tarvelin::png_of({width,
                             height,
                             {indices.begin(), indices.end()},
                             {colours.begin(), colours.end()},
                             256,
                             transparent,
                             {}});
}
std::string swatch_indices() {
    std::string indices;
    // Pixel i has index i, so the palette is saved as a square of 16 x 16 that shows each of its
    // colours once, in order.
    for (int i = 0; i < 256; ++i) indices += static_cast<char>(i);
    return indices;
}
const std::string exporting = "Pictures of \"pictures.wad\" saved in \"out\":\n";

// clang-format off
const folder_case export_cases[] = {
    {"every_picture", {"export", "pictures.wad", "out"}, {{"pictures.wad", pictures_wad}},
     images_banner + exporting + "  copies/wall1-1.png\n  #water.png\n  {fence.png\n  pic.png\n  PALETTE.png\n  wall1.png\n"
         "Copies map compilers do not read, numbered by entry, are in \"out{sep}copies\", which make does not read\n"
         "\nFinished: 6 pictures of 8 entries in \"out\"\n",
     0, {{"out/copies/wall1-1.png", picture_png(32, 16, level0_of(32, 16, 'a'))},
         {"out/#water.png", picture_png(16, 16, level0_of(16, 16, 'b'))},
         {"out/{fence.png", picture_png(16, 16, level0_of(16, 16, static_cast<char>(250)), 255)},
         {"out/pic.png", picture_png(16, 8, std::string(128, '\x33'), 255)},
         {"out/PALETTE.png", picture_png(16, 16, swatch_indices())},
         {"out/wall1.png", picture_png(16, 16, level0_of(16, 16, 'd'))}}},
    {"a_folder_with_files_of_its_own", {"export", "pictures.wad", "out"},
     {{"pictures.wad", pictures_wad}, {"out/pic.png", "old"}, {"out/notes.txt", "kept"}},
     images_banner + exporting + "  copies/wall1-1.png\n  #water.png\n  {fence.png\n  pic.png\n  PALETTE.png\n  wall1.png\n"
         "Copies map compilers do not read, numbered by entry, are in \"out{sep}copies\", which make does not read\n"
         "\nFinished: 6 pictures of 8 entries in \"out\"\n",
     0, {{"out/copies/wall1-1.png", picture_png(32, 16, level0_of(32, 16, 'a'))},
         {"out/#water.png", picture_png(16, 16, level0_of(16, 16, 'b'))},
         {"out/{fence.png", picture_png(16, 16, level0_of(16, 16, static_cast<char>(250)), 255)},
         {"out/pic.png", picture_png(16, 8, std::string(128, '\x33'), 255)},
         {"out/PALETTE.png", picture_png(16, 16, swatch_indices())},
         {"out/wall1.png", picture_png(16, 16, level0_of(16, 16, 'd'))}}},
    {"no_archive", {"export", "gone.wad", "out"}, {}, images_banner + "Error:  Input \"gone.wad\" does not exist\n", 1, {}},
    {"a_file_where_the_folder_goes", {"export", "pictures.wad", "out"}, {{"pictures.wad", pictures_wad}, {"out", "a file"}},
     images_banner + "Error:  \"out\" cannot be created\n", 1, {}},
    {"an_archive_that_gives_nothing", {"export", "past.wad", "out"}, {{"past.wad", past_wad}},
     images_banner + "Pictures of \"past.wad\" saved in \"out\":\n"
         "Nothing taken from \"past.wad\": its directory runs past its end\n"
         "\nFinished: 0 pictures of 2 entries in \"out\"\n", 1, {}},
    {"a_text_as_the_archive", {"export", "notes.wad", "out"}, {{"notes.wad", "{\n\"classname\" \"worldspawn\"\n}\n"}},
     images_banner + "Error:  \"notes.wad\" is a map, not an archive\n", 1, {}},
    {"a_folder_as_the_archive", {"export", "wads", "out"}, {{"wads/a.wad", pictures_wad}},
     images_banner + "Error:  \"wads\" is a folder, not a file\n", 1, {}},
    {"no_folder", {"export", "pictures.wad"}, {},
     images_banner + "Error:  export needs the archive and the folder to save its pictures in\n\n" + images_usage, 1, {}},
};
// clang-format on

// Sprites: a Quake sprite of a picture and a group of two, exported as
// PNGs in Quake's palette and its text, and made again of them.
std::string quake_png(std::uint32_t width, std::uint32_t height, std::string indices) {
    // Like picture_png, but in the built-in palette and with index 255 clear in each picture, as
    // the frames of a sprite need.
    return tarvelin::png_of({width,
                             height,
                             {indices.begin(), indices.end()},
                             {tarvelin::quake_palette.begin(), tarvelin::quake_palette.end()},
                             256,
                             255,
                             {}});
}
wadtest::sprite_fixture flame_fixture() {
    wadtest::sprite_fixture s;
    // The radius is half the diagonal of the 2 x 2 frame, the square root of 2, given with the
    // digits a float can hold.
    s.radius = 1.41421354f, s.width = 2, s.height = 2;
    // The first frame is a single picture, the second a group of two with the times 0.1 and 0.2.
    // The four numbers before the pixels are the origin's two coordinates, the width and the
    // height, which flame_text repeats in its lines for the frames.
    s.frame_list = {
        {0, {}, {{-1, 1, 2, 2, "\x05\x06\x07\xff"}}},
        {1, {wadtest::bits_of(0.1f), wadtest::bits_of(0.2f)}, {{0, 0, 1, 1, "\xf0"}, {-1, 2, 2, 1, "ab"}}}};
    return s;
}
// 111 bytes in all: 36 for the header, 4 + 16 + 4 for the single frame, 4 + 4 + 8 for the group's
// head and its two times, and 16 + 1 and 16 + 2 for its pictures. Making the sprite again from the
// export must give these very bytes.
const std::string flame = wadtest::sprite_bytes(flame_fixture());
// The numbers are written with as few digits as will read back to the same float: 1.4142135 for
// the radius. With fewer the sprite made again would differ in its header.
const std::string flame_text =
    "version 1\ntype 2\nradius 1.4142135\nwidth 2\nheight 2\nframes 2\nbeam 0\nsync 0\n"
    "frame 0 single -1 1\nframe 1 group 2 0.1 0.2\nframe 1-0 0 0\nframe 1-1 -1 2\n";
// Serves as the result of the export and as the input for making the sprite again, so the two
// cases together form a round trip. A frame of a group has two numbers in its name, the group's
// and its own.
const std::vector<std::pair<std::string, std::string>> flame_files{
    {"out/flame-0.png", quake_png(2, 2, "\x05\x06\x07\xff")},
    {"out/flame-1-0.png", quake_png(1, 1, "\xf0")},
    {"out/flame-1-1.png", quake_png(2, 1, "ab")},
    {"out/flame.txt", flame_text}};
std::string one_frame_sprite() {
    wadtest::sprite_fixture s;
    // The radius comes from half the width and half the height, 2 and 1, as the program computes
    // it for a sprite made of an image. The sum is done in double and then cut to a float, the
    // type the file holds.
    s.radius = static_cast<float>(std::hypot(2.0, 1.0)), s.width = 4, s.height = 2;
    // The origin is the picture's centre by default: the left edge at -4 / 2 = -2 and the top at 2
    // / 2 = 1. With 36 + 4 + 16 + 8 bytes the file comes to the 64 that the message names.
    s.frame_list = {{0, {}, {{-2, 1, 4, 2, std::string(8, '\x05')}}}};
    return wadtest::sprite_bytes(s);
}
std::vector<std::pair<std::string, std::string>> with(std::vector<std::pair<std::string, std::string>> files,
                                                      std::pair<std::string, std::string> more) {
    // Adds one file to a copy of the list, which lets a case state its input files and the new one
    // as the files made. It shares its name with the function that fills a message; the arguments
    // decide between them.
    files.push_back(std::move(more));
    return files;
}

// clang-format off
const folder_case sprite_cases[] = {
    {"exported", {"export", "flame.spr", "out"}, {{"flame.spr", flame}},
     images_banner + "Frames of \"flame.spr\" saved in \"out\":\n"
         "  flame-0.png\n  flame-1-0.png\n  flame-1-1.png\n  flame.txt\n"
         "\nIt is a Quake sprite (version 1) of 2 frames, parallel\n"
         "\nFinished: 3 pictures and the sprite's text in \"out\"\n",
     0, flame_files},
    {"made_again_of_its_text", {"sprite", "again.spr", "out/flame.txt"}, flame_files,
     images_banner + "Made a Quake sprite (version 1) of 2 frames, parallel, of 3 pictures, 2 x 2\n"
         "\nFinished: \"again.spr\", 111 bytes\n",
     0, with(flame_files, {"again.spr", flame})},
    {"made_of_an_image", {"sprite", "one.spr", "wall.png"}, {{"wall.png", png_of(4, 2, quake_colour(5))}},
     images_banner + "Made a Quake sprite (version 1) of 1 frame, parallel, of 1 picture, 4 x 2\n"
         "\nFinished: \"one.spr\", 64 bytes\n",
     0, {{"wall.png", png_of(4, 2, quake_colour(5))}, {"one.spr", one_frame_sprite()}}},
    {"given_to_make_textures", {"make", "out.wad", "flame.spr"}, {{"flame.spr", flame}},
     images_banner + quake_rules + "Error:  \"flame.spr\" is a sprite, neither a PNG image nor an archive\n"
         "Nothing written: --skip-refused makes the archive without the images refused\n",
     1, {}},
    {"of_a_version_no_engine_reads", {"export", "v3.spr", "out"}, {{"v3.spr", "IDSP\x03\0\0\0" + std::string(40, '\0')}},
     images_banner + "Error:  \"v3.spr\" is a sprite of version 3: engines read versions 1 and 2\n", 1, {}},
    {"of_no_image", {"sprite", "one.spr", "notes.png"}, {{"notes.png", "notes"}},
     images_banner + "Error:  \"notes.png\" is no image this reads: a PNG, JPEG, BMP, TGA or GIF\n", 1, {}},
    {"a_format_without_half_life", {"sprite", "--format", "additive", "one.spr", "wall.png"}, {},
     images_banner + "Error:  --format is Half-Life's: give --half-life too\n\n" + images_usage, 1, {}},
    {"an_interval_of_nothing", {"sprite", "--interval", "0", "one.spr", "wall.png"}, {},
     images_banner + "Error:  --interval needs the seconds each frame is shown, more than 0\n\n" + images_usage, 1, {}},
};
// clang-format on

class ImagesIn : public WorkFolder, public testing::WithParamInterface<folder_case> {};

// One test body serves the three tables below, as make, export, spray and sprite are commands of
// the same program.
TEST_P(ImagesIn, MatchesExpectedRun) {
    const tool_command tool = tool_under_test();
    if (tool.wasm) GTEST_SKIP() << "making textures is a native program's, and the page's";
    expect_run(GetParam(), root_, tool, "tarvelin-images");
}

// The three instantiations differ in their prefix, Images, Export and Sprite, which GoogleTest
// needs to tell apart the tables run through one fixture. It also lets a filter pick one of them.
INSTANTIATE_TEST_SUITE_P(Images, ImagesIn, testing::ValuesIn(images_cases),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Export, ImagesIn, testing::ValuesIn(export_cases),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Sprite, ImagesIn, testing::ValuesIn(sprite_cases),
                         [](const auto& info) { return info.param.name; });

// The pictures saved and brought back: every name, as the copy a map
// compiler reads, its level 0 as it was; the other copies stay apart.
TEST_F(WorkFolder, ExportThenMakeKeepsEveryLevel0) {
    // Exports an archive, makes another from the pictures and looks for the textures in it. The
    // two commands must agree on how a texture's name is spelled as a file's and on what belongs
    // in the copies folder, which tests of either one alone would not show.
    const tool_command tool = tool_under_test();
    if (tool.wasm) GTEST_SKIP() << "making textures is a native program's, and the page's";
    const fs::path work = root_ / "work";
    fs::create_directories(work);
    // wall1 occurs twice, letter case aside, in different sizes, and the later WALL1 is the one to
    // come back. Names with an asterisk at the front or the end and with a percent sign test the
    // spelling in file names both ways.
    const std::string textures =
        packed_wad({{"wall1", miptex_bytes("wall1", 32, 16, 'a', false)},
                    {"*water", miptex_bytes("*water", 16, 16, 'b', false)},
                    {"{fence", miptex_bytes("{fence", 16, 16, static_cast<char>(250), false)},
                    {"metal5_3*", miptex_bytes("metal5_3*", 16, 16, 'c', false)},
                    {"100%", miptex_bytes("100%", 16, 16, 'e', false)},
                    {"WALL1", miptex_bytes("WALL1", 16, 16, 'd', false)}});
    wadtest::write_file(work / "t.wad", textures);
    std::vector<std::string> argv = tool.prefix;
    std::string& binary = argv.back();
    // Changes the last element of argv through the reference. The lambda below copies argv at each
    // call, so this has to be done first.
    binary =
        fs::path(binary).replace_filename(tool.windows ? "tarvelin-images.exe" : "tarvelin-images").string();
    // Starts the program with the given arguments and returns its status. Each call works on a
    // fresh copy of the command, so the arguments of one run do not add up with those of the next,
    // and the logs of the second run take the place of the first's.
    const auto run = [&](std::vector<std::string> args) {
        std::vector<std::string> command = argv;
        command.insert(command.end(), args.begin(), args.end());
        return wadtest::run_child({.argv = command,
                                   .folder = work.string(),
                                   .stdout_path = root_ / "out",
                                   .stderr_path = root_ / "err"})
            .status;
    };
    // Fatal checks, because the second run needs the pictures of the first and the comparisons
    // need the archive of the second.
    ASSERT_EQ(run({"export", "t.wad", "pictures"}), 0);
    ASSERT_EQ(run({"make", "again.wad", "pictures"}), 0);
    const std::string again = wadtest::read_file(work / "again.wad");
    for (const auto& [name, width, height, seed] :
         std::vector<std::tuple<std::string, std::uint32_t, std::uint32_t, char>>{
             {"WALL1", 16, 16, 'd'},
             {"*water", 16, 16, 'b'},
             {"{fence", 16, 16, static_cast<char>(250)},
             {"metal5_3*", 16, 16, 'c'},
             {"100%", 16, 16, 'e'}}) {
        // The full 16 bytes of the name's field, zeros included, so that a name cannot be found as
        // the beginning of a longer one.
        const std::string header = name + std::string(16 - name.size(), '\0');
        // The hunks come before the directory, so the first match is the name inside the texture
        // and not the one in its directory record. The pixels are counted from there.
        const std::size_t at = again.find(header);
        ASSERT_NE(at, std::string::npos) << name;
        // Level 0 starts 40 bytes after the texture's name field. The smaller levels are not
        // compared: a PNG holds only the full size, and make computes them anew.
        EXPECT_EQ(again.substr(at + 40, std::size_t{width} * height), level0_of(width, height, seed)) << name;
    }
    // The zero after the name is part of the search, and letter case counts, so WALL1 does not
    // match. Finding the small spelling would mean that make read the copies folder.
    EXPECT_EQ(again.find("wall1\0"s), std::string::npos) << "a copy the compilers do not read came back";
    // The superseded copy must not be lost either: it is saved apart under its entry's number.
    EXPECT_TRUE(fs::is_regular_file(work / "pictures" / "copies" / "wall1-1.png"));
}

// What a terminal shows of the bytes written to it: wine's console mixes
// cursor sequences into its text (ESC [ ... C for a run of spaces), and
// ends lines in CR CR LF.
std::string terminal_text(const std::string& raw) {
    // Rebuilds the visible text from the raw bytes in one pass. It knows just the sequences
    // described above; others are dropped without effect, so it is no terminal for programs that
    // move the cursor back.
    std::string shown;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // Dropping each carriage return turns both CR LF and CR CR LF into a plain line feed, so
        // the expected text needs no line ends of its own.
        if (raw[i] == '\r') continue;
        // An escape byte at the very end has nothing behind it to read and is kept as it is, which
        // also keeps the lookups below within the string.
        if (raw[i] != '\x1b' || i + 1 == raw.size()) {
            shown += raw[i];
            continue;
        }
        if (raw[++i] == ']') {  // a window title, up to BEL
            // The title is no part of the text on the screen. If its end is missing, the rest of
            // the output belongs to it and the loop stops.
            i = raw.find('\a', i);
            if (i == std::string::npos) break;
            continue;
        }
        // i is at the bracket here, so the parameters start one further on. They reach to the
        // first letter, which names the command.
        std::size_t end = i + 1;
        while (end < raw.size() && !std::isalpha(static_cast<unsigned char>(raw[end]))) ++end;
        // A sequence cut off before its letter has no meaning, and nothing follows it.
        if (end == raw.size()) break;
        // C moves the cursor to the right, which shows as blanks. In ESC [ 5 C the text between
        // bracket and letter is "5" and gives five of them; with no number the move is by one.
        if (raw[end] == 'C') shown.append(end > i + 1 ? std::stoul(raw.substr(i + 1, end - i - 1)) : 1, ' ');
        // Leaves i on the sequence's letter, and the loop's own step goes past it.
        i = end;
    }
    return shown;
}

std::string shell_quoted(const std::string& word) {
    std::string quoted = "'";
    // Within single quotes a shell takes all characters literally, and the quote itself cannot be
    // escaped there. So the quoting is closed, an escaped quote is added, and it is opened again:
    // it's becomes 'it'\''s'.
    for (char c : word) quoted += c == '\'' ? "'\\''" : std::string(1, c);
    return quoted + "'";
}

// With standard output on a console, Windows builds print a path through
// the wide console call. Under wine a pseudo-terminal is such a console.
TEST_F(WorkFolder, WindowsConsoleNamesAPathAsTyped) {
    // Runs the Windows build with its output on a pseudo-terminal and not in a file, since the two
    // go through different calls. The other tests cover the file.
    const tool_command tool = tool_under_test();
    if (!tool.windows) GTEST_SKIP() << "the console call of Windows builds";
    std::string command;
    // script takes the command as one string and hands it to a shell, so each word is quoted, the
    // runner's and the tool's path as well as the name with letters outside ASCII.
    for (const std::string& word : tool.prefix) command += shell_quoted(word) + " ";
    command += shell_quoted("Łódź.wad") + " dst.wad";
    const fs::path logs = root_ / "logs";
    // script provides the pseudo-terminal. q keeps its own messages out of the output, e makes it
    // end with the status of the command, and c gives the command; the record it would keep goes
    // to /dev/null, as its standard output is what is read.
    const wadtest::child_result r = wadtest::run_child({.argv = {"script", "-qec", command, "/dev/null"},
                                                        .folder = (root_ / "work").string(),
                                                        .stdout_path = logs / "out",
                                                        .stderr_path = logs / "err"});
    const std::string raw = wadtest::read_file(logs / "out");
    // Without this check the test could pass for the wrong reason: if the output were taken for a
    // file, the plain text would match as well, and the console call would not have been tried.
    EXPECT_NE(raw.find('\x1b'), std::string::npos) << "wine did not write through its console";
    // The name must appear letter for letter. Question marks or best-fit letters in it would mean
    // that it went through a code page on its way to the console.
    EXPECT_EQ(terminal_text(raw), banner + "Error:  Source WAD \"Łódź.wad\" does not exist\n");
    EXPECT_EQ(r.status, 1);
    // The source is missing, so no destination may have been begun, and the folder is as empty as
    // it was.
    EXPECT_EQ(listing(root_ / "work"), std::set<std::string>{});
}

}  // namespace
