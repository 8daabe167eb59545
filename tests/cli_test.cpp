// Runs the built tool in a fresh folder per case and compares its whole
// standard output, its exit status, what it leaves on disk and that it
// writes nothing to standard error.
#include "support/wad_bytes.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>

namespace fs = std::filesystem;
using namespace std::string_literals;
using wadtest::entry_bytes;
using wadtest::header_bytes;
using wadtest::packed_wad;

namespace {

const std::string banner = "TARVELIN v1.0\nRebuilds WAD2 archives without invalid or duplicate entries.\n\n";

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

// What the folder holds besides src.wad before the run.
enum class setup { none, source_folder, destination_folder, hard_link, symbolic_link, old_destination };

struct cli_case {
    const char* name;
    std::vector<std::string> args;
    std::optional<std::string> source;  // contents of src.wad
    setup prep;
    std::string output;  // after the banner
    int status;
    std::optional<std::string> destination;  // contents of dst.wad; none: no such file
    rlim_t address_limit = 0;                // for memory that cannot be had
};

void PrintTo(const cli_case& c, std::ostream* os) { *os << c.name; }

const std::string legend_source =
    packed_wad({{"A", "alpha"}, {"B", "bravo"}, {"", "nameless"}, {"A", "again"}, {"D", "delta"}});
const std::string legend_result = packed_wad({{"A", "alpha"}, {"B", "bravo"}, {"D", "delta"}});
const std::string in_form = packed_wad({{"WALL1", "wall"}, {"ZERO", ""}, {"SKY4", "sky"}});
const std::string placeholder = header_bytes("WAD2", 0, 0);

std::string one_entry(std::uint32_t data_offset, std::uint32_t stored_size) {
    return header_bytes("WAD2", 1, 12) +
           entry_bytes({.data_offset = data_offset, .stored_size = stored_size, .name = "BIG"});
}

const std::string same_file = "Error:  Source WAD \"src.wad\" and destination WAD \"%\" are the same file\n";
std::string with(std::string text, const std::string& name) { return text.replace(text.find('%'), 1, name); }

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
     "Error:  Not enough memory for the directory of \"src.wad\"\n", 1, placeholder, rlim_t{512} << 20},
    {"no_memory_for_hunk", {"src.wad", "dst.wad"}, one_entry(12, 0x40000000), setup::none,
     "Processing:\n.\nError:  Not enough memory for a hunk of \"src.wad\"\n", 1, placeholder, rlim_t{512} << 20},
};
// clang-format on

// The tool under test: the build's own binary, or with TARVELIN_WINDOWS_EXE
// set, the Windows build run under wine, whose console ends lines in CR LF.
struct tool_command {
    std::vector<std::string> prefix;
    bool crlf;
};

tool_command tool_under_test() {
    if (const char* exe = std::getenv("TARVELIN_WINDOWS_EXE")) return {{"wine", exe}, true};
    return {{TARVELIN_BINARY}, false};
}

std::string console_text(std::string text, bool crlf) {
    if (!crlf) return text;
    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2)
        text.insert(at, 1, '\r');
    return text;
}

struct run_result {
    int status;
    std::string out;
    std::string err;
};

run_result run_tool(const tool_command& tool, const fs::path& folder, const fs::path& logs,
                    const cli_case& c) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open((logs / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open((logs / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(folder.c_str()) != 0)
            _exit(126);
        if (c.address_limit) {
            const rlimit limit{c.address_limit, c.address_limit};
            if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
        }
        std::vector<char*> argv;
        for (const std::string& a : tool.prefix) argv.push_back(const_cast<char*>(a.c_str()));
        for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) throw std::runtime_error("cannot run the tool");
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
            wadtest::read_file(logs / "out"), wadtest::read_file(logs / "err")};
}

void prepare(const fs::path& folder, setup prep) {
    switch (prep) {
        case setup::none:
            break;
        case setup::source_folder:
            fs::create_directory(folder / "folder");
            break;
        case setup::destination_folder:
            fs::create_directory(folder / "out");
            break;
        case setup::hard_link:
            fs::create_hard_link(folder / "src.wad", folder / "link.wad");
            break;
        case setup::symbolic_link:
            fs::create_symlink("src.wad", folder / "sym.wad");
            break;
        case setup::old_destination:
            wadtest::write_file(folder / "dst.wad", std::string(500, 'x'));
            break;
    }
}

std::set<std::string> listing(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

class CommandLine : public testing::TestWithParam<cli_case> {
   protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tarvelin-cli-XXXXXX").string();
        if (!mkdtemp(pattern.data())) FAIL() << "cannot make a temporary folder";
        root_ = pattern;
        fs::create_directory(root_ / "work");
        fs::create_directory(root_ / "logs");
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

TEST_P(CommandLine, MatchesExpectedRun) {
    const cli_case& c = GetParam();
    const tool_command tool = tool_under_test();
#if defined(__SANITIZE_ADDRESS__)
    if (c.address_limit) GTEST_SKIP() << "AddressSanitizer cannot run under an address-space limit";
#endif
    if (c.address_limit && tool.crlf) GTEST_SKIP() << "wine cannot start under an address-space limit";
    const fs::path work = root_ / "work";
    if (c.source) wadtest::write_file(work / "src.wad", *c.source);
    prepare(work, c.prep);
    std::set<std::string> expected_files = listing(work);
    if (c.destination) expected_files.insert("dst.wad");

    const run_result r = run_tool(tool, work, root_ / "logs", c);

    EXPECT_EQ(r.out, console_text(banner + c.output, tool.crlf));
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(listing(work), expected_files);
    if (c.source) {
        EXPECT_EQ(wadtest::read_file(work / "src.wad"), *c.source) << "the source was changed";
    }
    if (c.destination && fs::exists(work / "dst.wad")) {
        EXPECT_EQ(wadtest::read_file(work / "dst.wad"), *c.destination);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, CommandLine, testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
