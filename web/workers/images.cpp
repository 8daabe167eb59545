// For the web page: textures made of images, as `tarvelin-images make`
// makes them, with what the run made for the page to show beside the
// console text; and an archive's pictures as PNGs, as `tarvelin-images
// export` saves them, so that the page's files are the program's.
#include "boundary.hpp"
#include "images_report.hpp"
#include "images_tool.hpp"
#include "report_bytes.hpp"
#include "report_writer.hpp"
#include "stream.hpp"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace tarvelin;
using namespace tarvelin::web;

namespace {

std::vector<std::filesystem::path> lines_of(const char* text) {
    std::vector<std::filesystem::path> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.emplace_back(line);
    return lines;
}

// As boundary.hpp's images_report_fields declares it.
std::string report_bytes(const images_report& report, const std::string& command) {
    report_writer out(images_report_fields);
    out.text("failed", report.failed.string());
    out.u32("refusedEdit", report.refused_edit ? static_cast<std::uint32_t>(*report.refused_edit) : none);
    out.text("command", command);
    out.list("refused", report.refused.size());
    for (const refused_image& r : report.refused) {
        out.text("path", r.path.string());
        out.text("why", r.why);
    }
    out.list("textures", report.textures.size());
    for (const made_texture& t : report.textures) {
        out.text("name", t.name);
        out.u32("input", static_cast<std::uint32_t>(t.input));
        out.u8("fromImage", t.from_image);
        out.u32("width", t.width);
        out.u32("height", t.height);
        out.u8("warnings", static_cast<std::uint8_t>(t.warnings));
    }
    out.list("empty", report.empty.size());
    for (const empty_input& e : report.empty) {
        out.u32("input", static_cast<std::uint32_t>(e.input));
        out.u8("why", static_cast<std::uint8_t>(e.why));
    }
    return std::move(out).finish();
}

// The image given k-th (the file named file), and the texture's name its
// file gives.
struct named_image {
    std::size_t given;
    std::string texture;
    std::string file;
};

std::vector<named_image> images_named(const std::vector<std::filesystem::path>& files) {
    std::vector<named_image> images;
    for (std::size_t k = 0; k < files.size(); ++k)
        images.push_back({k, image_name_of(files[k]), files[k].string()});
    std::stable_sort(images.begin(), images.end(),
                     [](const named_image& a, const named_image& b) { return read_before(a.file, b.file); });
    return images;
}

// Why each image is refused, where its name is another's.
std::vector<std::string> twins_refused(const std::vector<named_image>& images) {
    std::vector<std::string> names;
    for (const named_image& image : images) names.push_back(image.texture);
    std::vector<std::string> refused(images.size());
    // Each of the two, the other named.
    const auto refuse = [&](std::size_t one, std::size_t other) {
        wad_error e(fault::image_name_repeated, file_role::source);
        e.path = images[one].file;
        e.other = images[other].file;
        refused[one] = "\"" + images[one].file + "\"" + refusal_text(e);
    };
    for (const auto& [later, earlier] : twins_of(names)) {
        refuse(earlier, later);
        refuse(later, earlier);
    }
    return refused;
}

// Pictures drawn as Half-Life's where wad3 is 1, Quake's in the palette
// lump at palette; none where that is no palette of 768 bytes.
std::optional<picture_options> options_of(int wad3, const char* palette) {
    picture_options options;
    options.wad3 = wad3 != 0;
    const std::string lump = read_whole_file(palette, file_role::source, fault::hunk_memory);
    if (lump.size() != options.palette.size()) return std::nullopt;
    std::copy(lump.begin(), lump.end(), options.palette.begin());
    return options;
}

}  // namespace

// Writes destination from the inputs (their paths, each ended by a line
// feed) as `tarvelin-images make` does with wad3, fullbright and
// skip_refused (0 or 1), the palette at palette (none where empty) and
// the edits (each an option's line, then its argument's), the whole
// console text on standard output. Writes what was made and the command
// line that makes it into report_path and returns the run's status, or 2
// where the report could not be written or an edit is none.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvelin_images(const char* destination, int wad3, int fullbright,
                                                    int skip_refused, const char* palette, const char* inputs,
                                                    const char* edits, const char* report_path) {
    images_request request;
    request.destination = destination;
    request.inputs = lines_of(inputs);
    const std::vector<std::filesystem::path> edit_lines = lines_of(edits);
    for (std::size_t k = 0; k + 1 < edit_lines.size(); k += 2) {
        const std::optional<archive_edit> edit = edit_of(edit_lines[k].string(), edit_lines[k + 1].string());
        if (!edit) return 2;
        request.edits.push_back(*edit);
    }
    request.wad3 = wad3 != 0;
    request.fullbright = fullbright != 0;
    request.skip_refused = skip_refused != 0;
    if (*palette != '\0') request.palette = palette;
    const images_report report = run_images_make(request);
    return write_report(report_path, report_bytes(report, command_line_of(request))) ? report.status : 2;
}

// The images the page gives tarvelin_images (files, each a file's name
// ended by a line feed), as the program takes them. Writes boundary.hpp's
// image_names report into report_path; returns 0, or 2 where it could not
// be written.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvelin_image_names(const char* files, const char* report_path) {
    const std::vector<named_image> images = images_named(lines_of(files));
    const std::vector<std::string> refused = twins_refused(images);
    report_writer out(image_names_report_fields);
    out.list("images", images.size());
    for (std::size_t k = 0; k < images.size(); ++k) {
        out.u32("given", static_cast<std::uint32_t>(images[k].given));
        out.text("texture", images[k].texture);
        out.text("file", images[k].file);
        out.text("refused", refused[k]);
    }
    const std::string bytes = std::move(out).finish();
    return write_report(report_path, bytes) ? 0 : 2;
}

// Saves the pictures of entries first to first + count - 1 of the archive
// at source as PNGs into folder (which exists), drawn with the palette
// lump at palette (for Quake's pictures) or as Half-Life's where wad3 is
// 1; writes the names saved, each ended by a line feed, into list_path.
// Returns 0, or 1 where a read or a write failed.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvelin_pictures(const char* source, const char* folder, int wad3,
                                                      const char* palette, std::uint32_t first,
                                                      std::uint32_t count, const char* list_path) {
    try {
        const archive_source archive = read_archive_source(source);
        const std::optional<picture_options> options = options_of(wad3, palette);
        if (!options) return 1;
        std::string list;
        for (const std::string& name : save_pictures(archive, *options, folder, first, count))
            list += name + "\n";
        return write_report(list_path, list) ? 0 : 1;
    } catch (const wad_error&) {
        return 1;
    }
}

namespace {

// An entry as the page lists it, 26 bytes: its offset, stored size, type,
// compression and name, little-endian.
constexpr std::size_t listed_entry = 26;

dir_entry entry_at(const std::string& listed, std::size_t at) {
    const std::byte* p = std::as_bytes(std::span(listed)).data() + at;
    dir_entry e{};
    e.data_offset = load_le32(p);
    e.stored_size = load_le32(p + 4);
    e.type = std::to_integer<std::uint8_t>(p[8]);
    e.compression = std::to_integer<std::uint8_t>(p[9]);
    std::transform(p + 10, p + 10 + name_size, e.name.begin(),
                   [](std::byte b) { return static_cast<char>(b); });
    return e;
}

// A picture as the page draws it, as boundary.hpp's picture_fields
// declares it: none is one not drawn, of no pixels.
void put_picture(report_writer& out, const std::optional<indexed_picture>& picture) {
    const indexed_picture none_drawn{};
    const indexed_picture& p = picture ? *picture : none_drawn;
    out.u8("drawn", picture.has_value());
    out.u32("width", p.width);
    out.u32("height", p.height);
    out.u32("count", p.count);
    out.u32("transparent", static_cast<std::uint32_t>(p.transparent));
    out.bytes("indices", std::span(p.indices));
    out.bytes("colours", std::span(p.colours).first(std::size_t{3} * p.count));
}

}  // namespace

// The pictures of the entries listed in entries_path (each as entry_at
// reads it) of the archive at source, as the program reads them for
// export: drawn with the palette lump at palette (Quake's pictures) or as
// Half-Life's where wad3 is 1; each written into report_path as
// put_picture writes it. The page draws these, so that what it shows is
// what the program saves. Returns 0, or 1 where a read or a write failed.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvelin_indexed(const char* source, int wad3, const char* palette,
                                                     const char* entries_path, const char* report_path) {
    try {
        const archive_source archive = open_archive_source(source);
        const std::optional<picture_options> options = options_of(wad3, palette);
        if (!options) return 1;
        const std::string listed = read_whole_file(entries_path, file_role::source, fault::hunk_memory);
        report_writer out(indexed_report_fields);
        out.list("pictures", listed.size() / listed_entry);
        for (std::size_t at = 0; at + listed_entry <= listed.size(); at += listed_entry)
            put_picture(out, read_picture(archive, entry_at(listed, at), *options));
        return write_report(report_path, std::move(out).finish()) ? 0 : 1;
    } catch (const wad_error&) {
        return 1;
    }
}

// Writes into folder the textures of the archive at wad for Quake's
// engines, as `tarvelin-images export --engines [--map <map>] --palette
// <palette> <wad> <folder>` writes them (map empty: none), its console text
// on standard output. Returns the run's status.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvelin_engines(const char* wad, const char* folder, const char* map,
                                                     const char* palette) {
    engines_request request;
    request.wad = wad;
    request.folder = folder;
    if (*map != '\0') request.map = map;
    request.palette = palette;
    return run_images_engines(request);
}
