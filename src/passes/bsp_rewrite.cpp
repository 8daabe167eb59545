/*
 * Builds a texture lump in memory and writes a map around it. The lumps are visited by their old
 * offsets, while the old and new places of the last lump with bytes are carried along, so that an
 * empty lump can be shifted by the same amount. The header's room is filled with zeros first and
 * written over once every offset is known.
 */
#include "bsp_rewrite.hpp"

#include "hunk_copy.hpp"
#include "wad_error.hpp"
#include "wad_layout.hpp"

#include <algorithm>
#include <array>
#include <numeric>
#include <utility>

namespace tarvelin {

namespace {

// Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8.
std::size_t padded(std::size_t n) { return (n + 3) / 4 * 4; }

void put_le32(std::vector<std::byte>& bytes, std::size_t at, std::uint32_t value) {
    store_le32(bytes.data() + at, value);
}

// The outer remainder turns a gap of 4 into 0 at an aligned position, so at most the three zeros
// are needed: position 13 takes 3, position 16 none.
void pad_to_four(output_stream& out) {
    static constexpr std::array<std::byte, 3> zeros{};
    write_all(out, zeros.data(), static_cast<std::size_t>((4 - position_of(out) % 4) % 4));
}

}  // namespace

std::vector<std::byte> texture_lump_of(std::span<const lump_texture> textures) {
    const std::size_t head = 4 + 4 * textures.size();
    // Sized by the same steps that place the miptexes below, so the copies fit exactly. With one
    // missing texture and one of 40 bytes, head is 12, the offsets are -1 and 12, and the lump is
    // 52 bytes.
    std::size_t size = padded(head);
    for (const lump_texture& t : textures)
        if (t) size = padded(size + t->size());
    std::vector<std::byte> lump(size);
    put_le32(lump, 0, static_cast<std::uint32_t>(textures.size()));
    std::size_t at = padded(head);
    for (std::size_t k = 0; k < textures.size(); ++k) {
        if (!textures[k]) {
            put_le32(lump, 4 + 4 * k, bsp_missing_texture);
            continue;
        }
        put_le32(lump, 4 + 4 * k, static_cast<std::uint32_t>(at));
        std::copy(textures[k]->begin(), textures[k]->end(), lump.begin() + static_cast<std::ptrdiff_t>(at));
        at = padded(at + textures[k]->size());
    }
    return lump;
}

namespace {

// Where an empty lump goes: it stays at its place among the lumps of
// bytes, as the compiler put it, moved as the last one before it (last,
// written to written_last) grew or shrank; one inside that lump stays at
// its place in it.
std::uint64_t empty_lump_offset(std::uint64_t offset, const bsp_lump& last, const bsp_lump& written_last) {
    // With last at 100 for 50 bytes, rewritten at 104 for 60, an empty lump at 150 moves to 164
    // and one at 120 to 124. The subtraction below cannot wrap, since lumps come here in ascending
    // offset order.
    if (offset >= last.offset + last.length)
        return offset - (last.offset + last.length) + written_last.offset + written_last.length;
    return written_last.offset + std::min(offset - last.offset, written_last.length);
}

}  // namespace

void write_bsp(std::FILE* map, std::uint64_t size, const bsp_summary& bsp, std::span<const std::byte> lump,
               output_stream& out) {
    for (std::uint32_t k = 0; k < bsp_lump_count; ++k)
        if (bsp.lumps[k].offset + bsp.lumps[k].length > size) {
            wad_error e(fault::bsp_lump_past_end, file_role::map);
            e.item = k;
            throw e;
        }
    // The lumps in their order in the map, an empty one before a lump of
    // bytes at its offset.
    std::array<std::uint32_t, bsp_lump_count> order{};
    std::iota(order.begin(), order.end(), 0u);
    const auto place = [&](std::uint32_t k) {
        return std::pair(bsp.lumps[k].offset, bsp.lumps[k].length != 0);
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return place(a) < place(b); });
    std::array<bsp_lump, bsp_lump_count> written{};
    std::array<std::byte, bsp_header_size> header{};
    write_all(out, header.data(), header.size());
    hunk_copier copier = make_copier(map, out);
    // The header stands in as the first lump, so an empty lump ahead of all others has something
    // to be measured from.
    bsp_lump last{0, bsp_header_size}, written_last = last;
    for (const std::uint32_t k : order) {
        // The texture lump's new length counts here, though its place in the order comes from its
        // old offset.
        const std::uint64_t length = k == bsp_textures_lump ? lump.size() : bsp.lumps[k].length;
        if (length == 0) {
            written[k].offset = empty_lump_offset(bsp.lumps[k].offset, last, written_last);
            continue;
        }
        pad_to_four(out);
        written[k] = {position_of(out), length};
        // Checked before the bytes go out, since the header's fields hold 32 bits.
        if (written[k].offset + length > 0xffffffff)
            throw wad_error(fault::offset_limit, file_role::destination);
        if (k == bsp_textures_lump)
            write_all(out, lump.data(), lump.size());
        else
            copy_hunk(copier, map, out, bsp.lumps[k].offset, length);
        last = bsp.lumps[k];
        written_last = written[k];
    }
    // An empty lump past the last one's bytes stays within the file written.
    const std::uint64_t end = position_of(out);
    std::copy(bsp.magic.begin(), bsp.magic.end(), header.begin());
    for (std::uint32_t k = 0; k < bsp_lump_count; ++k) {
        const std::uint64_t offset = std::min(written[k].offset, end);
        encode_lump(header, k, {offset, written[k].length});
    }
    seek_to(out, 0);
    write_all(out, header.data(), header.size());
    flush(out);
}

// The file goes over as a single hunk from offset 0, without regard to its lumps.
void copy_whole(std::FILE* map, std::uint64_t size, output_stream& out) {
    hunk_copier copier = make_copier(map, out);
    copy_hunk(copier, map, out, 0, size);
    flush(out);
}

}  // namespace tarvelin
