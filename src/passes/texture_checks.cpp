#include "texture_checks.hpp"

#include "buffer.hpp"
#include "miptex.hpp"
#include "names.hpp"
#include "stream.hpp"
#include "wad_layout.hpp"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace tarvelin {

namespace {

// How many of size bytes are fullbright indices, 224 to 254. In blocks of
// a fixed length, which the compiler counts many bytes at a time at -O2
// (a byte at a time took the map's archive of 400 textures of 128 x 128
// half as long again as its copies alone).
std::uint64_t fullbright_in(const std::byte* bytes, std::size_t size) noexcept {
    constexpr std::size_t block = 64;
    std::uint64_t bright = 0;
    std::size_t i = 0;
    for (; i + block <= size; i += block) {
        std::uint8_t in_block = 0;
        for (std::size_t j = 0; j < block; ++j)
            in_block = static_cast<std::uint8_t>(in_block +
                                                 is_fullbright(std::to_integer<std::uint8_t>(bytes[i + j])));
        bright += in_block;
    }
    for (; i < size; ++i) bright += is_fullbright(std::to_integer<std::uint8_t>(bytes[i]));
    return bright;
}

// The bytes of the hunk read at once: the header and, for the most
// textures, the whole full-size level after it. A read for the header and
// another for the level cost a map's archive of 400 textures a fifth of
// its time in system calls.
constexpr std::size_t first_read = 1 << 16;

// The hunk's first bytes as read, in a block that serves the reads after.
struct head_block {
    explicit head_block(std::size_t bytes)
        : bytes(static_cast<std::byte*>(std::malloc(std::max(bytes, miptex_header_size)))),
          capacity(std::max(bytes, miptex_header_size)) {
        if (!this->bytes) throw wad_error(fault::hunk_memory, file_role::source);
    }
    heap_block bytes;
    std::size_t capacity;
    std::size_t size = 0;
};

// The full-size level's pixels of the fullbright entries, 224 to 254: from
// the bytes read first, head, where they hold them, the rest read a block
// at a time; the bytes past the file's end, zeros, are none.
std::uint64_t fullbright_pixels(const archive_source& source, const dir_entry& entry, head_block& head,
                                std::uint64_t level0, std::uint64_t pixels) {
    std::uint64_t bright = 0;
    std::uint64_t at = level0;
    const std::uint64_t end = level0 + pixels;
    if (at < head.size) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(end, head.size) - at);
        bright += fullbright_in(head.bytes.get() + at, n);
        at += n;
    }
    for (; at < end; at += head.capacity) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(head.capacity, end - at));
        const std::size_t got = read_at(source.file.get(), entry.data_offset + at, head.bytes.get(), n);
        bright += fullbright_in(head.bytes.get(), got);
    }
    return bright;
}

}  // namespace

std::optional<texture_check> check_texture(const archive_source& source, const dir_entry& entry) {
    const bool wad3 = is_wad3(source);
    if (entry.type != miptex_type(wad3) || entry.compression != 0) return std::nullopt;
    texture_check check;
    const std::string name = name_of(entry);
    if (!name.empty() && !is_map_name(name)) check.problems |= problem_name;
    // The bytes of the hunk the file holds.
    std::uint64_t hunk = entry.stored_size;
    if (source.size)
        hunk = std::min<std::uint64_t>(
            hunk, *source.size > entry.data_offset ? *source.size - entry.data_offset : 0);
    if (hunk < miptex_header_size) {
        check.problems |= problem_short;
        return check;
    }
    // Left as malloc gives it: clearing it took as long as counting.
    head_block head{static_cast<std::size_t>(std::min<std::uint64_t>(hunk, first_read))};
    head.size = read_at(source.file.get(), entry.data_offset, head.bytes.get(), head.capacity);
    if (head.size < miptex_header_size) {  // zeros past the file's end
        std::fill(head.bytes.get() + head.size, head.bytes.get() + miptex_header_size, std::byte{0});
        head.size = miptex_header_size;
    }
    const miptex_header header = decode_miptex_header(head.bytes.get());
    check.width = header.width;
    check.height = header.height;
    if (check.width == 0 || check.height == 0 || check.width % 16 != 0 || check.height % 16 != 0)
        check.problems |= problem_size;
    if (wad3 && (check.width > 512 || check.height > 512)) check.problems |= problem_too_large;
    if (hunk < packed_miptex_size(check.width, check.height, false) + (wad3 ? wad3_palette_block : 0))
        check.problems |= problem_short;
    const bool agree = levels_in_order(header, hunk);
    if (!agree) check.problems |= problem_mips;
    if (!wad3 && agree) {
        check.fullbright_pixels = fullbright_pixels(source, entry, head, header.offsets[0],
                                                    level_size(check.width, check.height, 0));
        if (check.fullbright_pixels != 0) check.problems |= problem_fullbright;
    }
    return check;
}

std::vector<std::pair<std::string, texture_check>> check_picks(std::span<const archive_source> sources,
                                                               std::span<const pick> picks,
                                                               std::span<const entry_name> names) {
    std::vector<std::pair<std::string, texture_check>> checked;
    for (std::size_t k = 0; k < picks.size(); ++k) {
        const archive_source& source = sources[picks[k].source];
        if (is_made(source)) continue;
        dir_entry entry = entry_of(source, picks[k].entry);
        if (!names.empty()) entry.name = names[k];
        try {
            if (const auto check = check_texture(source, entry)) checked.emplace_back(name_of(entry), *check);
        } catch (wad_error& e) {
            concerns(e, source.path);
            throw;
        }
    }
    return checked;
}

std::string problem_names(unsigned problems) {
    std::string names;
    for (const auto& [flag, name] : problem_table) {
        if ((problems & flag) == 0) continue;
        if (!names.empty()) names += ' ';
        names += name;
    }
    return names;
}

}  // namespace tarvelin
