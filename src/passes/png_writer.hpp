// Pictures saved as PNG files, through libspng: an indexed picture as an
// 8-bit indexed PNG that keeps its palette indices, and the names the
// files of an archive's pictures take, safe on every system.
#pragma once

#include "pictures.hpp"

#include <string>
#include <vector>

namespace tarvelin {

// Colour type 3, 8 bits: the indices as they are, a palette of 256
// entries (the picture's colours, black past them), and a tRNS chunk: each
// index's opacity where the picture has them, else up to the index drawn
// transparent where there is one. Throws wad_error
// (hunk_memory) where libspng cannot make it.
std::string png_of(const indexed_picture& picture);

// The folder, beside an archive's pictures, of the copies of a name that
// a map compiler does not read, which make does not read either.
inline constexpr const char* copies_folder = "copies";

// The PNG's name, a path under the folder saved into, for each of an
// archive's entries (names, in its order): the copy of each name a map
// compiler reads (kept, its entries' places, as compilers_entries gives
// them) as "<name>.png", named as file_name_of makes it; every other copy
// as "copies/<name>-<its place from 1>.png", every one unique with letter
// case ignored, as Windows and macOS ignore it.
std::vector<std::string> png_names(const std::vector<std::string>& names,
                                   const std::vector<std::uint32_t>& kept);

}  // namespace tarvelin
