/*
 * Decodes PNG bytes through libspng and reports failures as wad_error. Both public functions begin
 * with open_png, which tests the signature, reads the header and enforces the side limit before
 * pixel memory is sized from it. decode_png then takes one of two paths: an indexed image keeps
 * its indices and palette and has its RGBA built from them, while any other is expanded to RGBA by
 * libspng.
 */
#include "png_image.hpp"

#include "wad_error.hpp"

#include <spng.h>

#include <algorithm>
#include <array>
#include <memory>

namespace tarvelin {

namespace {

// Lets spng_ptr free the context on every way out, including the throws from check.
struct spng_deleter {
    void operator()(spng_ctx* ctx) const noexcept { spng_ctx_free(ctx); }
};
using spng_ptr = std::unique_ptr<spng_ctx, spng_deleter>;

constexpr std::array<unsigned char, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

[[noreturn]] void fail(fault f) { throw wad_error(f, file_role::source); }

// libspng returns 0 for success, so any other status ends the decoding.
void check(int status) {
    if (status != 0) fail(fault::image_damaged);
}

// A decoder over the bytes with its header read and its size checked.
spng_ptr open_png(std::span<const std::byte> bytes, spng_ihdr& header) {
    if (bytes.size() < signature.size() ||
        !std::equal(signature.begin(), signature.end(), bytes.begin(),
                    [](unsigned char s, std::byte b) { return s == static_cast<unsigned char>(b); }))
        fail(fault::image_not_png);
    spng_ptr ctx(spng_ctx_new(0));
    if (!ctx) fail(fault::hunk_memory);
    // Each chunk and the chunks kept beside the image stay small: a PNG
    // that claims more is damaged, or made to exhaust memory.
    check(spng_set_chunk_limits(ctx.get(), 1u << 26, 1u << 26));
    // The context refers to these bytes without copying them, so they must stay in place until
    // decoding ends.
    check(spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size()));
    check(spng_get_ihdr(ctx.get(), &header));
    // A side of 8192 passes and 8193 does not. The error carries both sides for the message.
    if (header.width > image_side_limit || header.height > image_side_limit) {
        wad_error e(fault::image_too_large, file_role::source);
        e.width = header.width;
        e.height = header.height;
        throw e;
    }
    return ctx;
}

// Indices of fewer than 8 bits, packed from each row's high bits, one a byte.
std::vector<std::uint8_t> unpacked(const std::vector<std::uint8_t>& rows, const spng_ihdr& h) {
    const unsigned depth = h.bit_depth;
    // Rows are padded to whole bytes: 5 pixels of 2 bits are 10 bits, and (10 + 7) / 8 gives 2
    // bytes.
    const std::size_t row_bytes = (std::size_t{h.width} * depth + 7) / 8;
    std::vector<std::uint8_t> indices(std::size_t{h.width} * h.height);
    for (std::size_t y = 0; y < h.height; ++y)
        for (std::size_t x = 0; x < h.width; ++x) {
            const std::size_t bit = x * depth;
            const unsigned byte = rows[y * row_bytes + bit / 8];
            // The leftmost pixel sits in the highest bits. At depth 2, x = 1 starts at bit 2, so
            // the shift is 8 - 2 - 2 = 4 and the mask is 3.
            const unsigned shift = 8 - depth - static_cast<unsigned>(bit % 8);
            indices[y * h.width + x] = static_cast<std::uint8_t>((byte >> shift) & ((1u << depth) - 1));
        }
    return indices;
}

void read_indexed(spng_ctx* ctx, const spng_ihdr& h, png_image& image) {
    std::size_t size = 0;
    // SPNG_FMT_PNG keeps the file's own bit depth, so indices under 8 bits arrive still packed and
    // go through unpacked.
    check(spng_decoded_image_size(ctx, SPNG_FMT_PNG, &size));
    std::vector<std::uint8_t> rows(size);
    check(spng_decode_image(ctx, rows.data(), rows.size(), SPNG_FMT_PNG, 0));
    image.indices = h.bit_depth == 8 ? std::move(rows) : unpacked(rows, h);
    spng_plte plte{};
    check(spng_get_plte(ctx, &plte));
    spng_trns trns{};
    // The status becomes a flag and bypasses check, because an image without a tRNS chunk is valid
    // and yields a nonzero status here.
    const bool has_trns = spng_get_trns(ctx, &trns) == 0;
    for (std::uint32_t i = 0; i < plte.n_entries; ++i)
        image.palette.push_back({plte.entries[i].red, plte.entries[i].green, plte.entries[i].blue});
    image.rgba.resize(image.indices.size() * 4);
    for (std::size_t p = 0; p < image.indices.size(); ++p) {
        const std::uint8_t index = image.indices[p];
        // An index past the palette is black, as viewers draw it.
        const rgb8 colour = index < image.palette.size() ? image.palette[index] : rgb8{0, 0, 0};
        image.rgba[4 * p] = colour.r;
        image.rgba[4 * p + 1] = colour.g;
        image.rgba[4 * p + 2] = colour.b;
        // tRNS may list fewer entries than the palette; indices past its end are opaque.
        image.rgba[4 * p + 3] = has_trns && index < trns.n_type3_entries ? trns.type3_alpha[index] : 255;
    }
}

}  // namespace

png_size png_size_of(std::span<const std::byte> bytes) {
    spng_ihdr header{};
    // The returned context is freed at once; the size is already in header and no pixels are
    // decoded.
    open_png(bytes, header);
    return {header.width, header.height};
}

png_image decode_png(std::span<const std::byte> bytes) {
    spng_ihdr header{};
    const spng_ptr ctx = open_png(bytes, header);
    png_image image{header.width, header.height, {}, {}, {}};
    if (header.color_type == SPNG_COLOR_TYPE_INDEXED) {
        read_indexed(ctx.get(), header, image);
        return image;
    }
    std::size_t size = 0;
    // The format must match the one given to the decode call below, or the buffer would have the
    // wrong size.
    check(spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size));
    image.rgba.resize(size);
    // Gamma and colour profiles stay unapplied: the values are sRGB as stored.
    check(spng_decode_image(ctx.get(), image.rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS));
    return image;
}

}  // namespace tarvelin
