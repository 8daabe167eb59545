/*
 * Moves sprites between files and memory: whole files are read into strings, handed to decoders as
 * byte views, and results are written through outputs that replace their target once whole.
 * Exporting decodes a sprite, then saves its named pictures and, last, the text of its facts.
 * Making goes the other way, from that text and its PNGs or from plain images, and encodes the
 * sprite before the destination is opened. Decoding faults are rethrown with the path they
 * concern.
 */
#include "sprite_files.hpp"

#include "archive_writer.hpp"
#include "file_checks.hpp"
#include "image_files.hpp"
#include "png_writer.hpp"
#include "stream.hpp"
#include "wad_error.hpp"

#include <system_error>

namespace fs = std::filesystem;

namespace tarvelin {

namespace {

// The view owns nothing: a string made within a call lives only to the end of that full
// expression, so a decoder's result must not point into it.
std::span<const std::byte> bytes_of(const std::string& s) {
    return std::as_bytes(std::span(s.data(), s.size()));
}

std::string whole_file(const fs::path& path) {
    if (is_folder(path)) fail_on(fault::source_folder, file_role::source, path);
    return read_whole_file(path, file_role::source, fault::hunk_memory);
}

// commit_output is reached only if write_all did not throw, so a failed write is never committed.
void write_file(const fs::path& path, std::span<const std::byte> bytes) {
    output_file out(path, output_mode::replace_when_whole);
    write_all(out.stream, bytes.data(), bytes.size());
    commit_output(out);
}

// The image at path, decoded as read; a fault names it.
template <typename Decode>
png_image image_at(const fs::path& path, Decode decode) {
    try {
        return decode(bytes_of(whole_file(path)));
    } catch (wad_error& e) {
        concerns(e, path);
        throw;
    }
}

// The sprite the text at path tells, its pictures' indices from the PNGs
// beside it.
sprite sprite_of_text_file(const fs::path& path) {
    told_sprite told;
    try {
        told = sprite_of_text(whole_file(path), utf8_of(path.stem()));
    } catch (wad_error& e) {
        concerns(e, path);
        throw;
    }
    sprite& s = told.s;
    // Checked before any PNG is opened; item is the frame's place, counted from zero.
    for (std::size_t f = 0; f < s.frames.size(); ++f)
        if (s.frames[f].kind == sprite_angled && s.frames[f].pictures.size() != sprite_angles) {
            wad_error e(fault::sprite_angled, file_role::source);
            e.item = static_cast<std::uint32_t>(f);
            e.path = path;
            throw e;
        }
    // k counts pictures across the frames and steps past empty names too, as pngs has one place
    // per picture: after a frame of one picture, the third picture of the next frame takes
    // pngs[3].
    std::size_t k = 0;
    for (sprite_frame& f : s.frames)
        for (sprite_picture& p : f.pictures)
            if (const std::string& png = told.pngs[k++]; !png.empty())
                take_indices(s, p, image_at(path.parent_path() / path_of_utf8(png), decode_png));
    return s;
}

}  // namespace

bool is_sprite_file(const fs::path& path) {
    return is_sprite(bytes_of(read_head(path, sprite_ident.size())));
}

sprite read_sprite(const fs::path& path) {
    try {
        return decode_sprite(bytes_of(whole_file(path)));
    } catch (wad_error& e) {
        concerns(e, path);
        throw;
    }
}

void export_sprite(const fs::path& path, const fs::path& folder, sprite_export_observer& heard) {
    const sprite s = read_sprite(path);
    // The error code is left unread: is_folder decides, so a folder that was already there serves
    // as well as a new one.
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!is_folder(folder)) fail_on(fault::destination_uncreatable, file_role::destination, folder);
    heard.exporting(path, folder);
    const std::string name = utf8_of(path.stem());
    const std::vector<std::string> names = sprite_png_names(s, name);
    // k moves with every picture to stay in step with names; saved moves only with those that have
    // a name.
    std::size_t k = 0, saved = 0;
    for (const sprite_frame& f : s.frames)
        for (const sprite_picture& p : f.pictures)
            if (const std::string& png = names[k++]; !png.empty()) {
                write_file(folder / path_of_utf8(png), bytes_of(png_of(drawn_picture(s, p))));
                heard.saved(png);
                ++saved;
            }
    write_file(folder / path_of_utf8(name + ".txt"), bytes_of(sprite_text(s)));
    heard.saved(name + ".txt");
    heard.exported(s, saved, folder);
}

made_sprite make_sprite(const sprite_request& r) {
    for (const fs::path& input : r.images)
        if (same_file(r.destination, input)) fail_on(fault::same_file, file_role::destination, r.destination);
    sprite s;
    if (r.text) {
        s = sprite_of_text_file(*r.text);
    } else {
        if (r.images.empty()) throw wad_error(fault::sprite_no_images, file_role::source);
        std::vector<png_image> images;
        for (const fs::path& input : r.images) images.push_back(image_at(input, decode_image));
        s = sprite_of_images(images, r.rules);
    }
    const std::vector<std::byte> bytes = encode_sprite(s);
    write_file(r.destination, bytes);
    made_sprite made{s.header, 0, bytes.size(), sprite_problems(s)};
    for (const sprite_frame& f : s.frames) made.pictures += f.pictures.size();
    return made;
}

}  // namespace tarvelin
