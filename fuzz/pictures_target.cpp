// Fuzz target: the pictures an archive's entries hold, read as the page and
// `tarvelin-images export` read them, from arbitrary bytes: no read leaves
// its hunk, and each picture read holds its width x height indices and the
// colours its count claims; and the archive's own palette.
#include "pictures.hpp"
#include "quake_palette.hpp"
#include "require.hpp"
#include "support/repack_cases.hpp"

#include <cstdint>
#include <string>

using namespace tarvelin;

namespace {

// Bounds on what one input may cost: an archive beyond them is valid
// input that only takes longer.
constexpr std::uint32_t max_entries = 256;
constexpr std::uint32_t max_hunk = 1u << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < header_size) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        archive_source source = wadtest::source_with(bytes);
        if (source.header.entry_count > max_entries) return 0;
        source.size = size;
        read_source_directory(source);
        for (const bool wad3 : {false, true}) {
            const picture_options options{wad3, quake_palette};
            for (std::uint32_t i = 0; i < entry_count(source); ++i) {
                const dir_entry entry = entry_of(source, i);
                if (entry.stored_size > max_hunk) continue;
                const auto picture = read_picture(source, entry, options);
                if (!picture) continue;
                require(picture->width >= 1 && picture->height >= 1 && picture->width <= picture_side_limit &&
                            picture->height <= picture_side_limit,
                        "a picture's sides within the reader's bounds");
                require(picture->indices.size() == std::size_t{picture->width} * picture->height,
                        "a picture's indices, one a pixel");
                require(picture->count <= 256 && picture->colours.size() >= 3 * std::size_t{picture->count},
                        "the colours its count claims");
            }
        }
        (void)archive_palette(source);
    } catch (const wad_error&) {
    }
    return 0;
}
