// For the web page: textures made of images, as `tarvelin-images make`
// makes them, with what the run made for the page to show beside the
// console text; and an archive's pictures as PNGs, as `tarvelin-images
// export` saves them, so that the page's files are the program's.
#include "boundary.hpp"
#include "images_report.hpp"
#include "images_tool.hpp"
#include "report_bytes.hpp"
#include "report_writer.hpp"
#include "request_reader.hpp"
#include "sessions.hpp"
#include "stream.hpp"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

using namespace tarvelin;
using namespace tarvelin::web;
namespace fs = std::filesystem;

namespace {

// As boundary.hpp's images_report_fields declares it.
std::string report_bytes(const images_report& report, const std::string& command) {
    report_writer out(images_report_fields);
    out.list("failure", report.failure ? 1 : 0);
    if (report.failure) put_fault(out, *report.failure);
    out.u32("refusedEdit", report.refused_edit ? static_cast<std::uint32_t>(*report.refused_edit) : none);
    out.text("command", command);
    out.list("refused", report.refused.size());
    for (const wad_error& e : report.refused) put_fault(out, e);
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

// Each image's twin, refused with it for its name, as its place given;
// none where it has none.
std::vector<std::uint32_t> twins_given(const std::vector<named_image>& images) {
    std::vector<std::string> names;
    for (const named_image& image : images) names.push_back(image.texture);
    std::vector<std::uint32_t> twins(images.size(), none);
    for (const auto& [later, earlier] : twins_of(names)) {
        twins[earlier] = static_cast<std::uint32_t>(images[later].given);
        twins[later] = static_cast<std::uint32_t>(images[earlier].given);
    }
    return twins;
}

// Pictures drawn as Half-Life's where the request's wad3 is 1, Quake's in
// its palette lump; none where that is no palette of 768 bytes.
std::optional<picture_options> options_of(request_reader& in) {
    picture_options options;
    options.wad3 = in.u8("wad3") != 0;
    const std::span<const std::uint8_t> lump = in.bytes("palette");
    if (lump.size() != options.palette.size()) return std::nullopt;
    std::copy(lump.begin(), lump.end(), options.palette.begin());
    return options;
}

}  // namespace

// Writes destination from the inputs as `tarvelin-images make` does with
// wad3, fullbright and skipRefused, the palette (none where empty) and
// the edits, the whole console text on standard output. Writes what was
// made and the command line that makes it into the request's report and
// returns the run's status, or 2 where the report could not be written.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvelin_images(const std::uint8_t* bytes, std::uint32_t size) {
    request_reader in(images_request_fields, bytes, size);
    images_request request;
    request.destination = in.text("destination");
    request.wad3 = in.u8("wad3") != 0;
    request.fullbright = in.u8("fullbright") != 0;
    request.skip_refused = in.u8("skipRefused") != 0;
    if (std::string palette = in.text("palette"); !palette.empty()) request.palette = palette;
    request.inputs = read_paths(in, "inputs");
    for (std::size_t k = in.list("edits"); k > 0; --k) {
        const auto what = static_cast<archive_edit::kind>(in.u8("kind"));
        std::string name = in.text("name");
        request.edits.push_back(edit_from(what, name, in.text("to")));
    }
    const std::string report_path = in.text("report");
    in.finish();
    const images_report report = run_images_make(request);
    return write_report(report_path.c_str(), report_bytes(report, command_line_of(request))) ? report.status
                                                                                             : 2;
}

// The images the page gives tarvelin_images (files, by their files'
// names), as the program takes them. Writes boundary.hpp's image_names
// report into the request's report; returns 0, or 2 where it could not be
// written.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvelin_image_names(const std::uint8_t* bytes, std::uint32_t size) {
    request_reader in(image_names_request_fields, bytes, size);
    const std::vector<named_image> images = images_named(read_paths(in, "files"));
    const std::string report_path = in.text("report");
    in.finish();
    const std::vector<std::uint32_t> twins = twins_given(images);
    report_writer out(image_names_report_fields);
    out.list("images", images.size());
    for (std::size_t k = 0; k < images.size(); ++k) {
        out.u32("given", static_cast<std::uint32_t>(images[k].given));
        out.text("texture", images[k].texture);
        out.text("file", images[k].file);
        out.u32("twin", twins[k]);
    }
    return write_report(report_path.c_str(), std::move(out).finish()) ? 0 : 2;
}

// Saves the pictures of entries first to first + count - 1 of the session
// opened as PNGs into folder (which exists), drawn as the request's
// options say; writes the names saved into the request's report, as
// boundary.hpp's saved report declares them. Returns 0, or 1 where the
// session is not open or a read or a write failed.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvelin_pictures(const std::uint8_t* bytes, std::uint32_t size) {
    request_reader in(pictures_request_fields, bytes, size);
    session* opened = held_session(in.u32("opened"));
    const std::string folder = in.text("folder");
    const std::optional<picture_options> options = options_of(in);
    const std::uint32_t first = in.u32("first"), count = in.u32("count");
    const std::string report_path = in.text("report");
    in.finish();
    if (!options || !opened) return 1;
    try {
        read_whole_directory(*opened);
        const std::vector<std::string> saved =
            save_pictures(opened->source, drawn_with(*opened, *options), folder, first, count);
        report_writer out(saved_report_fields);
        out.list("saved", saved.size());
        for (const std::string& name : saved) out.text("name", name);
        return write_report(report_path.c_str(), std::move(out).finish()) ? 0 : 1;
    } catch (const wad_error&) {
        return 1;
    }
}

namespace {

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
    out.bytes("opacity", std::span(p.opacity));
}

}  // namespace

// The pictures of the request's entries of a source open, as the program
// reads them for export, drawn as the request's options say; each written
// into the request's report as put_picture writes it, none drawn for an
// entry past its entries. The page draws these, so that what it shows is
// what the program saves. Returns 0, or 1 where the source is not open or
// a read or a write failed.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvelin_indexed(const std::uint8_t* bytes, std::uint32_t size) {
    request_reader in(indexed_request_fields, bytes, size);
    const session* opened = held_session(in.u32("opened"));
    const std::optional<picture_options> options = options_of(in);
    const bool skies = in.u8("skies") != 0;
    const std::vector<std::uint32_t> entries = in.u32s("entries");
    const std::string report_path = in.text("report");
    in.finish();
    if (!options || !opened) return 1;
    try {
        report_writer out(indexed_report_fields);
        out.list("pictures", entries.size());
        for (const std::uint32_t i : entries)
            put_picture(out, skies ? sky_at(*opened, i, *options) : picture_at(*opened, i, *options));
        return write_report(report_path.c_str(), std::move(out).finish()) ? 0 : 1;
    } catch (const wad_error&) {
        return 1;
    }
}

// Writes into folder the textures of the archive at wad for Quake's
// engines, as `tarvelin-images export --engines [--map <map>] --palette
// <palette> <wad> <folder>` writes them (map empty: none), its console text
// on standard output. Returns the run's status.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvelin_engines(const std::uint8_t* bytes, std::uint32_t size) {
    request_reader in(engines_request_fields, bytes, size);
    engines_request request;
    request.wad = in.text("wad");
    request.folder = in.text("folder");
    if (std::string map = in.text("map"); !map.empty()) request.map = map;
    request.palette = in.text("palette");
    in.finish();
    return run_images_engines(request);
}

// Writes the spray the request asks of its image, as `tarvelin-images
// spray` writes it, the whole console text on standard output; writes what
// was made, or its fault, and the command line that makes it into the
// request's report, as boundary.hpp's spray_report declares them. Returns
// the run's status, or 2 where the report could not be written.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvelin_spray(const std::uint8_t* bytes, std::uint32_t size) {
    request_reader in(spray_request_fields, bytes, size);
    spray_request request;
    request.image = in.text("image");
    request.destination = in.text("destination");
    request.gradient = in.u8("gradient") != 0;
    if (const std::span<const std::uint8_t> c = in.bytes("colour"); c.size() == 3)
        request.colour = rgb8{c[0], c[1], c[2]};
    const std::uint32_t width = in.u32("width"), height = in.u32("height");
    if (width != 0 || height != 0) request.size = spray_size{width, height};
    const std::string report_path = in.text("report");
    in.finish();
    const spray_report run = run_images_spray(request);
    report_writer out(spray_report_fields);
    out.list("failure", run.failure ? 1 : 0);
    if (run.failure) put_fault(out, *run.failure);
    const made_spray made = run.made.value_or(made_spray{});
    out.u32("width", made.size.width);
    out.u32("height", made.size.height);
    out.u32("imageWidth", made.image.width);
    out.u32("imageHeight", made.image.height);
    out.u8("gradient", made.gradient);
    const std::array<std::uint8_t, 3> colour{made.colour.r, made.colour.g, made.colour.b};
    out.bytes("colour",
              made.gradient ? std::span<const std::uint8_t>(colour) : std::span<const std::uint8_t>{});
    out.u32("bytes", static_cast<std::uint32_t>(made.bytes));
    out.u32("limit", static_cast<std::uint32_t>(spray_file_limit));
    out.text("command", command_line_of(request));
    const std::vector<spray_size> sizes =
        run.made ? spray_sizes_for(made.image.width, made.image.height) : std::vector<spray_size>{};
    out.list("sizes", sizes.size());
    for (const spray_size& s : sizes) {
        out.u32("width", s.width);
        out.u32("height", s.height);
        out.u32("bytes", static_cast<std::uint32_t>(spray_file_size(s)));
    }
    return write_report(report_path.c_str(), std::move(out).finish()) ? run.status : 2;
}

namespace {

// The sprite's facts and timeline, and its pictures first to first +
// count - 1 of those played.
void put_sprite(report_writer& out, const sprite& s, std::size_t first, std::size_t count) {
    const sprite_header& h = s.header;
    out.i32("version", h.version);
    out.i32("type", h.type);
    out.i32("format", h.format);
    out.text("radius", sprite_float_text(h.radius));
    out.i32("width", h.width);
    out.i32("height", h.height);
    out.i32("frames", h.frames);
    out.text("beamLength", sprite_float_text(h.beam_length));
    out.i32("sync", h.sync);
    out.u32("paletteCount", s.palette_count);
    out.u32("problems", sprite_problems(s));
    const std::vector<sprite_shown> shown = sprite_timeline(s);
    out.list("shown", shown.size());
    for (const sprite_shown& w : shown) {
        const sprite_frame& f = s.frames[w.frame];
        out.u32("frame", w.frame);
        out.u32("place", w.place);
        out.i32("kind", f.kind);
        out.u32("from", w.from);
        out.u32("until", w.until);
        out.i32("x", f.pictures[w.place].x);
        out.i32("y", f.pictures[w.place].y);
    }
    const std::size_t from = std::min(first, shown.size()), to = from + std::min(count, shown.size() - from);
    out.list("pictures", to - from);
    for (std::size_t k = from; k < to; ++k)
        put_picture(out, drawn_picture(s, s.frames[shown[k].frame].pictures[shown[k].place]));
}

// The observer of an export in the page: the files' names, in order.
struct names_saved : sprite_export_observer {
    std::vector<std::string> names;
    void exporting(const fs::path&, const fs::path&) override {}
    void saved(const std::string& file) override { names.push_back(file); }
    void exported(const sprite&, std::size_t, const fs::path&) override {}
};

}  // namespace

// The sprite at the request's path, as boundary.hpp's sprite report lays
// it out, into the request's report. Returns 0, 1 where the sprite could
// not be read (its fault in the report), or 2 where the report could not
// be written.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvelin_sprite(const std::uint8_t* bytes, std::uint32_t size) {
    request_reader in(sprite_request_fields, bytes, size);
    const std::string path = in.text("sprite");
    const std::uint32_t first = in.u32("first"), count = in.u32("count");
    const std::string report_path = in.text("report");
    in.finish();
    sprite s;
    std::optional<wad_error> failure;
    try {
        s = read_sprite(path);
    } catch (const wad_error& e) {
        failure = e;
    }
    report_writer out(sprite_report_fields);
    out.list("failure", failure ? 1 : 0);
    if (failure) put_fault(out, *failure);
    put_sprite(out, s, first, count);
    return write_report(report_path.c_str(), std::move(out).finish()) ? (failure ? 1 : 0) : 2;
}

// The sprite's PNGs and text into the request's folder, as `tarvelin-images
// export` writes them; their names, in order, into its report. Returns 0,
// 1 where the sprite could not be read or a file written, 2 where the
// report could not be.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvelin_sprite_export(const std::uint8_t* bytes, std::uint32_t size) {
    request_reader in(sprite_export_request_fields, bytes, size);
    const std::string path = in.text("sprite");
    const std::string folder = in.text("folder");
    const std::string report_path = in.text("report");
    in.finish();
    names_saved saved;
    int status = 0;
    try {
        export_sprite(path, folder, saved);
    } catch (const wad_error&) {
        status = 1;
    }
    report_writer out(saved_report_fields);
    out.list("saved", saved.names.size());
    for (const std::string& name : saved.names) out.text("name", name);
    return write_report(report_path.c_str(), std::move(out).finish()) ? status : 2;
}

// Writes the sprite the request asks of its images, as `tarvelin-images
// sprite` writes it, the whole console text on standard output; its fault
// and the command line that makes it into the request's report. Returns
// the run's status, or 2 where the report could not be written.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvelin_sprite_make(const std::uint8_t* bytes, std::uint32_t size) {
    request_reader in(sprite_make_request_fields, bytes, size);
    sprite_request request;
    request.destination = in.text("destination");
    request.images = read_paths(in, "images");
    sprite_rules& rules = request.rules;
    rules.version = in.i32("version");
    rules.type = in.i32("type");
    rules.format = in.i32("format");
    if (const std::string interval = in.text("interval"); !interval.empty())
        rules.interval = std::stod(interval);
    rules.origin = static_cast<sprite_origin>(in.u8("origin"));
    rules.x = in.i32("x");
    rules.y = in.i32("y");
    const std::string report_path = in.text("report");
    in.finish();
    if ((rules.version != 1 && rules.version != 2) || rules.type < 0 ||
        rules.type > sprite_parallel_oriented || rules.format < 0 || rules.format > sprite_alpha_test ||
        rules.origin > sprite_origin::given || (rules.interval && !(*rules.interval > 0)))
        field_cursor::refuse("a sprite no sprite's options ask");
    const sprite_report run = run_images_sprite(request);
    report_writer out(sprite_made_report_fields);
    out.list("failure", run.failure ? 1 : 0);
    if (run.failure) put_fault(out, *run.failure);
    out.text("command", command_line_of(request));
    return write_report(report_path.c_str(), std::move(out).finish()) ? run.status : 2;
}
