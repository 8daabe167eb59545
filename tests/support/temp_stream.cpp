#include "temp_stream.hpp"

#include <stdexcept>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace wadtest {

namespace {

// A file in memory where the system has them: the fuzzer makes six per
// input, and creating files on disk would be most of its time.
std::FILE* anonymous_file() {
#if defined(__linux__)
    const int fd = memfd_create("tarvelin-test", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    std::FILE* f = fdopen(fd, "w+b");
    if (!f) close(fd);
    return f;
#else
    return std::tmpfile();
#endif
}

}  // namespace

tarvelin::file_ptr stream_with(std::string_view bytes) {
    tarvelin::file_ptr f{anonymous_file()};
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size() ||
        std::fseek(f.get(), 0, SEEK_SET) != 0)
        throw std::runtime_error("cannot make a temporary file");
    return f;
}

std::string contents_of(std::FILE* f) {
    std::string all;
    char chunk[4096];
    if (std::fflush(f) != 0 || std::fseek(f, 0, SEEK_SET) != 0) throw std::runtime_error("cannot rewind");
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, f)) > 0;) all.append(chunk, got);
    return all;
}

}  // namespace wadtest
