#include "texture_maker.hpp"

#include "quantiser.hpp"
#include "wad_layout.hpp"

#include <algorithm>

namespace tarvelin {

namespace {

// The nearest entry of a range for each colour met, kept for the colours
// met again: a texture holds far fewer colours than pixels.
class nearest_cache {
   public:
    nearest_cache(const palette_lab& palette, std::uint8_t first, std::uint8_t last)
        : palette_(palette), first_(first), last_(last), keys_(slots, 0), values_(slots, 0) {}

    std::uint8_t operator()(rgb8 c) {
        const std::uint32_t key = (std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b) + 1;
        const std::size_t slot = (key * 2654435761u) >> (32 - bits);
        if (keys_[slot] == key) return values_[slot];
        const std::uint8_t index = nearest(palette_, first_, last_, oklab_of(c));
        keys_[slot] = key;
        values_[slot] = index;
        return index;
    }

   private:
    static constexpr unsigned bits = 14;
    static constexpr std::size_t slots = std::size_t{1} << bits;
    const palette_lab& palette_;
    std::uint8_t first_, last_;
    std::vector<std::uint32_t> keys_;
    std::vector<std::uint8_t> values_;
};

rgb8 colour_at(const png_image& image, std::size_t p) {
    return {image.rgba[4 * p], image.rgba[4 * p + 1], image.rgba[4 * p + 2]};
}

bool transparent_at(const png_image& image, std::size_t p) { return image.rgba[4 * p + 3] < 128; }

// Whether the image is indexed in the palette: every index it uses names
// the palette's own colour.
bool indexed_in(const png_image& image, const std::array<rgb8, 256>& palette) {
    if (image.indices.empty()) return false;
    std::array<bool, 256> used{};
    for (const std::uint8_t i : image.indices) used[i] = true;
    for (std::size_t i = 0; i < 256; ++i)
        if (used[i] && (i >= image.palette.size() || image.palette[i] != palette[i])) return false;
    return true;
}

// What the levels are made with.
struct level_rules {
    palette_lab lab;
    bool fence = false;
    std::uint8_t plain_last = 0;  // plain entries are 0 to plain_last
    bool fullbrights = false;     // Quake's: fullbright pixels are averaged apart
};

bool is_fullbright(const level_rules& r, std::uint8_t index) {
    return r.fullbrights && tarvelin::is_fullbright(index);
}

void add(linear_rgb& sum, rgb8 c) {
    const linear_rgb l = linear_of(c);
    sum.r += l.r, sum.g += l.g, sum.b += l.b;
}

oklab mean_of(const linear_rgb& sum, unsigned n) {
    return oklab_of(linear_rgb{sum.r / n, sum.g / n, sum.b / n});
}

// Level k's pixel for the 2^k x 2^k block of the full-size image at
// (x, y): transparent where at least half the block is; else the nearest
// fullbright to the fullbright pixels' mean where they are at least half
// of the rest; else the nearest plain entry to the other pixels' mean.
std::uint8_t block_pixel(const png_image& image, const std::vector<std::uint8_t>& level0,
                         const level_rules& r, std::uint32_t x0, std::uint32_t y0, std::uint32_t side) {
    unsigned transparent = 0, bright = 0, plain = 0;
    linear_rgb bright_sum, plain_sum;
    for (std::uint32_t y = y0; y < y0 + side; ++y)
        for (std::uint32_t x = x0; x < x0 + side; ++x) {
            const std::size_t p = std::size_t{y} * image.width + x;
            const std::uint8_t index = level0[p];
            if (r.fence && index == transparent_index)
                ++transparent;
            else if (is_fullbright(r, index))
                ++bright, add(bright_sum, colour_at(image, p));
            else
                ++plain, add(plain_sum, colour_at(image, p));
        }
    if (2 * transparent >= side * side) return transparent_index;
    if (2 * bright >= bright + plain)
        return nearest(r.lab, first_fullbright, last_fullbright, mean_of(bright_sum, bright));
    return nearest(r.lab, 0, r.plain_last, mean_of(plain_sum, plain));
}

void write_levels(const png_image& image, const std::vector<std::uint8_t>& level0, const level_rules& r,
                  std::byte* out) {
    std::transform(level0.begin(), level0.end(), out, [](std::uint8_t i) { return std::byte{i}; });
    out += level0.size();
    for (std::uint32_t side = 2; side <= 8; side *= 2)
        for (std::uint32_t y = 0; y < image.height; y += side)
            for (std::uint32_t x = 0; x < image.width; x += side)
                *out++ = static_cast<std::byte>(block_pixel(image, level0, r, x, y, side));
}

// Level 0 of an image not indexed in the palette: each pixel the nearest
// entry of 0 to last, a fence's transparent pixels 255.
std::vector<std::uint8_t> nearest_level0(const png_image& image, const palette_lab& lab, std::uint8_t last,
                                         bool fence) {
    nearest_cache cache(lab, 0, last);
    std::vector<std::uint8_t> level0(std::size_t{image.width} * image.height);
    for (std::size_t p = 0; p < level0.size(); ++p)
        level0[p] = fence && transparent_at(image, p) ? transparent_index : cache(colour_at(image, p));
    return level0;
}

}  // namespace

void put_miptex_header(std::byte* out, std::string_view name, std::uint32_t width, std::uint32_t height) {
    miptex_header header{{}, width, height, packed_offsets(width, height)};
    std::copy(name.begin(), name.end(), header.name.begin());
    encode_miptex_header(header, out);
}

void put_palette_block(std::span<std::byte> hunk, std::span<const rgb8, 256> palette) noexcept {
    std::byte* block = hunk.data() + hunk.size() - wad3_palette_block - wad3_palette_padding;
    encode_palette_count(block, 256);
    for (std::size_t i = 0; i < 256; ++i) {
        block[2 + 3 * i] = static_cast<std::byte>(palette[i].r);
        block[3 + 3 * i] = static_cast<std::byte>(palette[i].g);
        block[4 + 3 * i] = static_cast<std::byte>(palette[i].b);
    }
}

std::vector<std::byte> miptex_in_palette(const png_image& image, std::string_view name,
                                         const std::array<rgb8, 256>& palette,
                                         const std::vector<std::uint8_t>& level0) {
    std::vector<std::byte> hunk(
        static_cast<std::size_t>(packed_miptex_size(image.width, image.height, true)));
    put_miptex_header(hunk.data(), name, image.width, image.height);
    level_rules r;
    r.fence = is_fence(name);
    r.lab = lab_of(palette);
    r.plain_last = r.fence ? transparent_index - 1 : 255;
    put_palette_block(hunk, palette);
    write_levels(image, level0, r, hunk.data() + miptex_header_size);
    return hunk;
}

std::vector<std::uint8_t> indices_in_palette(const png_image& image, const std::array<rgb8, 256>& palette,
                                             std::uint8_t last, bool clear) {
    if (indexed_in(image, palette)) return image.indices;
    return nearest_level0(image, lab_of(palette), last, clear);
}

std::vector<std::byte> make_miptex(const png_image& image, std::string_view name,
                                   const texture_rules& rules) {
    // Sides of at most 8192 (the PNG reader's bound): the size fits every build's size_t.
    std::vector<std::byte> hunk(
        static_cast<std::size_t>(packed_miptex_size(image.width, image.height, rules.wad3)));
    put_miptex_header(hunk.data(), name, image.width, image.height);
    level_rules r;
    r.fence = is_fence(name);
    std::vector<std::uint8_t> level0;
    if (rules.wad3) {
        const std::array<rgb8, 256> palette = palette_for(image, r.fence);
        r.lab = lab_of(palette);
        r.plain_last = r.fence ? transparent_index - 1 : 255;
        level0 = nearest_level0(image, r.lab, r.plain_last, r.fence);
        put_palette_block(hunk, palette);
    } else {
        r.lab = lab_of(rules.palette);
        r.plain_last = first_fullbright - 1;
        r.fullbrights = true;
        level0 =
            indexed_in(image, rules.palette)
                ? image.indices
                : nearest_level0(image, r.lab, rules.fullbright ? last_fullbright : r.plain_last, r.fence);
    }
    write_levels(image, level0, r, hunk.data() + miptex_header_size);
    return hunk;
}

}  // namespace tarvelin
