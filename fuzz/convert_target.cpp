// Fuzz target: reads arbitrary bytes as a texture's hunk, as
// tarvelin-images converts an archive of the other kind, both ways, and
// checks what it gives: nothing, or a texture of the size its levels take,
// which converts back and forth to the very bytes.
#include "miptex.hpp"
#include "quake_palette.hpp"
#include "require.hpp"
#include "texture_convert.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

using namespace tarvelin;

namespace {

// Textures past this many pixels are not converted here: each run stays
// within a few milliseconds.
constexpr std::uint64_t pixels_converted = 1 << 18;

std::array<rgb8, 256> quake() {
    std::array<rgb8, 256> p{};
    for (std::size_t i = 0; i < 256; ++i)
        p[i] = {quake_palette[3 * i], quake_palette[3 * i + 1], quake_palette[3 * i + 2]};
    return p;
}

void check_converted(const std::optional<std::vector<std::byte>>& made, bool wad3) {
    if (!made) return;
    const miptex_header h = decode_miptex_header(made->data());
    require(made->size() == packed_miptex_size(h.width, h.height, wad3), "the size its levels take");
    require(h.offsets == packed_offsets(h.width, h.height), "the levels back to back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = std::as_bytes(std::span(data, size));
    if (bytes.size() >= miptex_header_size) {
        const miptex_header h = decode_miptex_header(bytes.data());
        if (std::uint64_t{h.width} * h.height > pixels_converted) return 0;
    }
    static const std::array<rgb8, 256> palette = quake();
    const auto half_life = wad3_texture_of(bytes, palette);
    check_converted(half_life, true);
    const auto quakes = wad2_texture_of(bytes, palette, false);
    check_converted(quakes, false);
    if (quakes) {
        const auto there = wad3_texture_of(*quakes, palette);
        require(there.has_value(), "Quake's texture made converts");
        require(wad2_texture_of(*there, palette, false) == quakes, "Half-Life's and back: the very bytes");
    }
    return 0;
}
