#include "child_process.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace wadtest {

namespace {

// Between fork and exec: only calls that are safe there, and no return.
[[noreturn]] void become(const child_spec& spec, char* const* argv) {
    const int out = open(spec.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(spec.stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
    if (spec.close_stdin_stdout && (close(0) != 0 || close(1) != 0)) _exit(126);
    if (!spec.folder.empty() && chdir(spec.folder.c_str()) != 0) _exit(126);
    if (spec.address_limit) {
        const rlimit limit{spec.address_limit, spec.address_limit};
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    }
    execvp(argv[0], argv);
    _exit(127);
}

}  // namespace

child_result run_child(const child_spec& spec) {
    std::vector<char*> argv;
    for (const std::string& a : spec.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) become(spec, argv.data());
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        throw std::runtime_error("cannot run " + spec.argv.at(0));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), seconds,
            static_cast<double>(usage.ru_maxrss) / 1024.0};
}

}  // namespace wadtest
