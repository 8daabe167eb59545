// Fuzz target: reads arbitrary bytes as a PNG image, as tarvelin-images
// does, and makes textures of it by each rule, checking what it gives: a
// refusal of the image, or a miptex of the size its levels take, with
// Quake's plain indices where the image is not indexed in the palette.
#include "png_image.hpp"
#include "quake_palette.hpp"
#include "require.hpp"
#include "texture_maker.hpp"
#include "wad_error.hpp"
#include "wad_layout.hpp"

#include <cstdint>
#include <span>

using namespace tarvelin;

namespace {

// Images past this many pixels are read, but not made into textures
// here: each run stays within a few milliseconds.
constexpr std::uint64_t pixels_made = 1 << 16;

void check_miptex(const std::vector<std::byte>& hunk, const png_image& image, const texture_rules& rules) {
    require(hunk.size() == packed_miptex_size(image.width, image.height, rules.wad3), "the miptex's size");
    require(load_le32(hunk.data() + 16) == image.width && load_le32(hunk.data() + 20) == image.height,
            "the miptex's width and height");
    require(load_le32(hunk.data() + 24) == 40, "level 0 after the header");
    if (rules.wad3 || !image.indices.empty()) return;
    for (std::size_t p = 0; p < std::size_t{image.width} * image.height; ++p) {
        const auto index = static_cast<std::uint8_t>(hunk[40 + p]);
        require(index < first_fullbright || index == transparent_index, "a plain entry, or a fence's 255");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = std::as_bytes(std::span(data, size));
    try {
        const png_size s = png_size_of(bytes);
        require(s.width <= image_side_limit && s.height <= image_side_limit, "a side within the limit");
        if (std::uint64_t{s.width} * s.height > pixels_made) return 0;
        const png_image image = decode_png(bytes);
        require(image.rgba.size() == std::size_t{image.width} * image.height * 4, "four samples a pixel");
        if (image.width % 16 != 0 || image.height % 16 != 0 || image.width == 0 || image.height == 0)
            return 0;
        texture_rules rules;
        for (std::size_t i = 0; i < 256; ++i)
            rules.palette[i] = {quake_palette[3 * i], quake_palette[3 * i + 1], quake_palette[3 * i + 2]};
        for (const bool wad3 : {false, true}) {
            rules.wad3 = wad3;
            for (const char* name : {"wall", "{fence"})
                check_miptex(make_miptex(image, name, rules), image, rules);
        }
    } catch (const wad_error& e) {
        require(e.what_failed == fault::image_not_png || e.what_failed == fault::image_damaged ||
                    e.what_failed == fault::image_too_large,
                "a refusal of the image");
    }
    return 0;
}
