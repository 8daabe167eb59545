// For the web page: textures made of images, as `tarvelin-images make`
// makes them, with what the run made for the page to show beside the
// console text; and an archive's pictures as PNGs, as `tarvelin-images
// export` saves them, so that the page's files are the program's.
#include "images_tool.hpp"
#include "report_bytes.hpp"
#include "stream.hpp"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <sstream>
#include <string>

using namespace tarvelin;
using namespace tarvelin::web;

namespace {

std::vector<std::filesystem::path> lines_of(const char* text) {
    std::vector<std::filesystem::path> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.emplace_back(line);
    return lines;
}

// The file a failure names (length, bytes), each image refused (its path,
// then why, in the words after its quoted name), then each texture: its
// name, the input it comes from, a byte for whether an image made it, its
// width and height, and a byte of its warnings (texture_warning).
std::string report_bytes(const images_report& report) {
    std::string out;
    put_text(out, report.failed.string());
    put_count(out, report.refused.size());
    for (const refused_image& r : report.refused) {
        put_text(out, r.path.string());
        put_text(out, r.why);
    }
    put_count(out, report.textures.size());
    for (const made_texture& t : report.textures) {
        put_text(out, t.name);
        put_count(out, t.input);
        out.push_back(static_cast<char>(t.from_image));
        put_u32(out, t.width);
        put_u32(out, t.height);
        out.push_back(static_cast<char>(t.warnings));
    }
    return out;
}

}  // namespace

// Writes destination from the inputs (their paths, each ended by a line
// feed) as `tarvelin-images make` does with wad3, fullbright and
// skip_refused (0 or 1)
// and the palette at palette (none where empty), the whole console text
// on standard output. Writes what was made into report_path and returns
// the run's status, or 2 where the report could not be written.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvelin_images(const char* destination, int wad3, int fullbright,
                                                    int skip_refused, const char* palette, const char* inputs,
                                                    const char* report_path) {
    images_request request;
    request.destination = destination;
    request.inputs = lines_of(inputs);
    request.wad3 = wad3 != 0;
    request.fullbright = fullbright != 0;
    request.skip_refused = skip_refused != 0;
    if (*palette != '\0') request.palette = palette;
    const images_report report = run_images_make(request);
    return write_report(report_path, report_bytes(report)) ? report.status : 2;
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
        picture_options options;
        options.wad3 = wad3 != 0;
        const std::string lump = read_whole_file(palette, file_role::source, fault::hunk_memory);
        if (lump.size() != options.palette.size()) return 1;
        std::copy(lump.begin(), lump.end(), options.palette.begin());
        std::string list;
        for (const std::string& name : save_pictures(archive, options, folder, first, count))
            list += name + "\n";
        return write_report(list_path, list) ? 0 : 1;
    } catch (const wad_error&) {
        return 1;
    }
}
