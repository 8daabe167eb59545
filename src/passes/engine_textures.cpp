/*
 * Turns an indexed picture into the external files for Quake's engines. Each pixel's index is
 * looked up in the palette once, feeding the colour image and, where it glows, a second image;
 * both are then encoded as TGA.
 */
#include "engine_textures.hpp"

#include "miptex.hpp"
#include "names.hpp"
#include "tga_writer.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvelin {

std::string engine_file_name(std::string_view name) {
    std::string file = file_name_of(folded(name));
    // A leading "#" is the engines' own spelling of "*", which they look up as it is.
    if (file.rfind("%23", 0) == 0) file.replace(0, 3, "#");
    return file;
}

engine_texture engine_texture_of(const indexed_picture& p, const std::string& name) {
    const bool fence = is_fence(name);
    const std::size_t pixels = std::size_t{p.width} * p.height;
    const int channels = fence ? 4 : 3;
    // Both start as zeros, so pixels that do not glow stay black in the glow image.
    std::vector<std::uint8_t> colour(pixels * static_cast<std::size_t>(channels)), glow(pixels * 3);
    bool glows = false;
    for (std::size_t k = 0; k < pixels; ++k) {
        const std::uint8_t index = p.indices[k];
        const std::uint8_t* rgb = &p.colours[3 * std::size_t{index}];
        std::copy_n(rgb, 3, &colour[k * static_cast<std::size_t>(channels)]);
        if (fence) colour[k * 4 + 3] = index == transparent_index ? 0 : 255;
        // 255 glows in Quake's engines but where a fence draws it transparent.
        if (is_fullbright(index) || (index == transparent_index && !fence)) {
            std::copy_n(rgb, 3, &glow[k * 3]);
            glows = true;
        }
    }
    engine_texture t{name, engine_file_name(name), tga_of(p.width, p.height, colour, channels), {}};
    // Without a glowing pixel, glow stays an empty string instead of an all-black image.
    if (glows) t.glow = tga_of(p.width, p.height, glow, 3);
    return t;
}

}  // namespace tarvelin
