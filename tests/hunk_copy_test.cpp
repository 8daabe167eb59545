/*
 * Checks that a hunk copied between two streams comes out the same whether the kernel copies it or
 * it goes through a buffer. Each test builds a copier with make_copier, then may steer it by its
 * fields: copy_in_kernel takes a function that refuses or stops short, and an empty
 * kernel_source_size keeps the kernel out. A byte-by-byte model gives the contents the destination
 * must have.
 */
#include "hunk_copy.hpp"
#include "platform.hpp"
#include "support/temp_stream.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace tarvelin;
using wadtest::contents_of;
using wadtest::stream_with;

namespace {

// The model: size bytes of source from offset, zeros where it ends.
std::string expected(const std::string& source, std::size_t offset, std::size_t size) {
    std::string hunk(size, '\0');
    // An offset at or past the end never enters the loop: offset 5000 in 1000 bytes leaves only
    // zeros.
    for (std::size_t k = 0; k < size && offset + k < source.size(); ++k) hunk[k] = source[offset + k];
    return hunk;
}

std::string bytes_of(std::size_t size, unsigned seed) {
    std::string s(size, '\0');
    // The first term alone repeats every 256 bytes; i / 977 adds one more every 977 bytes. Byte
    // 1024 is thus one above byte 0, and a piece taken from the wrong place can show.
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 131 + seed * 7 + i / 977) & 0xff);
    return s;
}

// Kernel copies that refuse, and that stop after their first piece.
std::optional<std::uint64_t> refusing(std::FILE*, std::uint64_t, std::FILE*, std::uint64_t) {
    return std::nullopt;
}
int short_calls = 0;
std::optional<std::uint64_t> stopping_short(std::FILE* source, std::uint64_t offset, std::FILE* destination,
                                            std::uint64_t size) {
    // The first call really copies, but at most 70000 bytes, and later ones report 0. Of a
    // 2097152-byte hunk at least 2027152 bytes must then arrive another way.
    if (short_calls++ > 0) return 0;
    return platform::copy_in_kernel(source, offset, destination, std::min<std::uint64_t>(size, 70000));
}

enum class path { kernel, refused, stopped_short, buffer_only };

const char* name_of(path p) {
    switch (p) {
        case path::kernel:
            return "kernel";
        case path::refused:
            return "refused";
        case path::stopped_short:
            return "stopped short";
        case path::buffer_only:
            return "buffer only";
    }
    return "?";
}

struct copy_case {
    const char* what;
    std::size_t source_size;
    std::size_t offset;
    std::size_t size;
};

// The second case fills three buffers and 60 bytes, ending 5 bytes before its source does. The
// third starts 524288 bytes before the source's end, so the other 1572864 of its 2097152 bytes are
// zeros.
const copy_case copy_cases[] = {
    {"a small hunk", 5000, 100, 1000},
    {"a hunk larger than the buffer", 3 * copy_buffer_size + 77, 12, 3 * copy_buffer_size + 60},
    {"a hunk past the end of the source", 3 << 19, 1 << 20, 2 << 20},
    {"a hunk wholly past the end", 1000, 5000, 100000},
    {"a hunk the kernel copies whole", 3 << 20, 4096, 2 << 20},
    {"an empty hunk", 100, 50, 0},
};

// Each hunk after a 12-byte header in the destination, so that the
// kernel's copies start where the stream's own writes left off.
TEST(CopyHunk, EveryPathGivesTheModelsBytes) {
    for (const path p : {path::kernel, path::refused, path::stopped_short, path::buffer_only}) {
        for (const auto& c : copy_cases) {
            const std::string source_bytes = bytes_of(c.source_size, static_cast<unsigned>(c.offset));
            const auto source = stream_with(source_bytes);
            output_stream destination{stream_with("")};
            hunk_copier copier = make_copier(source.get(), destination);
            // The counter outlives each case; without this the next would get 0 from its first
            // kernel call.
            short_calls = 0;
            if (p == path::refused) copier.copy_in_kernel = refusing;
            if (p == path::stopped_short) copier.copy_in_kernel = stopping_short;
            if (p == path::buffer_only) copier.kernel_source_size.reset();
            write_all(destination, "header-bytes", 12);
            copy_hunk(copier, source.get(), destination, c.offset, c.size);
            // Ten more bytes from the source's start show that the destination goes on right
            // behind the hunk, and that the source is read from the offset given.
            copy_hunk(copier, source.get(), destination, 0, 10);
            flush(destination);
            EXPECT_EQ(contents_of(destination.file.get()),
                      "header-bytes" + expected(source_bytes, c.offset, c.size) + source_bytes.substr(0, 10))
                << name_of(p) << ": " << c.what;
            EXPECT_EQ(position_of(destination), 12 + c.size + 10) << name_of(p) << ": " << c.what;
        }
    }
}

#if defined(__linux__)
// The kernel copies between regular files; refused once, it is not asked
// again in the run.
TEST(CopyHunk, TheKernelCopiesRegularFilesUntilItRefuses) {
    const auto source = stream_with(bytes_of(4 << 20, 1));
    output_stream destination{stream_with("")};
    hunk_copier copier = make_copier(source.get(), destination);
    ASSERT_EQ(copier.kernel_source_size, std::uint64_t{4} << 20);
    copy_hunk(copier, source.get(), destination, 0, kernel_copy_min);
    EXPECT_TRUE(copier.kernel_source_size);
    // A hunk of kernel_copy_min bytes is large enough to be offered to the kernel, or this refusal
    // would leave the size set.
    copier.copy_in_kernel = refusing;
    copy_hunk(copier, source.get(), destination, 0, kernel_copy_min);
    EXPECT_FALSE(copier.kernel_source_size);
}

// A real refusal: the kernel copies between files of one file system
// only, and the memory-backed /dev/shm is another than the temporary
// folder's on most systems.
TEST(CopyHunk, ADestinationOnAnotherFileSystemIsCopiedThroughTheBuffer) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path shm = "/dev/shm";
    const fs::path source_path = fs::temp_directory_path() / "tarvelin-copy-source.bin";
    if (!fs::is_directory(shm, ec)) GTEST_SKIP() << "no /dev/shm here";
    const fs::path destination_path = shm / "tarvelin-copy-destination.bin";
    const std::string source_bytes = bytes_of(3 << 20, 3);
    {
        // Leaving the block closes the file, so its buffered bytes are written out before the
        // source is opened for reading.
        file_ptr out{std::fopen(source_path.c_str(), "wb")};
        ASSERT_TRUE(out && std::fwrite(source_bytes.data(), 1, source_bytes.size(), out.get()) ==
                               source_bytes.size());
    }
    bool refused = false;
    {
        file_ptr source = open_source(source_path);
        output_stream destination{open_for_writing(destination_path)};
        ASSERT_TRUE(source && destination.file);
        hunk_copier copier = make_copier(source.get(), destination);
        copy_hunk(copier, source.get(), destination, 1000, 2 << 20);
        close_destination(destination);
        // Noted here because the copier ends with this block.
        refused = !copier.kernel_source_size;
    }
    std::string written;
    {
        file_ptr in{std::fopen(destination_path.c_str(), "rb")};
        written = contents_of(in.get());
    }
    fs::remove(source_path, ec);
    fs::remove(destination_path, ec);
    // Compared before the skip below, so a kernel that does copy between the two file systems must
    // give the same bytes.
    EXPECT_EQ(written, expected(source_bytes, 1000, 2 << 20));
    if (!refused) GTEST_SKIP() << "this kernel copies across file systems: the buffer was not needed";
}
#endif

}  // namespace
