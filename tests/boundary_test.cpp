// The page's boundary: a report written as its declaration lays it out,
// byte for byte, and every write out of its place refused; each table's
// names and codes one to one.
#include "boundary.hpp"
#include "report_writer.hpp"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

using namespace tarvelin::web;
using namespace std::string_literals;

namespace {

TEST(Boundary, ReportsAreWrittenAsDeclared) {
    report_writer out(images_report_fields);
    out.text("failed", "");
    out.u32("refusedEdit", 2);
    out.text("command", "tm");
    out.list("refused", 1);
    out.text("path", "b.png");
    out.text("why", " is no PNG");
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
              "\0\0\0\0\2\0\0\0\2\0\0\0tm\1\0\0\0\5\0\0\0b.png\x0a\0\0\0 is no PNG\2\0\0\0"s + "\1\0\0\0a"s +
                  fields + "\1\0\0\0c"s + fields + "\1\0\0\0\3\0\0\0\1"s);
}

// A listing's entry: its numbers, then its name by a one-byte length.
TEST(Boundary, ColumnsHoldNamesByTheirLength) {
    report_writer out(listing_report_fields);
    out.text("magic", "WAD2");
    for (const char* field : {"entryCount", "dirOffset", "present"}) out.u32(field, 1);
    out.list("entries", 1);
    out.u32("offset", 12);
    out.u32("size", 3);
    out.u8("type", 0x44);
    out.u8("compression", 0);
    out.entry_name("name", "sky");
    out.list("repeated", 0);
    out.list("pastEnd", 0);
    EXPECT_EQ(std::move(out).finish(), "\4\0\0\0WAD2\1\0\0\0\1\0\0\0\1\0\0\0\1\0\0\0"s +
                                           "\x0c\0\0\0\3\0\0\0\x44\0\3sky"s + "\0\0\0\0\0\0\0\0"s);
    report_writer long_name(listing_report_fields);
    long_name.text("magic", "WAD2");
    for (const char* field : {"entryCount", "dirOffset", "present"}) long_name.u32(field, 1);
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
