#include "repack.hpp"
#include "archive_io.hpp"
#include "support/repack_cases.hpp"
#include "support/temp_stream.hpp"
#include "support/wad_bytes.hpp"
#include "tarvelin.hpp"

#include <gtest/gtest.h>

using namespace tarvelin;
using namespace std::string_literals;
using wadtest::contents_of;
using wadtest::entry_bytes;
using wadtest::header_bytes;
using wadtest::packed_wad;
using wadtest::repack_case;
using wadtest::repack_cases;
using wadtest::stream_with;

namespace {

// A lump of size bytes that differ from those of any other lump here.
wadtest::lump sized(std::size_t size) {
    static std::size_t made = 0;
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 7 + made * 13 + i / 251) & 0xff);
    return {"L" + std::to_string(made++), data};
}

// Hunks of the sizes given, in archives already in the form the tool
// writes, which must come out unchanged: around a page and around the
// destination's buffer, so that its writes end on page boundaries of the
// file with the rest of a hunk carried over, blocks of the buffer's size
// and more, and a buffer filled by small hunks again and again.
repack_case in_form_of(const char* what, const std::vector<std::size_t>& sizes) {
    std::vector<wadtest::lump> lumps;
    for (std::size_t size : sizes) lumps.push_back(sized(size));
    const std::string archive = packed_wad(lumps);
    return {what, archive, std::string(sizes.size(), '.'), archive};
}

std::vector<repack_case> destination_buffer_cases() {
    constexpr std::size_t page = 4096, buffer = output_stream::capacity;
    std::vector<std::size_t> around_page, small(3000);
    for (int round = 0; round < 12; ++round)
        around_page.insert(around_page.end(), {page - 1, page, page + 1});
    for (std::size_t i = 0; i < small.size(); ++i) small[i] = 1 + i * 37 % 101;
    return {
        in_form_of("hunks around a page", around_page),
        in_form_of("hunks around the buffer size",
                   {buffer - 1, buffer, buffer + 1, 1, buffer - 12, buffer + 1}),
        in_form_of("many small hunks", small),
        in_form_of("a mix", {3, 5 * buffer + 17, 0, 20, page - 12, 2 * buffer, 1, page + 1, buffer - 1, 9}),
    };
}

std::vector<repack_case> all_repack_cases() {
    std::vector<repack_case> all = repack_cases();
    for (auto& c : destination_buffer_cases()) all.push_back(std::move(c));
    return all;
}

TEST(RunRepack, RebuildsArchives) {
    for (const auto& c : all_repack_cases()) {
        const wadtest::rebuilt out = wadtest::rebuild(c.source);
        EXPECT_EQ(out.progress, c.progress) << c.what;
        EXPECT_EQ(out.destination, c.destination) << c.what;
    }
}

TEST(RunRepack, RebuildingTwiceChangesNothing) {
    for (const auto& c : all_repack_cases()) {
        const std::string once = wadtest::rebuild(c.source).destination;
        EXPECT_EQ(wadtest::rebuild(once).destination, once) << c.what;
    }
}

// The entries the tool's rule keeps, as a list: where its progress says ".".
std::vector<std::uint32_t> copied_in(const std::string& progress) {
    std::vector<std::uint32_t> listed;
    for (std::size_t i = 0; i < progress.size(); ++i)
        if (progress[i] == '.') listed.push_back(static_cast<std::uint32_t>(i));
    return listed;
}

// Handed the very entries the tool's rule keeps, the pass writes the tool's
// archive, faults and all: only which entries stay may differ.
TEST(RunRepack, AListOfTheFirstCopiesRebuildsAsTheToolDoes) {
    for (const auto& c : all_repack_cases()) {
        const std::vector<std::uint32_t> listed = copied_in(c.progress);
        const wadtest::rebuilt out = wadtest::rebuild(c.source, {.listed = listed});
        EXPECT_EQ(out.progress, c.progress) << c.what;
        EXPECT_EQ(out.destination, c.destination) << c.what;
    }
}

TEST(RunRepack, KeepsTheEntriesListed) {
    // 0 A, 1 B, 2 (no name), 3 A again, 4 a, 5 D.
    const std::string source =
        packed_wad({{"A", "first"}, {"B", "b"}, {"", "x"}, {"A", "second"}, {"a", "lower"}, {"D", "d"}});
    const struct {
        const char* what;
        std::vector<std::uint32_t> listed;
        std::string progress;
        std::string destination;
    } cases[] = {
        {"the first of each name",
         {0, 1, 4, 5},
         "..$#..",
         packed_wad({{"A", "first"}, {"B", "b"}, {"a", "lower"}, {"D", "d"}})},
        {"the last of a group", {1, 3, 5}, "#.$.#.", packed_wad({{"B", "b"}, {"A", "second"}, {"D", "d"}})},
        {"none", {}, "##$###", header_bytes("WAD2", 0, 12)},
        {"an entry with no name", {2, 5}, "##$##.", packed_wad({{"D", "d"}})},
        {"two of one name: the first only", {0, 3}, ".#$###", packed_wad({{"A", "first"}})},
    };
    for (const auto& c : cases) {
        const wadtest::rebuilt out = wadtest::rebuild(source, {.listed = c.listed});
        EXPECT_EQ(out.progress, c.progress) << c.what;
        EXPECT_EQ(out.destination, c.destination) << c.what;
    }
}

// Entries as a string of their places, one digit each, "-" for none.
std::string places(const std::vector<std::uint32_t>& entries) {
    std::string shown;
    for (const std::uint32_t e : entries) shown += e == no_entry ? '-' : static_cast<char>('0' + e);
    return shown;
}

std::vector<entry_fate> fates_of(const std::string& progress) {
    std::vector<entry_fate> fates;
    for (const char c : progress) fates.push_back(static_cast<entry_fate>(c));
    return fates;
}

// The two rules over repeated names: the tool's keeps the first copy of
// each exact name; the compilers' the last copy of each name with letters
// A to Z folded, and no other byte. Each entry's compilers' copy, and the
// copy each duplicate was dropped for under either rule, as the page
// shows them.
TEST(RunRepack, KeepsByEitherRule) {
    const struct {
        const char* what;
        std::vector<std::string> names;
        std::string first, compilers, copies, kept_first, kept_compilers;
    } cases[] = {
        {"an exact name repeated", {"A", "B", "A"}, "..#", "#..", "212", "--0", "2--"},
        {"case variants: one name to compilers, two to the tool",
         {"{trigger", "x", "{TRIGGER"},
         "...",
         "#..",
         "212",
         "---",
         "2--"},
        {"case variants with an exact repeat", {"a", "A", "a"}, "..#", "##.", "222", "--0", "22-"},
        {"only A to Z fold", {"[A", "{a", "@", "`"}, "....", "....", "0123", "----", "----"},
        {"empty names dropped", {"", "W", ""}, "$.$", "$.$", "-1-", "---", "---"},
        {"an invalid entry between the copies", {"SKY", "", "sky"}, ".$.", "#$.", "2-2", "---", "2--"},
        {"bytes past a terminator do not count", {"w\0x"s, "W\0y"s}, "..", "#.", "11", "--", "1-"},
    };
    for (const auto& c : cases) {
        std::vector<wadtest::lump> lumps;
        for (const std::string& name : c.names) lumps.push_back({name, name});
        const std::string bytes = packed_wad(lumps);
        EXPECT_EQ(wadtest::rebuild(bytes).progress, c.first) << c.what;
        EXPECT_EQ(wadtest::rebuild(bytes, {.rule = merge_rule::compilers, .listed = std::nullopt}).progress,
                  c.compilers)
            << c.what;
        archive_source source = wadtest::source_with(bytes);
        read_source_directory(source);
        EXPECT_EQ(places(compilers_copies(source)), c.copies) << c.what;
        EXPECT_EQ(places(kept_copies(source, fates_of(c.first))), c.kept_first) << c.what;
        EXPECT_EQ(places(kept_copies(source, fates_of(c.compilers))), c.kept_compilers) << c.what;
    }
}

// A run under a list may keep a later copy, or one of another letter
// case: each duplicate names it all the same.
TEST(RunRepack, DuplicatesNameTheCopyKeptWhereverItStands) {
    const struct {
        std::vector<std::string> names;
        std::string fates, kept;
    } cases[] = {
        {{"a", "B", "A", "a"}, "#..#", "2--2"},
        {{"a", "A"}, "#.", "1-"},
    };
    for (const auto& c : cases) {
        std::vector<wadtest::lump> lumps;
        for (const std::string& name : c.names) lumps.push_back({name, name});
        archive_source source = wadtest::source_with(packed_wad(lumps));
        read_source_directory(source);
        EXPECT_EQ(places(kept_copies(source, fates_of(c.fates))), c.kept) << c.fates;
    }
}

TEST(RunRepack, RefusesAListThatIsNotOfTheDirectoryInOrder) {
    const std::string source = packed_wad({{"A", "a"}, {"B", "b"}});
    const std::vector<std::uint32_t> lists[] = {{2}, {0, 0xffffffff}, {1, 0}, {0, 0}};
    for (const auto& listed : lists) {
        try {
            wadtest::rebuild(source, {.listed = listed});
            ADD_FAILURE() << "a list of " << listed.size() << " entries, ending " << listed.back()
                          << ", was taken";
        } catch (const wad_error& e) {
            EXPECT_EQ(e.what_failed, fault::kept_list);
            EXPECT_FALSE(e.mid_progress);
        }
    }
}

wad_error failure_of(const std::string& source_bytes, output_stream& destination) {
    archive_source source = wadtest::source_with(source_bytes);
    const auto console = stream_with("");
    console_progress progress{console.get()};
    try {
        run_repack(source, destination, progress);
    } catch (const wad_error& e) {
        return e;
    }
    throw std::logic_error("run_repack did not fail");
}

TEST(RunRepack, StopsBeforeAHunkWouldPassFourGiB) {
    output_stream destination{stream_with("")};
    const wad_error e =
        failure_of(header_bytes("WAD2", 2, 12) + entry_bytes({.stored_size = 1, .name = "A"}) +
                       entry_bytes({.stored_size = 0xfffffff3, .name = "B"}),
                   destination);
    EXPECT_EQ(e.what_failed, fault::offset_limit);
    EXPECT_TRUE(e.mid_progress);
    EXPECT_EQ(e.stopped_at, 1u);
    // The placeholder header, which announces no entries, and the first hunk.
    flush(destination);
    EXPECT_EQ(contents_of(destination.file.get()), header_bytes("WAD2", 0, 0) + "W");
}

TEST(RunRepack, ReportsAFullDisk) {
    output_stream full{open_for_writing("/dev/full")};
    if (!full.file) GTEST_SKIP() << "no /dev/full here";
    const wad_error e = failure_of(packed_wad({{"A", "a"}}), full);
    EXPECT_EQ(e.what_failed, fault::write);
    EXPECT_EQ(e.file, file_role::destination);
    EXPECT_TRUE(e.mid_progress);
    // The hunk's byte waits in the stream's buffer: the write fails once
    // every entry is done, at no entry of its own.
    EXPECT_EQ(e.stopped_at, std::nullopt);
}

}  // namespace
