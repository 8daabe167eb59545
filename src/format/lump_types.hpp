// The entry types this tool knows, by archive kind: each one's name, as
// the page and its saved files name it, and the picture it holds, which
// the picture reader draws it by. A type neither kind names here is read
// as no picture.
#pragma once

#include <cstdint>
#include <string_view>

namespace tarvelin {

// A texture (miptex: name, size, four levels; Half-Life's with its palette
// after them), a picture (qpic: width, height, indices), a palette lump of
// 768 bytes drawn as a swatch of its 256 colours, or none.
enum class lump_picture : std::uint8_t { none, miptex, qpic, swatch };

// Each kind of picture's name, as the page's tables name it.
constexpr std::string_view picture_name(lump_picture picture) noexcept {
    switch (picture) {
        case lump_picture::miptex:
            return "miptex";
        case lump_picture::qpic:
            return "qpic";
        case lump_picture::swatch:
            return "swatch";
        case lump_picture::none:
            break;
    }
    return "";
}

struct lump_type {
    std::uint8_t type;
    bool wad3;              // Half-Life's archive kind, else Quake's
    std::string_view name;  // empty where the kind names it not
    lump_picture picture;
};

inline constexpr lump_type lump_types[] = {
    {0x40, false, "palette", lump_picture::swatch}, {0x42, false, "picture", lump_picture::qpic},
    {0x44, false, "texture", lump_picture::miptex}, {0x40, true, "", lump_picture::swatch},
    {0x42, true, "picture", lump_picture::qpic},    {0x43, true, "texture", lump_picture::miptex},
    {0x46, true, "font", lump_picture::none},
};

// The kind's row for type, or none.
constexpr const lump_type* lump_type_of(std::uint8_t type, bool wad3) noexcept {
    for (const lump_type& t : lump_types)
        if (t.type == type && t.wad3 == wad3) return &t;
    return nullptr;
}

// The type of a Quake palette lump, which an archive's own palette is.
inline constexpr std::uint8_t palette_lump_type = 0x40;

}  // namespace tarvelin
