#include "texture_checks.hpp"

#include "names.hpp"
#include "stream.hpp"
#include "wad_layout.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace tarvelin {

namespace {

constexpr std::uint64_t header_bytes = 40;
constexpr std::uint64_t half_life_palette = 2 + 768;

std::array<std::byte, header_bytes> header_of(const archive_source& source, const dir_entry& entry) {
    std::array<std::byte, header_bytes> header{};
    read_at(source.file.get(), entry.data_offset, header.data(), header.size());
    return header;
}

std::uint64_t level_bytes(std::uint32_t width, std::uint32_t height, unsigned k) {
    return std::uint64_t{width >> k} * (height >> k);
}

// Whether each level lies after the header and the level before it, and
// inside the hunk.
bool levels_agree(const std::array<std::byte, header_bytes>& header, std::uint32_t width,
                  std::uint32_t height, std::uint64_t hunk) {
    std::uint64_t after = header_bytes;
    for (unsigned k = 0; k < 4; ++k) {
        const std::uint64_t at = load_le32(header.data() + 24 + 4 * k);
        const std::uint64_t end = at + level_bytes(width, height, k);
        if (at < after || end > hunk) return false;
        after = end;
    }
    return true;
}

// The full-size level's pixels of the fullbright entries, 224 to 254.
std::uint64_t fullbright_pixels(const archive_source& source, const dir_entry& entry, std::uint64_t level0,
                                std::uint64_t pixels) {
    std::vector<std::uint8_t> block(static_cast<std::size_t>(std::min<std::uint64_t>(pixels, 1 << 16)));
    std::uint64_t bright = 0;
    for (std::uint64_t done = 0; done < pixels; done += block.size()) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), pixels - done));
        std::fill(block.begin(), block.end(), std::uint8_t{0});
        read_at(source.file.get(), entry.data_offset + level0 + done, block.data(), n);
        bright += static_cast<std::uint64_t>(
            std::count_if(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(n),
                          [](std::uint8_t i) { return i >= 224 && i <= 254; }));
    }
    return bright;
}

}  // namespace

std::optional<texture_check> check_texture(const archive_source& source, const dir_entry& entry) {
    const bool wad3 = is_wad3(source.header);
    if (entry.type != (wad3 ? 0x43 : 0x44) || entry.compression != 0) return std::nullopt;
    texture_check check;
    if (std::find(entry.name.begin(), entry.name.end(), '\0') == entry.name.end())
        check.problems |= problem_name;
    // The bytes of the hunk the file holds.
    std::uint64_t hunk = entry.stored_size;
    if (source.size)
        hunk = std::min<std::uint64_t>(
            hunk, *source.size > entry.data_offset ? *source.size - entry.data_offset : 0);
    if (hunk < header_bytes) {
        check.problems |= problem_short;
        return check;
    }
    const std::array<std::byte, header_bytes> header = header_of(source, entry);
    check.width = load_le32(header.data() + 16);
    check.height = load_le32(header.data() + 20);
    if (check.width == 0 || check.height == 0 || check.width % 16 != 0 || check.height % 16 != 0)
        check.problems |= problem_size;
    if (wad3 && (check.width > 512 || check.height > 512)) check.problems |= problem_too_large;
    std::uint64_t needed = header_bytes + (wad3 ? half_life_palette : 0);
    for (unsigned k = 0; k < 4; ++k) needed += level_bytes(check.width, check.height, k);
    if (hunk < needed) check.problems |= problem_short;
    const bool agree = levels_agree(header, check.width, check.height, hunk);
    if (!agree) check.problems |= problem_mips;
    if (!wad3 && agree) {
        check.fullbright_pixels = fullbright_pixels(source, entry, load_le32(header.data() + 24),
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
