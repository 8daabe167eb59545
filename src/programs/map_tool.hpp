// The front end of `tarvelin-map <map> <outwad> [<wad>...]`: one archive of
// the textures a map uses, each the copy its compiler would embed, from the
// archives its wad key names; and of the page's plain merge of archives.
#pragma once

#include "merge_choice.hpp"
#include "wad_error.hpp"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarvelin {

// One archive from several: the textures of a map from the archives its
// wad key names, or every name of the archives given.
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

// What a run read and chose, for a caller that shows it beside the
// console text.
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

// One run, its console text on standard output. The status is 0 when
// every texture was found, 1 when some were not (the archive written with
// the rest) and on any failure, which leaves no file behind.
merge_report run_merge_request(const merge_request& request);

// `tarvelin-map <map> <outwad> [<wad>...]` with args as its arguments.
int run_map_command_line(const std::vector<std::filesystem::path>& args);

}  // namespace tarvelin
