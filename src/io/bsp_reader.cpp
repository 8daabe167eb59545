/*
 * Reads a compiled map's entities and textures, and presents the textures it holds as an archive
 * source. read_bsp checks the two lumps it follows against the file's size, then works through
 * file_views that bound each further read to its lump or texture. Textures take two passes:
 * headers and offsets first, then sizes, which come from the neighbouring offsets, and the check
 * that the levels fit. compiled_map_source turns the result into directory entries, so that hunks
 * are copied straight from the map's file.
 */
#include "bsp_reader.hpp"

#include "archive_io.hpp"
#include "file_view.hpp"
#include "miptex.hpp"
#include "stream.hpp"
#include "wad_error.hpp"
#include "wad_layout.hpp"

#include <algorithm>
#include <array>
#include <new>
#include <system_error>

namespace tarvelin {

namespace {

// No lump holds a side past this: a width or height beyond it is a size
// that overflows, not a texture.
constexpr std::uint32_t side_max = 1u << 20;

using lump = bsp_lump;

[[noreturn]] void fail(fault f, std::uint32_t item = 0) {
    wad_error e(f, file_role::map);
    e.item = item;
    throw e;
}

// length bytes of the view from offset, where it holds them. The file was
// seen to hold the view: one cut short since is a failed read.
std::optional<std::vector<std::byte>> bytes_in(const file_view& view, std::uint64_t offset,
                                               std::uint64_t length) {
    try {
        return read_in<std::byte>(view, offset, length, true);
    } catch (const std::bad_alloc&) {
        // Running out of memory leaves as a wad_error like other failures, so callers have one
        // type to catch. An empty result is kept for a range the view does not hold, which each
        // caller names with its own fault.
        fail(fault::map_memory);
    } catch (wad_error& e) {
        e.file = file_role::map;
        throw;
    }
}

// The whole view.
std::vector<std::byte> bytes_of(const file_view& view) { return *bytes_in(view, 0, view.size); }

lump lump_of(std::span<const std::byte, bsp_header_size> header, std::uint32_t k, std::uint64_t file_size) {
    const lump l = decode_lump(header, k);
    if (l.offset + l.length > file_size) fail(fault::bsp_lump_past_end, k);
    return l;
}

file_view view_of(std::FILE* file, const lump& l) { return {file, l.offset, l.length}; }

// The worldspawn's wad key, read as a map's entities are: up to the end of
// the text, which a zero may mark.
map_summary entities_of(const file_view& lump) {
    const std::vector<std::byte> bytes = bytes_of(lump);
    // Without a zero, end is the end of the lump and the whole of it is text.
    const auto end = std::find(bytes.begin(), bytes.end(), std::byte{0});
    std::string text(static_cast<std::size_t>(end - bytes.begin()), '\0');
    std::transform(bytes.begin(), end, text.begin(), [](std::byte b) { return static_cast<char>(b); });
    return read_map(text);
}

// The bytes each miptex takes: up to the next one in the lump, or the
// lump's end; as the compiler copied it from its archive.
void size_by_next(std::vector<bsp_texture>& textures, std::uint64_t lump_length) {
    std::vector<std::uint64_t> starts;
    for (const bsp_texture& t : textures)
        if (!t.missing) starts.push_back(t.offset);
    // Starts and lump_length are offsets in the file, the caller giving the lump's end as the
    // latter. With starts 100, 500 and 500 and the end at 900, each size is 400: upper_bound steps
    // over equal starts, so textures sharing one miptex get its full size and not zero.
    std::sort(starts.begin(), starts.end());
    for (bsp_texture& t : textures) {
        if (t.missing) continue;
        const auto next = std::upper_bound(starts.begin(), starts.end(), t.offset);
        t.size = static_cast<std::uint32_t>((next == starts.end() ? lump_length : *next) - t.offset);
    }
}

// Whether the miptex's levels (and for Half-Life its palette block after
// them) lie inside its bytes.
bool levels_inside(const miptex_header& h, const file_view& texture, bsp_format format) {
    // The sides are bounded before levels_readable reckons with them, so that absurd sizes never
    // reach its sums.
    if (h.width > side_max || h.height > side_max || !levels_readable(h, texture.size)) return false;
    if (format != bsp_format::half_life) return true;
    const std::uint64_t end = palette_block_offset(h);
    // The palette's size depends on its count, so the count must lie inside the texture before the
    // block it announces can be measured.
    const auto count = bytes_in(texture, end, wad3_palette_count_size);
    return count && holds(texture, end, palette_block_size(palette_count_of(count->data())));
}

// Texture k at offset in the lump, and its header where it has one.
std::pair<bsp_texture, miptex_header> texture_at(const file_view& lump, std::uint32_t k,
                                                 std::uint32_t offset) {
    bsp_texture t;
    if (offset == bsp_missing_texture) {
        t.missing = true;
        return {t, {}};
    }
    const auto bytes = bytes_in(lump, offset, miptex_header_size);
    if (!bytes) fail(fault::bsp_texture_past_lump, k);
    const miptex_header header = decode_miptex_header(bytes->data());
    // The name must end within its field, so it is at least one character shorter than the field;
    // entry_of_texture copies it on without measuring it again.
    const auto end = std::find(header.name.begin(), header.name.end(), '\0');
    if (end == header.name.end()) fail(fault::bsp_name_unended, k);
    t.name.assign(header.name.begin(), end);
    // From here on the offset counts from the start of the file, as a directory entry's does, and
    // no longer from the lump's.
    t.offset = lump.start + offset;
    t.in_map = !left_to_archives(header);
    return {t, header};
}

std::vector<bsp_texture> textures_of(const file_view& lump, bsp_format format) {
    if (lump.size == 0) return {};
    const auto count_bytes = bytes_in(lump, 0, 4);
    if (!count_bytes) fail(fault::bsp_count_past_lump);
    const std::uint32_t count = load_le32(count_bytes->data());
    // The product is taken in 64 bits: a count of 1073741824 would make 4294967296 bytes, which is
    // 0 in 32. A count whose offsets the lump cannot hold fails here, before the loop trusts it.
    const auto offsets = bytes_in(lump, 4, 4 * std::uint64_t{count});
    if (!offsets) fail(fault::bsp_count_past_lump);
    std::vector<bsp_texture> textures;
    std::vector<miptex_header> headers;
    for (std::uint32_t k = 0; k < count; ++k) {
        auto [t, header] = texture_at(lump, k, load_le32(&(*offsets)[4 * std::size_t{k}]));
        textures.push_back(std::move(t));
        headers.push_back(header);
    }
    // A miptex does not say how long it is, and offsets need not be in order, so sizes wait until
    // every offset is known. The levels can be checked only after that; headers keeps the same
    // index as textures for it.
    size_by_next(textures, lump.start + lump.size);
    for (std::uint32_t k = 0; k < count; ++k) {
        const bsp_texture& t = textures[k];
        if (t.in_map && !levels_inside(headers[k], {lump.file, t.offset, t.size}, format))
            fail(fault::bsp_texture_past_lump, k);
    }
    return textures;
}

}  // namespace

bsp_summary read_bsp(std::FILE* file, std::uint64_t size, bsp_format format) {
    // This also makes the fixed-size span over the header valid. The span points into bytes, which
    // must outlive it.
    if (size < bsp_header_size) fail(fault::source_empty);
    const std::vector<std::byte> bytes = bytes_of({file, 0, bsp_header_size});
    const std::span<const std::byte, bsp_header_size> header(bytes.data(), bsp_header_size);
    const lump entities = lump_of(header, bsp_entities_lump, size);
    const lump textures = lump_of(header, bsp_textures_lump, size);
    bsp_summary summary;
    summary.format = format;
    std::copy_n(header.begin(), 4, summary.magic.begin());
    // The full lump table is recorded as it stands, without the bounds check the two lumps above
    // have had; whoever follows another lump must check it first.
    for (std::uint32_t k = 0; k < bsp_lump_count; ++k) summary.lumps[k] = decode_lump(header, k);
    summary.entities = entities_of(view_of(file, entities));
    summary.textures = textures_of(view_of(file, textures), format);
    return summary;
}

std::vector<std::byte> texture_bytes(std::FILE* file, const bsp_texture& texture) {
    // The size can be less than a header where the next miptex starts inside this one. The read
    // then takes a whole header all the same, which texture_at has seen to lie in the lump.
    return bytes_of({file, texture.offset, std::max<std::uint64_t>(texture.size, miptex_header_size)});
}

bsp_magic magic_of_file(const std::filesystem::path& path) {
    std::array<std::byte, 4> first{};
    const file_ptr file = open_source(path);
    // A file that cannot be opened is no failure yet: the reader chosen afterwards opens the path
    // again and reports it.
    if (!file || read_up_to(file.get(), first.data(), first.size()) != first.size()) return {};
    return magic_of(first);
}

namespace {

dir_entry entry_of_texture(const bsp_texture& t, bool wad3) {
    dir_entry e{};
    e.data_offset = static_cast<std::uint32_t>(t.offset);
    e.stored_size = e.full_size = t.size;
    e.type = miptex_type(wad3);
    std::copy(t.name.begin(), t.name.end(), e.name.begin());
    return e;
}

}  // namespace

archive_source compiled_map_source(const std::filesystem::path& path, bsp_format format, bsp_summary& bsp) {
    try {
        archive_source map = open_archive_source(path);
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        if (ec) throw wad_error(fault::read, file_role::map);
        bsp = read_bsp(map.file.get(), size, format);
        map.size = size;
        const bool wad3 = bsp.format == bsp_format::half_life;
        std::vector<dir_entry> entries;
        // Textures left to archives get no entry, so an entry's index is not its texture's: with
        // the second of three left out, entry 1 is the third texture, at index 2 in bsp.textures.
        for (const bsp_texture& t : bsp.textures)
            if (t.in_map) entries.push_back(entry_of_texture(t, wad3));
        map.kind = source_kind::compiled_map;
        map.wad3 = wad3;
        map.table = table_of(entries);
        return map;
    } catch (wad_error& e) {
        // open_archive_source and table_of report the role of a source; here the file at fault is
        // the map.
        e.file = file_role::map;
        concerns(e, path);
        throw;
    }
}

archive_source read_source_of_kind(const std::filesystem::path& path) {
    const bsp_magic magic = magic_of_file(path);
    // Whatever is not a compiled map with textures goes to the archive reader, which does not
    // check the magic itself. The summary of a map is dropped; callers that need it use
    // compiled_map_source.
    if (magic.kind != bsp_kind::with_textures) return read_archive_source(path);
    bsp_summary bsp;
    return compiled_map_source(path, magic.format, bsp);
}

}  // namespace tarvelin
