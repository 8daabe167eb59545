// tarvelin-map's edits of a compiled map, written again without a new
// compile: its textures replaced with archives' copies, those left to
// archives embedded, or Half-Life's left to archives.
#pragma once

#include "map_report.hpp"

#include <filesystem>
#include <vector>

namespace tarvelin {

struct bsp_request {
    bsp_edit edit = bsp_edit::replace;
    std::filesystem::path map, destination;  // the destination may be the map itself
    std::vector<std::filesystem::path> archives;
};

// One run, its console text on standard output: 0 where every texture
// asked was taken, 1 where some was not (the map written with the rest)
// or the run failed, which leaves nothing written.
int run_bsp_request(const bsp_request& request);

}  // namespace tarvelin
