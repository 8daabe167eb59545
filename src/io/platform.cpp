/*
 * Gives the rest of the program one set of calls over stdio, descriptors, the console and threads,
 * with a body chosen for each system by the preprocessor. Files are opened as stdio streams, but
 * the POSIX reads, kernel copies and paired writes work on the descriptor underneath, so bytes
 * pending in a stream must be flushed before these calls touch the same file. Large transfers are
 * cut into blocks of at most piece_max and repeated until done, failed or at the file's end.
 * Failures come back as statuses, empty optionals or false, and the caller turns them into
 * messages.
 */
#include "platform.hpp"

#include <algorithm>
#include <atomic>
#include <limits>
#include <system_error>
#include <thread>

#if defined(_WIN32)
#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <conio.h>
#include <shellapi.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
static_assert(sizeof(off_t) == 8, "the build must set _FILE_OFFSET_BITS=64: archives may pass 2 GiB");
#endif

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#endif

namespace tarvelin::platform {

namespace {

// A seek and reads, where no positioned read serves.
[[maybe_unused]] positioned_read seek_and_read(std::FILE* f, std::uint64_t offset, std::byte* into,
                                               std::size_t size) {
    // Unlike a positioned read, this moves the stream's own position, so two threads must not read
    // one stream through it at once.
    if (!seek_file(f, offset)) return {0, read_status::cannot_seek};
    std::size_t got = 0;
    while (got < size) {
        const std::size_t piece = std::min(size - got, piece_max);
        const std::size_t arrived = std::fread(into + got, 1, piece, f);
        got += arrived;
        // Only a short piece ends the loop early, and ferror then tells an error from the file's
        // end. Either way the bytes that did arrive are counted in got.
        if (arrived == piece) continue;
        return {got, std::ferror(f) ? read_status::failed : read_status::done};
    }
    return {got, read_status::done};
}

}  // namespace

#if defined(_WIN32)

namespace {

// With piece_max at 1 GiB, 2.5 GiB goes out as 1, 1 and 0.5 GiB. A size of zero succeeds without a
// call.
bool write_in_pieces(std::FILE* f, const std::byte* from, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        const std::size_t piece = std::min(size - done, piece_max);
        if (std::fwrite(from + done, 1, piece, f) != piece) return false;
        done += piece;
    }
    return true;
}

}  // namespace

std::vector<std::filesystem::path> arguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::filesystem::path> args;
    // Where the wide command line cannot be split, the narrow arguments serve instead. Both loops
    // start at 1 to leave out the program's name.
    if (!wide) {
        for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
        return args;
    }
    for (int i = 1; i < count; ++i) args.emplace_back(wide[i]);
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
    // The bound comes before the cast, since a larger offset would turn negative as a signed
    // number.
    return offset <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) &&
           _fseeki64(f, static_cast<std::int64_t>(offset), SEEK_SET) == 0;
}

positioned_read read_at(std::FILE* f, std::uint64_t offset, std::byte* into, std::size_t size) {
    return seek_and_read(f, offset, into, size);
}

std::optional<std::uint64_t> kernel_copy_source_size(std::FILE*, std::FILE*) { return std::nullopt; }

std::optional<std::uint64_t> copy_in_kernel(std::FILE*, std::uint64_t, std::FILE*, std::uint64_t) {
    return std::nullopt;
}

bool write_both(std::FILE* f, const std::byte* first, std::size_t first_size, const std::byte* second,
                std::size_t second_size) {
    return write_in_pieces(f, first, first_size) && write_in_pieces(f, second, second_size);
}

void print_path(const std::filesystem::path& path) {
    const std::wstring& wide = path.native();
    // WideCharToMultiByte fails on a length of zero, so an empty path ends here.
    if (wide.empty()) return;
    const auto length = static_cast<int>(wide.size());
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    // GetConsoleMode succeeds only on a console handle, which makes it the test for redirected
    // output; mode itself is not used.
    if (GetConsoleMode(out, &mode)) {
        // The console takes the wide text directly; what stdio holds goes first.
        std::fflush(stdout);
        DWORD written = 0;
        WriteConsoleW(out, wide.data(), static_cast<DWORD>(length), &written, nullptr);
        return;
    }
    // The first call only measures. Because the length is passed explicitly, no terminating zero
    // is counted or written.
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), size, nullptr, nullptr);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
}

bool input_is_console() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

void wait_for_key() { _getch(); }

#else

std::vector<std::filesystem::path> arguments(int argc, char** argv) {
    std::vector<std::filesystem::path> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return args;
}

void guard_standard_streams() {
    for (int fd = 0; fd <= 2; ++fd) {
        // Only EBADF means closed. Going upwards from 0 matters: the lower descriptors are already
        // taken when open looks for the lowest free one.
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open takes the lowest free descriptor, which is this one. Should it
        // fail, the descriptor stays closed and nothing can be done about it.
        const int null = open("/dev/null", O_RDWR);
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

#if defined(__EMSCRIPTEN__)

// Emscripten's pread (as of 3.1.6) reads zeros at offsets past 2 GiB; its
// seek takes them.
positioned_read read_at(std::FILE* f, std::uint64_t offset, std::byte* into, std::size_t size) {
    return seek_and_read(f, offset, into, size);
}

#else

positioned_read read_at(std::FILE* f, std::uint64_t offset, std::byte* into, std::size_t size) {
    constexpr auto off_max = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
    // The whole range asked for must fit off_t, even if the file ends sooner, so that offset + got
    // stays representable in every round below.
    if (offset > off_max - size) return {0, read_status::cannot_seek};
    const int fd = fileno(f);
    std::size_t got = 0;
    while (got < size) {
        const std::size_t piece = std::min(size - got, piece_max);
        const ssize_t arrived = pread(fd, into + got, piece, static_cast<off_t>(offset + got));
        if (arrived < 0 && errno == EINTR) continue;
        if (arrived < 0) return {got, errno == ESPIPE ? read_status::cannot_seek : read_status::failed};
        // Zero bytes is the file's end; a merely short read goes round again for the rest.
        if (arrived == 0) break;
        got += static_cast<std::size_t>(arrived);
    }
    return {got, read_status::done};
}

#endif

#if defined(__linux__)

namespace {

std::optional<std::uint64_t> regular_size(std::FILE* f) {
    struct stat st {};
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace

std::optional<std::uint64_t> kernel_copy_source_size(std::FILE* source, std::FILE* destination) {
    // The destination's size is dropped: it only has to be a regular file.
    if (!regular_size(destination)) return std::nullopt;
    return regular_size(source);
}

std::optional<std::uint64_t> copy_in_kernel(std::FILE* source, std::uint64_t offset, std::FILE* destination,
                                            std::uint64_t size) {
    constexpr auto off_max = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
    if (offset > off_max) return std::nullopt;
    auto from = static_cast<off_t>(offset);
    const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(size, piece_max));
    for (;;) {
        // The source's offset is passed by pointer, so its descriptor's position stays put, while
        // the null one makes the destination's own position advance. A call may copy less than
        // asked, and the caller continues from the count returned.
        const ssize_t copied = copy_file_range(fileno(source), &from, fileno(destination), nullptr, piece, 0);
        if (copied >= 0) return static_cast<std::uint64_t>(copied);
        if (errno != EINTR) return std::nullopt;
    }
}

#else

std::optional<std::uint64_t> kernel_copy_source_size(std::FILE*, std::FILE*) { return std::nullopt; }

std::optional<std::uint64_t> copy_in_kernel(std::FILE*, std::uint64_t, std::FILE*, std::uint64_t) {
    return std::nullopt;
}

#endif

bool write_both(std::FILE* f, const std::byte* first, std::size_t first_size, const std::byte* second,
                std::size_t second_size) {
    const int fd = fileno(f);
    iovec parts[2] = {{const_cast<std::byte*>(first), first_size},
                      {const_cast<std::byte*>(second), second_size}};
    // Index of the first part not yet fully written; parts always describes what remains.
    std::size_t next = 0;
    while (next < 2) {
        // Skipping empty parts keeps writev from being asked for nothing, whose result of 0 would
        // count as a failure below. Two empty parts succeed without a call.
        if (parts[next].iov_len == 0) {
            ++next;
            continue;
        }
        // At most piece_max bytes a call; a short write, as on a full disk,
        // leaves the rest to the next.
        iovec call[2] = {parts[next], next == 0 ? parts[1] : iovec{}};
        call[0].iov_len = std::min(call[0].iov_len, piece_max);
        // The first length is already capped, so this cannot wrap. With 12 bytes and then 1 GiB,
        // the call takes 12 and 1 GiB less 12, and the last 12 bytes go in the next round.
        call[1].iov_len = std::min(call[1].iov_len, piece_max - call[0].iov_len);
        const ssize_t written = writev(fd, call, next == 0 ? 2 : 1);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        // Spreads the count over the parts: of 10 and 100 bytes with 30 written, the first is used
        // up and the second moves on by 20, leaving 80.
        for (auto done = static_cast<std::size_t>(written); done > 0;) {
            const std::size_t taken = std::min(done, parts[next].iov_len);
            parts[next].iov_base = static_cast<std::byte*>(parts[next].iov_base) + taken;
            parts[next].iov_len -= taken;
            done -= taken;
            if (parts[next].iov_len == 0) ++next;
        }
    }
    return true;
}

void print_path(const std::filesystem::path& path) { std::fputs(path.c_str(), stdout); }

bool input_is_console() { return isatty(STDIN_FILENO) == 1; }

void wait_for_key() {
    // Reads through the end of the line, so that nothing typed before Enter is left for a later
    // read; end of input also ends the wait.
    for (int c = std::getchar(); c != '\n' && c != EOF; c = std::getchar()) {
    }
}

#endif

#if defined(__EMSCRIPTEN__)

void flush_progress(std::FILE* console) {
    static unsigned marks = 0;
    static double flushed_at = 0;
    if (++marks % 16 != 0) return;
    const double now = emscripten_get_now();
    // A mark that comes too soon waits for another sixteen: if the 16th falls 10 ms after the last
    // flush, the clock is next read at the 32nd.
    if (now - flushed_at < 30) return;
    flushed_at = now;
    std::fflush(console);
}

#else

void flush_progress(std::FILE* console) { std::fflush(console); }

#endif

#if defined(__EMSCRIPTEN__)

void for_each_at_once(std::size_t count, const std::function<void(std::size_t)>& work) {
    for (std::size_t i = 0; i < count; ++i) work(i);
}

#else

void for_each_at_once(std::size_t count, const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next{0};
    const auto take = [&] {
        // The atomic increment hands each index to one thread only, and a thread stops once its
        // index reaches count.
        for (std::size_t i = next++; i < count; i = next++) work(i);
    };
    std::vector<std::thread> helpers;
    // hardware_concurrency may return 0, and then the calling thread does everything. It counts as
    // one of those wanted, so 3 items on 8 processors start 2 helpers.
    const std::size_t wanted = std::min<std::size_t>(std::thread::hardware_concurrency(), count);
    try {
        for (std::size_t k = 1; k < wanted; ++k) helpers.emplace_back(take);
    } catch (const std::system_error&) {
        // Fewer threads than asked for: this one and those started do the rest.
    }
    take();
    // The helpers use next and work by reference, so they must finish before this function
    // returns.
    for (auto& helper : helpers) helper.join();
}

#endif

void keep_blocks_in_heap() {
#if defined(__GLIBC__)
    // Allowing no mappings makes malloc serve large blocks from the heap. It affects only later
    // allocations, so it has to run before the buffers are allocated.
    mallopt(M_MMAP_MAX, 0);
#endif
}

}  // namespace tarvelin::platform
