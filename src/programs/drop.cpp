// tarvelin-drop <archive>...: for archives dropped on it in Explorer, which
// hands them over as arguments. Each is rebuilt beside itself as
// <name>-rebuilt<ext>, showing the tool's own console text and exit status,
// exactly as `tarvelin <name> <name>-rebuilt<ext>` would; then the window
// waits for a key so that it can be read. The names reach the library
// whole, from the wide command line, and nothing of them is ever run as a
// command: a script in its place would split "a&b.wad" at the "&".
#include "platform.hpp"
#include "tarvelin.hpp"

#include <cstdio>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;
using namespace tarvelin;

namespace {

// "textures.wad" -> "textures-rebuilt.wad", "README" -> "README-rebuilt",
// as the web page names its download.
fs::path rebuilt_name(const fs::path& source) {
    const fs::path name = source.filename();
    fs::path rebuilt = name.stem();
    rebuilt += "-rebuilt";
    rebuilt += name.extension();
    return fs::path(source).replace_filename(rebuilt);
}

int rebuild_beside(const fs::path& source) {
    const fs::path destination = rebuilt_name(source);
    std::fputs("Rebuilding \"", stdout);
    platform::print_path(source);
    std::fputs("\" as \"", stdout);
    platform::print_path(destination);
    std::fputs("\":\n", stdout);
    const int status = run_command_line({source, destination}).status;
    std::printf("Exit status %d\n\n", status);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    platform::guard_standard_streams();
    platform::keep_blocks_in_heap();
    const std::vector<fs::path> sources = platform::arguments(argc, argv);
    int status = 0;
    if (sources.empty())
        std::fputs(
            "Drop .wad archives on this program to rebuild each beside itself as <name>-rebuilt.wad.\n",
            stdout);
    for (const fs::path& source : sources)
        if (rebuild_beside(source) != 0) status = 1;
    if (platform::input_is_console()) {
        std::fputs("Press a key to close this window.\n", stdout);
        std::fflush(stdout);
        platform::wait_for_key();
    }
    return status;
}
