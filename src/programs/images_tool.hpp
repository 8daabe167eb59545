// The front end of `tarvelin-images`: `make`, textures made from PNG
// images, merged with the archives given into one archive, as the later
// input wins and each name is written once; `export`, an archive's
// pictures as PNG images.
#pragma once

#include "pictures.hpp"
#include "texture_maker.hpp"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tarvelin {

// An edit of the archive made: the texture named (letter case aside)
// renamed, removed, moved to a place (from 1), or made of a PNG image in
// its place and under its name. The argument is the option's as given
// ("OLD=NEW", "NAME", "NAME=N", "NAME=FILE"). A name may hold "=": a
// rename's and a replacement's is told against the archive made, as the
// longest part before an "=" that names one of its textures.
struct archive_edit {
    enum class kind { rename, remove, move, replace };
    kind what;
    std::string argument;
    std::string name;  // the texture it concerns: up to the first "=" (a move's last)
    std::string to;    // the new name, the place, or the image's file: after it
};

// The edit an option and its argument give; none where the argument lacks
// its "=" (the rename's and the replacement's at its first, the move's at
// its last).
std::optional<archive_edit> edit_of(std::string_view option, const std::string& argument);

// The edit of kind what of the texture named name, to its new name, its
// place or its image's file: as its option with the argument "NAME=TO"
// ("NAME" for a removal) gives it, a name holding "=" and all.
archive_edit edit_from(archive_edit::kind what, const std::string& name, const std::string& to);

struct images_request {
    std::filesystem::path destination;
    // PNG images, folders of them (their .png files in the byte order of
    // their names) and archives, in the order their textures are taken.
    std::vector<std::filesystem::path> inputs;
    bool wad3 = false;
    bool fullbright = false;
    // The archive made of the other inputs where some images are refused,
    // status 1; without it, nothing is written.
    bool skip_refused = false;
    std::optional<std::filesystem::path> palette;  // a 768-byte lump; none: Quake's
    std::vector<archive_edit> edits;               // in the order given, after the inputs are merged
};

// The texture name an image's file gives: its name without ".png"
// (letter case aside), a leading "#" standing for "*", as Quake engines'
// own textures on disk name their liquids. Empty where it is none: not
// 1 to 15 printable ASCII characters.
std::string texture_name_of(const std::filesystem::path& image);

// The same name, whether or not a texture can have it.
std::string image_name_of(const std::filesystem::path& image);

// Whether a folder's images are read a before b: by the bytes of their
// names.
bool read_before(const std::filesystem::path& a, const std::filesystem::path& b);

// Of names in order, each one an earlier one has, letter case aside: its
// place, and the first's. Two images of one folder so named are both
// refused: which the user meant cannot be told.
std::vector<std::pair<std::size_t, std::size_t>> twins_of(std::span<const std::string> names);

// Whether width x height is a texture's: each side a multiple of 16, from 16.
bool is_texture_size(std::uint32_t width, std::uint32_t height) noexcept;

// What the engines do with a texture of this name and size that its
// maker may not mean: Half-Life refuses a side over 512; Quake draws a
// sky ("sky...") from 256 x 128 and a liquid ("*...") from 64 x 64.
enum texture_warning : unsigned { over_512 = 1, sky_size = 2, liquid_size = 4 };
unsigned texture_warnings(const std::string& name, std::uint32_t width, std::uint32_t height, bool wad3);

// What a run made, for a caller that shows it beside the console text.
struct made_texture {
    std::string name;
    std::size_t input = 0;  // the input it comes from, in the order given
    bool from_image = false;
    bool replaces_archives = false;       // an image in place of an archive's copy
    std::uint32_t width = 0, height = 0;  // its size; 0 x 0 for an entry that is no texture
    unsigned warnings = 0;
};
// An input that gave no texture, from 0 in the order given, and why.
struct empty_input {
    std::size_t input = 0;
    nothing_taken why = nothing_taken::no_entries;
};
struct images_report {
    int status = 1;
    std::vector<empty_input> empty;  // each input that gave no texture, in their order
    std::vector<wad_error> refused;  // each image refused, and why, in the order met
    std::vector<made_texture>
        textures;                      // in the archive's order; none where the run failed before its choice
    std::optional<wad_error> failure;  // what the run failed on, where it failed
    std::optional<std::size_t> refused_edit;  // the edit refused, from 0, where one was
};

// One run, its console text on standard output. The status is 0 when the
// archive is written, 1 on any failure, which leaves no file behind.
images_report run_images_make(const images_request& request);

// The command line that makes what request asks, each word as a POSIX
// shell reads it back: "tarvelin-images make", the options, the archive
// made, the inputs, the edits.
std::string command_line_of(const images_request& request);

// Every picture of the archive at wad as the web page's zip holds it, a
// PNG named as there, into folder (made where missing; a file of the same
// name replaced, nothing else touched): 0 when done, 1 on any failure.
int run_images_export(const std::filesystem::path& wad, const std::filesystem::path& folder);

// Quake's textures of an archive as the external textures Quake's engines
// load: for each name once (the copy map compilers read), level 0 as
// textures/<name>.tga (or textures/<map>/<name>.tga), and where it holds
// fullbright pixels textures/<name>_glow.tga; nothing else written.
struct engines_request {
    std::filesystem::path wad, folder;
    std::optional<std::string> map;
    std::optional<std::filesystem::path> palette;  // else the archive's own, as its pictures are drawn
};
int run_images_engines(const engines_request& request);

// The pictures of entries first to first + count - 1 of the archive,
// drawn with options, saved as PNGs in folder (which exists) under the
// names every entry's picture takes; returns the names saved, in order.
// Throws wad_error naming the file that fails.
std::vector<std::string> save_pictures(const archive_source& source, const picture_options& options,
                                       const std::filesystem::path& folder, std::uint32_t first,
                                       std::uint32_t count);

// `tarvelin-images make ...` or `tarvelin-images export ...` with args as
// its arguments.
int run_images_command_line(const std::vector<std::filesystem::path>& args);

}  // namespace tarvelin
