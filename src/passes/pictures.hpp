// The pictures an archive's entries hold, as palette indices and the
// colours they are drawn through: a texture (miptex), a picture (qpic),
// a palette lump as a swatch, Quake's console characters. Read as the web
// page reads them, so that a picture saved from either is the same.
#pragma once

#include "archive_source.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace tarvelin {

// The widest and tallest picture read.
constexpr std::uint32_t picture_side_limit = 4096;

struct indexed_picture {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> indices;
    // count RGB triples; an index at or past count is drawn black.
    std::vector<std::uint8_t> colours;
    std::uint32_t count = 0;
    int transparent = -1;  // the one index drawn transparent, or -1
    // Each index's opacity (a gradient decal's: index i of opacity i);
    // empty where every index but transparent is opaque.
    std::vector<std::uint8_t> opacity;
};

struct picture_options {
    bool wad3 = false;                        // Half-Life's: each picture its own palette
    std::array<std::uint8_t, 768> palette{};  // Quake's pictures'
    // Half-Life's decals: every texture drawn as the game draws a decal,
    // by its palette's entry 255 (decal_drawn).
    bool decals = false;
};

// What the game takes a file named name for: a spray (tempdecal.wad, a
// player's own; pldecal.wad, another's, as the game keeps them), decals
// (decals.wad), letter case aside; none for any other name. Each is drawn
// as Half-Life's decals are.
enum class game_file : std::uint8_t { spray, decals };
std::optional<game_file> game_file_named(const std::filesystem::path& name);

// Whether an archive is Half-Life's decals by its file's name: any of those.
inline bool is_decals_archive(const std::filesystem::path& path) { return game_file_named(path).has_value(); }

// A texture as Half-Life draws a decal: its palette's entry 255 pure blue,
// a colour decal, index 255 see-through; any other colour, a gradient,
// every pixel that colour with its index as its opacity (0 clear, 255
// solid).
void draw_as_decal(indexed_picture& picture);

// The archive's own palette: its first entry named "palette" (ASCII
// case-blind) of type 0x40, 768 bytes and uncompressed; none where it has
// none.
std::optional<std::array<std::uint8_t, 768>> own_palette_of(const archive_source& source);

// The palette Quake's pictures of the archive are drawn with unless the
// user chooses one: its own, else Quake's.
std::array<std::uint8_t, 768> archive_palette(const archive_source& source);

// The options an archive's pictures are drawn with by default: Half-Life's
// for a WAD3 archive, else its own palette or Quake's.
picture_options default_picture_options(const archive_source& source);

// The picture an entry holds, or none: an unknown type, a compressed
// lump, a header that does not fit its hunk. Reads the hunk as the entry
// gives it, zeros past the end of the file. Throws wad_error on a failed read.
std::optional<indexed_picture> read_picture(const archive_source& source, const dir_entry& entry,
                                            const picture_options& options);

// A Quake sky as the engine draws it: its right half the back layer, its
// left half the front over it, each pixel of the front drawn black letting
// the back through. None for a picture that is no sky (its name "sky...",
// letter case aside) of two square halves.
std::optional<indexed_picture> sky_layers_of(std::string_view name, const indexed_picture& picture);

}  // namespace tarvelin
