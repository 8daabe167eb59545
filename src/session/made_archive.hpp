// The archive made: textures made of PNG images, merged with the archives
// given into one archive, as the later input wins and each name is
// written once, archives of the other kind converted, then the edits
// applied. What it meets is told to an observer as it goes, and what it
// made comes back as records; the words are each caller's own.
#pragma once

#include "archive_source.hpp"
#include "colour.hpp"
#include "merge_choice.hpp"
#include "png_image.hpp"
#include "texture_checks.hpp"
#include "wad_error.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tarvelin {

// An edit of the archive made: the texture named (letter case aside)
// renamed, removed, moved to a place (from 1), or made of a PNG image in
// its place and under its name. The argument is "OLD=NEW", "NAME",
// "NAME=N" or "NAME=FILE". A name may hold "=": a rename's and a
// replacement's is told against the archive made, as the longest part
// before an "=" that names one of its textures.
struct archive_edit {
    enum class kind { rename, remove, move, replace };
    kind what;
    std::string argument;
    std::string name;  // the texture it concerns: up to the first "=" (a move's last)
    std::string to;    // the new name, the place, or the image's file: after it
};

// The edit of kind what of the texture named name, to its new name, its
// place or its image's file, its argument "NAME=TO" ("NAME" for a
// removal), a name holding "=" and all.
archive_edit edit_from(archive_edit::kind what, const std::string& name, const std::string& to);

struct images_request {
    std::filesystem::path destination;
    // PNG images, folders of them (their .png files in the byte order of
    // their names) and archives, in the order their textures are taken.
    std::vector<std::filesystem::path> inputs;
    bool wad3 = false;
    // Half-Life's decals, with wad3: each image's texture made as a decal
    // (make_decal), its name beginning with "{".
    bool decals = false;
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

// Where the palette of textures converted comes from: Quake's, the one
// given, or, for Quake's made Half-Life's, the archive's own lump
// "palette".
enum class palette_origin { quake, given, own_lump };

// The archive written: each pick whose hunk reaches past the end of its
// source (copied with zeros), the picks and their sources' paths, and the
// textures' checks by their names there.
struct made_written {
    std::span<const std::size_t> cut;
    std::span<const pick> picks;
    std::span<const archive_source> sources;
    std::span<const std::filesystem::path> paths;
    const std::vector<std::pair<std::string, texture_check>>& checked;
};

// Hears the making as it goes, each in its order.
struct make_observer {
    virtual ~make_observer() = default;
    // The rules are read (the palette given, where one is): the inputs come next.
    virtual void started(const images_request& request) = 0;
    virtual void nothing_taken_from(const std::filesystem::path& input, nothing_taken why) = 0;
    // An archive of the other kind, its textures converted; and each of
    // its entries that is no texture of its kind, left out.
    virtual void converted(const std::filesystem::path& archive, std::size_t textures,
                           palette_origin origin) = 0;
    virtual void left_out(const std::string& name, const std::filesystem::path& archive) = 0;
    // An image refused; once all are, where nothing is written for them, nothing_written.
    virtual void refused(const wad_error& e) = 0;
    virtual void nothing_written() = 0;
    // An image whose name a later input holds too, which is taken instead.
    virtual void unused(const std::filesystem::path& image, const std::filesystem::path& by) = 0;
    // A texture made of an image, and the input whose copy of its name it
    // takes the place of, where there is one; then its warnings.
    virtual void made(const std::string& name, std::uint32_t width, std::uint32_t height,
                      const std::filesystem::path& image, const std::filesystem::path* replacing) = 0;
    virtual void warned(const std::string& name, unsigned warnings) = 0;
    // The edits, each as it is applied.
    virtual void renamed(const std::string& from, const std::string& to) = 0;
    virtual void removed(const std::string& name) = 0;
    virtual void moved(const std::string& name, std::size_t place) = 0;
    virtual void replaced(const std::string& name, const std::filesystem::path& image) = 0;
    // The archive is whole at its destination.
    virtual void written(const made_written& w, const images_report& report) = 0;
};

// The palette lump at path, read; Quake's where none is given. Throws
// wad_error (palette_unreadable) where it is not 768 bytes.
std::array<rgb8, 256> palette_of(const std::optional<std::filesystem::path>& path);

// The run request asks, told to heard; report gets what it made. The
// status is 0 when the archive is written whole from every input, 1 where
// an image was refused or an input gave nothing. Throws wad_error, leaving
// no file behind; an edit refused names its kind (item, as archive_edit's
// kind) and its argument (other), and is report.refused_edit.
int make_archive(const images_request& request, images_report& report, make_observer& heard);

}  // namespace tarvelin
