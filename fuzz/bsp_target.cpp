// Fuzz target: reads arbitrary bytes as a compiled map, as tarvelin-map
// does, and checks what it gives: textures that lie inside the file, each
// with a name that ends inside its 16 bytes, or a fault of the map. A map
// read is written again with its textures as they are, as --replace
// writes one, and read back to the same textures.
#include "bsp_reader.hpp"
#include "bsp_rewrite.hpp"
#include "require.hpp"
#include "support/temp_stream.hpp"
#include "wad_error.hpp"

#include <vector>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace tarvelin;

namespace {

// The map written again with its textures as it holds them, read back.
void check_written_again(std::FILE* map, std::size_t size, const bsp_summary& read) {
    std::vector<lump_texture> textures;
    for (const bsp_texture& t : read.textures) {
        if (t.missing) {
            textures.emplace_back();
            continue;
        }
        textures.emplace_back(texture_bytes(map, t));
    }
    output_stream out{wadtest::stream_with("")};
    try {
        write_bsp(map, size, read, texture_lump_of(textures), out);
    } catch (const wad_error& e) {
        require(e.what_failed == fault::bsp_lump_past_end || e.what_failed == fault::offset_limit,
                "a lump past the end, or a map past 4 GiB");
        return;
    }
    std::fseek(out.file.get(), 0, SEEK_END);
    const auto written = static_cast<std::uint64_t>(std::ftell(out.file.get()));
    bsp_summary again;
    try {
        again = read_bsp(out.file.get(), written, read.format);
    } catch (const wad_error&) {
        require(false, "the map written reads back");
    }
    require(again.textures.size() == read.textures.size(), "as many textures written as read");
    for (std::size_t k = 0; k < read.textures.size(); ++k)
        require(again.textures[k].name == read.textures[k].name &&
                    again.textures[k].in_map == read.textures[k].in_map,
                "each texture written as read");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    std::array<std::byte, 4> first;
    std::memcpy(first.data(), data, 4);
    const bsp_magic magic = magic_of(first);
    if (magic.kind != bsp_kind::with_textures) return 0;
    const auto file = wadtest::stream_with(std::string(reinterpret_cast<const char*>(data), size));
    try {
        const bsp_summary read = read_bsp(file.get(), size, magic.format);
        for (const bsp_texture& t : read.textures) {
            if (t.missing) continue;
            require(t.name.size() < 16, "a name ends inside its 16 bytes");
            require(t.offset + t.size <= size, "a texture inside the file");
            require(!t.in_map || t.size >= 40, "a texture inside the map holds its header");
        }
        check_written_again(file.get(), size, read);
    } catch (const wad_error& e) {
        require(e.file == file_role::map, "a fault of the map");
    }
    return 0;
}
