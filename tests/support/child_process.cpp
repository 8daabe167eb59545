/*
 * Forks a child that sets up its own descriptors, folder and memory limit before it becomes the
 * requested program, while the parent waits for that very pid and collects its status, elapsed
 * time and peak memory. A failed setup step shows in the parent as an exit status, not as an
 * exception.
 */
#include "child_process.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace wadtest {

namespace {

// Between fork and exec: only calls that are safe there, and no return.
[[noreturn]] void become(const child_command& command, char* const* argv) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(command.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(command.stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
    if (command.close_stdin_stdout && (close(0) != 0 || close(1) != 0)) _exit(126);
    // The folder changes after the output files are opened, so relative output paths still start
    // from the caller's folder.
    if (!command.folder.empty() && chdir(command.folder.c_str()) != 0) _exit(126);
    if (command.address_limit) {
        const rlimit limit{command.address_limit, command.address_limit};
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    }
    execvp(argv[0], argv);
    _exit(127);
}

}  // namespace

child_result run_child(const child_command& command) {
    // Built before the fork, so that the child need not allocate. The pointers borrow command's
    // strings, and execvp needs the closing null.
    std::vector<char*> argv;
    for (const std::string& a : command.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) become(command, argv.data());
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        throw std::runtime_error("cannot run " + command.argv.at(0));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A child ended by signal 9 reports 137. Linux gives ru_maxrss in KiB, hence the division.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), seconds,
            static_cast<double>(usage.ru_maxrss) / 1024.0};
}

}  // namespace wadtest
