/*
 * Reads an archive entry into palette indices plus the colours they index. read_picture turns
 * compressed entries away, recognises the console characters by name and size, and otherwise lets
 * the entry's type choose miptex, qpic or swatch. Those readers check the size or header before
 * they take pixels, and give no picture when a read falls outside the hunk. Colours start as the
 * options' palette, which a WAD3 texture or qpic replaces with the one stored behind its pixels.
 * draw_as_decal and sky_layers_of then work on a picture already read, needing no archive.
 */
#include "pictures.hpp"

#include "file_view.hpp"
#include "lump_types.hpp"
#include "miptex.hpp"
#include "names.hpp"
#include "quake_palette.hpp"
#include "stream.hpp"

#include <algorithm>

namespace tarvelin {

namespace {

constexpr std::uint32_t palette_bytes = 768;

// The entry's hunk, as its pictures are read from it: zeros past the file's end.
file_view hunk_of_entry(const archive_source& source, const dir_entry& entry) {
    return {source.file.get(), entry.data_offset, entry.stored_size};
}

// length bytes of the hunk from offset, where it holds them.
std::optional<std::vector<std::uint8_t>> bytes_of(const file_view& hunk, std::uint64_t offset,
                                                  std::uint64_t length) {
    return read_in<std::uint8_t>(hunk, offset, length);
}

// Refusing zero and oversized sides bounds what the readers allocate: at most 4096 x 4096, or
// 16,777,216 indices.
bool fits(std::uint32_t width, std::uint32_t height) {
    return width >= 1 && height >= 1 && width <= picture_side_limit && height <= picture_side_limit;
}

struct own_palette {
    std::vector<std::uint8_t> colours;
    std::uint32_t count = 0;
};

// A Half-Life picture's own palette at offset within the hunk: a 16-bit
// count of at most 256, then that many RGB triples, all inside the hunk.
std::optional<own_palette> own_palette_at(const file_view& hunk, std::uint64_t offset) {
    const auto count_bytes = bytes_of(hunk, offset, wad3_palette_count_size);
    if (!count_bytes) return std::nullopt;
    const std::uint32_t count = palette_count_of(count_bytes->data());
    if (count > 256) return std::nullopt;
    // palette_block_size counts the 16-bit count field as well, so that field's size is taken off
    // to leave the triples alone.
    auto colours =
        bytes_of(hunk, offset + wad3_palette_count_size, palette_block_size(count) - wad3_palette_count_size);
    if (!colours) return std::nullopt;
    return own_palette{std::move(*colours), count};
}

std::vector<std::uint8_t> colours_of(const picture_options& options) {
    return {options.palette.begin(), options.palette.end()};
}

// Level 0 alone is drawn: a texture whose smaller levels are amiss is
// drawn all the same (the checks mark it).
std::optional<indexed_picture> miptex(const file_view& hunk, const dir_entry& entry,
                                      const picture_options& options) {
    const auto bytes = read_in<std::byte>(hunk, 0, miptex_header_size);
    if (!bytes) return std::nullopt;
    const miptex_header header = decode_miptex_header(bytes->data());
    // The sides are bounded first, so the level check and the size computed from them further down
    // work on small numbers.
    if (!fits(header.width, header.height) || !level_readable(header, 0, entry.stored_size))
        return std::nullopt;
    indexed_picture picture{header.width,
                            header.height,
                            {},
                            colours_of(options),
                            256,
                            is_fence(name_of(entry)) ? transparent_index : -1,
                            {}};
    // A WAD3 texture whose own palette cannot be read gives no picture at all; it does not fall
    // back to the options' colours set above.
    if (options.wad3) {
        const auto own = own_palette_at(hunk, palette_block_offset(header));
        if (!own) return std::nullopt;
        picture.colours = own->colours;
        picture.count = own->count;
    }
    auto indices = bytes_of(hunk, header.offsets[0], level_size(header.width, header.height, 0));
    if (!indices) return std::nullopt;
    picture.indices = std::move(*indices);
    // This comes last because it reads entry 255 of the texture's own palette and overrides the
    // transparent index chosen from the name.
    if (options.wad3 && options.decals) draw_as_decal(picture);
    return picture;
}

std::optional<indexed_picture> qpic(const file_view& hunk, const picture_options& options) {
    const auto bytes = read_in<std::byte>(hunk, 0, qpic_header_size);
    if (!bytes) return std::nullopt;
    const auto [width, height] = decode_qpic_header(bytes->data());
    // Widened before multiplying, since the header's sides are still unchecked here: 65536 x 65536
    // would wrap to 0 in 32 bits.
    const std::uint64_t pixels = std::uint64_t{width} * height;
    if (!fits(width, height)) return std::nullopt;
    auto indices = bytes_of(hunk, qpic_header_size, pixels);
    if (!indices) return std::nullopt;
    indexed_picture picture{
        width, height, std::move(*indices), colours_of(options), 256, options.wad3 ? -1 : transparent_index,
        {}};
    if (options.wad3) {
        // The palette follows the pixels directly: for a 320 x 200 picture it starts 64000 bytes
        // after the header.
        const auto own = own_palette_at(hunk, qpic_header_size + pixels);
        if (!own) return std::nullopt;
        picture.colours = own->colours;
        picture.count = own->count;
    }
    return picture;
}

// A palette lump as a 16 x 16 swatch: index i at column i mod 16, row i div 16.
std::optional<indexed_picture> swatch(const file_view& hunk) {
    // The read below is dereferenced without a test, which relies on the hunk being exactly this
    // long.
    if (hunk.size != palette_bytes) return std::nullopt;
    indexed_picture picture{16, 16, std::vector<std::uint8_t>(256), *bytes_of(hunk, 0, palette_bytes), 256,
                            -1, {}};
    for (std::size_t i = 0; i < 256; ++i) picture.indices[i] = static_cast<std::uint8_t>(i);
    return picture;
}

// Quake's console characters: a lump named conchars of 128 x 128 indices
// and nothing else, index 0 transparent, as the engine draws them.
constexpr std::uint32_t conchars_side = 128;

bool is_conchars(const dir_entry& entry) {
    // The size must be exactly 16384. A lump of this name with another size goes on to the type
    // lookup in read_picture.
    return folded(name_of(entry)) == "conchars" && entry.stored_size == conchars_side * conchars_side;
}

}  // namespace

std::optional<game_file> game_file_named(const std::filesystem::path& name) {
    // Only the last component of the path counts, so maps/DECALS.WAD is taken for decals.
    const std::string file = folded(name.filename().string());
    if (file == "tempdecal.wad" || file == "pldecal.wad") return game_file::spray;
    if (file == "decals.wad") return game_file::decals;
    return std::nullopt;
}

// Changes the palette and opacity but leaves the indices alone. With entry 255 at (200, 0, 0), a
// pixel of index 64 becomes that red at opacity 64.
void draw_as_decal(indexed_picture& picture) {
    // Grown to full size first, so that entry 255 can be read even from a short palette. With 16
    // colours, drawn is 48, bytes 48 to 767 become zero, and the key is black, which makes the
    // decal a gradient.
    picture.colours.resize(3 * 256);
    // Entries past the palette's count are black, as they are drawn.
    const auto drawn = static_cast<std::ptrdiff_t>(3 * std::min<std::size_t>(picture.count, 256));
    std::fill(picture.colours.begin() + drawn, picture.colours.end(), 0);
    picture.count = 256;
    // Entry 255 begins at byte 3 * 255 = 765.
    const std::array<std::uint8_t, 3> key{picture.colours[765], picture.colours[766], picture.colours[767]};
    if (key == std::array<std::uint8_t, 3>{0, 0, 255}) {
        picture.transparent = 255;
        return;
    }
    // A gradient has no single clear index: index 0 gets opacity 0 from the ramp below, and png_of
    // prefers the opacities when there are some.
    picture.transparent = -1;
    picture.opacity.resize(256);
    for (std::size_t i = 0; i < 256; ++i) {
        std::copy(key.begin(), key.end(), picture.colours.begin() + static_cast<std::ptrdiff_t>(3 * i));
        picture.opacity[i] = static_cast<std::uint8_t>(i);
    }
}

std::optional<std::array<std::uint8_t, 768>> own_palette_of(const archive_source& source) {
    for (std::uint32_t i = 0; i < entry_count(source); ++i) {
        const dir_entry e = entry_of(source, i);
        // An entry that fails one of these tests is passed over and the search goes on. The size
        // test is also what the unchecked dereference below depends on.
        if (folded(name_of(e)) == "palette" && e.type == palette_lump_type &&
            e.stored_size == palette_bytes && e.compression == 0) {
            const std::vector<std::uint8_t> bytes = *bytes_of(hunk_of_entry(source, e), 0, palette_bytes);
            std::array<std::uint8_t, 768> palette{};
            std::copy(bytes.begin(), bytes.end(), palette.begin());
            return palette;
        }
    }
    return std::nullopt;
}

std::array<std::uint8_t, 768> archive_palette(const archive_source& source) {
    return own_palette_of(source).value_or(quake_palette);
}

picture_options default_picture_options(const archive_source& source) {
    const bool wad3 = is_wad3(source);
    // In a WAD3 archive the Quake palette is a mere placeholder, since miptex and qpic replace it
    // with the picture's own. decals stays false, so a caller wanting decal drawing must set it.
    return {wad3, wad3 ? quake_palette : archive_palette(source)};
}

std::optional<indexed_picture> read_picture(const archive_source& source, const dir_entry& entry,
                                            const picture_options& options) {
    // The readers take the hunk's bytes as they are stored, so compressed data would be misread as
    // a header and pixels.
    if (entry.compression != 0) return std::nullopt;
    const file_view hunk = hunk_of_entry(source, entry);
    // Tested ahead of the type lookup, because these characters have no header and are known by
    // name and size, whatever type the entry states.
    if (!options.wad3 && is_conchars(entry))
        return indexed_picture{
            conchars_side, conchars_side, *bytes_of(hunk, 0, hunk.size), colours_of(options), 256, 0, {}};
    const lump_type* type = lump_type_of(entry.type, options.wad3);
    // A type that the lookup does not know gives a null pointer, handled here like a type that
    // holds no picture.
    switch (type ? type->picture : lump_picture::none) {
        case lump_picture::miptex:
            return miptex(hunk, entry, options);
        case lump_picture::qpic:
            return qpic(hunk, options);
        case lump_picture::swatch:
            return swatch(hunk);
        case lump_picture::none:
            break;
    }
    return std::nullopt;
}

namespace {

// Whether index is drawn black: transparent (and so no colour), past the
// colours, or a colour of none.
bool drawn_black(const indexed_picture& p, std::uint8_t index) {
    // A transparent of -1 equals no index. The count test must precede the colour lookup, which
    // would otherwise read past a short palette.
    if (index == p.transparent || index >= p.count) return true;
    const std::size_t at = std::size_t{index} * 3;
    return p.colours[at] == 0 && p.colours[at + 1] == 0 && p.colours[at + 2] == 0;
}

}  // namespace

std::optional<indexed_picture> sky_layers_of(std::string_view name, const indexed_picture& picture) {
    // Only the shape 2:1 passes, such as 256 x 128, which gives a result of 128 x 128. A name
    // shorter than three letters simply fails to match.
    if (folded(name.substr(0, 3)) != "sky" || picture.width != 2 * picture.height) return std::nullopt;
    const std::uint32_t half = picture.height;
    // Copying the picture carries over its palette, count and transparent index; the size and
    // indices are then replaced.
    indexed_picture sky = picture;
    sky.width = half;
    sky.indices.resize(std::size_t{half} * picture.height);
    for (std::uint32_t y = 0; y < picture.height; ++y)
        for (std::uint32_t x = 0; x < half; ++x) {
            // For a 256 x 128 sky, x = 5 and y = 1 give front 261; the back pixel is at 261 + 128
            // = 389, and the result goes to 133. Reads use picture, because sky's indices are
            // already cut to half.
            const std::size_t front = std::size_t{y} * picture.width + x;
            const std::uint8_t index = picture.indices[front];
            sky.indices[std::size_t{y} * half + x] =
                drawn_black(picture, index) ? picture.indices[front + half] : index;
        }
    return sky;
}

}  // namespace tarvelin
