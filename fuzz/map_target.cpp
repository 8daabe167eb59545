// Fuzz target: reads arbitrary bytes as a map's text, as tarvelin-map does,
// and checks what it gives: a summary that keeps its own rules, or a fault
// of the map at a line the text has.
#include "map_reader.hpp"
#include "names.hpp"
#include "require.hpp"
#include "wad_error.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string_view>

using namespace tarvelin;

namespace {

bool is_word(std::string_view text) {
    return !text.empty() && std::none_of(text.begin(), text.end(),
                                         [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto lines = static_cast<std::uint32_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    try {
        const map_summary read = read_map(text);
        std::set<std::string> seen;
        for (const std::string& name : read.textures) {
            require(is_word(name), "a texture's name is one word");
            require(seen.insert(folded(name)).second, "each name once, case-blind");
        }
        for (const std::string& archive : read.archives) {
            require(!archive.empty() && archive.find(';') == std::string::npos, "key entries split at ';'");
            require(static_cast<unsigned char>(archive.front()) > ' ' &&
                        static_cast<unsigned char>(archive.back()) > ' ',
                    "key entries trimmed");
        }
        require(read.has_wad_key || read.archives.empty(), "entries only from a key");
    } catch (const wad_error& e) {
        require(e.file == file_role::map, "a fault of the map");
        require(e.line >= 1 && e.line <= lines, "at a line the text has");
    }
    return 0;
}
