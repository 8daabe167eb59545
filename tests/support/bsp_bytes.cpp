/*
 * Builds map files from the inside out: miptex records are gathered into a texture lump, and that
 * lump follows the entities behind a header of offsets and lengths. All numbers go through one
 * little-endian helper, and each offset is worked out from sizes before the bytes it points to are
 * appended.
 */
#include "bsp_bytes.hpp"

#include "wad_bytes.hpp"

namespace wadtest {

namespace {

std::string le32(std::uint32_t value) {
    std::string bytes(4, '\0');
    put_le32(bytes, 0, value);
    return bytes;
}

}  // namespace

std::string version_bytes(std::uint32_t version) { return le32(version); }

std::string miptex_bytes(const std::string& name, std::uint32_t width, std::uint32_t height, char seed,
                         bool palette, bool inside) {
    std::string bytes = name;
    bytes.resize(16, '\0');
    bytes += le32(width) + le32(height);
    const std::uint32_t area = width * height;
    // The pixels start at 40, after 16 bytes of name, 8 of sizes and 16 of offsets. Each level has
    // a quarter of the area before it: 16 x 16 gives offsets 40, 296, 360 and 376, and at ends at
    // 380.
    std::uint32_t at = 40;
    for (std::uint32_t level = 0; level < 4; ++level) {
        bytes += le32(inside ? at : 0);
        at += area >> (2 * level);
    }
    if (!inside) return bytes;
    for (std::uint32_t i = 0; i < at - 40; ++i) bytes += static_cast<char>(seed + static_cast<char>(i % 7));
    // The length 2 is given because the count, 256 with its low byte first, begins with a zero
    // byte that would otherwise end the string.
    if (palette) bytes += std::string("\x00\x01", 2) + std::string(768, seed) + std::string(2, '\0');
    return bytes;
}

std::string texture_lump(const std::vector<std::string>& miptexes) {
    std::string head = le32(static_cast<std::uint32_t>(miptexes.size())), body;
    const auto start = static_cast<std::uint32_t>(4 + 4 * miptexes.size());
    for (const std::string& m : miptexes) {
        // Two miptexes start at 12; with a first record of 40 bytes, the second is at 52.
        head += le32(m.empty() ? 0xffffffff : start + static_cast<std::uint32_t>(body.size()));
        body += m;
    }
    return head + body;
}

std::string bsp_bytes(const std::string& version, const std::string& entities, const std::string& textures) {
    constexpr std::uint32_t header = 4 + 15 * 8;
    std::string bytes = version.substr(0, 4);
    for (std::uint32_t lump = 0; lump < 15; ++lump) {
        const std::uint32_t offset = lump == 0   ? header
                                     : lump == 2 ? header + static_cast<std::uint32_t>(entities.size())
                                                 : 0;
        const std::size_t length = lump == 0 ? entities.size() : lump == 2 ? textures.size() : 0;
        bytes += le32(offset) + le32(static_cast<std::uint32_t>(length));
    }
    return bytes + entities + textures;
}

}  // namespace wadtest
