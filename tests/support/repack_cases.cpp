/*
 * Runs the repack pass over archives held as strings and lists the cases it must satisfy. The
 * source bytes go into a temporary stream and their header is read; the pass then writes to a
 * second stream and prints its progress to a third. Both outputs are read back as strings, so a
 * case can be compared with its expected progress marks and destination bytes exactly.
 */
#include "repack_cases.hpp"

#include "archive_io.hpp"
#include "repack.hpp"
#include "tarvelin.hpp"
#include "temp_stream.hpp"
#include "wad_bytes.hpp"

#include <stdexcept>

namespace wadtest {

// The result owns the stream and carries the header read from it. Bytes in which read_header finds
// no header throw here, before a pass can start.
tarvelin::archive_source source_with(const std::string& bytes) {
    tarvelin::archive_source source;
    source.file = stream_with(bytes);
    const auto header = tarvelin::read_header(source.file.get());
    if (!header) throw std::invalid_argument("the source has no header");
    source.header = *header;
    return source;
}

rebuilt rebuild(const std::string& source_bytes, const tarvelin::keep_rule& keep) {
    tarvelin::archive_source source = source_with(source_bytes);
    tarvelin::output_stream destination{stream_with("")};
    // Progress goes to a stream of its own rather than the terminal, so that it can be read back
    // once the pass has returned.
    const auto console = stream_with("");
    tarvelin::console_progress progress{console.get()};
    tarvelin::run_repack(source, destination, progress, keep);
    const std::string printed = contents_of(console.get());
    const std::string lead = "Processing:\n";
    // rfind from position 0 matches only at the very start, so a lead line printed later does not
    // count. Without this check, substr would cut off characters that are not the lead.
    if (printed.rfind(lead, 0) != 0) throw std::logic_error("the pass printed no Processing: line first");
    return {printed.substr(lead.size()), contents_of(destination.file.get())};
}

// The progress holds one mark for each entry the header counts: a dot for one copied, # for a name
// already kept, $ for an empty name. In the first case A, B, an empty name, A again and D give
// ..$#. and leave A, B and D in the destination. The first entry of a name wins, so the second A's
// data is dropped.
std::vector<repack_case> repack_cases() {
    using namespace std::string_literals;
    // Serves as both source and expected destination: an archive already laid out as the pass
    // writes it must come out unchanged, its empty hunk included.
    const std::string in_form = packed_wad({{"WALL1", "wall-one"}, {"EMPTY", ""}, {"FLOOR", "f"}});
    // Offsets written by hand count a 12-byte header and 32-byte entries: with the directory at
    // 12, two entries end at 76, where their data starts. A hunk of 6 bytes there with only xyz
    // left comes out as xyz and three zeros. An entry cut to 20 bytes keeps 4 characters of its
    // name, which starts at byte 16, so BRAVO becomes BRAV; the third entry, wholly past the end,
    // counts as unnamed. Changing an entry count or the data before a directory means working
    // these offsets out again.
    return {
        {"named, empty, repeated",
         packed_wad({{"A", "aaaa"}, {"B", "bb"}, {"", "zzz"}, {"A", "second"}, {"D", "d"}}), "..$#.",
         packed_wad({{"A", "aaaa"}, {"B", "bb"}, {"D", "d"}})},
        {"no entries", header_bytes("WAD2", 0, 12), "", header_bytes("WAD2", 0, 12)},
        {"only invalid entries", packed_wad({{"", "x"}, {"", "yy"}}), "$$", header_bytes("WAD2", 0, 12)},
        {"already in destination form", in_form, "...", in_form},
        {"fields other than offset and name carried",
         packed_wad({{.name = "MIP",
                      .data = "m",
                      .type = 0x40,
                      .full_size = 0xdeadbeef,
                      .compression = 1,
                      .pad = {0x09, 0x80}}}),
         ".",
         packed_wad({{.name = "MIP",
                      .data = "m",
                      .type = 0x40,
                      .full_size = 0xdeadbeef,
                      .compression = 1,
                      .pad = {0x09, 0x80}}})},
        {"magic carried whatever it holds", packed_wad({{"X", "1"}}, "WAD9"), ".",
         packed_wad({{"X", "1"}}, "WAD9")},
        {"invalid entry pointing nowhere is not read",
         header_bytes("WAD2", 2, 12) +
             entry_bytes({.data_offset = 0xfffffff0, .stored_size = 0xffffff00, .name = ""}) +
             entry_bytes({.data_offset = 76, .stored_size = 3, .name = "OK"}) + "abc",
         "$.", packed_wad({{"OK", "abc"}})},
        {"hunks out of order and overlapping",
         header_bytes("WAD2", 3, 22) + "0123456789" +
             entry_bytes({.data_offset = 16, .stored_size = 4, .name = "C"}) +
             entry_bytes({.data_offset = 12, .stored_size = 6, .name = "A"}) +
             entry_bytes({.data_offset = 14, .stored_size = 2, .name = "B"}),
         "...", packed_wad({{"C", "4567"}, {"A", "012345"}, {"B", "23"}})},
        {"gaps, skipped hunks and trailing bytes left behind",
         header_bytes("WAD2", 3, 24) + "gap!" + "keep" + "drop" +
             entry_bytes({.data_offset = 16, .stored_size = 4, .name = "K"}) +
             entry_bytes({.data_offset = 20, .stored_size = 4, .name = "K"}) +
             entry_bytes({.data_offset = 20, .stored_size = 4, .name = ""}) + "trailing",
         ".#$", packed_wad({{"K", "keep"}})},
        {"names compared up to their terminator",
         packed_wad({{"AB\0xx"s, "1"}, {"AB\0yy"s, "2"}, {"ab", "3"}, {"AB", "4"}}), ".#.#",
         packed_wad({{"AB", "1"}, {"ab", "3"}})},
        {"sixteen-character names",
         packed_wad({{"ABCDEFGHIJKLMNOP", "1"}, {"ABCDEFGHIJKLMNO", "2"}, {"ABCDEFGHIJKLMNOP", "3"}}), "..#",
         packed_wad({{"ABCDEFGHIJKLMNOP", "1"}, {"ABCDEFGHIJKLMNO", "2"}})},
        {"two entries on the same bytes both copied",
         header_bytes("WAD2", 2, 14) + "hi" +
             entry_bytes({.data_offset = 12, .stored_size = 2, .name = "ONE"}) +
             entry_bytes({.data_offset = 12, .stored_size = 2, .name = "TWO"}),
         "..", packed_wad({{"ONE", "hi"}, {"TWO", "hi"}})},
        {"hunks the source cannot supply come out as zeros",
         header_bytes("WAD2", 2, 12) + entry_bytes({.data_offset = 1000, .stored_size = 3, .name = "FAR"}) +
             entry_bytes({.data_offset = 76, .stored_size = 6, .name = "HALF"}) + "xyz",
         "..", packed_wad({{"FAR", "\0\0\0"s}, {"HALF", "xyz\0\0\0"s}})},
        {"directory cut inside a name",
         header_bytes("WAD2", 3, 14) + "hi" +
             entry_bytes({.data_offset = 12, .stored_size = 2, .name = "ALPHA"}) +
             entry_bytes({.data_offset = 12, .stored_size = 2, .name = "BRAVO"}).substr(0, 20),
         "..$", packed_wad({{"ALPHA", "hi"}, {"BRAV", "hi"}})},
        {"directory past the end", header_bytes("WAD2", 2, 9999), "$$", header_bytes("WAD2", 0, 12)},
    };
}

}  // namespace wadtest
