/*
 * Encodes fixtures as PNG files in memory. The samples are first packed into the rows libspng
 * expects; one encoder context then takes the header, the palette and transparency if there are
 * any, and last the image. A nonzero status from the library becomes a std::runtime_error with its
 * message.
 */
#include "support/png_bytes.hpp"

#include "quake_palette.hpp"

#include <spng.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace wadtest {

namespace {

std::size_t channels(png_colour c) {
    switch (c) {
        case png_colour::grey:
        case png_colour::indexed:
            return 1;
        case png_colour::grey_alpha:
            return 2;
        case png_colour::rgb:
            return 3;
        case png_colour::rgba:
            break;
    }
    return 4;
}

// The samples as libspng takes them: rows of packed bits under 8 bits,
// bytes at 8, host-order 16-bit words at 16.
std::vector<unsigned char> rows_of(const png_fixture& s) {
    const std::size_t per_row = s.width * channels(s.colour);
    // Rows end on a whole byte: three 4-bit samples are 12 bits and take (12 + 7) / 8 = 2 bytes.
    const std::size_t row_bytes = (per_row * s.depth + 7) / 8;
    std::vector<unsigned char> rows(row_bytes * s.height);
    for (std::size_t y = 0; y < s.height; ++y)
        for (std::size_t i = 0; i < per_row; ++i) {
            // With too few samples, at() throws std::out_of_range; samples beyond the last row are
            // ignored.
            const std::uint16_t v = s.samples.at(y * per_row + i);
            unsigned char* row = rows.data() + y * row_bytes;
            if (s.depth == 16) {
                std::memcpy(row + 2 * i, &v, 2);
            } else if (s.depth == 8) {
                row[i] = static_cast<unsigned char>(v);
            } else {
                const std::size_t bit = i * s.depth;
                // The leftmost sample takes the highest bits: at depth 2, sample 1 has bit 2 and
                // is shifted by 8 - 2 - 2 = 4. The OR relies on rows starting as zeros and on v
                // fitting the depth, or it would spill into its neighbour's bits.
                row[bit / 8] |= static_cast<unsigned char>(v << (8 - s.depth - bit % 8));
            }
        }
    return rows;
}

void check(int status) {
    if (status != 0) throw std::runtime_error(spng_strerror(status));
}

}  // namespace

std::string png_bytes(const png_fixture& s) {
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
    check(spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1));
    spng_ihdr ihdr{s.width, s.height, s.depth, static_cast<std::uint8_t>(s.colour), 0, 0, 0};
    check(spng_set_ihdr(ctx.get(), &ihdr));
    if (!s.palette.empty()) {
        spng_plte plte{};
        plte.n_entries = static_cast<std::uint32_t>(s.palette.size() / 3);
        for (std::size_t i = 0; i < plte.n_entries; ++i)
            plte.entries[i] = {s.palette[3 * i], s.palette[3 * i + 1], s.palette[3 * i + 2], 255};
        check(spng_set_plte(ctx.get(), &plte));
    }
    // Set after the palette, because each alpha belongs to the palette entry with the same index.
    if (!s.alphas.empty()) {
        spng_trns trns{};
        trns.n_type3_entries = static_cast<std::uint32_t>(s.alphas.size());
        for (std::size_t i = 0; i < s.alphas.size(); ++i) trns.type3_alpha[i] = s.alphas[i];
        check(spng_set_trns(ctx.get(), &trns));
    }
    std::vector<unsigned char> rows = rows_of(s);
    check(spng_encode_image(ctx.get(), rows.data(), rows.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE));
    std::size_t size = 0;
    int error = 0;
    // The caller owns the buffer libspng returns and must release it with free. It is held before
    // error is checked, so a throw still releases it.
    std::unique_ptr<void, decltype(&std::free)> out(spng_get_png_buffer(ctx.get(), &size, &error), std::free);
    check(error);
    return std::string(static_cast<const char*>(out.get()), size);
}

png_fixture filled(std::uint32_t width, std::uint32_t height, png_colour colour,
                   std::vector<std::uint16_t> pixel, std::uint8_t depth) {
    png_fixture s{width, height, colour, depth, {}, {}, {}};
    // pixel must hold one value per channel of colour, as rows_of counts them. The product is
    // taken in std::size_t so that it cannot wrap at 32 bits.
    for (std::size_t p = 0; p < std::size_t{width} * height; ++p)
        s.samples.insert(s.samples.end(), pixel.begin(), pixel.end());
    return s;
}

std::vector<std::uint8_t> quake_palette_bytes() {
    return {tarvelin::quake_palette.begin(), tarvelin::quake_palette.end()};
}

}  // namespace wadtest
