/*
 * Builds small BMP and JPEG images in memory from RGB triples, and alters a JPEG's Huffman table.
 * The BMP is laid out by hand, while stb_image_write, compiled into this unit with static linkage,
 * encodes the JPEG. Both take rgb to hold width x height x 3 bytes.
 */
#include "image_bytes.hpp"

#include "wad_bytes.hpp"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace wadtest {

std::string bmp_bytes(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgb) {
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 has 15 bytes of pixels and a row
    // of 16.
    const std::uint32_t row = (width * 3 + 3) / 4 * 4;
    std::string bytes = "BM" + std::string(52, '\0');
    put_le32(bytes, 2, 54 + row * height);
    put_le32(bytes, 10, 54);
    put_le32(bytes, 14, 40);
    put_le32(bytes, 18, width);
    put_le32(bytes, 22, height);
    bytes[26] = 1;   // planes
    bytes[28] = 24;  // bits a pixel
    // Rows from the bottom, each pixel blue, green, red.
    for (std::uint32_t y = height; y-- > 0;) {
        for (std::uint32_t x = 0; x < width; ++x)
            for (const int c : {2, 1, 0})
                bytes += static_cast<char>(rgb[(std::size_t{y} * width + x) * 3 + c]);
        bytes += std::string(row - width * 3, '\0');
    }
    return bytes;
}

std::string jpeg_bytes(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgb) {
    std::string bytes;
    stbi_write_jpg_to_func(
        [](void* to, void* data, int size) {
            static_cast<std::string*>(to)->append(static_cast<const char*>(data),
                                                  static_cast<std::size_t>(size));
        },
        &bytes, static_cast<int>(width), static_cast<int>(height), 3, rgb.data(), 95);
    return bytes;
}

std::string with_huffman_overflow(std::string jpeg) {
    // The marker's 2 bytes, the length's 2 and the class byte put the counts at dht + 5; the JPEG
    // must hold such a marker.
    const std::size_t dht = jpeg.find("\xff\xc4");
    // The table's 16 counts after its class: 16 of 16 and one more.
    for (std::size_t i = 0; i < 16; ++i) jpeg[dht + 5 + i] = 16;
    jpeg[dht + 5] = 17;
    return jpeg;
}

}  // namespace wadtest
