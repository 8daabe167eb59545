// The one error type of the tool. Library code never exits and prints
// nothing but the progress it is asked to show on the console it is given:
// it throws a wad_error, and main turns it into a message and an exit
// status.
#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>

namespace tarvelin {

enum class fault {
    source_missing,           // the source cannot be opened, or is a folder
    source_folder,            // a folder given where a file is wanted
    not_an_archive,           // a file given as an archive that begins with neither WAD2 nor WAD3
    same_file,                // source and destination are one file
    destination_uncreatable,  // the destination cannot be created or emptied
    source_empty,             // the source is shorter than its header
    read,                     // an I/O error while reading (a short read is not one)
    seek,                     // a seek or a position query failed
    write,                    // a write, flush or close failed
    directory_memory,         // the directory table could not be allocated
    hunk_memory,              // a hunk buffer could not be allocated
    kept_memory,              // the list of kept entries could not grow
    offset_limit,             // a hunk would end past what a 32-bit offset holds
    kept_list,                // a list of entries to keep names one past the directory, or out of order
    mixed_magic,              // archives to merge of different kinds (WAD2 with WAD3)
    map_memory,               // the map's text could not be held
    // A compiled map's: a format that keeps no textures inside; a lump
    // past the end of the file; a texture count whose offsets run past the
    // texture lump; a miptex past its lump or its mip levels past its
    // bytes; a texture name of 16 bytes without its end.
    bsp_without_textures,
    bsp_lump_past_end,
    bsp_count_past_lump,
    bsp_texture_past_lump,
    bsp_name_unended,
    // A compiled map to write again: a file that is none; a Quake map whose
    // textures would be left to archives, which its engines never read.
    bsp_not_compiled,
    bsp_strip_quake,
    // Textures for Quake's engines: of a Half-Life archive, whose engines
    // load none; two names (path, other) that are one file's.
    engines_half_life,
    engines_names_fold,
    // A map's text, at a line: not a map (a word outside an entity, no
    // entity at all), a key without its value, a face without a texture
    // name, a quote, a brush or an entity not closed before the end.
    map_not_a_map,
    map_key_without_value,
    map_face_unnamed,
    map_quote_open,
    map_brush_open,
    map_entity_open,
    // An image to make a texture of: not a PNG; a PNG whose header or
    // pixels cannot be read (damaged, cut short); a side past what is
    // read; a size that is no texture's (a side not a multiple of 16);
    // a name that is no texture's; a name another image gives too, letter
    // case aside (other: that image). A palette that is not 768 bytes.
    image_not_png,
    image_damaged,
    image_too_large,
    image_size,
    image_name,
    image_name_repeated,
    palette_unreadable,
    // An edit of an archive made (item: its kind, other: its argument;
    // path, where it is worded, the option):
    // a name the archive does not hold; a new name that is no texture's,
    // or one another texture of it has, letter case aside; a place past
    // its textures.
    edit_missing,
    edit_name,
    edit_name_taken,
    edit_place,
    // A spray's size given that no spray can have (width and height set).
    spray_size,
    // A sprite: of a version no engine reads (item the version); cut
    // short, or of a frame no engine knows (item the frame, from 0).
    sprite_version,
    sprite_damaged,
    // A sprite's text, at a line: no fact of a sprite, or one missing. A
    // sprite to make: of no images; of an angled group of other than eight
    // (item the frame).
    sprite_text,
    sprite_no_images,
    sprite_angled,
};

// Whether a fault is one image's (image_not_png to image_name_repeated),
// which refuses that image alone.
constexpr bool is_image_refusal(fault f) {
    return f >= fault::image_not_png && f <= fault::image_name_repeated;
}

// Whether a fault is an edit's refusal (edit_missing to edit_place).
constexpr bool is_edit_refusal(fault f) { return f >= fault::edit_missing && f <= fault::edit_place; }

// What a file given as an archive is instead, from its first bytes.
enum class file_kind : std::uint8_t { other, compiled_map, map, png, sprite };

// The file a message names: the source, the destination, or both (source
// first) for same_file; the map, for a map's archive.
enum class file_role { source, destination, both, map };

struct wad_error : std::exception {
    fault what_failed;
    file_role file;
    // Set once "Processing:\n" is out, so the report can end the progress
    // line before its own message.
    bool mid_progress = false;
    // For directory_memory, the entry count the header claims: a count
    // that cannot be had is mostly a damaged header, and the message says
    // what it asked for.
    std::uint32_t entry_count = 0;
    // The source entry (from 0) whose copy failed, where the run stopped at
    // one rather than before the first entry or after the last.
    std::optional<std::uint32_t> stopped_at;
    // In a merge of several archives, the source (from 0) that failed.
    std::uint32_t source = 0;
    // For the map's faults, the line (from 1) they were met at; for a
    // compiled map's, the lump or the texture (from 0) at fault.
    std::uint32_t line = 0;
    std::uint32_t item = 0;
    // The file it concerns, set where the file is known: by the stream or
    // the archive that failed, or by the front end for what it opened.
    // For same_file, the source (the destination is the other).
    std::filesystem::path path;
    // For an image's size faults, its size; for a repeated name, the
    // other image that gives it.
    std::uint32_t width = 0, height = 0;
    std::filesystem::path other;
    // For not_an_archive, what the file is.
    file_kind seen = file_kind::other;

    wad_error(fault f, file_role r, std::uint32_t count = 0) : what_failed(f), file(r), entry_count(count) {}
    // Each program words the fault itself; this is for what reaches no program.
    const char* what() const noexcept override {
        return "tarvelin: a file could not be read, written or taken";
    }
};

// Throws the fault f of the file at path.
[[noreturn]] inline void fail_on(fault f, file_role r, const std::filesystem::path& path) {
    wad_error e(f, r);
    e.path = path;
    throw e;
}

// The error concerns path, unless a file nearer the fault is named already.
inline void concerns(wad_error& e, const std::filesystem::path& path) {
    if (e.path.empty()) e.path = path;
}

}  // namespace tarvelin
