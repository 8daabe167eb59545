// The command line's front end: banner, help text, opening the two
// archives, and the one place where failures become messages and exit
// statuses. Shared by the tool's main and the Windows drop helper, which
// runs it once per archive dropped.
#pragma once

#include "repack.hpp"
#include "wad_error.hpp"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

namespace tarvelin {

// What a run came to: its exit status, and for a failed run what it
// failed on (its stopped_at: the source entry, from 0, at which it
// stopped, if it stopped at one; its other file the destination, where it
// names no other).
struct run_outcome {
    int status;
    std::optional<wad_error> failure;
};

// The console's observer of the pass: "Processing:\n" and one progress
// character per source entry ("$" invalid, "#" dropped as a duplicate or
// not listed, "." copied), each flushed at once.
struct console_progress : repack_observer {
    explicit console_progress(std::FILE* to) : console(to) {}
    void started(const archive_source& source) override;
    void judged(std::uint32_t i, entry_fate fate) override;
    void copied(std::uint32_t, const dir_entry&) override {}
    std::FILE* console;
};

// One run of `tarvelin <inwad> <outwad>` with args as its arguments: the
// whole console text on standard output. keep is the tool's rule on the
// command line; the web page's choice of which copy of a repeated name
// stays (see run_repack). progress hears the pass in place of the console's
// own console_progress: the page's prints it as that does, and keeps a
// report too.
run_outcome run_command_line(const std::vector<std::filesystem::path>& args, const keep_rule& keep = {},
                             repack_observer* progress = nullptr);

}  // namespace tarvelin
