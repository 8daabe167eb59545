// The file a report of the page's exports goes to (its bytes written by
// report_writer.hpp).
#pragma once

#include "stream.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tarvelin::web {

// Whether the report's bytes could be written to path.
inline bool write_report(const char* path, const std::string& bytes) {
    try {
        output_stream out{open_for_writing(path)};
        if (!out.file) return false;
        write_all(out, bytes.data(), bytes.size());
        close_destination(out);
    } catch (const wad_error&) {
        return false;
    }
    return true;
}

}  // namespace tarvelin::web
