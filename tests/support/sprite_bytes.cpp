/*
 * Serialises a sprite fixture in file order: header, version 2's palette, frames, then trailing
 * bytes. Values are written as given, without checks against each other, so a fixture can describe
 * a malformed sprite.
 */
#include "sprite_bytes.hpp"

#include <bit>

namespace wadtest {

namespace {

void le32(std::string& out, std::uint32_t v) {
    // Lowest byte first, whatever the host's order: 0x01020304 gives 04 03 02 01.
    for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i) & 0xff);
}
void le32(std::string& out, std::int32_t v) { le32(out, static_cast<std::uint32_t>(v)); }

void picture(std::string& out, const sprite_picture_fixture& p) {
    le32(out, p.x);
    le32(out, p.y);
    le32(out, p.width);
    le32(out, p.height);
    out += p.indices;
}

}  // namespace

std::uint32_t bits_of(float f) { return std::bit_cast<std::uint32_t>(f); }

std::string sprite_bytes(const sprite_fixture& s) {
    std::string out = "IDSP";
    le32(out, s.version);
    le32(out, s.type);
    if (s.version == 2) le32(out, s.format);
    le32(out, bits_of(s.radius));
    le32(out, s.width);
    le32(out, s.height);
    // A set count overrides the real one, so the header can disagree with the frames that follow.
    le32(out, s.frames.value_or(static_cast<std::int32_t>(s.frame_list.size())));
    le32(out, bits_of(s.beam_length));
    le32(out, s.sync);
    if (s.version == 2) {
        out += static_cast<char>(s.palette_count & 0xff);
        out += static_cast<char>(s.palette_count >> 8);
        out += s.palette;
    }
    for (const sprite_frame_fixture& f : s.frame_list) {
        le32(out, f.kind);
        if (f.kind != 0) {
            // The count comes from the pictures, not the intervals; kind 5 with neither writes
            // just the kind and a zero.
            le32(out, static_cast<std::uint32_t>(f.pictures.size()));
            for (const std::uint32_t t : f.intervals) le32(out, t);
        }
        for (const sprite_picture_fixture& p : f.pictures) picture(out, p);
    }
    return out + s.after;
}

}  // namespace wadtest
