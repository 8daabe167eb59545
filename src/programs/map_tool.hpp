// The front end of `tarvelin-map <map> <outwad> [<wad>...]`: one archive of
// the textures a map uses, each the copy its compiler would embed, from the
// archives its wad key names; and of the page's plain merge of archives.
// Its command line parsed into the library's requests, and what the
// library tells worded on the console.
#pragma once

#include "map_archive.hpp"

#include <filesystem>
#include <vector>

namespace tarvelin {

// One run, its console text on standard output. The status is 0 when
// every texture was found, 1 when some were not (the archive written with
// the rest) and on any failure, which leaves no file behind.
merge_report run_merge_request(const merge_request& request);

// `tarvelin-map <map> <outwad> [<wad>...]` with args as its arguments.
int run_map_command_line(const std::vector<std::filesystem::path>& args);

}  // namespace tarvelin
