// The command line's front end: banner, help text, opening the two
// archives, and the one place where failures become messages and exit
// statuses. Shared by the tool's main and the Windows drop helper, which
// runs it once per archive dropped.
#pragma once

#include <filesystem>
#include <vector>

namespace tarvelin {

// One run of `tarvelin <inwad> <outwad>` with args as its arguments: the
// whole console text on standard output, and the exit status returned.
int run_command_line(const std::vector<std::filesystem::path>& args);

}  // namespace tarvelin
