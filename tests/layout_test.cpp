#include "archive_io.hpp"
#include "miptex.hpp"
#include "name_index.hpp"
#include "names.hpp"
#include "support/temp_stream.hpp"
#include "support/wad_bytes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

using namespace tarvelin;
using wadtest::entry_bytes;
using wadtest::header_bytes;
using wadtest::stream_with;

namespace {

// The name starts as zeros and takes at most name_size bytes, so a short name ends in zeros and a
// longer one is cut with no terminator. A zero inside raw is copied like other bytes, which lets a
// case put junk behind a terminator.
entry_name name_of(std::string_view raw) {
    entry_name n{};
    std::copy_n(raw.begin(), std::min(raw.size(), name_size), n.begin());
    return n;
}

struct name_pair {
    std::string a;
    std::string b;
    bool equal;
};

std::vector<name_pair> name_cases() {
    using namespace std::string_literals;
    // The s suffix keeps what follows a zero byte. Without it "WALL1\0abc" would become a string
    // of five characters, and the case would only compare equal names.
    return {
        {"WALL1", "WALL1", true},
        {"WALL1", "wall1", false},             // case counts
        {"WALL1", "WALL", false},              // a prefix is another name
        {"WALL1\0abc"s, "WALL1\0xyz"s, true},  // bytes after the terminator never count
        {""s, "\0junk"s, true},
        {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP", true},
        {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOQ", false},
        {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNO", false},
        {"ABCDEFGHIJKLMNOP", "BBCDEFGHIJKLMNOP", false},  // one byte differs, in each word in turn
        {"ABCDEFGHIJKLMNOP", "ABCDEXGHIJKLMNOP", false},
        {"ABCDEFGHIJKLMNOP", "ABCDEFGHIXKLMNOP", false},
        {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMXOP", false},
        {"ab1234", "xy1234", false},  // the same last characters, and the same length
        {"1234", "ab1234", false},    // the same last characters, another length
        {"ab1234", "ab1234", true},
        {"sky", "sky", true},  // shorter than four characters
        {"sky", "skx", false},
    };
}

TEST(NamesEqual, FollowsTheNameRule) {
    for (const auto& c : name_cases()) {
        EXPECT_EQ(names_equal(name_of(c.a), name_of(c.b)), c.equal) << c.a << " / " << c.b;
        // Asked in the other order too, as a comparison that heeds the terminator of one side only
        // could be right one way and not the other.
        EXPECT_EQ(names_equal(name_of(c.b), name_of(c.a)), c.equal) << c.b << " / " << c.a;
    }
}

// Passes the name through copy_name, which zeroes the bytes behind the terminator: "WALL1\0abc"
// and "WALL1\0xyz" come out as the same bytes.
dir_entry canonical(std::string_view raw) {
    dir_entry from{};
    from.name = name_of(raw);
    dir_entry to{};
    copy_name(to, from);
    return to;
}

// The repack pass judges duplicates with already_kept over canonical names:
// every path of the scan must say what names_equal says, wherever the name
// lies in the kept list (before, inside or behind the blocks that a vector
// path tests whole), among names with other tails or with the same tail as
// the name sought.
// Paths this processor lacks are named in a skip once the others agree.
TEST(AlreadyKept, AgreesWithNamesEqual) {
    std::string skipped;
    for (const scan_path path : compiled_scan_paths()) {
        // Asked before the path is called, since instructions the processor lacks would end the
        // whole test program.
        if (!processor_runs(path)) {
            skipped += " " + std::string(scan_path_name(path));
            continue;
        }
        for (const auto& c : name_cases()) {
            const std::string b_tail = c.b.substr(0, c.b.find('\0'));
            // The last four characters, or the whole name if it is shorter: "ab1234" gives "1234",
            // "sky" gives "sky". The name was cut at its terminator first, so junk never gets into
            // the tail.
            const std::string tail = b_tail.substr(b_tail.size() < 4 ? 0 : b_tail.size() - 4);
            for (const bool decoys : {false, true}) {
                // The number keeps fillers apart, and the leading '~', which no case has, keeps
                // them from equalling the name sought. For "ab1234" filler 5 is "~51234" as a
                // decoy and "~~5" otherwise.
                const auto filler = [&](std::size_t i) {
                    return canonical((decoys ? "~" : "~~") + std::to_string(i) + (decoys ? tail : ""));
                };
                // These counts lie on both sides of 32, 64 and 128. With 31 before it the name is
                // the 32nd in the list, with 32 it is the 33rd.
                for (const std::size_t before : {0, 1, 31, 32, 33, 63, 64, 65, 127, 130}) {
                    for (const std::size_t after : {0, 3, 64}) {
                        name_index kept;
                        for (std::size_t i = 0; i < before; ++i) keep(kept, filler(i).name);
                        keep(kept, canonical(c.a).name);
                        for (std::size_t i = 0; i < after; ++i) keep(kept, filler(before + i).name);
                        EXPECT_EQ(already_kept_on(path, kept, canonical(c.b).name), c.equal)
                            << "path " << scan_path_name(path) << ": " << c.a << " / " << c.b << " after "
                            << before << (decoys ? " decoys" : " names") << ", before " << after;
                    }
                }
            }
        }
    }
    // GTEST_SKIP leaves the test, so it has to come after the loop. A failure recorded before it
    // still fails the test.
    if (!skipped.empty()) GTEST_SKIP() << "this processor lacks the compiled path(s)" << skipped;
}

// The path taken is AVX2 only where the processor has it, and otherwise
// the baseline, which every processor of the target runs.
TEST(AlreadyKept, TakesAPathThisProcessorRuns) {
    const scan_path fastest = fastest_scan_path();
    EXPECT_TRUE(processor_runs(fastest)) << scan_path_name(fastest);
    EXPECT_TRUE(processor_runs(baseline_scan_path())) << scan_path_name(baseline_scan_path());
    EXPECT_EQ(fastest == scan_path::avx2, processor_runs(scan_path::avx2));
    if (fastest != scan_path::avx2) {
        EXPECT_EQ(fastest, baseline_scan_path());
    }
#if defined(__x86_64__)
    // SSE2 is part of x86-64 itself, so there it can serve as the baseline.
    EXPECT_EQ(baseline_scan_path(), scan_path::sse2);
#endif
    std::cout << "[          ] scan path taken: " << scan_path_name(fastest) << "\n";
}

TEST(CopyName, DropsBytesBehindTheTerminator) {
    using namespace std::string_literals;
    const std::pair<std::string, std::string> cases[] = {
        {"AB\0junk"s, "AB"},
        {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP"},
        {"\0junk"s, ""},
    };
    for (const auto& [from, expected] : cases) {
        dir_entry source{};
        source.name = name_of(from);
        dir_entry copy{};
        // With a zeroed target, bytes that copy_name left alone would look right. For "AB\0junk"
        // every 'x' behind AB has to turn into zero.
        copy.name.fill('x');
        copy_name(copy, source);
        EXPECT_EQ(copy.name, name_of(expected)) << from;
    }
}

// As the engines play them: each frame's first entry, letter case aside,
// from +0 (or +a) up to the first missing; the alternates apart; a later
// copy named with them; one frame, or none from +0, no animation.
TEST(Animations, PlayEachFramesFirstCopyUpToTheFirstMissing) {
    const std::vector<std::string> names = {"+1btn", "+0BTN",  "+aBtn", "+2btn", "+1btn", "+bbtn",
                                            "+4btn", "+0lone", "+1gap", "+2gap", "wall"};
    std::vector<named_place> places;
    for (std::uint32_t i = 0; i < names.size(); ++i) places.push_back({i, names[i]});
    const std::vector<animation> all = animations_of(places);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].frames, (std::vector<std::uint32_t>{1, 0, 3}));
    EXPECT_EQ(all[0].named, (std::vector<std::uint32_t>{0, 1, 3, 4, 6}));
    EXPECT_EQ(all[1].frames, (std::vector<std::uint32_t>{2, 5}));
    EXPECT_EQ(all[1].named, (std::vector<std::uint32_t>{2, 5}));
}

TEST(ReadHeader, NeedsTwelveBytes) {
    const std::string whole = header_bytes("WAD2", 3, 0x11223344);
    // A short header gives no result at all, unlike a short directory, which is filled up with
    // zeros.
    for (std::size_t size = 0; size < 12; ++size)
        EXPECT_FALSE(read_header(stream_with(whole.substr(0, size)).get())) << size << " bytes";
    const auto header = read_header(stream_with(whole).get());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->entry_count, 3u);
    EXPECT_EQ(header->dir_offset, 0x11223344u);
}

TEST(ReadHeader, TakesAnyMagic) {
    const auto header = read_header(stream_with(header_bytes("PAK\x01", 0, 12)).get());
    ASSERT_TRUE(header);
    EXPECT_EQ(std::string(header->magic.data(), 4), "PAK\x01");
}

TEST(ReadDirectory, DecodesEveryField) {
    // On disk data_offset is 01 02 03 04 and stored_size 05 06 07 08, so a shifted or reversed
    // read gives another number. The top bit of full_size is set and must not turn it negative.
    const wadtest::raw_entry e{.data_offset = 0x04030201,
                               .stored_size = 0x08070605,
                               .full_size = 0xfffffffe,
                               .type = 0x42,
                               .compression = 1,
                               .pad = {0xaa, 0x55},
                               .name = "LUMP"};
    const auto source = stream_with(header_bytes("WAD2", 1, 12) + entry_bytes(e));
    const dir_table table = read_directory(source.get(), *read_header(source.get()));
    ASSERT_EQ(table.count, 1u);
    const dir_entry d = entry_at(table, 0);
    EXPECT_EQ(d.data_offset, 0x04030201u);
    EXPECT_EQ(d.stored_size, 0x08070605u);
    EXPECT_EQ(d.full_size, 0xfffffffeu);
    EXPECT_EQ(d.type, 0x42);
    EXPECT_EQ(d.compression, 1);
    EXPECT_EQ(d.pad, (std::array<std::uint8_t, 2>{0xaa, 0x55}));
    EXPECT_EQ(d.name, name_of("LUMP"));
}

// A directory that the file cuts short: every byte that is present is kept,
// the rest reads as zero.
struct cut_case {
    const char* what;
    // From 0 to 32, the length of an entry: 16 bytes of fields, then 16 of name.
    std::size_t kept_bytes;  // of the second entry
    std::string second_name;
    bool second_invalid;
};

// An entry the file ends inside reads as zeros where it lacks bytes, in
// the directory read whole and alone.
TEST(ReadDirectory, ZeroFillsWhatTheFileLacks) {
    const cut_case cases[] = {
        {"whole directory", 32, "WALL1", false},         {"cut inside the name", 16 + 4, "WALL", false},
        {"cut after one name byte", 16 + 1, "W", false}, {"cut before the name", 16, "", true},
        {"second entry missing", 0, "", true},
    };
    const std::string first = entry_bytes({.data_offset = 1, .stored_size = 2, .name = "FIRST"});
    const std::string second = entry_bytes({.data_offset = 3, .stored_size = 4, .name = "WALL1"});
    for (const auto& c : cases) {
        const auto source = stream_with(header_bytes("WAD2", 2, 12) + first + second.substr(0, c.kept_bytes));
        const wad_header header = *read_header(source.get());
        const dir_table table = read_directory(source.get(), header);
        EXPECT_EQ(entry_at(table, 0).name, name_of("FIRST")) << c.what;
        const dir_entry d = entry_at(table, 1);
        EXPECT_EQ(d.name, name_of(c.second_name)) << c.what;
        EXPECT_EQ(is_invalid(d), c.second_invalid) << c.what;
        EXPECT_EQ(d.stored_size, c.kept_bytes >= 8 ? 4u : 0u) << c.what;
        // The entry read alone, where it lies, as the page's pictures read it.
        const dir_entry alone = read_entry(source.get(), header, 1);
        EXPECT_EQ(alone.name, d.name) << c.what;
        EXPECT_EQ(alone.stored_size, d.stored_size) << c.what;
        EXPECT_EQ(alone.data_offset, d.data_offset) << c.what;
    }
}

TEST(ReadDirectory, PastTheEndIsAllZero) {
    // Offset 12 is the exact end of a file that is only a header, 500 lies beyond it, and
    // 0xffffffff would wrap round in 32 bits once anything is added.
    for (std::uint32_t dir_offset : {12u, 500u, 0xffffffffu}) {
        const auto source = stream_with(header_bytes("WAD2", 3, dir_offset));
        const dir_table table = read_directory(source.get(), *read_header(source.get()));
        // The count comes from the header, even though no byte of the three entries exists.
        ASSERT_EQ(table.count, 3u);
        for (std::uint32_t i = 0; i < 3; ++i) {
            const dir_entry d = entry_at(table, i);
            EXPECT_TRUE(is_invalid(d));
            EXPECT_EQ(d.data_offset | d.stored_size | d.full_size, 0u);
        }
    }
}

TEST(WriteRecords, EncodeLittleEndianFieldByField) {
    output_stream destination{stream_with("")};
    write_header(destination, {{'W', 'A', 'D', '2'}, 0x01020304, 0x0a0b0c0d});
    dir_entry e{};
    e.data_offset = 0x11121314;
    e.stored_size = 0x21222324;
    e.full_size = 0x31323334;
    e.type = 0x44;
    e.compression = 0x05;
    e.pad = {0x06, 0x07};
    e.name = name_of("ABCDEFGHIJKLMNOP");
    write_entry(destination, e);
    // Flushed before reading back, so that nothing the output stream may still hold is missed.
    flush(destination);
    EXPECT_EQ(wadtest::contents_of(destination.file.get()),
              std::string("WAD2\x04\x03\x02\x01\x0d\x0c\x0b\x0a"
                          "\x14\x13\x12\x11\x24\x23\x22\x21\x34\x33\x32\x31\x44\x05\x06\x07"
                          "ABCDEFGHIJKLMNOP",
                          44));
}

// A texture's header, field by field, and the two rules of its levels:
// readable (after the header, inside the hunk) and in order besides.
TEST(MiptexLayout, FieldsAndLevels) {
    std::string bytes = "{fence" + std::string(10, '\0');
    for (const std::uint32_t v : {0x20u, 0x10u, 40u, 552u, 680u, 712u})
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>(v >> (8 * i));
    const miptex_header h = decode_miptex_header(reinterpret_cast<const std::byte*>(bytes.data()));
    EXPECT_EQ(h.width, 32u);
    EXPECT_EQ(h.height, 16u);
    EXPECT_EQ(h.offsets, (std::array<std::uint32_t, 4>{40, 552, 680, 712}));
    EXPECT_EQ(h.offsets, packed_offsets(32, 16));
    std::string again(miptex_header_size, '\x55');
    encode_miptex_header(h, reinterpret_cast<std::byte*>(again.data()));
    EXPECT_EQ(again, bytes);
    EXPECT_EQ(packed_miptex_size(32, 16, false), 720u);
    EXPECT_EQ(packed_miptex_size(32, 16, true), 720u + 2 + 768 + 2);
    EXPECT_EQ(palette_block_offset(h), 720u);
    EXPECT_TRUE(levels_in_order(h, 720));
    EXPECT_FALSE(levels_readable(h, 719));
    miptex_header shuffled = h;
    shuffled.offsets[3] = 40;  // inside level 0: readable, not in order
    EXPECT_TRUE(levels_readable(shuffled, 720));
    EXPECT_FALSE(levels_in_order(shuffled, 720));
    shuffled.offsets[0] = 39;  // over the header
    EXPECT_FALSE(level_readable(shuffled, 0, 720));
    EXPECT_TRUE(is_fence("{fence") && !is_fence("fence"));
    EXPECT_TRUE(is_fullbright(224) && is_fullbright(254) && !is_fullbright(223) && !is_fullbright(255));
}

}  // namespace
