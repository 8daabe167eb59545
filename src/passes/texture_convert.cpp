/*
 * Converts miptex hunks between WAD2 and WAD3, one at a time or as a whole archive. A hunk's
 * header is first decoded and tested, then its four levels are copied through a 256-entry index
 * table, which is the identity unless colours must be matched to another palette. For an archive,
 * the listing pass reads only headers and settles each entry's name, type and size; the pixels are
 * converted later, when the made source asks for a texture. Both stages use the same test and size
 * formula, so that the hunk made agrees with the size listed.
 */
#include "texture_convert.hpp"

#include "file_view.hpp"
#include "miptex.hpp"
#include "names.hpp"
#include "texture_maker.hpp"

#include <algorithm>
#include <cstring>
#include <memory>

namespace tarvelin {

entry_name converted_name(const entry_name& name, bool to_wad3) noexcept {
    entry_name converted = name;
    converted[0] = converted_first(name[0], to_wad3);
    return converted;
}

std::uint64_t converted_size(std::uint32_t width, std::uint32_t height, bool to_wad3) noexcept {
    return packed_miptex_size(width, height, to_wad3);
}

// The zero check and levels_readable come before the palette test, whose offset is worked out from
// the header. The last limit is there because an entry's stored_size has 32 bits, and a larger
// result would be cut short by the cast in convert_archive.
bool convertible(const miptex_header& h, std::uint64_t size, bool to_wad3) noexcept {
    if (h.width == 0 || h.height == 0 || !levels_readable(h, size)) return false;
    if (!to_wad3 && palette_block_offset(h) + wad3_palette_block > size) return false;
    return converted_size(h.width, h.height, to_wad3) <= 0xffffffff;
}

namespace {

// The header, if the texture converts.
std::optional<miptex_header> readable_header(std::span<const std::byte> miptex, bool to_wad3) {
    // Decoding reads a full header, so a shorter hunk has to be turned away first.
    if (miptex.size() < miptex_header_size) return std::nullopt;
    const miptex_header h = decode_miptex_header(miptex.data());
    if (!convertible(h, miptex.size(), to_wad3)) return std::nullopt;
    return h;
}

// The converted hunk's header and its levels, each source index through
// index_of; the rest of the hunk (a palette block) left to the caller.
std::vector<std::byte> relaid(std::span<const std::byte> miptex, const miptex_header& h, bool to_wad3,
                              const std::array<std::uint8_t, 256>& index_of) {
    std::vector<std::byte> out(static_cast<std::size_t>(packed_miptex_size(h.width, h.height, to_wad3)));
    miptex_header converted = h;
    // The levels are laid back to back whatever gaps or order the source had: for 64 x 64 they
    // start at 40, 4136, 5160 and 5416.
    converted.offsets = packed_offsets(h.width, h.height);
    // Only the first byte of the name field: the bytes after its end as they were.
    converted.name[0] = converted_first(h.name[0], to_wad3);
    encode_miptex_header(converted, out.data());
    for (unsigned k = 0; k < 4; ++k) {
        const std::size_t size = static_cast<std::size_t>(level_size(h.width, h.height, k));
        // Read by the source's own offsets, written by the packed ones; the two may differ.
        const std::byte* from = miptex.data() + h.offsets[k];
        std::byte* to = out.data() + converted.offsets[k];
        for (std::size_t p = 0; p < size; ++p)
            to[p] = std::byte{index_of[static_cast<std::uint8_t>(from[p])]};
    }
    return out;
}

std::array<std::uint8_t, 256> same_indices() {
    std::array<std::uint8_t, 256> same{};
    for (std::size_t i = 0; i < 256; ++i) same[i] = static_cast<std::uint8_t>(i);
    return same;
}

}  // namespace

std::optional<std::vector<std::byte>> wad3_texture_of(std::span<const std::byte> miptex,
                                                      std::span<const rgb8, 256> palette) {
    const std::optional<miptex_header> h = readable_header(miptex, true);
    if (!h) return std::nullopt;
    std::vector<std::byte> out = relaid(miptex, *h, true, same_indices());
    put_palette_block(out, palette);
    return out;
}

std::optional<std::vector<std::byte>> wad2_texture_of(std::span<const std::byte> miptex,
                                                      std::span<const rgb8, 256> palette, bool fullbright) {
    const std::optional<miptex_header> h = readable_header(miptex, false);
    if (!h) return std::nullopt;
    // Within the hunk, since readable_header with to_wad3 false has already tested the block's
    // end.
    const std::uint64_t block = palette_block_offset(*h);
    const std::array<rgb8, 256> own = palette_colours(miptex.data() + block + wad3_palette_count_size);
    // Its own palette the target's: the indices as they are, so that a
    // texture taken to Half-Life's and back is the one it was.
    if (std::equal(own.begin(), own.end(), palette.begin())) return relaid(miptex, *h, false, same_indices());
    // Each pixel is an index into its own palette: the nearest entry for
    // each of its 256 colours, once.
    const palette_lab lab = lab_of(palette);
    // The last entry searched, itself included: 254 or 223. Index 255 is outside both ranges, so
    // no colour match can yield it.
    const std::uint8_t last = fullbright ? last_fullbright : first_fullbright - 1;
    std::array<std::uint8_t, 256> index_of{};
    for (std::size_t i = 0; i < 256; ++i) index_of[i] = nearest(lab, 0, last, oklab_of(own[i]));
    // The name may fill its whole field without a zero, so the length is bounded by the field.
    std::string_view name(h->name.data(), strnlen(h->name.data(), h->name.size()));
    // Must follow the loop, which has given 255 the nearest opaque entry; a fence's clear pixels
    // would otherwise turn solid.
    if (is_fence(name)) index_of[transparent_index] = transparent_index;
    return relaid(miptex, *h, false, index_of);
}

converted_archive convert_archive(archive_source archive, bool to_wad3, std::span<const rgb8, 256> palette,
                                  bool fullbright) {
    // The type looked for is the source kind's, hence the negation.
    const std::uint8_t kind_type = miptex_type(!to_wad3);
    converted_archive converted;
    std::vector<dir_entry> entries;
    // The source index of each texture listed: if entry 1 of three is left out, from is {0, 2},
    // and texture 1 is made from entry 2.
    std::vector<std::uint32_t> from;
    for (std::uint32_t i = 0; i < entry_count(archive); ++i) {
        const dir_entry e = entry_of(archive, i);
        std::optional<std::vector<std::byte>> head;
        if (e.type == kind_type && e.compression == 0) try {
                head = read_in<std::byte>({archive.file.get(), e.data_offset, e.stored_size}, 0,
                                          miptex_header_size);
            } catch (wad_error& error) {
                concerns(error, archive.path);
                throw;
            }
        const std::optional<miptex_header> h =
            head ? std::optional(decode_miptex_header(head->data())) : std::nullopt;
        if (!h || !convertible(*h, e.stored_size, to_wad3)) {
            if (!is_invalid(e)) converted.left_out.push_back(name_of(e));
            continue;
        }
        dir_entry made = with_canonical_name(e);
        made.name = converted_name(made.name, to_wad3);
        made.type = miptex_type(to_wad3);
        // A 64 x 64 texture takes 5480 bytes in WAD2, and 772 more in WAD3 for the palette block.
        made.stored_size = made.full_size =
            static_cast<std::uint32_t>(converted_size(h->width, h->height, to_wad3));
        made.data_offset = 0;
        entries.push_back(made);
        converted.sizes.push_back({h->width, h->height});
        from.push_back(i);
    }
    // Copied before the archive is moved from on the next line.
    const std::filesystem::path path = archive.path;
    auto held = std::make_shared<archive_source>(std::move(archive));
    // The span doesn't own its colours and the lambda runs after this function returns, so it
    // captures a copy.
    std::array<rgb8, 256> colours{};
    std::copy(palette.begin(), palette.end(), colours.begin());
    converted.source =
        made_source(path, to_wad3, entries, [held, from, colours, to_wad3, fullbright](std::uint32_t k) {
            const std::vector<std::byte> hunk = hunk_of(*held, from[k]);
            auto texture =
                to_wad3 ? wad3_texture_of(hunk, colours) : wad2_texture_of(hunk, colours, fullbright);
            // Read as it was listed, it converts; a file changed since reads otherwise.
            if (!texture) throw wad_error(fault::read, file_role::source);
            return std::move(*texture);
        });
    return converted;
}

}  // namespace tarvelin
