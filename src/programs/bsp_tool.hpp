// tarvelin-map's edits of a compiled map, written again without a new
// compile (map_rewrite.hpp), worded on the console.
#pragma once

#include "map_report.hpp"
#include "map_rewrite.hpp"

namespace tarvelin {

// One run, its console text on standard output: 0 where every texture
// asked was taken, 1 where some was not (the map written with the rest)
// or the run failed, which leaves nothing written.
int run_bsp_request(const bsp_request& request);

}  // namespace tarvelin
