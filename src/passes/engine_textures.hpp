// Quake's textures as the external textures Quake's engines load: level 0
// as a TGA in its palette's colours (a fence's index 255 transparent), and
// its fullbright pixels alone as a glow TGA beside it.
#pragma once

#include "pictures.hpp"

#include <string>
#include <string_view>

namespace tarvelin {

// The file name Quake's engines look a texture up by: lower case (as
// DarkPlaces lowers every name), a leading "*" as "#", and a byte a file
// name cannot hold as "%" and two hex digits, as export writes it.
std::string engine_file_name(std::string_view name);

// A texture's files for the engines: its level 0 in its palette's colours,
// a fence's 255 transparent; and its glow, empty where it has none.
struct engine_texture {
    std::string name, file;
    std::string tga, glow;
};
engine_texture engine_texture_of(const indexed_picture& picture, const std::string& name);

}  // namespace tarvelin
