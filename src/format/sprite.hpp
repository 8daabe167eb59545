// On-disk layout of a sprite (.spr): Quake's (version 1, Quake's palette)
// and Half-Life's (version 2, a texture format after the type and a
// palette of its own after the header). A header, then its frames: a
// single one (its origin, its size, its indices), or a group (a count,
// each frame's end time, cumulative, then its frames, each without a
// kind of its own); an angled group is a group of the eight views. Every
// field is kept as stored, floats by their bits, so that a sprite
// decoded and encoded again is the same file byte for byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace tarvelin {

constexpr std::array<std::byte, 4> sprite_ident{std::byte{'I'}, std::byte{'D'}, std::byte{'S'},
                                                std::byte{'P'}};
constexpr std::size_t sprite_header_size_1 = 36, sprite_header_size_2 = 40;
constexpr std::size_t sprite_picture_header_size = 16;

// The kinds of a frame as stored.
enum sprite_frame_kind : std::int32_t { sprite_single = 0, sprite_group = 1, sprite_angled = 2 };
// An angled group's views, one for each eighth of a turn.
constexpr std::uint32_t sprite_angles = 8;

// The types (how it faces the viewer) and Half-Life's texture formats.
enum sprite_type : std::int32_t {
    sprite_parallel_upright = 0,
    sprite_facing_upright = 1,
    sprite_parallel = 2,
    sprite_oriented = 3,
    sprite_parallel_oriented = 4,
};
enum sprite_format : std::int32_t {
    sprite_normal = 0,
    sprite_additive = 1,
    sprite_index_alpha = 2,
    sprite_alpha_test = 3,
};

struct sprite_header {
    std::int32_t version = 1;
    std::int32_t type = sprite_parallel;
    std::int32_t format = sprite_normal;  // version 2's alone
    std::uint32_t radius = 0;             // a float's bits
    std::int32_t width = 0, height = 0;
    std::int32_t frames = 0;
    std::uint32_t beam_length = 0;  // a float's bits
    std::int32_t sync = 0;
};

struct sprite_picture {
    std::int32_t x = 0, y = 0;  // its origin
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> indices;
};

// A frame: a single picture (kind sprite_single, no intervals), or a
// group's pictures with their end times (floats' bits).
struct sprite_frame {
    std::int32_t kind = sprite_single;
    std::vector<std::uint32_t> intervals;
    std::vector<sprite_picture> pictures;
};

struct sprite {
    sprite_header header;
    // Version 2's palette: its count as stored and its count RGB triples.
    std::uint16_t palette_count = 0;
    std::vector<std::uint8_t> palette;
    std::vector<sprite_frame> frames;
    // Bytes after the last frame, kept so that the file comes back whole.
    std::vector<std::uint8_t> after;
};

// A float of its bits and back (std::bit_cast where every library has it).
inline float float_of_bits(std::uint32_t bits) noexcept {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
inline std::uint32_t bits_of_float(float f) noexcept {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// Whether the bytes begin as a sprite does.
bool is_sprite(std::span<const std::byte> bytes) noexcept;

// The sprite the bytes hold. Throws wad_error: sprite_version (item the
// version) for a version other than 1 and 2, whose layout no engine
// knows; sprite_damaged (item the frame, from 0) for a header, a palette
// or a frame cut short, a frame of an unknown kind, or a negative count
// or side.
sprite decode_sprite(std::span<const std::byte> bytes);

// The sprite's bytes, as decode_sprite reads them: its header's frame
// count as it stands, not its frames'.
std::vector<std::byte> encode_sprite(const sprite& s);

// What the engines refuse in a sprite, as flags: no frames; an interval
// of a group at or below 0 (or no number); an angled group of other than
// eight views; a palette of other than 256 colours (DarkPlaces); a
// texture format outside the four.
enum sprite_problem : unsigned {
    sprite_no_frames = 1,
    sprite_interval = 2,
    sprite_angled_count = 4,
    sprite_palette_count = 8,
    sprite_format_unknown = 16,
};
unsigned sprite_problems(const sprite& s) noexcept;

}  // namespace tarvelin
