// One archive from several: the textures a map uses, each the copy its
// compiler would embed, from the archives its wad key names (a compiled
// map's own textures first among them), or every name of the archives
// given, by a rule. What it reads and chooses is told to an observer and
// comes back as records; the words are each caller's own.
#pragma once

#include "archive_source.hpp"
#include "bsp_reader.hpp"
#include "map_files.hpp"
#include "map_reader.hpp"
#include "merge_choice.hpp"
#include "texture_checks.hpp"
#include "wad_error.hpp"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tarvelin {

struct merge_request {
    std::optional<std::filesystem::path> map;  // none: a plain merge of the archives given
    std::filesystem::path destination;
    std::vector<std::filesystem::path> given;
    merge_rule rule = merge_rule::first;  // a plain merge's; a map's is its compiler's
    // Copies taken in place of the rule's: the archive (from 0, in the
    // order read) and the entry.
    std::vector<pick> ticked;
};

struct named_archive {
    std::string entry;
    std::size_t read = std::string::npos;
};

// What a run read and chose.
struct merge_report {
    int status = 1;
    // Each archive read, in the order read: its place among those given,
    // npos for one found elsewhere, or the_map for a compiled map, whose
    // own textures are the first source read.
    std::vector<std::size_t> read;
    static constexpr std::size_t the_map = std::string::npos - 1;
    // The archives the console lists, in its order: each entry of the
    // map's wad key (or each archive given, where there is no key) and
    // its place among those read, npos where no file was found.
    std::vector<named_archive> named;
    // Whether the map was read, so that the archives given and not named
    // are known; always so for a plain merge.
    bool names_known = false;
    // A compiled map's textures its compiler found in no archive: no name
    // in the map, so no archive can supply them.
    std::size_t nameless = 0;
    std::vector<texture_source> textures;
    // Once written: how many textures, from how many archives, and how
    // many the archives do not hold.
    struct written_counts {
        std::size_t textures = 0, archives = 0, missing = 0;
    };
    std::optional<written_counts> written;
    // What the run failed on, where it failed; its other file the first
    // archive read, where it names no other.
    std::optional<wad_error> failure;
};

// The archive written: each pick whose hunk reaches past the end of its
// source (copied with zeros), the picks, the sources and their paths, and
// the textures' checks by their names.
struct merge_written {
    std::span<const std::size_t> cut;
    std::span<const pick> picks;
    std::span<const archive_source> sources;
    std::span<const std::filesystem::path> paths;
    const std::vector<std::pair<std::string, texture_check>>& checked;
};

// Hears the merge as it goes, each in its order.
struct merge_observer {
    virtual ~merge_observer() = default;
    // What is read: a plain merge's archives; a map's textures and the
    // archive found for each entry of its key; a compiled map's, with the
    // archives found where some of its textures are left to them.
    virtual void merging(std::span<const std::filesystem::path> given, merge_rule rule) = 0;
    virtual void map_read(const map_summary& summary, const std::filesystem::path& map,
                          const archives_found& found) = 0;
    virtual void compiled_read(const bsp_summary& bsp, const std::filesystem::path& map,
                               const archives_found* found) = 0;
    // The copies chosen, of the archives at paths; from_first where the
    // first copy of a name is the rule.
    virtual void chose(const std::vector<texture_source>& textures,
                       std::span<const std::filesystem::path> paths, bool from_first) = 0;
    // The archive is whole at its destination.
    virtual void written(const merge_written& w, const merge_report::written_counts& counts) = 0;
};

// The run request asks, told to heard; report gets what it read and
// chose, and read the paths of the archives opened, in their order, for
// the words of a failure. The status is 0 when every texture was found,
// 1 when some were not (the archive written with the rest). Throws
// wad_error, leaving no file behind.
int merge_archives(const merge_request& request, merge_report& report, merge_observer& heard,
                   std::vector<std::filesystem::path>& read);

}  // namespace tarvelin
