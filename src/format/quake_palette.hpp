// Quake's own palette, built in from resources/quake-palette.lmp: the
// palette of Quake's textures where the user gives none.
#pragma once

#include <array>
#include <cstdint>

namespace tarvelin {

extern const std::array<std::uint8_t, 768> quake_palette;

}  // namespace tarvelin
