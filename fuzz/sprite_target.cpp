// Fuzz target: reads arbitrary bytes as a sprite, which must be refused
// as engines refuse it or come back byte for byte through its text and
// its pictures' PNGs; as a sprite's text, which must be refused or tell a
// sprite that reads back to the same text; and as the pixels of images a
// sprite is made of, in each version and texture format, which every
// engine's rule must accept.
#include "png_image.hpp"
#include "png_writer.hpp"
#include "require.hpp"
#include "sprite.hpp"
#include "sprites.hpp"
#include "wad_error.hpp"

#include <cstdint>
#include <span>
#include <string>

using namespace tarvelin;

namespace {

// Sprites past this many pixels are read, but not saved as PNGs here:
// each run stays within a few milliseconds.
constexpr std::uint64_t pixels_saved = 1 << 16;

std::span<const std::byte> bytes_of(const std::string& s) {
    return std::as_bytes(std::span(s.data(), s.size()));
}

void round_trip(std::span<const std::byte> bytes) {
    sprite s;
    try {
        s = decode_sprite(bytes);
    } catch (const wad_error& e) {
        require(e.what_failed == fault::sprite_version || e.what_failed == fault::sprite_damaged,
                "a refusal of the sprite");
        return;
    }
    sprite_problems(s);
    std::uint64_t pixels = 0;
    for (const sprite_frame& f : s.frames)
        for (const sprite_picture& p : f.pictures) pixels += p.indices.size();
    if (pixels > pixels_saved) return;
    told_sprite told = sprite_of_text(sprite_text(s), "s");
    sprite& again = told.s;
    require(again.frames.size() == s.frames.size(), "every frame told");
    std::size_t n = 0;
    for (std::size_t f = 0; f < s.frames.size(); ++f)
        for (std::size_t k = 0; k < s.frames[f].pictures.size(); ++k) {
            const sprite_picture& p = s.frames[f].pictures[k];
            require(told.pngs[n++].empty() == p.indices.empty(), "a PNG for each picture of pixels");
            if (p.indices.empty()) continue;
            take_indices(again, again.frames[f].pictures[k],
                         decode_png(bytes_of(png_of(drawn_picture(s, p)))));
        }
    const std::vector<std::byte> written = encode_sprite(again);
    require(std::equal(written.begin(), written.end(), bytes.begin(), bytes.end()),
            "the sprite byte for byte");
}

void read_as_text(std::string_view text) {
    try {
        const sprite s = sprite_of_text(text, "s").s;
        require(sprite_text(sprite_of_text(sprite_text(s), "s").s) == sprite_text(s), "its text the same");
    } catch (const wad_error& e) {
        require(e.what_failed == fault::sprite_text, "a refusal of the text");
    }
}

// Up to four images of the bytes: each a width and a height of 1 to 16,
// then its pixels' RGBA, zeros past the end.
void make_of(std::span<const std::uint8_t> data) {
    std::vector<png_image> images;
    std::size_t at = 0;
    const auto next = [&] { return at < data.size() ? data[at++] : std::uint8_t{0}; };
    while (at < data.size() && images.size() < 4) {
        png_image image;
        image.width = next() % 16u + 1u;
        image.height = next() % 16u + 1u;
        for (std::size_t k = 0; k < std::size_t{image.width} * image.height * 4; ++k)
            image.rgba.push_back(next());
        images.push_back(std::move(image));
    }
    if (images.empty()) return;
    for (std::int32_t version = 1; version <= 2; ++version)
        for (std::int32_t format = sprite_normal;
             format <= (version == 2 ? sprite_alpha_test : sprite_normal); ++format) {
            sprite_rules rules;
            rules.version = version, rules.format = format;
            rules.interval = data[0] % 2 ? std::optional(0.05) : std::nullopt;
            const std::vector<std::byte> file = encode_sprite(sprite_of_images(images, rules));
            require(sprite_problems(decode_sprite(file)) == 0, "a sprite every engine loads");
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = std::as_bytes(std::span(data, size));
    if (is_sprite(bytes)) {
        round_trip(bytes);
    } else {
        read_as_text({reinterpret_cast<const char*>(data), size});
        make_of({data, size});
    }
    return 0;
}
