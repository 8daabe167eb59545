// Sprites as files: a sprite's frames saved as PNGs beside the text of
// its facts, and a sprite made of images or again of that text and its
// PNGs. What was saved or made comes back as a record; the words are each
// caller's own.
#pragma once

#include "pictures.hpp"
#include "saved_pictures.hpp"
#include "sprite.hpp"
#include "sprites.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarvelin {

// Whether the file at path begins as a sprite. Throws wad_error where it
// cannot be opened.
bool is_sprite_file(const std::filesystem::path& path);

// The sprite at path, read whole. Throws wad_error: its reads, and
// decode_sprite's faults naming it.
sprite read_sprite(const std::filesystem::path& path);

// An export of a sprite: where it goes, each file, and what was saved.
struct sprite_export_observer : saved_observer {
    virtual void exporting(const std::filesystem::path& sprite_path, const std::filesystem::path& folder) = 0;
    virtual void exported(const sprite& s, std::size_t pictures, const std::filesystem::path& folder) = 0;
};

// Every picture of the sprite at path as an indexed PNG drawn as its
// engines draw it, named by sprite_png_names after the file's own name,
// and <name>.txt its facts, into folder (made where missing). Throws
// wad_error.
void export_sprite(const std::filesystem::path& path, const std::filesystem::path& folder,
                   sprite_export_observer& heard);

// A sprite to make: of images (one picture each, by rules), or of the
// text an export wrote and the PNGs beside it (text set, images empty).
struct sprite_request {
    std::filesystem::path destination;
    std::vector<std::filesystem::path> images;
    std::optional<std::filesystem::path> text;
    sprite_rules rules;
};

struct made_sprite {
    sprite_header header;
    std::size_t pictures = 0;
    std::uint64_t bytes = 0;
    unsigned problems = 0;  // sprite_problem flags, of a text's sprite
};

// Writes the sprite request asks for, whole or not at all. Throws
// wad_error: sprite_no_images for no images; the images' and the text's
// reads and refusals naming the file (sprite_text with its line; an
// angled group of other than eight, sprite_angled with the frame), and
// the destination's faults.
made_sprite make_sprite(const sprite_request& request);

}  // namespace tarvelin
