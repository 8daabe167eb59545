/*
 * Encodes an indexed picture as a PNG in memory, and separately works out the file names for an
 * archive's pictures. png_of hands libspng the header, palette and transparency before the pixels,
 * because the encoder writes those chunks ahead of the image data.
 */
#include "png_writer.hpp"

#include "names.hpp"
#include "wad_error.hpp"

#include <spng.h>

#include <cstdlib>
#include <memory>

namespace tarvelin {

namespace {

void check(int status) {
    if (status != 0) throw wad_error(fault::hunk_memory, file_role::destination);
}

}  // namespace

std::string png_of(const indexed_picture& picture) {
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
    // A null context has no status of its own, so a made-up nonzero one raises the same error as
    // other failures.
    if (!ctx) check(1);
    check(spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1));
    spng_ihdr ihdr{picture.width, picture.height, 8, SPNG_COLOR_TYPE_INDEXED, 0, 0, 0};
    check(spng_set_ihdr(ctx.get(), &ihdr));
    spng_plte plte{};
    plte.n_entries = 256;
    for (std::uint32_t i = 0; i < picture.count && i < 256; ++i)
        plte.entries[i] = {picture.colours[3 * i], picture.colours[3 * i + 1], picture.colours[3 * i + 2],
                           255};
    check(spng_set_plte(ctx.get(), &plte));
    // Opacities take precedence over a single transparent index; a picture with neither gets no
    // tRNS chunk.
    if (!picture.opacity.empty()) {
        spng_trns trns{};
        trns.n_type3_entries = static_cast<std::uint32_t>(std::min<std::size_t>(picture.opacity.size(), 256));
        std::copy_n(picture.opacity.begin(), trns.n_type3_entries, trns.type3_alpha);
        check(spng_set_trns(ctx.get(), &trns));
    } else if (picture.transparent >= 0) {
        spng_trns trns{};
        // The chunk must reach the transparent index and can stop there: index 255 needs 256
        // entries, index 0 just one.
        trns.n_type3_entries = static_cast<std::uint32_t>(picture.transparent) + 1;
        for (std::uint32_t i = 0; i < trns.n_type3_entries; ++i) trns.type3_alpha[i] = 255;
        trns.type3_alpha[picture.transparent] = 0;
        check(spng_set_trns(ctx.get(), &trns));
    }
    // The number of indices must equal width x height, or libspng refuses the image.
    check(spng_encode_image(ctx.get(), picture.indices.data(), picture.indices.size(), SPNG_FMT_PNG,
                            SPNG_ENCODE_FINALIZE));
    std::size_t size = 0;
    int error = 0;
    // The caller owns the buffer libspng returns, which comes from malloc, hence std::free. The
    // string copies it before it is released.
    const std::unique_ptr<void, decltype(&std::free)> out(spng_get_png_buffer(ctx.get(), &size, &error),
                                                          std::free);
    check(error);
    return std::string(static_cast<const char*>(out.get()), size);
}

std::vector<std::string> png_names(const std::vector<std::string>& names,
                                   const std::vector<std::uint32_t>& kept) {
    std::vector<bool> read(names.size());
    // Places in kept index names directly, so they must be below names.size().
    for (const std::uint32_t k : kept) read[k] = true;
    std::vector<std::string> files;
    for (std::size_t k = 0; k < names.size(); ++k) {
        // If the third entry's file name is wall and it is not kept, it becomes copies/wall-3.png.
        std::string file = file_name_of(names[k]);
        // A copy's place after its name: a name's copies differ by it
        // alone, and it keeps them apart from every other name's.
        if (!read[k]) file = std::string(copies_folder) + "/" + file + "-" + std::to_string(k + 1);
        files.push_back(file + ".png");
    }
    return files;
}

}  // namespace tarvelin
