// make_bench_wad <output> <entries> <hunk size> [duplicate share] [empty share]
#include "synthetic_wad.hpp"

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
    if (argc < 4 || argc > 6) {
        std::cout << "usage: make_bench_wad <output> <entries> <hunk size> [duplicate share] [empty share]\n"
                     "shares are fractions of the entries, 0 to 1\n";
        return 2;
    }
    // A share left out becomes 0, which picks no entries. The name style and first_name keep the
    // struct's defaults, so names run from TEX0000000 upwards. An argument that doesn't start with
    // a number is read as 0.
    bench::write_synthetic_wad(argv[1], {static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)),
                                         static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10)),
                                         argc > 4 ? std::strtod(argv[4], nullptr) : 0.0,
                                         argc > 5 ? std::strtod(argv[5], nullptr) : 0.0});
}
