// The rebuilds the repack pass is tested on: each source archive with the
// progress and the destination it must give. The fuzz corpus is made of
// the same sources.
#pragma once

#include <string>
#include <vector>

namespace wadtest {

struct repack_case {
    const char* what;
    std::string source;
    std::string progress;
    std::string destination;
};

std::vector<repack_case> repack_cases();

}  // namespace wadtest
