// Pictures saved as PNG files, through libspng: an indexed picture as an
// 8-bit indexed PNG that keeps its palette indices, and the names the
// files of an archive's pictures take, safe on every system.
#pragma once

#include "pictures.hpp"

#include <string>
#include <vector>

namespace tarvelin {

// Colour type 3, 8 bits: the indices as they are, a palette of 256
// entries (the picture's colours, black past them), and a tRNS chunk up to
// the index drawn transparent where there is one. Throws wad_error
// (hunk_memory) where libspng cannot make it.
std::string png_of(const indexed_picture& picture);

// An entry's name made a file's name, without its extension: a leading
// "*" (a liquid) as "#", as images of textures name it; each character
// some system refuses in a name (Windows' own, control characters, bytes
// past ASCII) and each space or dot at the end as "_"; a device's name of
// Windows before the first dot, or an empty name, followed by "_".
std::string safe_name(const std::string& name);

// The PNG's name for each of an archive's entries, every one unique with
// letter case ignored, as Windows and macOS ignore it: a name more than
// one entry would take gets each one's place from 1 ("sky1-3.png").
std::vector<std::string> png_names(const std::vector<std::string>& names);

}  // namespace tarvelin
