// Compiled maps (.bsp) made for the tests: the header's version or magic,
// fifteen lumps of which only the entities (0) and the textures (2) hold
// anything, and miptex records as a compiler writes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wadtest {

// A miptex: its 16-byte name, width, height, the four levels' offsets and
// pixels (made from seed); with inside false, the offsets 0 and no pixels,
// as Half-Life's compilers leave a texture to its archive; with palette,
// Half-Life's block after the pixels: 256 colours and 2 bytes of padding.
std::string miptex_bytes(const std::string& name, std::uint32_t width, std::uint32_t height, char seed,
                         bool palette, bool inside = true);

// The texture lump: its count, each miptex's offset from the lump's start
// (-1 for an empty string, a texture the compiler found nowhere), the
// miptex records back to back.
std::string texture_lump(const std::vector<std::string>& miptexes);

// A .bsp whose first four bytes are version, with those two lumps.
std::string bsp_bytes(const std::string& version, const std::string& entities, const std::string& textures);

// The first four bytes of a Quake (29) or Half-Life (30) map.
std::string version_bytes(std::uint32_t version);

}  // namespace wadtest
