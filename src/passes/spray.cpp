/*
 * Turns images into sprays and decals, and judges finished spray files. A caller picks a size from
 * the image's proportion, resizes the image to it and hands the result to spray_file, which takes
 * the sides as they are, so resizing has to come first. The lump is either a gradient, whose
 * indices are opacities over a palette of one colour, or a colour texture from make_miptex, and
 * file_of wraps it in a WAD3 file. Decals go through the same two makers but stay bare lumps.
 * spray_problems follows the layout from header to directory entry to lump, stopping where a later
 * check would have nothing valid to read.
 */
#include "spray.hpp"

#include "image_files.hpp"
#include "miptex.hpp"
#include "texture_maker.hpp"
#include "wad_layout.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <vector>

namespace tarvelin {

namespace {

constexpr std::string_view spray_name = "{LOGO";

std::uint32_t rounded_up_16(std::uint32_t side) noexcept { return (side + 15) / 16 * 16; }

}  // namespace

// The sides are tested first, so the product is at most 256 * 256 and cannot overflow. 128 x 112
// is exactly 14,336 and passes; 128 x 128 is 16,384 and fails.
bool is_spray_size(spray_size s) noexcept {
    const auto side = [](std::uint32_t n) { return n >= 16 && n <= spray_side_limit && n % 16 == 0; };
    return side(s.width) && side(s.height) && s.width * s.height <= spray_area_limit;
}

// Tries each multiple of 16 on both sides. For 100 x 50 the ratio is 2 and the sides are capped at
// 112 and 64; 112 x 64 is 16 off in width and 8 in height, so it is within, and its area of 7,168
// puts it first. The list returned is never empty.
std::vector<spray_size> spray_sizes_for(std::uint32_t width, std::uint32_t height) {
    const double ratio = static_cast<double>(width) / height;
    // Sizes within the image's proportion, by area, then the nearer the
    // proportion; past any (an image far longer than wide), the nearest
    // the proportion alone.
    using key = std::tuple<double, double>;
    std::vector<std::pair<key, spray_size>> within;
    std::optional<std::pair<key, spray_size>> nearest;
    for (std::uint32_t h = 16; h <= spray_side_limit; h += 16)
        for (std::uint32_t w = 16; w <= spray_side_limit; w += 16) {
            if (!is_spray_size({w, h}) || w > rounded_up_16(width) || h > rounded_up_16(height)) continue;
            // The logarithm weighs both directions alike: a size twice as wide as the proportion
            // is as far off as one half as wide.
            const double error = std::abs(std::log(static_cast<double>(w) / h / ratio));
            const double area = static_cast<double>(w) * h;
            // For 1000 x 10 even 256 x 16 is far from the 1,600 wide that its height asks for, so
            // nothing is within and 256 x 16 is kept as the nearest.
            if (std::abs(w - h * ratio) <= 16 && std::abs(h - w / ratio) <= 16)
                within.push_back({{area, -error}, {w, h}});
            else if (const key k{-error, area}; !nearest || k > nearest->first)
                nearest = {{k, {w, h}}};
        }
    // The error is stored negated, so one descending order puts the larger area first and then the
    // smaller error.
    std::stable_sort(within.begin(), within.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<spray_size> sizes;
    for (const auto& [k, size] : within) sizes.push_back(size);
    // An image with a side of 0 lets no size past the cap, so nearest is unset too and 16 x 16
    // stands in.
    if (sizes.empty()) sizes.push_back(nearest ? nearest->second : spray_size{16, 16});
    return sizes;
}

spray_size spray_size_for(std::uint32_t width, std::uint32_t height) {
    return spray_sizes_for(width, height).front();
}

// The same sum that file_of allocates. A spray of 128 x 112 has 14,336 + 3,584 + 896 + 224 =
// 19,040 bytes of pixels over its four levels.
std::uint64_t spray_file_size(spray_size size) noexcept {
    return header_size + packed_miptex_size(size.width, size.height, true) + entry_size;
}

png_image resized_image(const png_image& image, spray_size size) {
    return box_resized(image, size.width, size.height);
}

namespace {

// The weights add up to 1, so white has luminance 1 and, in opacities, opacity 0.
double luminance(const linear_rgb& c) noexcept { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

}  // namespace

// One pixel below 255 switches the whole image to its alpha. Otherwise darkness counts: black
// gives 255, white 0 and pure red 255 * (1 - 0.2126), rounded to 201.
std::vector<std::uint8_t> opacities(const png_image& image) {
    const std::size_t pixels = std::size_t{image.width} * image.height;
    bool alpha = false;
    for (std::size_t p = 0; p < pixels && !alpha; ++p) alpha = image.rgba[4 * p + 3] < 255;
    std::vector<std::uint8_t> out(pixels);
    for (std::size_t p = 0; p < pixels; ++p) {
        const std::uint8_t* px = &image.rgba[4 * p];
        out[p] = alpha ? px[3]
                       : static_cast<std::uint8_t>(
                             std::lround(255 * (1 - luminance(linear_of(rgb8{px[0], px[1], px[2]})))));
    }
    return out;
}

namespace {

// A gradient's colour, never pure blue.
rgb8 off_blue(rgb8 c) noexcept { return c == colour_spray_key ? rgb8{0, 0, 254} : c; }

// Level k's opacities (k from 1): the mean of each 2^k x 2^k block of level 0.
void put_smaller_levels(const std::vector<std::uint8_t>& level0, std::uint32_t width, std::uint32_t height,
                        std::byte* out) {
    // The three levels are written back to back through out, 64 + 16 + 4 bytes for a 16 x 16
    // image. Both sides must be multiples of 8, or the blocks at the edges would reach outside the
    // image.
    for (std::uint32_t side = 2; side <= 8; side *= 2)
        for (std::uint32_t y = 0; y < height; y += side)
            for (std::uint32_t x = 0; x < width; x += side) {
                unsigned sum = 0;
                for (std::uint32_t dy = 0; dy < side; ++dy)
                    for (std::uint32_t dx = 0; dx < side; ++dx)
                        sum += level0[std::size_t{y + dy} * width + x + dx];
                // Adding n / 2 rounds to nearest: a 2 x 2 block summing to 6 gives (6 + 2) / 4 =
                // 2. Each mean is taken from level 0, so rounding does not build up from level to
                // level.
                const unsigned n = side * side;
                *out++ = static_cast<std::byte>((sum + n / 2) / n);
            }
}

// A gradient's miptex under name: its opacities, every entry colour.
std::vector<std::byte> gradient_miptex(const png_image& image, std::string_view name, rgb8 colour) {
    std::vector<std::byte> hunk(
        static_cast<std::size_t>(packed_miptex_size(image.width, image.height, true)));
    put_miptex_header(hunk.data(), name, image.width, image.height);
    const std::vector<std::uint8_t> level0 = opacities(image);
    // The opacity itself is the palette index. With the same colour in all 256 entries, the index
    // carries nothing but opacity.
    std::transform(level0.begin(), level0.end(), hunk.data() + miptex_header_size,
                   [](std::uint8_t i) { return std::byte{i}; });
    put_smaller_levels(level0, image.width, image.height, hunk.data() + miptex_header_size + level0.size());
    std::array<rgb8, 256> palette;
    palette.fill(colour);
    put_palette_block(hunk, palette);
    return hunk;
}

// The file: its header, the one lump at offset 12, the directory last.
std::string file_of(const std::vector<std::byte>& lump, std::uint8_t type) {
    const auto lump_size = static_cast<std::uint32_t>(lump.size());
    std::vector<std::byte> bytes(header_size + lump.size() + entry_size);
    encode_header({wad3_magic, 1, static_cast<std::uint32_t>(header_size) + lump_size}, bytes.data());
    std::copy(lump.begin(), lump.end(), bytes.begin() + header_size);
    // Stored and full size are equal because the lump is not compressed; spray_problems reports a
    // file where they differ.
    dir_entry e{static_cast<std::uint32_t>(header_size), lump_size, lump_size, type, 0, {}, {}};
    std::copy(spray_name.begin(), spray_name.end(), e.name.begin());
    encode_entry(e, bytes.data() + header_size + lump.size());
    // The length is passed because the bytes contain zeros, at which a plain C string would end.
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

// The nudge is applied to a given colour and to the mean alike, since a blue image's mean can
// itself come out as pure blue.
rgb8 gradient_colour(const png_image& image, std::optional<rgb8> given) {
    if (given) return off_blue(*given);
    const std::vector<std::uint8_t> opacity = opacities(image);
    linear_rgb sum;
    double weight = 0;
    for (std::size_t p = 0; p < opacity.size(); ++p) {
        const std::uint8_t* px = &image.rgba[4 * p];
        const linear_rgb c = linear_of(rgb8{px[0], px[1], px[2]});
        const double w = opacity[p] / 255.0;
        sum.r += w * c.r, sum.g += w * c.g, sum.b += w * c.b;
        weight += w;
    }
    // The weight is 0 for an opaque white image as well as for a fully clear one, and dividing by
    // it would give no colour.
    if (weight == 0) return {0, 0, 0};
    return off_blue(rgb8_of(linear_rgb{sum.r / weight, sum.g / weight, sum.b / weight}));
}

// A gradient uses options.colour unchanged, so it has to come from gradient_colour to be sure of
// not being pure blue.
std::string spray_file(const png_image& image, const spray_options& options) {
    if (!options.gradient) {
        texture_rules rules;
        rules.wad3 = true;
        return file_of(make_miptex(image, spray_name, rules), spray_colour_type);
    }
    return file_of(gradient_miptex(image, spray_name, options.colour), spray_gradient_type);
}

namespace {

// The one colour of the image's visible pixels where some of them are
// partly clear; none otherwise.
std::optional<rgb8> gradient_of(const png_image& image) {
    // Alphas 128 and 255 on one red give red. Alphas 0 and 255 alone give none, since a colour
    // decal can show them with index 255.
    std::optional<rgb8> colour;
    bool partly = false;
    for (std::size_t p = 0; p < image.rgba.size(); p += 4) {
        const std::uint8_t alpha = image.rgba[p + 3];
        if (alpha == 0) continue;
        const rgb8 c{image.rgba[p], image.rgba[p + 1], image.rgba[p + 2]};
        if (colour && !(*colour == c)) return std::nullopt;
        colour = c;
        partly = partly || alpha < 255;
    }
    return partly ? colour : std::nullopt;
}

// Whether an indexed image's clear pixels are its index 255 and no other.
bool clear_at_255(const png_image& image) {
    // The palette limit also protects make_decal, which copies the palette into 256 entries. The
    // test below fails both for a visible pixel at index 255 and for a clear one elsewhere.
    if (image.indices.empty() || image.palette.size() > 256) return false;
    for (std::size_t p = 0; p < image.indices.size(); ++p)
        if ((image.indices[p] == transparent_index) != (image.rgba[4 * p + 3] < 128)) return false;
    return true;
}

}  // namespace

std::vector<std::byte> make_decal(const png_image& image, std::string_view name) {
    // The gradient test comes first, so an indexed image of one colour with partly clear pixels
    // becomes a gradient and does not keep its indices.
    if (const std::optional<rgb8> colour = gradient_of(image))
        return gradient_miptex(image, name, off_blue(*colour));
    if (clear_at_255(image)) {
        std::array<rgb8, 256> palette{};
        std::copy(image.palette.begin(), image.palette.end(), palette.begin());
        // Set after the copy, so that it replaces whatever colour the image had at 255.
        palette[transparent_index] = colour_spray_key;
        return miptex_in_palette(image, name, palette, image.indices);
    }
    texture_rules rules;
    rules.wad3 = true;
    return make_miptex(image, name, rules);
}

namespace {

// The problems of the lump of a spray, its bytes.
unsigned lump_problems(std::span<const std::byte> lump) {
    // A lump too short for its header is given all three flags, as neither sides, levels nor
    // palette can be read from it.
    if (lump.size() < miptex_header_size) return spray_side | spray_levels | spray_palette;
    const miptex_header h = decode_miptex_header(lump.data());
    unsigned problems = 0;
    if (h.width == 0 || h.height == 0 || h.width > spray_side_limit || h.height > spray_side_limit)
        return problems | spray_side;
    if (h.offsets != packed_offsets(h.width, h.height) || !levels_readable(h, lump.size()))
        return problems | spray_levels;
    const std::uint64_t block = palette_block_offset(h);
    // The bounds test stands first, so the count is read only when the whole palette block lies
    // inside the lump.
    if (block + wad3_palette_block > lump.size() || palette_count_of(lump.data() + block) != 256)
        problems |= spray_palette;
    return problems;
}

}  // namespace

unsigned spray_problems(std::span<const std::byte> head, std::uint64_t size) {
    unsigned problems = 0;
    if (size < spray_file_least) problems |= spray_too_small;
    if (size > spray_file_limit) problems |= spray_too_large;
    if (head.size() < header_size) return problems | spray_lumps;
    const wad_header header = decode_header(head.data());
    if (header.entry_count != 1) problems |= spray_lumps;
    // The sum is made in 64 bits, so an offset near the 32-bit limit cannot wrap round to match
    // the size.
    if (std::uint64_t{header.dir_offset} + entry_size * std::uint64_t{header.entry_count} != size)
        problems |= spray_directory_not_last;
    // Without an entry inside head there is no lump to look at. With more than one, the first is
    // still examined.
    if (header.entry_count == 0 || std::uint64_t{header.dir_offset} + entry_size > head.size())
        return problems | spray_lump_size;
    const dir_entry e = decode_entry(head.data() + header.dir_offset);
    if (e.stored_size != e.full_size || std::uint64_t{e.data_offset} + e.stored_size > head.size())
        return problems | spray_lump_size;
    return problems | lump_problems(head.subspan(e.data_offset, e.stored_size));
}

}  // namespace tarvelin
