// Runs a program as a child process with its standard output and error
// sent where the caller says, and reports how it ended. Its standard input
// is the null device: no child waits on the terminal of whoever runs it. Shared by the command-line
// tests and the benchmark runner.
#pragma once

#include <sys/resource.h>

#include <string>
#include <vector>

namespace wadtest {

struct child_command {
    std::vector<std::string> argv{};  // argv[0] is looked up on PATH
    std::string folder{};             // to run in; empty: this process's own
    std::string stdout_path = "/dev/null";
    std::string stderr_path = "/dev/null";
    bool close_stdin_stdout = false;  // start with descriptors 0 and 1 closed
    rlim_t address_limit = 0;         // RLIMIT_AS; 0: none
};

struct child_result {
    int status;  // the exit status, or 128 + the signal that ended it
    double seconds;
    double peak_mib;  // ru_maxrss
};

// Throws std::runtime_error when the child cannot be started or waited for.
// A child that cannot set itself up ends with status 126, one whose
// program cannot be run with 127.
child_result run_child(const child_command& command);

}  // namespace wadtest
