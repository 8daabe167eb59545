// Anonymous temporary files standing in for the archives and the console.
#pragma once

#include "stream.hpp"

#include <string>
#include <string_view>

namespace wadtest {

// A temporary file holding bytes, positioned at its start.
tarvelin::file_ptr stream_with(std::string_view bytes);

// Everything the stream holds, whatever its position.
std::string contents_of(std::FILE* f);

}  // namespace wadtest
