// Writes damaged.wad: a small archive with the faults the tool removes, an
// entry without a name and a name that repeats an earlier one, beside
// ordinary entries (one of them with stale bytes behind its name).
#include "support/wad_bytes.hpp"

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cout << "usage: make_example <output.wad>\n";
        return 2;
    }
    using namespace std::string_literals;
    const std::string archive = wadtest::packed_wad({
        {"WALL1_1", "brick wall, first frame"},
        {"SKY4", "two-layer sky"},
        {"", "an entry nobody can name"},
        {"WALL1_1", "brick wall again, a stale copy"},
        {"+0BUTTON", "animated button"},
        {"FLOOR\0old"s, "stone floor"},
        {"SKY4", "another stale sky"},
        {"", ""},
        {"WATER1", "still water"},
    });
    wadtest::write_file(argv[1], archive);
}
