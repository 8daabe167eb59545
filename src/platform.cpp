#include "platform.hpp"

#include <limits>

#if defined(_WIN32)
#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>
#else
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
static_assert(sizeof(off_t) == 8, "the build must set _FILE_OFFSET_BITS=64: archives may pass 2 GiB");
#endif

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tarvelin::platform {

#if defined(_WIN32)

std::vector<std::filesystem::path> arguments(int argc, char** argv) {
    int count = 0;
    // The narrow argv cannot hold every character a Windows path may have, so the arguments are
    // parsed again from the wide command line; argv serves only if that fails.
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::filesystem::path> args;
    if (!wide) {
        for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
        return args;
    }
    for (int i = 1; i < count; ++i) args.emplace_back(wide[i]);
    // The array belongs to this function and is freed once the paths have copied their text.
    LocalFree(wide);
    return args;
}

// The C runtime gives descriptors 0 to 2 to the standard streams whether
// or not the process got handles for them, so a file never takes one.
void guard_standard_streams() {}

std::FILE* open_file(const std::filesystem::path& path, const char* mode) {
    std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
    return _wfopen(path.c_str(), wide_mode.c_str());
}

bool seek_file(std::FILE* f, std::uint64_t offset) {
    // The range test comes first because a larger offset would turn negative in the cast.
    return offset <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) &&
           _fseeki64(f, static_cast<std::int64_t>(offset), SEEK_SET) == 0;
}

void print_path(const std::filesystem::path& path) {
    const std::wstring& wide = path.native();
    if (wide.empty()) return;
    const auto length = static_cast<int>(wide.size());
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(out, &mode)) {
        // The console takes the wide text directly; what stdio holds goes first.
        std::fflush(stdout);
        DWORD written = 0;
        WriteConsoleW(out, wide.data(), static_cast<DWORD>(length), &written, nullptr);
        return;
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), size, nullptr, nullptr);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
}

#else

std::vector<std::filesystem::path> arguments(int argc, char** argv) {
    std::vector<std::filesystem::path> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return args;
}

void guard_standard_streams() {
    // A file opened while descriptor 1 is closed would take that number, and printed text would
    // land in it. Going upwards fills the lower numbers first, so open returns fd itself.
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open takes the lowest free descriptor, which is this one. Should it
        // fail, the descriptor stays closed and nothing can be done about it.
        const int null = open("/dev/null", O_RDWR);
        // Another number means a lower descriptor stayed closed after a failed open; this one is
        // given back.
        if (null != fd && null >= 0) close(null);
    }
}

std::FILE* open_file(const std::filesystem::path& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

bool seek_file(std::FILE* f, std::uint64_t offset) {
    return offset <= static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) &&
           fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0;
}

void print_path(const std::filesystem::path& path) { std::fputs(path.c_str(), stdout); }

#endif

void keep_freed_memory() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, -1);
#endif
}

}  // namespace tarvelin::platform
