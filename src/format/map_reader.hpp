// Reading a map's source (.map text): the texture names its brushes' faces
// use, and the archives its worldspawn names in its wad key. Quake's format
// (three points, the name, then offsets, rotation and scales) and Valve's
// 220 format (three points, the name, two [ ] axes, rotation and scales)
// alike: a face's name is the word after its third point, whatever follows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelin {

struct map_summary {
    // Whether the worldspawn (the first entity) has a wad or _wad key.
    bool has_wad_key = false;
    // That key's entries in their order, split at ';', spaces around each
    // trimmed and empty ones left out: _wad's where it has one, the last
    // value where the key repeats.
    std::vector<std::string> archives;
    // The names of every brush face, once each compared ASCII case-blind,
    // in the order first used and as first written.
    std::vector<std::string> textures;
};

// Throws wad_error (file_role::map, with the line) for text that is not a
// map: a word outside an entity, a key without its value, a face without
// a name, a quote, brush or entity never closed, no entity at all.
map_summary read_map(std::string_view text);

}  // namespace tarvelin
