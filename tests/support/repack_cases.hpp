// The rebuilds the repack pass is tested on: each source archive with the
// progress and the destination it must give. The fuzz corpus is made of
// the same sources.
#pragma once

#include "archive_source.hpp"
#include "repack.hpp"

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

// A run of the repack pass on source's bytes through temporary files, by
// the rule given: what it printed after
// "Processing:\n", and the destination's bytes. Throws
// the pass's wad_error, and std::invalid_argument for a source with no
// header.
struct rebuilt {
    std::string progress;
    std::string destination;
};
rebuilt rebuild(const std::string& source, const tarvelin::keep_rule& keep = {});

// An archive source over bytes in a temporary file, its header read.
tarvelin::archive_source source_with(const std::string& bytes);

}  // namespace wadtest
