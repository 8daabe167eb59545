// What tarvelin-map says: its banner and help, the archives it reads, the
// copies it takes, its last line, and the message of each failure, every
// path and name from a file printed as data.
#pragma once

#include "archive_source.hpp"
#include "bsp_reader.hpp"
#include "map_files.hpp"
#include "merge_choice.hpp"
#include "wad_error.hpp"

#include <cstddef>
#include <filesystem>
#include <span>
#include <vector>

namespace tarvelin {

// The paths a run's messages name.
struct run_paths {
    std::filesystem::path map, destination;
};

void banner(bool for_map);
void usage();

// The map's textures and the archive found for each entry of its key.
void print_archives(const map_summary& summary, const std::filesystem::path& map,
                    const archives_found& found);
// A compiled map's format and textures, in the map and left to the
// archives of its key, with the archive found for each entry of the key
// where some are left to them.
void print_compiled(const bsp_summary& bsp, const std::filesystem::path& map, const archives_found& found);
// A plain merge's archives, by its rule.
void print_merged(std::span<const std::filesystem::path> paths, merge_rule rule);
// The textures more than one archive holds, with the copy taken, and those none holds.
void print_choice(const std::vector<texture_source>& textures, std::span<const std::filesystem::path> paths,
                  bool from_first);
void print_finished(std::size_t textures, std::size_t archives, const std::filesystem::path& destination,
                    std::size_t missing);

// The one message of a failure, naming the file it concerns; archives are
// those of the run, in the order read.
void say_failure(const wad_error& e, const run_paths& p, std::span<const std::filesystem::path> archives);

}  // namespace tarvelin
