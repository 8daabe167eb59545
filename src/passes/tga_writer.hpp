// Pictures as TGA files, as Quake's engines load external textures:
// uncompressed true colour (type 2), the origin at the bottom left, by
// stb_image_write.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tarvelin {

// A TGA of width x height pixels, each of channels bytes (3: red, green,
// blue; 4: and alpha), rows from the top.
std::string tga_of(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> pixels,
                   int channels);

}  // namespace tarvelin
