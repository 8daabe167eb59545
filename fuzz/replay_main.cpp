// Runs the fuzz target on every file of the folders given, so that the
// corpus replays as an ordinary test in builds without libFuzzer.
#include "support/wad_bytes.hpp"

#include <cstdint>
#include <cstdio>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    std::size_t replayed = 0;
    for (int a = 1; a < argc; ++a) {
        for (const auto& file : std::filesystem::directory_iterator(argv[a])) {
            const std::string bytes = wadtest::read_file(file.path().string());
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            ++replayed;
        }
    }
    std::printf("replayed %zu inputs\n", replayed);
    return replayed > 0 ? 0 : 1;
}
