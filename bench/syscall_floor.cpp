// The system calls of a rebuild and nothing else: a 12-byte header, then
// per hunk one seek, one read and one write at the offsets the archive
// puts it (12 bytes off every page boundary), and one progress byte to
// standard output. What the tool costs beyond this is its own overhead.
//
//   syscall_floor <source> <destination> <hunk size> <hunks>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::printf("usage: syscall_floor <source> <destination> <hunk size> <hunks>\n");
        return 2;
    }
    const int in = open(argv[1], O_RDONLY);
    const int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const auto size = static_cast<std::size_t>(std::strtoul(argv[3], nullptr, 10));
    const long hunks = std::strtol(argv[4], nullptr, 10);
    std::vector<char> buffer(size);
    if (in < 0 || out < 0 || write(out, buffer.data(), 12) != 12) return 1;
    for (long i = 0; i < hunks; ++i) {
        if (lseek(in, static_cast<off_t>(12 + i * static_cast<long>(size)), SEEK_SET) < 0) return 1;
        if (read(in, buffer.data(), size) < 0 ||
            write(out, buffer.data(), size) != static_cast<ssize_t>(size))
            return 1;
        if (write(1, ".", 1) != 1) return 1;
    }
    return close(out) == 0 ? 0 : 1;
}
