/*
 * Builds small maps, archives and compiled maps as byte strings, hands them to the library and
 * compares what comes back. The path of a merge is followed in pieces: read_map turns map text
 * into texture names, the choosing functions turn opened directories into picks, and run_merge
 * copies the picked hunks to a destination. A pick is an archive's index among the sources and an
 * entry's index in its directory, so the order in which a test lists its archives and lumps
 * decides the values it expects. Table-driven tests print a case's own description on a mismatch.
 * The last tests check single textures and write a compiled map again to read it back.
 */
#include "archive_writer.hpp"
#include "bsp_rewrite.hpp"
#include "map_reader.hpp"
#include "merge.hpp"
#include "merge_choice.hpp"
#include "support/bsp_bytes.hpp"
#include "support/repack_cases.hpp"
#include "support/temp_stream.hpp"
#include "support/wad_bytes.hpp"
#include "texture_checks.hpp"

#include <gtest/gtest.h>

#include <span>
#include <tuple>

using namespace tarvelin;
using namespace std::string_literals;
using wadtest::contents_of;
using wadtest::packed_wad;
using wadtest::stream_with;

namespace {

using names = std::vector<std::string>;

// A brush of one face in Quake's format per name.
std::string brush(const names& textures) {
    std::string text = "{\n";
    // The same three points serve for each face, since the reader is tested on the words of a line
    // and not on the shape they describe.
    for (const std::string& t : textures) text += "( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) " + t + " 0 0 0 1 1\n";
    return text + "}\n";
}

struct map_case {
    const char* what;
    std::string text;
    names textures;
    // Tells a key that is absent from one that is present but empty: both leave archives empty,
    // and only the second sets this.
    bool has_key = false;
    names archives = {};
};

TEST(ReadMap, TexturesAndKey) {
    // The worldspawn is left open here, so a case adds its own keys and brushes and then the
    // closing "}".
    const std::string world = "{\n\"classname\" \"worldspawn\"\n";
    // Names are expected in order of first use across all entities, while the archives come from
    // the worldspawn alone. In the key split at ';', the value "…NATURE.wad; base.wad;;" gives
    // four pieces; the last two are empty and dropped, which leaves two archives.
    const map_case cases[] = {
        {"Quake's format, names once each, case-blind, as first written",
         world + brush({"sky1", "*water0", "SKY1", "+0button", "{fence"}) + "}\n",
         {"sky1", "*water0", "+0button", "{fence"}},
        {"Valve's 220 format",
         world + "{\n( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) city4_1 [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1\n"
                 "( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) city4_2 [ 1 0 0 0.5 ] [ 0 -1 0 -8 ] 90 0.5 0.5\n}\n}\n",
         {"city4_1", "city4_2"}},
        {"points without spaces inside their brackets, and Quake 2's three flags",
         world + "{\n(0 0 0) (1 0 0) (0 1 0) e1u1/floor 0 0 0 1 1 0 0 0\n}\n}\n",
         {"e1u1/floor"}},
        {"comments, a name of 16 characters, brushes of another entity",
         "// made by hand\n" + world + "// a brush\n" + brush({"abcdefghijklmnop"}) +
             "}\n{\n\"classname\" \"func_door\"\n" + brush({"door01"}) + "}\n",
         {"abcdefghijklmnop", "door01"}},
        {"a patch is no brush: its texture is not used",
         world + "{\npatchDef2\n{\ncommon/caulk\n( 3 3 0 0 0 )\n(\n( ( 0 0 0 0 0 ) )\n)\n}\n}\n" +
             brush({"base"}) + "}\n",
         {"base"}},
        {"the wad key split at ';', spaces trimmed, empty entries left out",
         world + "\"wad\" \"C:/Games/TAoV/work/wads/NATURE.wad; base.wad;;\"\n}\n",
         {},
         true,
         {"C:/Games/TAoV/work/wads/NATURE.wad", "base.wad"}},
        {"_wad wins over wad, and a repeated key's last value counts",
         world + "\"_wad\" \"first.wad\"\n\"wad\" \"plain.wad\"\n\"_wad\" \"last.wad\"\n}\n",
         {},
         true,
         {"last.wad"}},
        {"only the worldspawn's key", world + "}\n{\n\"wad\" \"other.wad\"\n}\n", {}},
        {"an empty key", world + "\"wad\" \"\"\n}\n", {}, true},
    };
    for (const map_case& c : cases) {
        const map_summary read = read_map(c.text);
        EXPECT_EQ(read.textures, c.textures) << c.what;
        EXPECT_EQ(read.has_wad_key, c.has_key) << c.what;
        EXPECT_EQ(read.archives, c.archives) << c.what;
    }
}

TEST(ReadMap, FaultsNameTheLine) {
    struct fault_case {
        const char* what;
        std::string text;
        fault expected;
        // Counted from 1. For something left open it is the line where that thing began, not the
        // line where the text ran out.
        std::uint32_t line;
    };
    const fault_case cases[] = {
        {"empty", "", fault::map_not_a_map, 1},
        {"only a comment", "// nothing\n", fault::map_not_a_map, 2},
        {"text", "\nhello world\n", fault::map_not_a_map, 2},
        {"an archive's bytes", std::string("WAD2\x01\0\0\0", 8), fault::map_not_a_map, 1},
        {"a word inside an entity", "{\n\"classname\" \"worldspawn\"\nstray\n}\n", fault::map_not_a_map, 3},
        {"a key without its value", "{\n\"classname\"\n}\n", fault::map_key_without_value, 2},
        {"a face without its name", "{\n{\n( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 )\n}\n}\n", fault::map_face_unnamed,
         3},
        {"a face cut off in its points", "{\n{\n( 0 0 0 ) ( 1 0\n}\n}\n", fault::map_face_unnamed, 3},
        {"a quote never closed", "{\n\"wad\" \"a.wad\n}\n", fault::map_quote_open, 2},
        {"a brush never closed", "{\n\"classname\" \"worldspawn\"\n" + brush({"a"}).substr(0, 40),
         fault::map_brush_open, 3},
        {"an entity never closed", "{\n\"classname\" \"worldspawn\"\n" + brush({"a"}), fault::map_entity_open,
         1},
        {"a patch never closed", "{\n{\npatchDef2\n{\n", fault::map_brush_open, 2},
    };
    for (const fault_case& c : cases) {
        try {
            read_map(c.text);
            // Reached only when read_map did not throw. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << c.what << ": read";
        } catch (const wad_error& e) {
            EXPECT_EQ(e.what_failed, c.expected) << c.what;
            EXPECT_EQ(e.file, file_role::map) << c.what;
            EXPECT_EQ(e.line, c.line) << c.what;
        }
    }
}

// Archives as their directories, read from bytes.
struct archives {
    // The index of an archive here is the first number of a pick, in the order the bytes were
    // given.
    std::vector<archive_source> sources;

    explicit archives(const std::vector<std::string>& bytes) {
        for (const std::string& b : bytes) {
            // The reference is good only until the next emplace_back, which may move the elements,
            // so a source is filled completely within its own round.
            archive_source& source = sources.emplace_back();
            source.file = stream_with(b);
            // Dereferenced without a test, so the bytes passed in must begin with a readable
            // header. File and header are set before the directory is read, because
            // read_source_directory is given nothing but the source.
            source.header = *read_header(source.file.get());
            read_source_directory(source);
            source.size = b.size();
        }
    }
};

std::string wad_of(const names& entry_names) {
    std::vector<wadtest::lump> lumps;
    // A lump's data is its own name, so repeated names have equal contents and only the pick tells
    // the copies apart.
    for (const std::string& n : entry_names) lumps.push_back({n, n});
    return packed_wad(lumps);
}

TEST(ChooseForMap, TheCopiesTheCompilerTakes) {
    struct expected {
        std::string name;
        texture_reason reason;
        // Empty when no archive holds the texture; the name is still listed.
        std::optional<pick> chosen;
        // At most one copy from each archive other than the chosen one's.
        std::vector<pick> others = {};
    };
    struct choice_case {
        const char* what;
        std::vector<names> archives;
        names textures;
        std::vector<expected> chosen;
    };
    using enum texture_reason;
    // Names the map uses come first, in the map's order and spelling; skip and frames that were
    // added follow under the archive's spelling. In the first case "sky1" has copies at {0, 0},
    // {1, 0} and {1, 2}: the last archive's last copy {1, 2} is taken, {0, 0} is listed as
    // another, and {1, 0} is not listed because it shares the chosen copy's archive. "+kbtn" is no
    // frame, since alternates run from a to j. A name of 17 characters is not cut to 16 to find a
    // match.
    const choice_case cases[] = {
        {"the later archive wins, its last copy, case-blind",
         {{"sky1", "wall"}, {"SKY1", "floor", "Sky1"}},
         {"sky1", "wall"},
         {{"sky1", used, pick{1, 2}, {{0, 0}}}, {"wall", used, pick{0, 1}}}},
        {"a texture no archive holds, and unused textures left out",
         {{"a", "b"}},
         {"missing", "b"},
         {{"missing", used, std::nullopt}, {"b", used, pick{0, 1}}}},
        {"skip whenever an archive holds it, used or not, under its archive's name",
         {{"SKIP"}, {"wall"}},
         {"wall"},
         {{"wall", used, pick{1, 0}}, {"SKIP", skip, pick{0, 0}}}},
        {"skip used is not taken twice", {{"skip"}}, {"Skip"}, {{"Skip", used, pick{0, 0}}}},
        {"every frame and alternate some archive holds, for a frame used",
         {{"+0btn", "+1btn", "+3BTN", "+abtn", "+kbtn", "btn"}, {"+1btn"}},
         {"+1BTN"},
         {{"+1BTN", used, pick{1, 0}, {{0, 1}}},
          {"+0btn", frame, pick{0, 0}},
          {"+3BTN", frame, pick{0, 2}},
          {"+abtn", frame, pick{0, 3}}}},
        {"frames for an alternate used too",
         {{"+0lit", "+alit"}},
         {"+alit"},
         {{"+alit", used, pick{0, 1}}, {"+0lit", frame, pick{0, 0}}}},
        {"no frames where none is held", {{"+0x"}}, {"+1y"}, {{"+1y", used, std::nullopt}}},
        {"names compared up to 16 characters",
         {{"abcdefghijklmnop"}},
         {"ABCDEFGHIJKLMNOP", "abcdefghijklmnopq"},
         {{"ABCDEFGHIJKLMNOP", used, pick{0, 0}}, {"abcdefghijklmnopq", used, std::nullopt}}},
    };
    for (const choice_case& c : cases) {
        std::vector<std::string> bytes;
        for (const names& a : c.archives) bytes.push_back(wad_of(a));
        const archives read(bytes);
        const std::vector<texture_source> chosen = choose_for_map(c.textures, read.sources);
        // Fatal, unlike the checks below, because the loop indexes both lists by k and a shorter
        // expected list would be read past its end.
        ASSERT_EQ(chosen.size(), c.chosen.size()) << c.what;
        for (std::size_t k = 0; k < chosen.size(); ++k) {
            EXPECT_EQ(chosen[k].name, c.chosen[k].name) << c.what;
            EXPECT_EQ(chosen[k].reason, c.chosen[k].reason) << c.what << ": " << chosen[k].name;
            EXPECT_EQ(chosen[k].chosen, c.chosen[k].chosen) << c.what << ": " << chosen[k].name;
            EXPECT_EQ(chosen[k].others, c.chosen[k].others) << c.what << ": " << chosen[k].name;
        }
    }
}

TEST(ChooseForMerge, EveryNameOnceWithTheOtherArchivesCopies) {
    // The places matter below: archive 0 holds "a" twice, at 0 and 3, and a nameless entry at 2;
    // archive 1 holds "c" twice, at 1 and 3.
    const archives read({wad_of({"a", "B", "", "a"}), wad_of({"A", "c", "b", "c"}), wad_of({"a", "c"})});
    const auto chosen = [&](merge_rule rule, std::span<const pick> ticked = {}) {
        std::vector<texture_source> textures = choose_for_merge(read.sources, rule);
        // Changes the chosen copies in place after the rule has made its choice; with no ticks the
        // rule's choice stands.
        apply_ticks(textures, ticked);
        std::vector<std::tuple<std::string, pick, std::vector<pick>, bool>> seen;
        // The chosen copy is dereferenced without a test: a merge starts from names the archives
        // hold, so there is a copy to choose.
        for (const texture_source& t : textures) seen.emplace_back(t.name, *t.chosen, t.others, t.ticked);
        return seen;
    };
    using seen = std::vector<std::tuple<std::string, pick, std::vector<pick>, bool>>;
    // By exact name, "a" and "A" are two textures, as are "B" and "b". The second "a" at {0, 3}
    // appears nowhere, since its archive already gives the chosen copy, and the nameless entry is
    // left out.
    EXPECT_EQ(chosen(merge_rule::first), (seen{{"a", {0, 0}, {{2, 0}}, false},
                                               {"B", {0, 1}, {}, false},
                                               {"A", {1, 0}, {}, false},
                                               {"c", {1, 1}, {{2, 1}}, false},
                                               {"b", {1, 2}, {}, false}}));
    // Case-blind, three names remain, spelled as in the chosen copy and ordered by its place.
    // Another archive offers its last copy: {0, 3} for "a" rather than {0, 0}, and {1, 3} for "c"
    // rather than {1, 1}.
    EXPECT_EQ(chosen(merge_rule::compilers), (seen{{"b", {1, 2}, {{0, 1}}, false},
                                                   {"a", {2, 0}, {{0, 3}, {1, 0}}, false},
                                                   {"c", {2, 1}, {{1, 3}}, false}}));
    // A tick takes that copy; one that is no other copy of a name changes nothing.
    const std::vector<pick> ticked{{0, 3}, {1, 1}, {0, 1}};
    // {0, 3} becomes the choice for "a", and the former choice {2, 0} joins the others in archive
    // order. {0, 1} does the same for "b", whose name stays as it was although that entry is
    // spelled "B". {1, 1} is a "c" but not the copy listed among the others, so "c" keeps {2, 1}
    // and stays unticked.
    EXPECT_EQ(chosen(merge_rule::compilers, ticked), (seen{{"b", {0, 1}, {{1, 2}}, true},
                                                           {"a", {0, 3}, {{1, 0}, {2, 0}}, true},
                                                           {"c", {2, 1}, {{1, 3}}, false}}));
}

// Returns the bytes of the merged archive and, when cut is not null, stores there what run_merge
// reports as cut short. The destination is not flushed here, so the comparisons also depend on
// run_merge having brought its output to the file.
std::string merged(const archives& from, const std::vector<pick>& picks,
                   std::vector<std::size_t>* cut = nullptr) {
    output_stream destination{stream_with("")};
    const std::vector<std::size_t> short_ones = run_merge(from.sources, picks, destination);
    if (cut) *cut = short_ones;
    return contents_of(destination.file.get());
}

// The writer takes a hunk from a range of an open archive or from bytes in
// memory alike, in the order given.
TEST(ArchiveWriter, TakesHunksFromArchivesAndFromMemory) {
    const archives read({packed_wad({{"one", "1111"}, {"two", "22"}})});
    output_stream destination{stream_with("")};
    archive_writer writer = start_archive(destination, {'W', 'A', 'D', '2'});
    // The entry to list is passed apart from the entry to read, so the name written can differ
    // from the one in the source. Entry 1 is "two"; "one" is never added and must not appear.
    add_hunk_from(writer, read.sources[0], entry_of(read.sources[0], 1),
                  with_canonical_name(entry_of(read.sources[0], 1)));
    const std::string made = "made";
    // Zeroed first, so the name's bytes after "made" are zeros, as in the expected archive. No
    // place is set for the hunk: it follows the 12-byte header and the 2 bytes of "two", at 14.
    dir_entry listed{};
    listed.stored_size = static_cast<std::uint32_t>(made.size());
    listed.type = 0x44;
    listed.name = {'m', 'a', 'd', 'e'};
    add_hunk_bytes(writer, std::as_bytes(std::span(made)), listed);
    // Has to follow the last hunk, since the directory comes after the hunks and its place and
    // entry count are known only then.
    finish_archive(writer);
    EXPECT_EQ(contents_of(destination.file.get()), packed_wad({{"two", "22"}, {"made", "made"}}));
}

TEST(RunMerge, CopiesEachHunkAsTheRepackPassWrites) {
    // The name needs its length of 10 to carry the bytes after the zero. They are lost in the
    // merge, while type, full size, compression and pad come through unchanged, and the packed
    // data is copied as it stands.
    const archives read(
        {packed_wad({{"one", "1111"}, {"two", "22"}}), packed_wad({{.name = std::string("three\0junk", 10),
                                                                    .data = "333",
                                                                    .type = 0x42,
                                                                    .full_size = 9,
                                                                    .compression = 1,
                                                                    .pad = {7, 8}}})});
    EXPECT_EQ(merged(read, {{0, 1}, {1, 0}}), packed_wad({{"two", "22"},
                                                          {.name = "three",
                                                           .data = "333",
                                                           .type = 0x42,
                                                           .full_size = 9,
                                                           .compression = 1,
                                                           .pad = {7, 8}}}));
    // No picks still give a complete archive, with a header and an empty directory.
    EXPECT_EQ(merged(read, {}), packed_wad({}));
}

TEST(RunMerge, BadSources) {
    // A hunk that runs past its archive's end: zeros for what is missing, and said.
    std::string cut_short = packed_wad({{"a", "aa"}, {"b", "bbbb"}});
    // The header takes 12 bytes, the two hunks 2 + 4 = 6 and the first directory entry 32, so this
    // is the start of the entry for "b", its hunk's place. The archive is 82 bytes long, so at
    // 1000 none of the 4 bytes exist.
    wadtest::put_le32(cut_short, 12 + 6 + 32, 1000);
    const archives read({cut_short});
    std::vector<std::size_t> cut;
    const std::string out = merged(read, {{0, 0}, {0, 1}}, &cut);
    EXPECT_EQ(cut, (std::vector<std::size_t>{1}));
    // The hunk keeps its listed size: "aa" is followed by four zeros, so anything written after it
    // stays where the directory says.
    EXPECT_EQ(out.substr(12, 6), "aa" + std::string(4, '\0'));

    const archives mixed({packed_wad({{"a", "a"}}), packed_wad({{"b", "b"}}, "WAD3")});
    output_stream destination{stream_with("")};
    try {
        run_merge(mixed.sources, {{{0, 0}, {1, 0}}}, destination);
        ADD_FAILURE() << "merged";
    } catch (const wad_error& e) {
        EXPECT_EQ(e.what_failed, fault::mixed_magic);
        // The archive named is the one that differs from the first, not the first itself.
        EXPECT_EQ(e.source, 1u);
    }
    // The refusal leaves the file empty, without even a header.
    EXPECT_EQ(contents_of(destination.file.get()), "");
    // WAD3 with WAD3 keeps its magic.
    const archives wad3({packed_wad({{"a", "a"}}, "WAD3")});
    EXPECT_EQ(merged(wad3, {{0, 0}}), packed_wad({{"a", "a"}}, "WAD3"));
}

}  // namespace

namespace {

// What the engines refuse or get wrong, found in an archive's textures.
TEST(TextureChecks, FindEachProblemAndNoneInASoundTexture) {
    using wadtest::miptex_bytes;
    // A miptex of 16 by 16 has a 40-byte header and 256 + 64 + 16 + 4 = 340 pixels, 380 bytes in
    // all. The header's four level offsets stand at 24, 28, 32 and 36.
    std::string shuffled = miptex_bytes("shuffled", 16, 16, 'a', false);
    wadtest::put_le32(shuffled, 36, 40);  // level 3 inside level 0
    std::string bright = miptex_bytes("bright", 16, 16, 'a', false);
    // The first two pixels of level 0. 0xe0 is 224, where the fullbright colours of Quake's
    // palette begin, and 0xfe is near their end, so two pixels are counted.
    bright[40] = '\xe0';
    bright[41] = '\xfe';
    struct case_t {
        std::string magic;
        wadtest::lump lump;
        // Names of the problems, separated by spaces; empty for a sound texture.
        std::string problems;
        std::uint64_t fullbright = 0;
    };
    // The WAD3 "bright" is all 0xf0 pixels, followed by a colour count of 256 in little-endian
    // order and 768 bytes of palette; with a palette of its own, no pixel counts as fullbright.
    // "sixteen_bytes_ab" fills the name field and leaves no room for a terminator. "cut" ends at
    // 200, inside level 0, which runs to 296, while "tiny" is too short even for a header and
    // reports only that.
    const std::vector<case_t> cases{
        {"WAD2", {"sound", miptex_bytes("sound", 16, 16, 'a', false)}, ""},
        {"WAD2", {"odd", miptex_bytes("odd", 24, 8, 'a', false)}, "size"},
        {"WAD2", {"nothing", miptex_bytes("nothing", 0, 16, 'a', false)}, "size"},
        {"WAD2", {"sixteen_bytes_ab", miptex_bytes("x", 16, 16, 'a', false)}, "name"},
        {"WAD2", {"with space", miptex_bytes("with space", 16, 16, 'a', false)}, "name"},
        {"WAD2", {"a\"quote", miptex_bytes("a\"quote", 16, 16, 'a', false)}, "name"},
        {"WAD2", {"caf\xe9", miptex_bytes("caf\xe9", 16, 16, 'a', false)}, "name"},
        {"WAD2", {"*04mwat1", miptex_bytes("*04mwat1", 16, 16, 'a', false)}, ""},
        {"WAD3", {"large", miptex_bytes("large", 528, 16, 'a', true), 0x43}, "too-large"},
        {"WAD3", {"fine", miptex_bytes("fine", 512, 16, 'a', true), 0x43}, ""},
        {"WAD2", {"shuffled", shuffled}, "mips"},
        {"WAD2", {"bright", bright}, "fullbright", 2},
        {"WAD3",
         {"bright", bright.substr(0, 40) + std::string(340, '\xf0') + "\x00\x01"s + std::string(768, 0),
          0x43},
         ""},
        {"WAD2", {"cut", miptex_bytes("cut", 16, 16, 'a', false).substr(0, 200)}, "mips short"},
        {"WAD2", {"tiny", "abc"}, "short"},
        {"WAD3", {"nopalette", miptex_bytes("nopalette", 16, 16, 'a', false), 0x43}, "short"},
    };
    for (const case_t& c : cases) {
        archive_source source = wadtest::source_with(wadtest::packed_wad({c.lump}, c.magic));
        read_source_directory(source);
        const auto check = check_texture(source, entry_of(source, 0));
        // Fatal, because the result is dereferenced next.
        ASSERT_TRUE(check) << c.lump.name;
        EXPECT_EQ(problem_names(check->problems), c.problems) << c.lump.name;
        EXPECT_EQ(check->fullbright_pixels, c.fullbright) << c.lump.name;
    }
    // Not textures: another type, and a compressed one.
    for (const wadtest::lump& other :
         {wadtest::lump{"pic", "1234", 0x42},
          wadtest::lump{"zip", miptex_bytes("zip", 16, 16, 'a', false), 0x44, 0, 1}}) {
        archive_source source = wadtest::source_with(wadtest::packed_wad({other}));
        read_source_directory(source);
        // No result at all means the entry is not judged as a texture; a sound texture gives a
        // result with no problems.
        EXPECT_FALSE(check_texture(source, entry_of(source, 0))) << other.name;
    }
}

}  // namespace

namespace {

// A compiled map written again with its textures as it holds them, and
// read back.
bsp_summary written_again(const std::string& map) {
    const auto file = wadtest::stream_with(map);
    const bsp_summary read = read_bsp(file.get(), map.size(), bsp_format::half_life);
    std::vector<lump_texture> textures;
    // A missing texture still gets an empty element, so those after it keep their index, by which
    // a compiled map refers to its textures.
    for (const bsp_texture& t : read.textures)
        textures.push_back(t.missing ? lump_texture{} : lump_texture{texture_bytes(file.get(), t)});
    output_stream out{wadtest::stream_with("")};
    // The original stream is still needed here: the new file is made from it and its summary, with
    // only the texture lump supplied anew.
    write_bsp(file.get(), map.size(), read, texture_lump_of(textures), out);
    const std::string bytes = wadtest::contents_of(out.file.get());
    const auto again = wadtest::stream_with(bytes);
    return read_bsp(again.get(), bytes.size(), bsp_format::half_life);
}

}  // namespace

// A texture whose next miptex starts inside its header (here, one at the
// lump's own start, before a texture left to archives whose header is
// all zeros) keeps its whole header when written again, and reads back as
// it was read.
TEST(WriteBsp, ATextureOverlappedByTheNextKeepsItsHeader) {
    // A count and two offsets take 12 bytes, and one header of 40 bytes follows. The second
    // offset, at byte 8, is left at zero, so texture 1 begins at the lump's start and its header
    // covers bytes 0 to 39, across the start of texture 0 at 12.
    std::string lump(12 + 40, '\0');
    wadtest::put_le32(lump, 0, 2);
    wadtest::put_le32(lump, 4, 12);
    const std::string map =
        wadtest::bsp_bytes(wadtest::version_bytes(30), "{\n\"classname\" \"worldspawn\"\n}\n", lump);
    const bsp_summary again = written_again(map);
    ASSERT_EQ(again.textures.size(), 2u);
    EXPECT_EQ(again.textures[0].name, "");
    // The name is read from the lump's first bytes, which are the count 2 in little-endian order,
    // so it is one byte of value 2 ended by the zero after it.
    EXPECT_EQ(again.textures[1].name, "\x02");
    // The level offsets in both headers are zero, which marks textures whose pixels are left to
    // archives.
    EXPECT_FALSE(again.textures[0].in_map || again.textures[1].in_map);
}
