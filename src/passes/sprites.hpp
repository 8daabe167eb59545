// A sprite's frames as the engines draw them, its facts as lines of text
// and the sprite again from them, and a sprite made of images.
#pragma once

#include "pictures.hpp"
#include "png_image.hpp"
#include "sprite.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelin {

// A picture of the sprite drawn as its engines draw it: version 1 in
// Quake's palette, index 255 clear; version 2 in its own palette by its
// texture format: alpha-test's index 255 clear, index-alpha's every index
// entry 255's colour with the index as its opacity, normal and additive
// opaque (as is a format no engine knows).
indexed_picture drawn_picture(const sprite& s, const sprite_picture& p);

// Each picture's file, in order: <name>-<frame>.png, a group's
// <name>-<frame>-<picture>.png, numbers from 0 zero-padded to the widest;
// none ("") for a picture of no pixels, which no PNG holds and the text
// tells whole.
std::vector<std::string> sprite_png_names(const sprite& s, std::string_view name);

// The sprite's facts, a line each: every header field as stored (floats
// in the fewest digits that read back to their bits, or the bits in
// hexadecimal where they are no number), version 2's palette, each
// frame's kind and origin and each group's intervals, and any bytes after
// the last frame.
std::string sprite_text(const sprite& s);

// The sprite the text tells, its pictures' origins set and their sizes
// and indices left for their images, whose PNGs' names (after name, as
// sprite_png_names gives them) stand beside it, "" for a picture the text
// tells whole. Throws wad_error sprite_text (line set, from 1) for a line
// that is no fact of it, or missing.
struct told_sprite {
    sprite s;
    std::vector<std::string> pngs;
};
told_sprite sprite_of_text(std::string_view text, std::string_view name);

// The picture's indices from its image: an indexed PNG's own; else each
// pixel the nearest colour as drawn (clear where alpha is below 128 in
// Quake's sprites and alpha-test's, the alpha as index in index-alpha's).
void take_indices(const sprite& s, sprite_picture& p, const png_image& image);

// A float's bits as the sprite's text writes them: in the fewest digits
// that read back to its bits, or the bits in hexadecimal where it is no
// number.
std::string sprite_float_text(std::uint32_t bits);

// How long each single frame is shown as the sprite's frames are played
// one after another: ten a second, as Half-Life's env_sprite steps them
// by default and Quake's explosion steps its own.
constexpr std::uint32_t sprite_frame_milliseconds = 100;

// When each picture is shown as the sprite is played, its frames in
// order: a single frame for sprite_frame_milliseconds, a group once
// through, each picture until its end time (an end time at or before the
// one before it, or no number, shows that picture not at all; a group
// shown not at all shows its first picture for a frame's time). Times in
// milliseconds from the start, each picture from `from` until `until`.
struct sprite_shown {
    std::uint32_t frame = 0, place = 0;  // the frame, and the picture's place in it
    std::uint32_t from = 0, until = 0;
};
std::vector<sprite_shown> sprite_timeline(const sprite& s);

// A sprite made of images, one picture each.
enum class sprite_origin : std::uint8_t { centre, bottom, given };
struct sprite_rules {
    std::int32_t version = 1;
    std::int32_t type = sprite_parallel;
    std::int32_t format = sprite_normal;  // version 2's
    // Where given, one group of every image, the k-th ending at k times it.
    std::optional<double> interval;
    sprite_origin origin = sprite_origin::centre;
    std::int32_t x = 0, y = 0;  // the origin given
};
sprite sprite_of_images(std::span<const png_image> images, const sprite_rules& rules);

}  // namespace tarvelin
