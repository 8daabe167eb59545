// The page's boundary: a report written as its declaration lays it out,
// byte for byte, and every write out of its place refused; a request read
// as the page lays it out, and one of other fields refused; each table's
// names and codes one to one.
#include "boundary.hpp"
#include "report_writer.hpp"
#include "request_reader.hpp"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

using namespace tarvelin::web;
using namespace std::string_literals;

namespace {

TEST(Boundary, ReportsAreWrittenAsDeclared) {
    report_writer out(images_report_fields);
    out.list("failure", 0);
    out.u32("refusedEdit", 2);
    out.text("command", "tm");
    out.list("refused", 1);
    out.u8("why", 7);
    out.text("path", "b.png");
    out.u8("role", 0);
    out.u8("seen", 1);
    out.u32("width", 0x0102);
    out.u32("height", 3);
    for (const char* field : {"count", "line", "item"}) out.u32(field, 0);
    out.text("other", "");
    out.list("textures", 2);
    for (const char* name : {"a", "c"}) {
        out.text("name", name);
        out.u32("input", 1);
        out.u8("fromImage", 1);
        out.u32("width", 16);
        out.u32("height", 0x0102);
        out.u8("warnings", 4);
    }
    out.list("empty", 1);
    out.u32("input", 3);
    out.u8("why", 1);
    // input 1, fromImage 1, width 16, height 0x102, warnings 4
    const std::string fields = "\1\0\0\0\1\x10\0\0\0\2\1\0\0\4"s;
    EXPECT_EQ(std::move(out).finish(),
              "\0\0\0\0\2\0\0\0\2\0\0\0tm\1\0\0\0\7\5\0\0\0b.png\0\1\2\1\0\0\3\0\0\0"s +
                  std::string(16, '\0') + "\2\0\0\0"s + "\1\0\0\0a"s + fields + "\1\0\0\0c"s + fields +
                  "\1\0\0\0\3\0\0\0\1"s);
}

// A listing's entry: its numbers, then its name by a one-byte length.
TEST(Boundary, ColumnsHoldNamesByTheirLength) {
    report_writer out(listing_report_fields);
    out.text("magic", "WAD2");
    for (const char* field : {"entryCount", "dirOffset", "present"}) out.u32(field, 1);
    out.bytes("palette", "");
    out.list("entries", 1);
    out.u32("offset", 12);
    out.u32("size", 3);
    out.u8("type", 0x44);
    out.u8("compression", 0);
    out.entry_name("name", "sky");
    out.list("repeated", 0);
    out.list("pastEnd", 0);
    out.list("animations", 0);
    out.list("game", 0);
    EXPECT_EQ(std::move(out).finish(), "\4\0\0\0WAD2\1\0\0\0\1\0\0\0\1\0\0\0\0\0\0\0\1\0\0\0"s +
                                           "\x0c\0\0\0\3\0\0\0\x44\0\3sky"s + std::string(16, '\0'));
    report_writer long_name(listing_report_fields);
    long_name.text("magic", "WAD2");
    for (const char* field : {"entryCount", "dirOffset", "present"}) long_name.u32(field, 1);
    long_name.bytes("palette", "");
    long_name.list("entries", 1);
    for (const char* field : {"offset", "size"}) long_name.u32(field, 0);
    for (const char* field : {"type", "compression"}) long_name.u8(field, 0);
    EXPECT_THROW(long_name.entry_name("name", std::string(256, 'a')), std::logic_error);
}

TEST(Boundary, WritesOutOfTheirPlaceAreRefused) {
    const auto refused = [](auto write) {
        report_writer out(run_report_fields);
        EXPECT_THROW(write(out), std::logic_error);
    };
    refused([](report_writer& out) { out.u32("stoppedAt", 0); });        // out of its place
    refused([](report_writer& out) { out.u32("fates", 0); });            // of another kind
    refused([](report_writer& out) { (void)std::move(out).finish(); });  // unfinished
    refused([](report_writer& out) {
        out.bytes("fates", "..");
        out.u32("stoppedAt", none);
        out.u32s("offsets", {});
        out.u8("more", 1);  // past the end
    });
    report_writer merge(merge_report_fields);
    merge.u32s("read", {});
    merge.list("named", 1);
    EXPECT_THROW(merge.u8("namesKnown", 1), std::logic_error);  // before the list's item
}

// As the page's encoder writes a merge: the map, the destination, two
// archives, the rule, a tick, the report.
const std::string merge_request_bytes =
    "\0\0\0\0\1\0\0\0o\2\0\0\0\1\0\0\0a\2\0\0\0bc\1"s + "\1\0\0\0\1\0\0\0\7\0\0\0\1\0\0\0r"s;

request_reader merge_reader(const std::string& bytes) {
    return {merge_request_fields, reinterpret_cast<const std::uint8_t*>(bytes.data()),
            static_cast<std::uint32_t>(bytes.size())};
}

TEST(Boundary, RequestsAreReadAsDeclared) {
    request_reader in = merge_reader(merge_request_bytes);
    EXPECT_EQ(in.text("map"), "");
    EXPECT_EQ(in.text("destination"), "o");
    const std::vector<std::filesystem::path> archives = read_paths(in, "archives");
    EXPECT_EQ(archives, (std::vector<std::filesystem::path>{"a", "bc"}));
    EXPECT_EQ(in.u8("rule"), 1);
    ASSERT_EQ(in.list("ticked"), 1u);
    EXPECT_EQ(in.u32("source"), 1u);
    EXPECT_EQ(in.u32("entry"), 7u);
    EXPECT_EQ(in.text("report"), "r");
    EXPECT_NO_THROW(in.finish());
}

TEST(Boundary, RequestsOfOtherFieldsAreRefused) {
    const auto refused = [](const std::string& bytes, auto read) {
        request_reader in = merge_reader(bytes);
        EXPECT_THROW(read(in), std::logic_error);
    };
    refused(merge_request_bytes, [](request_reader& in) { in.u32("map"); });  // of another kind
    // Cut short: a text's length past the bytes.
    refused("\x10\0\0\0o"s, [](request_reader& in) { in.text("map"); });
    // Bytes over once every field is read, and fields left unread.
    const auto read_all = [](request_reader& in) {
        in.text("map");
        in.text("destination");
        read_paths(in, "archives");
        in.u8("rule");
        for (std::size_t k = in.list("ticked"); k > 0; --k) in.u32("source"), in.u32("entry");
        in.text("report");
        in.finish();
    };
    refused(merge_request_bytes + "x", read_all);
    refused(merge_request_bytes, [](request_reader& in) { in.finish(); });
}

TEST(Boundary, TablesAreOneToOne) {
    for (const table_declaration& table : tables) {
        std::set<std::string_view> names;
        std::set<std::uint32_t> values;
        for (const code& c : table.codes) {
            names.insert(c.name);
            values.insert(c.value);
        }
        EXPECT_EQ(names.size(), table.codes.size()) << table.name;
        EXPECT_EQ(values.size(), table.codes.size()) << table.name;
    }
    EXPECT_EQ(fates[1].value, static_cast<std::uint32_t>('#'));
    EXPECT_EQ(tarvelin::problem_names(problems[2].value), problems[2].name);
}

}  // namespace
