// The front end of `tarvelin-map <map> <outwad> [<wad>...]`: one archive of
// the textures a map uses, each the copy its compiler would embed, from the
// archives its wad key names.
#pragma once

#include <filesystem>
#include <vector>

namespace tarvelin {

// One run with args as its arguments, the whole console text on standard
// output; returns the exit status: 0 when every texture was found, 1 when
// some were not (the archive written with the rest) and on any failure,
// which leaves no file behind.
int run_map_command_line(const std::vector<std::filesystem::path>& args);

}  // namespace tarvelin
