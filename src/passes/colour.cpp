/*
 * Converts between 8-bit sRGB, linear light and Oklab, and searches palettes by distance in Oklab.
 * A table of the 256 linear values, built once from decode, serves both directions: indexed by
 * byte one way, searched for the closest value the other. The same root function supplies the
 * fifth root for decoding and the cube roots for Oklab.
 */
#include "colour.hpp"

#include <algorithm>

namespace tarvelin {

namespace {

// x to the power 1/n, x >= 0: Newton's method from a power of two near
// the root, run until it stands still or steps back and forth between
// two neighbours (then the smaller, so that the result is one value).
double root(double x, int n) noexcept {
    // Written this way round so that NaN returns here as well; a zero let through would keep the
    // second scaling loop below running for ever.
    if (!(x > 0)) return 0;
    double scale = 1, y = x;
    // Bring x into [1/2, 2) by exact powers of two whose root is exact.
    double big = 1;
    for (int i = 0; i < n; ++i) big *= 2;  // 2^n
    while (y >= 2) y /= big, scale *= 2;
    while (y < 0.5) y *= big, scale /= 2;
    double r = 1, before = 0;
    for (int step = 0; step < 64; ++step) {
        double power = 1;
        for (int i = 1; i < n; ++i) power *= r;
        // Here power is r to the n-1, so this is Newton's step for r^n = y.
        const double next = ((n - 1) * r + y / power) / n;
        if (next == r || next == before) {
            r = std::min(r, next);
            break;
        }
        before = r;
        r = next;
    }
    // Undoes the scaling: for x = 8 and n = 3, y became 1 and scale 2, giving 1 * 2 = 2.
    return r * scale;
}

double decode(double c) noexcept {
    // ((c + 0.055) / 1.055) ^ 2.4 = v^2 * (v^2)^(1/5)
    if (c <= 0.04045) return c / 12.92;
    const double v = (c + 0.055) / 1.055;
    return v * v * root(v * v, 5);
}

struct linear_table {
    std::array<double, 256> values{};
    linear_table() noexcept {
        for (int i = 0; i < 256; ++i) values[static_cast<std::size_t>(i)] = decode(i / 255.0);
    }
};

const linear_table& table() noexcept {
    static const linear_table t;
    return t;
}

// The search relies on the table ascending. Values at or below the first entry give 0 and those
// above the last give 255, so out-of-range light is clamped; a tie between neighbours goes to the
// lower. A value straight from the table returns its own index.
std::uint8_t byte_of(double linear) noexcept {
    const auto& v = table().values;
    const auto above = std::lower_bound(v.begin(), v.end(), linear);
    if (above == v.begin()) return 0;
    if (above == v.end()) return 255;
    const auto below = above - 1;
    return static_cast<std::uint8_t>((linear - *below <= *above - linear ? below : above) - v.begin());
}

}  // namespace

double linear_of(std::uint8_t value) noexcept { return table().values[value]; }

linear_rgb linear_of(rgb8 colour) noexcept {
    return {linear_of(colour.r), linear_of(colour.g), linear_of(colour.b)};
}

// Two matrix steps with a cube root between them; a negative sum counts as 0 in root. White (1, 1,
// 1) comes out at about l = 1, a = 0, b = 0.
oklab oklab_of(const linear_rgb& c) noexcept {
    const double l = root(0.4122214708 * c.r + 0.5363325363 * c.g + 0.0514459929 * c.b, 3);
    const double m = root(0.2119034982 * c.r + 0.6806995451 * c.g + 0.1073969566 * c.b, 3);
    const double s = root(0.0883024619 * c.r + 0.2817188376 * c.g + 0.6299787005 * c.b, 3);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

// Cubing undoes the cube roots. Channels may fall outside 0 to 1 for colours sRGB cannot show;
// byte_of clamps them later.
linear_rgb linear_of(const oklab& c) noexcept {
    const double l = c.l + 0.3963377774 * c.a + 0.2158037573 * c.b;
    const double m = c.l - 0.1055613458 * c.a - 0.0638541728 * c.b;
    const double s = c.l - 0.0894841775 * c.a - 1.2914855480 * c.b;
    const double l3 = l * l * l, m3 = m * m * m, s3 = s * s * s;
    return {4.0767416621 * l3 - 3.3077115913 * m3 + 0.2309699292 * s3,
            -1.2684380046 * l3 + 2.6097574011 * m3 - 0.3413193965 * s3,
            -0.0041960863 * l3 - 0.7034186147 * m3 + 1.7076147010 * s3};
}

rgb8 rgb8_of(const linear_rgb& c) noexcept { return {byte_of(c.r), byte_of(c.g), byte_of(c.b)}; }

palette_lab lab_of(std::span<const rgb8, 256> palette) noexcept {
    palette_lab lab;
    for (std::size_t i = 0; i < 256; ++i) lab.entries[i] = oklab_of(palette[i]);
    return lab;
}

std::uint8_t nearest(const palette_lab& palette, std::uint8_t first, std::uint8_t last,
                     const oklab& colour) noexcept {
    std::uint8_t best = first;
    double best_distance = distance(palette.entries[first], colour);
    // The counter is wider than a byte: with last at 255, an 8-bit one would wrap to 0 and never
    // leave the loop.
    for (unsigned i = first + 1u; i <= last; ++i) {
        const double d = distance(palette.entries[i], colour);
        if (d < best_distance) best_distance = d, best = static_cast<std::uint8_t>(i);
    }
    return best;
}

}  // namespace tarvelin
