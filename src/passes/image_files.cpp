#include "image_files.hpp"

#include "platform.hpp"
#include "wad_error.hpp"

#include <algorithm>
#include <climits>
#include <memory>
#include <mutex>
#include <new>

// The decoders this reads, nothing of the file system.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_NO_PNG
#define STBI_NO_PSD
#define STBI_NO_HDR
#define STBI_NO_PIC
#define STBI_NO_PNM
#define STBI_NO_LINEAR
#include <stb_image.h>
#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>

namespace tarvelin {

namespace {

// Rows of the scaled image given to one thread at once.
constexpr std::uint32_t band_rows = 16;

bool is_png(std::span<const std::byte> bytes) {
    static constexpr unsigned char signature[] = {0x89, 'P', 'N', 'G'};
    if (bytes.size() < sizeof signature) return false;
    for (std::size_t i = 0; i < sizeof signature; ++i)
        if (std::to_integer<unsigned char>(bytes[i]) != signature[i]) return false;
    return true;
}

bool is_jpeg(std::span<const std::byte> bytes) {
    return bytes.size() >= 2 && bytes[0] == std::byte{0xff} && bytes[1] == std::byte{0xd8};
}

// Whether every Huffman table of a JPEG holds at most 256 codes, as the
// format allows: stb_image 2.27 builds a table of more past its end. Every
// place a table's marker (0xff 0xc4) stands is checked, wherever stb_image
// may take one to be, each table of it read as stb_image reads one, its
// bytes past the end of the file as zeros.
bool huffman_tables_fit(std::span<const std::byte> bytes) {
    const auto at = [&](std::size_t k) {
        return k < bytes.size() ? std::to_integer<unsigned>(bytes[k]) : 0u;
    };
    for (std::size_t k = 0; k + 1 < bytes.size(); ++k) {
        if (at(k) != 0xff || at(k + 1) != 0xc4) continue;
        const std::size_t end = k + 2 + (at(k + 2) << 8 | at(k + 3));
        for (std::size_t t = k + 4; t < end && t < bytes.size();) {
            unsigned codes = 0;
            for (std::size_t i = 1; i <= 16; ++i) codes += at(t + i);
            if (codes > 256) return false;
            t += 17 + codes;
        }
    }
    return true;
}

struct stb_free {
    void operator()(stbi_uc* p) const noexcept { stbi_image_free(p); }
};

}  // namespace

png_image decode_image(std::span<const std::byte> bytes) {
    if (is_png(bytes)) return decode_png(bytes);
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    // stb_image takes an int's worth of bytes: more is no image it reads.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        throw wad_error(fault::image_not_png, file_role::source);
    const int size = static_cast<int>(bytes.size());
    // Even reading a JPEG's header builds its tables.
    if (is_jpeg(bytes) && !huffman_tables_fit(bytes))
        throw wad_error(fault::image_damaged, file_role::source);
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, size, &width, &height, &channels))
        throw wad_error(fault::image_not_png, file_role::source);
    if (width <= 0 || height <= 0) throw wad_error(fault::image_damaged, file_role::source);
    if (static_cast<std::uint32_t>(width) > image_side_limit ||
        static_cast<std::uint32_t>(height) > image_side_limit) {
        wad_error e(fault::image_too_large, file_role::source);
        e.width = static_cast<std::uint32_t>(width), e.height = static_cast<std::uint32_t>(height);
        throw e;
    }
    const std::unique_ptr<stbi_uc, stb_free> pixels(
        stbi_load_from_memory(data, size, &width, &height, &channels, 4));
    if (!pixels) throw wad_error(fault::image_damaged, file_role::source);
    png_image image;
    image.width = static_cast<std::uint32_t>(width);
    image.height = static_cast<std::uint32_t>(height);
    image.rgba.assign(pixels.get(), pixels.get() + std::size_t{image.width} * image.height * 4);
    return image;
}

png_image box_resized(const png_image& image, std::uint32_t width, std::uint32_t height) {
    png_image out;
    out.width = width;
    out.height = height;
    out.rgba.resize(std::size_t{width} * height * 4);
    // Scaled in bands of rows, side by side where the system has threads:
    // most of a photograph's time is here. Each band is its rows of the
    // whole image's scaling, the same bands on every system, so the page's
    // spray is the command line's.
    const std::uint32_t bands = (height + band_rows - 1) / band_rows;
    const float scale = static_cast<float>(height) / static_cast<float>(image.height);
    bool failed = false;
    std::mutex failure;
    platform::for_each_at_once(bands, [&](std::size_t band) {
        const auto first = static_cast<std::uint32_t>(band) * band_rows;
        const std::uint32_t rows = std::min(band_rows, height - first);
        if (stbir_resize_subpixel(image.rgba.data(), static_cast<int>(image.width),
                                  static_cast<int>(image.height), 0,
                                  out.rgba.data() + std::size_t{first} * width * 4, static_cast<int>(width),
                                  static_cast<int>(rows), 0, STBIR_TYPE_UINT8, 4, 3, 0, STBIR_EDGE_CLAMP,
                                  STBIR_EDGE_CLAMP, STBIR_FILTER_BOX, STBIR_FILTER_BOX, STBIR_COLORSPACE_SRGB,
                                  nullptr, static_cast<float>(width) / static_cast<float>(image.width), scale,
                                  0.0f, static_cast<float>(first)))
            return;
        const std::lock_guard lock(failure);
        failed = true;
    });
    if (failed) throw std::bad_alloc();
    return out;
}

}  // namespace tarvelin
