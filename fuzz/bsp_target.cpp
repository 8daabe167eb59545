// Fuzz target: reads arbitrary bytes as a compiled map, as tarvelin-map
// does, and checks what it gives: textures that lie inside the file, each
// with a name that ends inside its 16 bytes, or a fault of the map.
#include "bsp_reader.hpp"
#include "require.hpp"
#include "support/temp_stream.hpp"
#include "wad_error.hpp"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace tarvelin;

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
    } catch (const wad_error& e) {
        require(e.file == file_role::map, "a fault of the map");
    }
    return 0;
}
