// Builders for sprite bytes, written field by field as the engines read
// them, so that tests and the fuzz corpus make their own sprites.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wadtest {

struct sprite_picture_fixture {
    std::int32_t x = 0, y = 0;
    std::uint32_t width = 0, height = 0;
    std::string indices;  // width x height bytes
};

// kind 0 a single picture, 1 a group, 2 an angled group; a group's
// intervals as floats' bits.
struct sprite_frame_fixture {
    std::int32_t kind = 0;
    std::vector<std::uint32_t> intervals;
    std::vector<sprite_picture_fixture> pictures;
};

struct sprite_fixture {
    std::int32_t version = 1, type = 2, format = 0;
    float radius = 0, beam_length = 0;
    std::int32_t width = 0, height = 0, sync = 0;
    std::optional<std::int32_t> frames;  // else the frames' count
    std::uint16_t palette_count = 256;   // version 2's
    std::string palette;                 // version 2's triples
    std::vector<sprite_frame_fixture> frame_list;
    std::string after;
};

std::string sprite_bytes(const sprite_fixture& s);

// A float's bits.
std::uint32_t bits_of(float f);

}  // namespace wadtest
