// A source opened once by its kind, and what it answers: its entries, its
// listing, a picture of an entry, its textures' checks. The page's exports
// hold one from request to request, as `tarvelin-images export` holds one
// for a run; every answer is a record or a code, never words, which each
// caller says in its own.
#pragma once

#include "archive_source.hpp"
#include "names.hpp"
#include "pictures.hpp"
#include "texture_checks.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace tarvelin {

// The sources a caller takes: any the tools read (an archive, a compiled
// map), or a compiled map only (a merge's map, whose text, where it is
// none, is no archive to list).
enum class open_as : std::uint8_t { any, compiled_map };

struct session {
    archive_source source;
    // Whether the directory is read whole (a compiled map's always is); an
    // archive's entries are otherwise read where they lie, each as asked,
    // so that opening a million entries costs nothing.
    bool directory_read = false;
    // Its pictures drawn as Half-Life's decals, whatever a request's
    // options say: a decals archive by its file's own name
    // (is_decals_archive), which its caller knows.
    bool decals = false;
};

// The options a request's pictures are drawn with in the session.
picture_options drawn_with(const session& s, picture_options options);

// The source at path, by its first bytes: a compiled map's textures, or
// else an archive, of its header only. Throws wad_error: the archive's
// opening and header reads' faults, and for a compiled map only a file
// that is none (source_missing, as the map).
session open_session(const std::filesystem::path& path, open_as as = open_as::any);

// Its entries, as its header counts them (a compiled map's: its textures).
std::uint32_t entries_counted(const session& s) noexcept;

// Entry i, as the directory holds it (zeros where the file ends first);
// none past its entries.
std::optional<dir_entry> entry_at(const session& s, std::uint32_t i);

// Its directory, read whole once; every later answer reads it from memory.
void read_whole_directory(session& s);

// What a listing of the source holds beside its entries: each one's copy
// map compilers read (no_entry for one without), the entries that share
// theirs with another, those whose hunk runs past the end of the file
// (and by how many bytes), its own palette, and its textures' animations.
struct past_end_entry {
    std::uint32_t entry = 0, bytes = 0;
};
struct listing {
    std::uint32_t present = 0;  // entries whose 32 bytes the file holds whole
    std::vector<std::uint32_t> copies, repeated;
    std::vector<past_end_entry> past_end;
    std::optional<std::array<std::uint8_t, 768>> palette;
    std::vector<animation> animations;
};
listing listing_of(session& s);

// The checks of each entry (none for one that is no texture), in order.
std::vector<std::optional<texture_check>> checks_of(session& s);

// Entry i's picture drawn as options say; none past its entries or where
// it holds none.
std::optional<indexed_picture> picture_at(const session& s, std::uint32_t i, const picture_options& options);

// Entry i's picture as the engine layers a sky (sky_layers_of); none for
// one that is no sky of two halves.
std::optional<indexed_picture> sky_at(const session& s, std::uint32_t i, const picture_options& options);

}  // namespace tarvelin
