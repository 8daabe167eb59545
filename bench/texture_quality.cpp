// How near Half-Life textures made of images keep to them, beside another
// quantiser's PNGs of the same images: the squared Oklab error of level 0
// summed over every pixel of every image.
//
// texture_quality <images> <other's PNGs, same names> <made.wad>
#include "archive_source.hpp"
#include "colour.hpp"
#include "images_tool.hpp"
#include "names.hpp"
#include "png_image.hpp"
#include "stream.hpp"

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace tarvelin;

namespace {

png_image read_png(const fs::path& path) {
    // The file is read as raw bytes, then viewed as std::byte without a copy. The string stays
    // alive until decode_png returns, so the view never dangles.
    const std::string bytes = read_whole_file(path, file_role::source, fault::hunk_memory);
    return decode_png(std::as_bytes(std::span(bytes.data(), bytes.size())));
}

// p counts pixels, not bytes: pixel 2 is bytes 8, 9 and 10. Byte 11, its alpha, is left out, so
// transparency adds nothing to the error.
rgb8 at(const std::vector<std::uint8_t>& rgba, std::size_t p) {
    return {rgba[4 * p], rgba[4 * p + 1], rgba[4 * p + 2]};
}

// The loop takes its bounds from a alone, so b_rgba must hold at least as many pixels, in rows of
// the same width.
double error_between(const png_image& a, const std::vector<std::uint8_t>& b_rgba) {
    double sum = 0;
    for (std::size_t p = 0; p < std::size_t{a.width} * a.height; ++p)
        sum += distance(oklab_of(at(a.rgba, p)), oklab_of(at(b_rgba, p)));
    return sum;
}

// Each texture's level 0 as RGBA through its own palette.
std::map<std::string, std::vector<std::uint8_t>> textures_of(const fs::path& wad) {
    const archive_source source = read_archive_source(wad);
    std::map<std::string, std::vector<std::uint8_t>> textures;
    for (std::uint32_t i = 0; i < entry_count(source); ++i) {
        const dir_entry e = entry_of(source, i);
        std::vector<std::byte> hunk(e.stored_size);
        read_at(source.file.get(), e.data_offset, hunk.data(), hunk.size());
        // Width, height and the offset of level 0 follow the 16 bytes of the name. The offset
        // counts from the hunk's start.
        const std::uint32_t w = load_le32(&hunk[16]), h = load_le32(&hunk[20]), level0 = load_le32(&hunk[24]);
        // The palette, 256 colours of 3 bytes, is found from the end, before 2 closing bytes: in a
        // hunk of 1152 bytes it starts at 382.
        const std::size_t palette = hunk.size() - 2 - 768;
        // Filled with 255 because the loop below writes only three of each pixel's four bytes,
        // which leaves alpha opaque.
        std::vector<std::uint8_t> rgba(std::size_t{w} * h * 4, 255);
        for (std::size_t p = 0; p < std::size_t{w} * h; ++p)
            for (std::size_t c = 0; c < 3; ++c)
                rgba[4 * p + c] = static_cast<std::uint8_t>(
                    hunk[palette + 3 * static_cast<std::size_t>(hunk[level0 + p]) + c]);
        // The folded name is the key main looks up by, so both sides must fold alike. A later
        // entry of the same folded name replaces an earlier one.
        textures[folded(name_of(e))] = std::move(rgba);
    }
    return textures;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: texture_quality <images> <other's PNGs> <made.wad>\n");
        return 2;
    }
    const auto made = textures_of(argv[3]);
    double ours = 0, theirs = 0;
    for (const auto& entry : fs::directory_iterator(argv[1])) {
        const png_image image = read_png(entry.path());
        theirs += error_between(image, read_png(fs::path(argv[2]) / entry.path().filename()).rgba);
        // at throws where the archive has no texture of this name, so no image can count in one
        // sum and be missing from the other.
        ours += error_between(image, made.at(folded(texture_name_of(entry.path()))));
    }
    // A ratio below 1 means the made textures lie nearer: 3 against 4 prints 0.7500.
    std::printf("squared Oklab error of level 0: made %.4f, other %.4f, ratio %.4f\n", ours, theirs,
                ours / theirs);
    return 0;
}
