#include "tga_writer.hpp"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace tarvelin {

namespace {

void append_to(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
}

}  // namespace

std::string tga_of(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> pixels,
                   int channels) {
    // Uncompressed: QuakeSpasm's loader and others read no run-length TGA
    // of every kind, and every loader reads this one.
    stbi_write_tga_with_rle = 0;
    std::string tga;
    stbi_write_tga_to_func(append_to, &tga, static_cast<int>(width), static_cast<int>(height), channels,
                           pixels.data());
    return tga;
}

}  // namespace tarvelin
