/*
 * Turns the bytes of a sprite into a sprite value and back, and flags what engines refuse in one.
 * A single sprite_cursor passes from decode_sprite through frame_of to picture_of, so all three
 * share the read position and the frame number an error names. Decoding refuses bytes whose layout
 * cannot be followed; odd values that can still be read are kept, and sprite_problems flags some
 * of them. encode_sprite writes the fields in the order they were read.
 */
#include "sprite.hpp"

#include "miptex.hpp"
#include "wad_error.hpp"
#include "wad_layout.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvelin {

namespace {

// The bytes read in order, each field bounds-checked before it is used;
// a sprite cut short is damaged at the frame being read.
struct sprite_cursor {
    std::span<const std::byte> bytes;
    std::size_t at = 0;
    std::uint32_t frame = 0;

    [[noreturn]] void damaged() const {
        wad_error e(fault::sprite_damaged, file_role::source);
        e.item = frame;
        throw e;
    }
    std::size_t left() const noexcept { return bytes.size() - at; }
    std::span<const std::byte> take(std::uint64_t n) {
        // n is compared while still 64 bits wide, so a huge size cannot shrink in the cast and
        // pass. It also keeps at within the bytes, so left() never wraps below 0.
        if (n > left()) damaged();
        const std::span<const std::byte> taken = bytes.subspan(at, static_cast<std::size_t>(n));
        at += static_cast<std::size_t>(n);
        return taken;
    }
    std::uint32_t u32() { return load_le32(take(4).data()); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    // A count or a side: none is negative.
    std::uint32_t size() {
        const std::int32_t n = i32();
        if (n < 0) damaged();
        return static_cast<std::uint32_t>(n);
    }
};

sprite_picture picture_of(sprite_cursor& in) {
    sprite_picture p;
    p.x = in.i32();
    p.y = in.i32();
    p.width = in.size();
    p.height = in.size();
    // Both sides are below 2^31, so their product fits 64 bits; in 32 bits, 65536 x 65536 would
    // come to 0. The indices are sized only after take has found the bytes present.
    const std::span<const std::byte> pixels = in.take(std::uint64_t{p.width} * p.height);
    p.indices.resize(pixels.size());
    std::transform(pixels.begin(), pixels.end(), p.indices.begin(),
                   [](std::byte b) { return std::to_integer<std::uint8_t>(b); });
    return p;
}

// Reads one frame from its kind on. A single frame has no count and no intervals; a group may hold
// a count of 0 and then comes back without pictures.
sprite_frame frame_of(sprite_cursor& in) {
    sprite_frame f;
    f.kind = in.i32();
    if (f.kind == sprite_single) {
        f.pictures.push_back(picture_of(in));
        return f;
    }
    if (f.kind != sprite_group && f.kind != sprite_angled) in.damaged();
    const std::uint32_t count = in.size();
    // Each picture takes 4 bytes of interval and 16 of header at least.
    if (count > in.left() / (4 + sprite_picture_header_size)) in.damaged();
    // All the intervals are stored before the first picture, so the two loops cannot be merged.
    for (std::uint32_t k = 0; k < count; ++k) f.intervals.push_back(in.u32());
    for (std::uint32_t k = 0; k < count; ++k) f.pictures.push_back(picture_of(in));
    return f;
}

struct sprite_writer {
    std::vector<std::byte> bytes;
    void u32(std::uint32_t v) {
        // The pointer is taken after the resize, which may move the buffer.
        bytes.resize(bytes.size() + 4);
        store_le32(bytes.data() + bytes.size() - 4, v);
    }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void u8s(std::span<const std::uint8_t> values) {
        for (const std::uint8_t v : values) bytes.push_back(std::byte{v});
    }
};

}  // namespace

bool is_sprite(std::span<const std::byte> bytes) noexcept {
    // The size is tested first, since std::equal would read four bytes even from a shorter span.
    return bytes.size() >= sprite_ident.size() &&
           std::equal(sprite_ident.begin(), sprite_ident.end(), bytes.begin());
}

sprite decode_sprite(std::span<const std::byte> bytes) {
    sprite_cursor in{bytes};
    if (!is_sprite(bytes)) in.damaged();
    in.take(sprite_ident.size());
    sprite s;
    sprite_header& h = s.header;
    h.version = in.i32();
    // The version decides whether a format and a palette are present, so it is checked before any
    // field that follows it.
    if (h.version != 1 && h.version != 2) {
        wad_error e(fault::sprite_version, file_role::source);
        e.item = static_cast<std::uint32_t>(h.version);
        throw e;
    }
    h.type = in.i32();
    if (h.version == 2) h.format = in.i32();
    h.radius = in.u32();
    h.width = in.i32();
    h.height = in.i32();
    h.frames = in.i32();
    h.beam_length = in.u32();
    h.sync = in.i32();
    if (h.version == 2) {
        // The palette's size follows from its count: 256 colours take 768 bytes. Another count is
        // read as it stands.
        const std::span<const std::byte> count = in.take(2);
        s.palette_count = static_cast<std::uint16_t>(palette_count_of(count.data()));
        for (const std::byte b : in.take(3 * std::uint64_t{s.palette_count}))
            s.palette.push_back(std::to_integer<std::uint8_t>(b));
    }
    // A frame takes 20 bytes at least: a count past them is damaged.
    if (h.frames > 0 && static_cast<std::uint64_t>(h.frames) > in.left() / (4 + sprite_picture_header_size))
        in.damaged();
    // in.frame moves with k, so damage is reported at the frame being read; damage in the header
    // or palette is reported as frame 0. A negative count reads no frames, and the bytes left go
    // to after.
    for (std::int32_t k = 0; k < h.frames; ++k, ++in.frame) s.frames.push_back(frame_of(in));
    for (const std::byte b : in.take(in.left())) s.after.push_back(std::to_integer<std::uint8_t>(b));
    return s;
}

// Checks nothing. For decode_sprite to read the result back, a group needs as many intervals as
// pictures, a picture width x height indices, and the palette three bytes for each colour counted.
std::vector<std::byte> encode_sprite(const sprite& s) {
    sprite_writer out;
    out.bytes.assign(sprite_ident.begin(), sprite_ident.end());
    const sprite_header& h = s.header;
    out.i32(h.version);
    out.i32(h.type);
    if (h.version == 2) out.i32(h.format);
    out.u32(h.radius);
    out.i32(h.width);
    out.i32(h.height);
    out.i32(h.frames);
    out.u32(h.beam_length);
    out.i32(h.sync);
    if (h.version == 2) {
        out.bytes.push_back(std::byte{static_cast<std::uint8_t>(s.palette_count & 0xff)});
        out.bytes.push_back(std::byte{static_cast<std::uint8_t>(s.palette_count >> 8)});
        out.u8s(s.palette);
    }
    for (const sprite_frame& f : s.frames) {
        out.i32(f.kind);
        if (f.kind != sprite_single) {
            out.u32(static_cast<std::uint32_t>(f.pictures.size()));
            for (const std::uint32_t t : f.intervals) out.u32(t);
        }
        for (const sprite_picture& p : f.pictures) {
            out.i32(p.x);
            out.i32(p.y);
            out.u32(p.width);
            out.u32(p.height);
            out.u8s(p.indices);
        }
    }
    out.u8s(s.after);
    // The vector is a member of a local, which a plain return would copy.
    return std::move(out.bytes);
}

unsigned sprite_problems(const sprite& s) noexcept {
    unsigned problems = 0;
    if (s.header.frames < 1) problems |= sprite_no_frames;
    for (const sprite_frame& f : s.frames) {
        for (const std::uint32_t t : f.intervals)
            if (!(float_of_bits(t) > 0)) problems |= sprite_interval;
        if (f.kind == sprite_angled && f.pictures.size() != sprite_angles) problems |= sprite_angled_count;
    }
    // A version 1 sprite keeps a palette count of 0, which would be flagged here without this
    // test.
    if (s.header.version == 2) {
        if (s.palette_count != 256) problems |= sprite_palette_count;
        if (s.header.format < sprite_normal || s.header.format > sprite_alpha_test)
            problems |= sprite_format_unknown;
    }
    return problems;
}

}  // namespace tarvelin
