// Writes the seed archives of fuzz/corpus into the folder given: the source
// of every case of the repack table, named after the case.
#include "support/repack_cases.hpp"
#include "support/wad_bytes.hpp"

#include <cctype>
#include <filesystem>
#include <iostream>

namespace {

// "named, empty, repeated" -> "named_empty_repeated.wad"
std::string file_name(const char* what) {
    std::string name;
    for (const char* c = what; *c; ++c) {
        const bool word = std::isalnum(static_cast<unsigned char>(*c)) != 0;
        if (word)
            name += *c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    return name + ".wad";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cout << "usage: make_corpus <folder>\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    for (const auto& c : wadtest::repack_cases())
        wadtest::write_file((folder / file_name(c.what)).string(), c.source);
}
