// A compiled map written again without a new compile: its textures
// replaced with archives' copies, those left to archives embedded, or
// Half-Life's left to archives. What it does to each texture is told to
// an observer; the words are each caller's own.
#pragma once

#include "bsp_reader.hpp"
#include "map_files.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace tarvelin {

// The edits of a compiled map.
enum class bsp_edit { replace, embed, strip };

struct bsp_request {
    bsp_edit edit = bsp_edit::replace;
    std::filesystem::path map, destination;  // the destination may be the map itself
    std::vector<std::filesystem::path> archives;
};

// Hears the edit as it goes, each in its order.
struct rewrite_observer {
    virtual ~rewrite_observer() = default;
    // The map read, with the archives found for its key where an embed
    // was given none; else the archives given.
    virtual void compiled_read(const bsp_summary& bsp, const std::filesystem::path& map,
                               const archives_found* found) = 0;
    virtual void given(std::span<const std::filesystem::path> archives) = 0;
    // A copy not taken: of the other kind of archive, or not of the map's
    // texture's size (width and height 0 where it is no texture).
    virtual void other_kind(const std::string& name, const std::filesystem::path& archive) = 0;
    virtual void not_taken(const std::string& name, const std::filesystem::path& archive,
                           std::uint32_t map_width, std::uint32_t map_height, std::uint32_t width,
                           std::uint32_t height) = 0;
    // A texture left to archives that none holds, on an embed.
    virtual void still_left(const std::string& name) = 0;
    // A Quake map to embed in, whose textures are all inside already.
    virtual void all_inside() = 0;
    // A texture edited: taken from archive, or for a strip (none) left to archives.
    virtual void edited(const std::string& name, const std::filesystem::path* archive) = 0;
    // The map is whole at its destination.
    virtual void finished(std::size_t edited, std::size_t not_taken) = 0;
};

// The edit request asks, told to heard; read gets the archives read, in
// their order, for the words of a failure. Returns 0 where every texture
// asked was taken, 1 where some was not (the map written with the rest).
// Throws wad_error, leaving nothing written.
int rewrite_map(const bsp_request& request, rewrite_observer& heard,
                std::vector<std::filesystem::path>& read);

}  // namespace tarvelin
