/*
 * Makes a spray file from an image, and reads finished sprays and decal archives back to report on
 * them. In the making, the request is checked, the image decoded and resized, and the file built
 * in memory before the output is opened, so a refusal up to then leaves the destination alone. The
 * two checks write nothing and return their findings as records.
 */
#include "made_spray.hpp"

#include "archive_writer.hpp"
#include "file_checks.hpp"
#include "image_files.hpp"
#include "miptex.hpp"
#include "stream.hpp"
#include "wad_layout.hpp"

#include <algorithm>
#include <system_error>

namespace tarvelin {

made_spray make_spray(const spray_request& r) {
    if (r.size && !is_spray_size(*r.size)) {
        wad_error e(fault::spray_size, file_role::destination);
        e.width = r.size->width, e.height = r.size->height;
        throw e;
    }
    if (is_folder(r.image)) fail_on(fault::source_folder, file_role::source, r.image);
    // Checked before any work, since the output replaces its destination and would take the place
    // of the image it was made from.
    if (same_file(r.destination, r.image)) fail_on(fault::same_file, file_role::destination, r.destination);
    png_image image;
    try {
        const std::string bytes = read_whole_file(r.image, file_role::source, fault::hunk_memory);
        image = decode_image(std::as_bytes(std::span(bytes.data(), bytes.size())));
    } catch (wad_error& e) {
        // The decoder gets bytes alone, so the image's path is joined to the error here; the bare
        // throw passes on the same object.
        concerns(e, r.image);
        throw;
    }
    made_spray made;
    made.image = {image.width, image.height};
    made.size = r.size.value_or(spray_size_for(image.width, image.height));
    made.gradient = r.gradient;
    const png_image sized = resized_image(image, made.size);
    if (r.gradient) made.colour = gradient_colour(sized, r.colour);
    const std::string file = spray_file(sized, {r.gradient, made.colour});
    made.bytes = file.size();
    output_file out(r.destination, output_mode::replace_when_whole);
    write_all(out.stream, file.data(), file.size());
    commit_output(out);
    return made;
}

namespace {

// Where the file's one lump holds a whole palette block: its entry 255.
std::optional<rgb8> key_of(std::span<const std::byte> head) {
    if (head.size() < header_size + entry_size) return std::nullopt;
    const wad_header h = decode_header(head.data());
    // Summed in 64 bits: in 32, an offset of 0xFFFFFFF0 plus 0x20 would wrap to 0x10 and pass.
    if (std::uint64_t{h.dir_offset} + entry_size > head.size()) return std::nullopt;
    const dir_entry e = decode_entry(head.data() + h.dir_offset);
    if (e.stored_size < miptex_header_size || std::uint64_t{e.data_offset} + e.stored_size > head.size())
        return std::nullopt;
    const miptex_header m = decode_miptex_header(head.data() + e.data_offset);
    const std::uint64_t block = palette_block_offset(m);
    if (!levels_readable(m, e.stored_size) || block + wad3_palette_block > e.stored_size) return std::nullopt;
    // Three bytes a colour, so entry 255 starts 765 bytes after the count.
    const std::byte* entry = head.data() + e.data_offset + block + wad3_palette_count_size + 3 * 255;
    return rgb8{std::to_integer<std::uint8_t>(entry[0]), std::to_integer<std::uint8_t>(entry[1]),
                std::to_integer<std::uint8_t>(entry[2])};
}

}  // namespace

spray_checked check_spray(const std::filesystem::path& path) {
    // At most 16 << 20 = 16,777,216 bytes are asked for, so the full size comes from the file
    // system; a palette past the head gives no key.
    const std::string head = read_head(path, 16 << 20);
    spray_checked c;
    std::error_code ec;
    c.bytes = std::filesystem::file_size(path, ec);
    if (ec) fail_on(fault::read, file_role::source, path);
    const auto bytes = std::as_bytes(std::span(head.data(), head.size()));
    c.problems = spray_problems(bytes, c.bytes);
    c.key = key_of(bytes);
    return c;
}

decals_checked check_decals(const std::filesystem::path& path) {
    archive_source archive = read_texture_archive(path);
    decals_checked c;
    c.decals = entry_count(archive);
    std::vector<pick> picks;
    // Source 0 is the one archive in the span below.
    for (std::uint32_t i = 0; i < c.decals; ++i) picks.push_back({0, i});
    c.checked = check_picks(std::span(&archive, 1), picks);
    close_source(archive.file);
    return c;
}

}  // namespace tarvelin
