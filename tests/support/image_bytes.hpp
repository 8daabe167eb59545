// Images of the kinds beside PNG that a spray is made of, for the tests:
// a BMP written by hand and a JPEG by stb_image_write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wadtest {

// A 24-bit BMP of width x height RGB triples, row by row from the top.
std::string bmp_bytes(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgb);

// A JPEG of the same, at quality 95.
std::string jpeg_bytes(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgb);

// The JPEG with its first Huffman table claiming 257 codes, one more than
// the format allows.
std::string with_huffman_overflow(std::string jpeg);

}  // namespace wadtest
