#include "repack.hpp"
#include "support/repack_cases.hpp"
#include "support/temp_stream.hpp"
#include "support/wad_bytes.hpp"

#include <gtest/gtest.h>

using namespace tarvelin;
using namespace std::string_literals;
using wadtest::contents_of;
using wadtest::entry_bytes;
using wadtest::header_bytes;
using wadtest::packed_wad;
using wadtest::repack_cases;
using wadtest::stream_with;

namespace {

struct rebuilt {
    std::string console;
    std::string destination;
};

rebuilt rebuild(const std::string& source_bytes) {
    const auto source = stream_with(source_bytes);
    output_stream destination{stream_with("")};
    const auto console = stream_with("");
    const auto header = read_header(source.get());
    if (!header) throw std::invalid_argument("fixture has no header");
    run_repack(source.get(), destination, *header, console.get());
    return {contents_of(console.get()), contents_of(destination.file.get())};
}

TEST(RunRepack, RebuildsArchives) {
    for (const auto& c : repack_cases()) {
        const rebuilt out = rebuild(c.source);
        EXPECT_EQ(out.console, "Processing:\n" + c.progress) << c.what;
        EXPECT_EQ(out.destination, c.destination) << c.what;
    }
}

TEST(RunRepack, RebuildingTwiceChangesNothing) {
    for (const auto& c : repack_cases()) {
        const std::string once = rebuild(c.source).destination;
        EXPECT_EQ(rebuild(once).destination, once) << c.what;
    }
}

wad_error failure_of(const std::string& source_bytes, output_stream& destination) {
    const auto source = stream_with(source_bytes);
    const auto console = stream_with("");
    try {
        run_repack(source.get(), destination, *read_header(source.get()), console.get());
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
}

}  // namespace
