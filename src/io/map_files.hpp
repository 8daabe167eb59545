// A map's files on disk: its text, read whole, and the archives its wad
// key names, found as written, among those given, or beside the map.
#pragma once

#include "map_reader.hpp"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tarvelin {

// Where each entry of the wad key was found.
enum class found_where { as_written, given, beside_map };

struct key_archive {
    std::string entry;
    std::optional<std::filesystem::path> path;  // none where it was not found
    found_where where = found_where::as_written;
};

struct archives_found {
    std::vector<key_archive> named;  // in the key's order; the archives given where the map has no key
    std::vector<std::filesystem::path> unused;  // given, but not named by the key
};

// The whole of the map. Throws wad_error naming the map (source_missing,
// map_memory, read).
std::string read_map_file(const std::filesystem::path& path);

// Each entry of the key found: as written; else by its file name, letter
// case aside, among those given (each by its own name's last part); else
// beside the map. A map with no key takes those given, in their order.
archives_found find_archives(const map_summary& summary, const std::filesystem::path& map,
                             std::span<const std::filesystem::path> given);

}  // namespace tarvelin
