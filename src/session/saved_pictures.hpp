// Pictures saved as files: an archive's every picture as a PNG, named as
// the page's zip names it, and Quake's textures as the external textures
// Quake's engines load. Each file is told to an observer once it is
// whole; the words are each caller's own.
#pragma once

#include "archive_source.hpp"
#include "pictures.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarvelin {

struct saved_observer {
    virtual ~saved_observer() = default;
    virtual void saved(const std::string& file) = 0;
};

// The pictures of entries first to first + count - 1 of the source (its
// directory read), drawn with options, saved as PNGs in folder (which
// exists) under the names every entry's picture takes, each told to
// heard where there is one; returns the names saved, in order. A file of
// the same name is replaced, nothing else touched. Throws wad_error
// naming the file that fails.
std::vector<std::string> save_pictures(const archive_source& source, const picture_options& options,
                                       const std::filesystem::path& folder, std::uint32_t first,
                                       std::uint32_t count, saved_observer* heard = nullptr);

// An export of every picture of an archive: where it goes, why it gave
// nothing where it gave nothing, each file, and what was saved of its entries.
struct export_observer : saved_observer {
    virtual void exporting(const std::filesystem::path& wad, const std::filesystem::path& folder) = 0;
    virtual void nothing_taken_from(const std::filesystem::path& wad, nothing_taken why) = 0;
    virtual void exported(const std::vector<std::string>& saved, std::size_t entries,
                          const std::filesystem::path& folder) = 0;
};

// Every picture of the archive at wad into folder (made where missing),
// in the palette it is drawn with by default; Half-Life's as decals where
// decals is set or the file's name is a decals archive's
// (is_decals_archive). Returns whether the archive gave an entry to take;
// throws wad_error.
bool export_pictures(const std::filesystem::path& wad, const std::filesystem::path& folder, bool decals,
                     export_observer& heard);

// Quake's textures of an archive as the external textures Quake's engines
// load: for each name once (the copy map compilers read), level 0 as
// textures/<name>.tga (or textures/<map>/<name>.tga), and where it holds
// fullbright pixels textures/<name>_glow.tga; nothing else written.
struct engines_request {
    std::filesystem::path wad, folder;
    std::optional<std::string> map;
    std::optional<std::filesystem::path> palette;  // else the archive's own, as its pictures are drawn
};

// Where they go, why the archive gave nothing, each entry that is no
// texture left out, each file, and the textures and glows saved.
struct engines_observer : saved_observer {
    virtual void heading(const std::filesystem::path& wad, const std::filesystem::path& folder) = 0;
    virtual void nothing_taken_from(const std::filesystem::path& wad, nothing_taken why) = 0;
    virtual void left_out(const std::string& name) = 0;
    virtual void finished(std::size_t textures, std::size_t glows, const std::filesystem::path& folder) = 0;
};

// The status: 0, or 1 where the archive gave nothing. Throws wad_error:
// engines_half_life for a Half-Life archive, engines_names_fold (path and
// other the two names) for two names of one file, before anything is
// written.
int export_for_engines(const engines_request& request, engines_observer& heard);

}  // namespace tarvelin
