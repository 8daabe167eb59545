// Colours as the texture maker compares them: 8-bit sRGB to linear light,
// linear light to Oklab and back, and the nearest of a palette's entries
// by the squared distance in Oklab, ties to the lowest index.
//
// Every value is computed with additions, multiplications and divisions
// alone (roots by Newton's method, no libm), so that each build - every
// processor, Windows and WebAssembly - chooses the same entries.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace tarvelin {

struct rgb8 {
    std::uint8_t r, g, b;
    friend bool operator==(const rgb8&, const rgb8&) = default;
};

// A palette's 256 colours from its 768 bytes of RGB triples (a palette
// lump, Half-Life's palette block after its count), any byte type; and
// back to bytes.
template <typename Bytes>
std::array<rgb8, 256> palette_colours(const Bytes& bytes) {
    std::array<rgb8, 256> palette{};
    for (std::size_t i = 0; i < 256; ++i)
        palette[i] = {static_cast<std::uint8_t>(bytes[3 * i]), static_cast<std::uint8_t>(bytes[3 * i + 1]),
                      static_cast<std::uint8_t>(bytes[3 * i + 2])};
    return palette;
}
inline std::array<std::uint8_t, 768> palette_bytes(const std::array<rgb8, 256>& colours) {
    std::array<std::uint8_t, 768> bytes{};
    for (std::size_t i = 0; i < 256; ++i) {
        bytes[3 * i] = colours[i].r;
        bytes[3 * i + 1] = colours[i].g;
        bytes[3 * i + 2] = colours[i].b;
    }
    return bytes;
}

struct linear_rgb {
    double r = 0, g = 0, b = 0;
};

struct oklab {
    double l = 0, a = 0, b = 0;
};

// An 8-bit sRGB value in linear light, from 0 to 1.
double linear_of(std::uint8_t value) noexcept;
linear_rgb linear_of(rgb8 colour) noexcept;

oklab oklab_of(const linear_rgb& colour) noexcept;
inline oklab oklab_of(rgb8 colour) noexcept { return oklab_of(linear_of(colour)); }
linear_rgb linear_of(const oklab& colour) noexcept;

// The 8-bit colour whose linear light is nearest, channel by channel.
rgb8 rgb8_of(const linear_rgb& colour) noexcept;

inline double distance(const oklab& x, const oklab& y) noexcept {
    const double dl = x.l - y.l, da = x.a - y.a, db = x.b - y.b;
    return dl * dl + da * da + db * db;
}

// A palette's entries in Oklab, for the nearest-entry search.
struct palette_lab {
    std::array<oklab, 256> entries{};
};

palette_lab lab_of(std::span<const rgb8, 256> palette) noexcept;

// The index from first to last (both included) of the entry nearest to
// colour.
std::uint8_t nearest(const palette_lab& palette, std::uint8_t first, std::uint8_t last,
                     const oklab& colour) noexcept;

}  // namespace tarvelin
