// The little-endian reports the page's exports write beside their console
// text, for the page to read: their fields, and the file they go to.
#pragma once

#include "stream.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tarvelin::web {

inline void put_u32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xff));
}

inline void put_count(std::string& out, std::size_t n) { put_u32(out, static_cast<std::uint32_t>(n)); }

// Its length, then its bytes.
inline void put_text(std::string& out, const std::string& text) {
    put_count(out, text.size());
    out += text;
}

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
