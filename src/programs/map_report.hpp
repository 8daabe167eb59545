// What tarvelin-map says: its banner and help, the archives it reads, the
// copies it takes, its last line, and the message of each failure, every
// path and name from a file printed as data.
#pragma once

#include "archive_source.hpp"
#include "bsp_reader.hpp"
#include "map_files.hpp"
#include "map_reader.hpp"
#include "map_rewrite.hpp"
#include "merge_choice.hpp"
#include "wad_error.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace tarvelin {

// The paths a run's messages name.
struct run_paths {
    std::filesystem::path map, destination;
};

void banner(bool for_map);
void usage();
// What an edit's command line lacks, before the help.
void say_edit_usage(bsp_edit edit);

// The map's textures and the archive found for each entry of its key.
void print_archives(const map_summary& summary, const std::filesystem::path& map,
                    const archives_found& found);
// A compiled map's format and textures, in the map and left to the
// archives of its key, with the archive found for each entry of the key
// where some are left to them and found is given.
void print_compiled(const bsp_summary& bsp, const std::filesystem::path& map, const archives_found* found);
// The archives given to an edit of a compiled map, numbered.
void print_given(std::span<const std::filesystem::path> archives);
// A plain merge's archives, by its rule.
void print_merged(std::span<const std::filesystem::path> paths, merge_rule rule);
// The textures more than one archive holds, with the copy taken, and those none holds.
void print_choice(const std::vector<texture_source>& textures, std::span<const std::filesystem::path> paths,
                  bool from_first);
void print_finished(std::size_t textures, std::size_t archives, const std::filesystem::path& destination,
                    std::size_t missing);

// "Replaced:  wall from "a.wad"", "Embedded:  ...", and for a strip
// "Left to archives:  wall".
void print_edited(bsp_edit edit, const std::string& name, const std::filesystem::path* archive);
// A copy not taken: its size is not the map's texture's, or it is of the
// other kind of archive.
void print_not_taken(const std::string& name, const std::filesystem::path& archive, std::uint32_t map_width,
                     std::uint32_t map_height, std::uint32_t width, std::uint32_t height);
void print_other_kind(const std::string& name, const std::filesystem::path& archive);
// A texture left to archives that none given (or found) holds.
void print_still_left(const std::string& name);
// A Quake map to embed in, whose textures are all inside already.
void print_all_inside();
// "Finished: 2 textures replaced in "out.bsp"", with the copies not taken.
void print_edit_finished(bsp_edit edit, std::size_t edited, const std::filesystem::path& destination,
                         std::size_t not_taken);

// A failure of an edit of a compiled map, in its words where they are its
// own (the destination a map), else as say_failure says it.
void say_bsp_failure(const wad_error& e, const run_paths& p, std::span<const std::filesystem::path> archives);

// The one message of a failure, naming the file it concerns; archives are
// those of the run, in the order read.
void say_failure(const wad_error& e, const run_paths& p, std::span<const std::filesystem::path> archives);

}  // namespace tarvelin
