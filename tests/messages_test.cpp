// The failures no command-line run can reach on a test machine (memory, an
// archive past 4 GiB, a fault no program words), said by each program in
// its own words, and each path in its slot; and the command line the page
// shows for what it makes, as a shell reads it back.
#include "images_report.hpp"
#include "images_tool.hpp"
#include "map_report.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace tarvelin {
namespace {

namespace fs = std::filesystem;

struct said_case {
    const char* name;
    std::function<void(const wad_error&)> say;
    fault what;
    const char* expected;
};

const fs::path archives[] = {"base.wad", "later.wad"};
const run_paths paths{"e1m1.map", "out.wad"};

void say_map(const wad_error& e) { say_failure(e, paths, archives); }
void say_bsp(const wad_error& e) { say_bsp_failure(e, paths, archives); }
void say_images(const wad_error& e) { say_images_failure(e, "made.wad"); }

const said_case cases[] = {
    {"map_offset_limit", say_map, fault::offset_limit,
     "Error:  \"out.wad\" would grow past the 4 GiB a WAD2 archive can address\n"},
    {"bsp_offset_limit", say_bsp, fault::offset_limit,
     "Error:  \"out.wad\" would grow past the 4 GiB a compiled map can address\n"},
    {"images_offset_limit", say_images, fault::offset_limit,
     "Error:  \"made.wad\" would grow past the 4 GiB an archive can address\n"},
    {"map_hunk_memory", say_map, fault::hunk_memory, "Error:  Not enough memory to write \"out.wad\"\n"},
    {"bsp_kept_memory", say_bsp, fault::kept_memory, "Error:  Not enough memory to write \"out.wad\"\n"},
    {"map_memory", say_map, fault::map_memory, "Error:  Not enough memory to read \"e1m1.map\"\n"},
    {"images_map_memory", say_images, fault::map_memory, "Error:  Not enough memory to write \"made.wad\"\n"},
    {"map_read", say_map, fault::read, "Error:  Read from \"later.wad\" failed\n"},
    {"images_missing", say_images, fault::source_missing, "Error:  Input \"later.wad\" does not exist\n"},
    {"map_mixed_magic", say_map, fault::mixed_magic,
     "Error:  \"later.wad\" is not of the kind of \"base.wad\" (WAD2 and WAD3 cannot be merged)\n"},
    {"map_unworded", say_map, fault::kept_list, "Error:  \"out.wad\" could not be written\n"},
    {"images_unworded", say_images, fault::kept_list, "Error:  \"made.wad\" could not be written\n"},
};

class SaidFailure : public testing::TestWithParam<said_case> {};

TEST_P(SaidFailure, InTheProgramsOwnWords) {
    const said_case& c = GetParam();
    wad_error e(c.what, file_role::source);
    e.path = "later.wad";
    testing::internal::CaptureStdout();
    c.say(e);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Programs, SaidFailure, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<said_case>& info) {
                             return std::string(info.param.name);
                         });

// Each word as a POSIX shell reads it back: plain ones bare, others in
// single quotes, a quote inside closed, escaped and opened again; an
// operand that begins with "-" is no option.
TEST(CommandLineOf, QuotesEachWordAsAShellReadsIt) {
    images_request r;
    r.destination = "-out.wad";
    r.inputs = {"base.wad", "my textures.wad", "it's.png", "#water1.png"};
    r.wad3 = true;
    r.palette = "palette.lmp";
    r.edits = {*edit_of("--rename", "WALL1=brick"), *edit_of("--remove", "sky*"),
               *edit_of("--move", "FLOOR=1")};
    EXPECT_EQ(command_line_of(r),
              "tarvelin-images make --wad3 --palette palette.lmp ./-out.wad base.wad 'my textures.wad' "
              "'it'\\''s.png' '#water1.png' --rename WALL1=brick --remove 'sky*' --move FLOOR=1");
}

}  // namespace
}  // namespace tarvelin
