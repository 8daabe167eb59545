#include "texture_checks.hpp"

#include "buffer.hpp"
#include "names.hpp"
#include "stream.hpp"
#include "wad_layout.hpp"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace tarvelin {

namespace {

constexpr std::uint64_t header_bytes = 40;
constexpr std::uint64_t half_life_palette = 2 + 768;
constexpr std::uint8_t first_fullbright = 224;

std::uint64_t level_bytes(std::uint32_t width, std::uint32_t height, unsigned k) {
    return std::uint64_t{width >> k} * (height >> k);
}

// Whether each level lies after the header and the level before it, and
// inside the hunk.
bool levels_agree(const std::byte* header, std::uint32_t width, std::uint32_t height, std::uint64_t hunk) {
    std::uint64_t after = header_bytes;
    for (unsigned k = 0; k < 4; ++k) {
        const std::uint64_t at = load_le32(header + 24 + 4 * k);
        const std::uint64_t end = at + level_bytes(width, height, k);
        if (at < after || end > hunk) return false;
        after = end;
    }
    return true;
}

bool is_fullbright(std::byte index) noexcept {
    return static_cast<std::uint8_t>(static_cast<std::uint8_t>(index) - first_fullbright) < 31;
}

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
            in_block = static_cast<std::uint8_t>(in_block + is_fullbright(bytes[i + j]));
        bright += in_block;
    }
    for (; i < size; ++i) bright += is_fullbright(bytes[i]);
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
        : bytes(static_cast<std::byte*>(std::malloc(std::max<std::size_t>(bytes, header_bytes)))),
          capacity(std::max<std::size_t>(bytes, header_bytes)) {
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
    const bool wad3 = is_wad3(source.header);
    if (entry.type != (wad3 ? 0x43 : 0x44) || entry.compression != 0) return std::nullopt;
    texture_check check;
    const std::string name = name_of(entry);
    if (!name.empty() && !is_map_name(name)) check.problems |= problem_name;
    // The bytes of the hunk the file holds.
    std::uint64_t hunk = entry.stored_size;
    if (source.size)
        hunk = std::min<std::uint64_t>(
            hunk, *source.size > entry.data_offset ? *source.size - entry.data_offset : 0);
    if (hunk < header_bytes) {
        check.problems |= problem_short;
        return check;
    }
    // Left as malloc gives it: clearing it took as long as counting.
    head_block head{static_cast<std::size_t>(std::min<std::uint64_t>(hunk, first_read))};
    head.size = read_at(source.file.get(), entry.data_offset, head.bytes.get(), head.capacity);
    if (head.size < header_bytes) {  // zeros past the file's end
        std::fill(head.bytes.get() + head.size, head.bytes.get() + header_bytes, std::byte{0});
        head.size = header_bytes;
    }
    const std::byte* header = head.bytes.get();
    check.width = load_le32(header + 16);
    check.height = load_le32(header + 20);
    if (check.width == 0 || check.height == 0 || check.width % 16 != 0 || check.height % 16 != 0)
        check.problems |= problem_size;
    if (wad3 && (check.width > 512 || check.height > 512)) check.problems |= problem_too_large;
    std::uint64_t needed = header_bytes + (wad3 ? half_life_palette : 0);
    for (unsigned k = 0; k < 4; ++k) needed += level_bytes(check.width, check.height, k);
    if (hunk < needed) check.problems |= problem_short;
    const bool agree = levels_agree(header, check.width, check.height, hunk);
    if (!agree) check.problems |= problem_mips;
    if (!wad3 && agree) {
        check.fullbright_pixels = fullbright_pixels(source, entry, head, load_le32(header + 24),
                                                    level_bytes(check.width, check.height, 0));
        if (check.fullbright_pixels != 0) check.problems |= problem_fullbright;
    }
    return check;
}

std::vector<std::pair<std::string, texture_check>> check_picks(std::span<const archive_source> sources,
                                                               std::span<const pick> picks) {
    std::vector<std::pair<std::string, texture_check>> checked;
    for (const pick& p : picks) {
        const archive_source& source = sources[p.source];
        if (!source.file) continue;
        const dir_entry entry = entry_of(source, p.entry);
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
    for (const auto& [flag, name] :
         {std::pair{problem_size, "size"}, std::pair{problem_name, "name"},
          std::pair{problem_too_large, "too-large"}, std::pair{problem_mips, "mips"},
          std::pair{problem_fullbright, "fullbright"}, std::pair{problem_short, "short"}}) {
        if ((problems & flag) == 0) continue;
        if (!names.empty()) names += ' ';
        names += name;
    }
    return names;
}

}  // namespace tarvelin
