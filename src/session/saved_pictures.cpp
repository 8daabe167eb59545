/*
 * Turns an archive's textures into picture files, as PNGs for editing or browsing or as TGAs laid
 * out for other engines. Both exports read the archive, make the folder, tell an observer what was
 * found, then decode one entry at a time with read_picture and pass over those that give no
 * picture. The PNG run hands its entries to save_pictures, which also takes a range and a null
 * observer. Files are written through output_file and committed one by one, so those finished
 * before a failure stay in the folder.
 */
#include "saved_pictures.hpp"

#include "archive_writer.hpp"
#include "engine_textures.hpp"
#include "file_checks.hpp"
#include "made_archive.hpp"
#include "merge_choice.hpp"
#include "miptex.hpp"
#include "names.hpp"
#include "png_writer.hpp"

#include <system_error>
#include <unordered_map>
#include <utility>

namespace tarvelin {

namespace fs = std::filesystem;

// Returns false where why_nothing_taken gives a reason, yet the run still goes on to save what it
// can and reports the list, empty or not. The archive is read before the folder is made, so one
// that cannot be read leaves no new folder.
bool export_pictures(const fs::path& wad, const fs::path& folder, bool decals, export_observer& heard) {
    archive_source source = read_texture_archive(wad);
    std::error_code ec;
    fs::create_directories(folder, ec);
    // The folder's presence decides, not ec: create_directories also returns false for a folder
    // that was already there.
    if (!is_folder(folder)) fail_on(fault::destination_uncreatable, file_role::destination, folder);
    heard.exporting(wad, folder);
    const std::optional<nothing_taken> why = why_nothing_taken(source);
    if (why) heard.nothing_taken_from(wad, *why);
    picture_options options = default_picture_options(source);
    options.decals = decals || is_decals_archive(wad);
    const std::vector<std::string> saved =
        save_pictures(source, options, folder, 0, entry_count(source), &heard);
    close_source(source.file);
    heard.exported(saved, entry_count(source), folder);
    return !why;
}

std::vector<std::string> save_pictures(const archive_source& source, const picture_options& options,
                                       const fs::path& folder, std::uint32_t first, std::uint32_t count,
                                       saved_observer* heard) {
    std::vector<std::string> names;
    // Names are gathered for the whole archive, not just the range asked, so an entry's file name
    // does not depend on first and count, and files can be indexed by entry number.
    for (std::uint32_t i = 0; i < entry_count(source); ++i) names.push_back(name_of(entry_of(source, i)));
    const std::vector<std::string> files = png_names(names, compilers_entries(source));
    std::vector<std::string> saved;
    bool copies_made = false;
    // The difference is compared because first + count can wrap: with first 10 and count
    // 4294967295 the sum is 9 and nothing would be saved.
    for (std::uint32_t i = first; i < entry_count(source) && i - first < count; ++i) {
        std::optional<indexed_picture> picture;
        try {
            picture = read_picture(source, entry_of(source, i), options);
        } catch (wad_error& e) {
            concerns(e, source.path);
            throw;
        }
        if (!picture) continue;
        const std::string png = png_of(*picture);
        // The copies folder is made once, at the first picture whose file name begins with it, so
        // a run without such files makes none. Only that last level is created; folder itself must
        // exist.
        if (files[i].rfind(copies_folder, 0) == 0 && !std::exchange(copies_made, true)) {
            std::error_code ec;
            fs::create_directory(folder / copies_folder, ec);
            if (!is_folder(folder / copies_folder))
                fail_on(fault::destination_uncreatable, file_role::destination, folder / copies_folder);
        }
        output_file out(folder / files[i], output_mode::replace_when_whole);
        write_all(out.stream, png.data(), png.size());
        commit_output(out);
        if (heard) heard->saved(files[i]);
        saved.push_back(files[i]);
    }
    return saved;
}

namespace {

void write_file_whole(const fs::path& path, const std::string& bytes) {
    output_file out(path, output_mode::replace_when_whole);
    write_all(out.stream, bytes.data(), bytes.size());
    commit_output(out);
}

}  // namespace

// Returns 1 where why_nothing_taken gives a reason, else 0; textures left out do not change the
// status.
int export_for_engines(const engines_request& r, engines_observer& heard) {
    const archive_source source = read_texture_archive(r.wad);
    if (is_wad3(source)) fail_on(fault::engines_half_life, file_role::source, r.wad);
    picture_options options = default_picture_options(source);
    if (r.palette) options.palette = palette_bytes(palette_of(r.palette));
    // Every name's file first, so that two of one file refuse the run
    // before anything is written; then each texture made and written in
    // turn, one held at a time.
    std::vector<dir_entry> textures;
    // Held back until the heading is told, so a run refused for its names reports nothing first.
    std::vector<std::string> left_out;
    std::unordered_map<std::string, std::string> by_file;
    for (const std::uint32_t i : compilers_entries(source)) {
        const dir_entry e = entry_of(source, i);
        const std::string name = name_of(e);
        if (e.type != miptex_type_wad2) {
            left_out.push_back(name);
            continue;
        }
        // try_emplace keeps the earlier texture's name when the file name is taken, so the error
        // carries both names, the earlier one in path.
        const auto [at, fresh] = by_file.try_emplace(engine_file_name(name), name);
        if (!fresh) {
            wad_error folds(fault::engines_names_fold, file_role::source);
            folds.path = at->second;
            folds.other = name;
            throw folds;
        }
        textures.push_back(e);
    }
    const fs::path folder = r.map ? r.folder / "textures" / *r.map : r.folder / "textures";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!is_folder(folder)) fail_on(fault::destination_uncreatable, file_role::destination, folder);
    heard.heading(r.wad, folder);
    const std::optional<nothing_taken> why = why_nothing_taken(source);
    if (why) heard.nothing_taken_from(r.wad, *why);
    for (const std::string& name : left_out) heard.left_out(name);
    std::size_t written = 0, glows = 0;
    for (const dir_entry& e : textures) {
        std::optional<indexed_picture> picture;
        try {
            picture = read_picture(source, e, options);
        } catch (wad_error& error) {
            concerns(error, r.wad);
            throw;
        }
        if (!picture) {
            heard.left_out(name_of(e));
            continue;
        }
        const engine_texture t = engine_texture_of(*picture, name_of(e));
        write_file_whole(folder / (t.file + ".tga"), t.tga);
        heard.saved(t.file + ".tga");
        ++written;
        if (t.glow.empty()) continue;
        write_file_whole(folder / (t.file + "_glow.tga"), t.glow);
        heard.saved(t.file + "_glow.tga");
        ++glows;
    }
    heard.finished(written, glows, folder);
    return why ? 1 : 0;
}

}  // namespace tarvelin
