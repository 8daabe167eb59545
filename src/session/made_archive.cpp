#include "made_archive.hpp"

#include "archive_writer.hpp"
#include "file_checks.hpp"
#include "merge.hpp"
#include "names.hpp"
#include "pictures.hpp"
#include "quake_palette.hpp"
#include "spray.hpp"
#include "texture_convert.hpp"
#include "texture_maker.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <system_error>
#include <unordered_map>

namespace tarvelin {

namespace fs = std::filesystem;

namespace {

// Whether a file's name ends in ".png", letter case aside.
bool ends_in_png(const std::string& name) {
    return name.size() >= 4 && folded(name.substr(name.size() - 4)) == ".png";
}

}  // namespace

std::string image_name_of(const fs::path& image) {
    std::string stem = utf8_of(image.filename());
    if (ends_in_png(stem)) stem.resize(stem.size() - 4);
    return name_from_file(stem);
}

std::string texture_name_of(const fs::path& image) {
    std::string name = image_name_of(image);
    return is_map_name(name) ? name : std::string{};
}

bool read_before(const fs::path& a, const fs::path& b) {
    return a.filename().u8string() < b.filename().u8string();
}

std::vector<std::pair<std::size_t, std::size_t>> twins_of(std::span<const std::string> names) {
    std::unordered_map<std::string, std::size_t> first;
    std::vector<std::pair<std::size_t, std::size_t>> twins;
    for (std::size_t k = 0; k < names.size(); ++k) {
        const auto [at, fresh] = first.try_emplace(folded(names[k]), k);
        if (!fresh) twins.emplace_back(k, at->second);
    }
    return twins;
}

bool is_texture_size(std::uint32_t width, std::uint32_t height) noexcept {
    return width >= 16 && height >= 16 && width % 16 == 0 && height % 16 == 0;
}

unsigned texture_warnings(const std::string& name, std::uint32_t width, std::uint32_t height, bool wad3) {
    const std::string key = folded(name);
    unsigned warnings = 0;
    if (wad3 && (width > 512 || height > 512)) warnings |= over_512;
    if (key.rfind("sky", 0) == 0 && !(width == 256 && height == 128)) warnings |= sky_size;
    if (key.rfind('*', 0) == 0 && !(width == 64 && height == 64)) warnings |= liquid_size;
    return warnings;
}

namespace {

struct image_file {
    fs::path path;
    std::string name;
    png_size size;
};

// An input as the merge reads it: an archive, or the images of a file or
// a folder, listed as the archive they will make.
struct input {
    fs::path path;
    std::vector<image_file> images;  // none for an archive
    archive_source source;
    std::optional<nothing_taken> gave_nothing;  // an archive damaged or empty, a folder without images
    // An archive of the other kind: each texture's size, as it was read
    // before its conversion.
    std::vector<png_size> converted_sizes;
};

// The first bytes of the file, enough for a PNG's header or an archive's magic.
std::string head_of(const fs::path& path) { return read_head(path, 64); }

// The image at path, whose header is head, to make the texture name: its
// size checked.
image_file image_named(const fs::path& path, const std::string& head, std::string name) {
    try {
        const png_size size = png_size_of(std::as_bytes(std::span(head.data(), head.size())));
        if (!is_texture_size(size.width, size.height)) {
            wad_error e(fault::image_size, file_role::source);
            e.width = size.width, e.height = size.height;
            throw e;
        }
        if (name.empty()) throw wad_error(fault::image_name, file_role::source);
        return {path, std::move(name), size};
    } catch (wad_error& e) {
        concerns(e, path);
        // What it is, where its first bytes tell.
        if (e.what_failed == fault::image_not_png)
            e.seen = kind_of(std::as_bytes(std::span(head.data(), head.size())));
        throw;
    }
}

// The name of the texture an image makes: its file's, which a decal's
// begins with "{", as the game's own do (given one where it has none, and
// refused where it would grow past 15 characters).
image_file image_of(const fs::path& path, const std::string& head, bool decal) {
    std::string name = texture_name_of(path);
    if (decal && !name.empty() && name[0] != '{') name = is_map_name("{" + name) ? "{" + name : "";
    return image_named(path, head, std::move(name));
}

// A folder's .png files (letter case aside), in the byte order of their names.
std::vector<fs::path> images_in(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = utf8_of(it->path().filename());
        if (name.size() > 4 && ends_in_png(name) && is_file(it->path())) found.push_back(it->path());
    }
    if (ec) fail_on(fault::read, file_role::source, folder);
    std::sort(found.begin(), found.end(), read_before);
    return found;
}

png_image decoded_image(const image_file& image) {
    try {
        const std::string bytes = read_whole_file(image.path, file_role::source, fault::hunk_memory);
        return decode_png(std::as_bytes(std::span(bytes.data(), bytes.size())));
    } catch (wad_error& e) {
        concerns(e, image.path);
        throw;
    }
}

std::vector<std::byte> texture_from(const image_file& image, const texture_rules& rules) {
    const png_image decoded = decoded_image(image);
    try {
        return rules.decals ? make_decal(decoded, image.name) : make_miptex(decoded, image.name, rules);
    } catch (wad_error& e) {
        concerns(e, image.path);
        throw;
    }
}

// The images' archive: each texture's name, type and size, made of its
// image as it is written.
archive_source images_source(const fs::path& path, const std::vector<image_file>& images,
                             const texture_rules& rules) {
    std::vector<dir_entry> entries;
    for (const image_file& image : images) {
        dir_entry e{};
        // Sides of at most 8192 (the PNG reader's bound): the size fits 32 bits.
        e.stored_size = e.full_size =
            static_cast<std::uint32_t>(packed_miptex_size(image.size.width, image.size.height, rules.wad3));
        e.type = miptex_type(rules.wad3);
        std::copy(image.name.begin(), image.name.end(), e.name.begin());
        entries.push_back(e);
    }
    return made_source(path, rules.wad3, entries,
                       [images, rules](std::uint32_t k) { return texture_from(images[k], rules); });
}

// Two images of one input (a folder) of one name, letter case aside, are
// both refused. Across inputs the later wins, as an archive's copy does.
void refuse_twins(std::vector<image_file>& images, std::vector<wad_error>& refused) {
    std::vector<std::string> names;
    for (const image_file& image : images) names.push_back(image.name);
    std::vector<bool> out(images.size());
    for (const auto& [later, earlier] : twins_of(names)) {
        wad_error e(fault::image_name_repeated, file_role::source);
        e.path = images[earlier].path;
        e.other = images[later].path;
        refused.push_back(std::move(e));
        out[earlier] = out[later] = true;
    }
    std::size_t k = 0;
    std::erase_if(images, [&](const image_file&) { return out[k++]; });
}

// The palette Quake's textures of archive take to Half-Life's: the one
// given, else the archive's own, as its pictures are drawn by default
// (archive_palette), which is Quake's where it has none.
std::array<rgb8, 256> palette_to_wad3(const archive_source& archive, const images_request& r,
                                      const texture_rules& rules, palette_origin& origin) {
    origin = r.palette ? palette_origin::given : palette_origin::quake;
    if (r.palette) return rules.palette;
    const std::array<rgb8, 256> own = palette_colours(archive_palette(archive));
    if (own != palette_colours(quake_palette)) origin = palette_origin::own_lump;
    return own;
}

// An archive of the other kind than the one made: its textures, each
// converted as it is written; every other entry left out, named.
archive_source converted_source(archive_source archive, const images_request& r, const texture_rules& rules,
                                std::vector<png_size>& sizes, make_observer& heard) {
    palette_origin origin = r.palette ? palette_origin::given : palette_origin::quake;
    const std::array<rgb8, 256> palette = r.wad3 ? palette_to_wad3(archive, r, rules, origin) : rules.palette;
    converted_archive converted = convert_archive(std::move(archive), r.wad3, palette, rules.fullbright);
    const fs::path& path = converted.source.path;
    heard.converted(path, entry_count(converted.source), origin);
    for (const std::string& name : converted.left_out) heard.left_out(name, path);
    for (const auto& [width, height] : converted.sizes) sizes.push_back({width, height});
    return std::move(converted.source);
}

// The input at path; each image of it refused goes into refused instead.
input input_of(const fs::path& path, const images_request& r, const texture_rules& rules,
               std::vector<wad_error>& refused, make_observer& heard) {
    input in{path, {}, {}, std::nullopt, {}};
    const auto take = [&](const fs::path& image, const std::string& head) {
        try {
            image_file taken = image_of(image, head, r.decals);
            // Asked to skip what is refused, an image damaged past its
            // header is found now, not once the archive is being written.
            if (r.skip_refused) decoded_image(taken);
            in.images.push_back(std::move(taken));
        } catch (wad_error& e) {
            if (!is_image_refusal(e.what_failed)) throw;
            refused.push_back(std::move(e));
        }
    };
    if (is_folder(path)) {
        const std::vector<fs::path> found = images_in(path);
        if (found.empty()) {
            heard.nothing_taken_from(path, nothing_taken::no_images);
            in.gave_nothing = nothing_taken::no_images;
        }
        for (const fs::path& image : found) take(image, head_of(image));
        refuse_twins(in.images, refused);
    } else {
        const std::string head = head_of(path);
        std::array<char, 4> magic{};
        std::copy_n(head.begin(), std::min<std::size_t>(4, head.size()), magic.begin());
        if (head.size() >= 4 && is_archive_magic(magic)) {
            in.source = read_archive_source(path);
            in.gave_nothing = why_nothing_taken(in.source);
            if (in.gave_nothing) heard.nothing_taken_from(path, *in.gave_nothing);
            if (source_magic(in.source) != magic_for(r.wad3))
                in.source = converted_source(std::move(in.source), r, rules, in.converted_sizes, heard);
            return in;
        }
        take(path, head);
    }
    in.source = images_source(path, in.images, rules);
    return in;
}

}  // namespace

std::array<rgb8, 256> palette_of(const std::optional<fs::path>& path) {
    if (!path) return palette_colours(quake_palette);
    const std::string bytes = read_whole_file(*path, file_role::source, fault::map_memory);
    if (bytes.size() != 768) fail_on(fault::palette_unreadable, file_role::source, *path);
    return palette_colours(bytes);
}

namespace {

void check_destination(const images_request& r) {
    for (const fs::path& path : r.inputs)
        if (same_file(r.destination, path)) fail_on(fault::same_file, file_role::destination, r.destination);
    // A replacement's image is what follows one of its "=", as a name may
    // hold one: none of them may be the destination.
    for (const archive_edit& e : r.edits)
        for (std::size_t at = e.argument.find('=');
             e.what == archive_edit::kind::replace && at != std::string::npos;
             at = e.argument.find('=', at + 1))
            if (same_file(r.destination, path_of_utf8(std::string_view(e.argument).substr(at + 1))))
                fail_on(fault::same_file, file_role::destination, r.destination);
    if (r.palette && same_file(r.destination, *r.palette))
        fail_on(fault::same_file, file_role::destination, r.destination);
}

[[noreturn]] void refuse_edit(fault f, const archive_edit& e) {
    wad_error error(f, file_role::destination);
    error.item = static_cast<std::uint32_t>(e.what);
    error.other = e.argument;
    throw error;
}

// The texture an edit concerns: its place, what its argument gives after
// the name, and whether the name was the other kind's spelling of it.
struct edit_target {
    std::size_t place = 0;
    std::string to;
    bool respelled = false;
};

// The place of the texture named, letter case aside; else of the one it
// names as the archive's kind spells a liquid ("*" in Quake's, "!" in
// Half-Life's): a texture converted is one texture under either spelling.
std::optional<edit_target> texture_named(const std::vector<texture_source>& textures, std::string name,
                                         bool wad3) {
    const auto find = [&](const std::string& n) {
        return std::find_if(textures.begin(), textures.end(),
                            [&](const texture_source& t) { return folded_equal{}(t.name, n); });
    };
    auto found = find(name);
    bool respelled = false;
    if (found == textures.end() && !name.empty() && converted_first(name[0], wad3) != name[0]) {
        name[0] = converted_first(name[0], wad3);
        found = find(name);
        respelled = true;
    }
    if (found == textures.end()) return std::nullopt;
    return edit_target{static_cast<std::size_t>(found - textures.begin()), {}, respelled};
}

// The texture an edit names. A rename's or a replacement's name is the
// longest part of its argument before an "=" that names a texture, as a
// name may hold "=" (a move's is before its last, a removal's the whole).
edit_target target_of(const std::vector<texture_source>& textures, const archive_edit& e, bool wad3) {
    using enum archive_edit::kind;
    if (e.what == rename || e.what == replace) {
        for (std::size_t at = e.argument.rfind('='); at != std::string::npos && at > 0;
             at = e.argument.rfind('=', at - 1))
            if (std::optional<edit_target> t = texture_named(textures, e.argument.substr(0, at), wad3)) {
                t->to = e.argument.substr(at + 1);
                return *t;
            }
    } else if (std::optional<edit_target> t = texture_named(textures, e.name, wad3)) {
        t->to = e.to;
        return *t;
    }
    refuse_edit(fault::edit_missing, e);
}

// The place (from 1) a move gives, of textures.size() places.
std::size_t place_given(const archive_edit& e, std::size_t places) {
    const bool digits = !e.to.empty() && e.to.size() <= 9 &&
                        std::all_of(e.to.begin(), e.to.end(), [](char c) { return c >= '0' && c <= '9'; });
    const std::size_t place = digits ? std::stoul(e.to) : 0;
    if (place < 1 || place > places) refuse_edit(fault::edit_place, e);
    return place;
}

// Moves item from to place to, in each of the lists kept side by side.
template <class T>
void move_item(std::vector<T>& items, std::size_t from, std::size_t to) {
    if (from < to)
        std::rotate(items.begin() + static_cast<std::ptrdiff_t>(from),
                    items.begin() + static_cast<std::ptrdiff_t>(from) + 1,
                    items.begin() + static_cast<std::ptrdiff_t>(to) + 1);
    else
        std::rotate(items.begin() + static_cast<std::ptrdiff_t>(to),
                    items.begin() + static_cast<std::ptrdiff_t>(from),
                    items.begin() + static_cast<std::ptrdiff_t>(from) + 1);
}

// The sources a merge takes from, and their paths, which a replacement's
// image joins; the rules it is made by.
struct edit_sources {
    std::vector<archive_source>& sources;
    std::vector<fs::path>& paths;
    const texture_rules& rules;
    make_observer& heard;
};

// Texture k made of the image at path instead, under its own name.
void replace_texture(texture_source& texture, made_texture& made, const fs::path& path, edit_sources& in) {
    const image_file image = image_named(path, head_of(path), texture.name);
    in.sources.push_back(images_source(path, {image}, in.rules));
    in.paths.push_back(path);
    in.heard.replaced(texture.name, path);
    texture.chosen = pick{static_cast<std::uint32_t>(in.sources.size() - 1), 0};
    const unsigned warnings =
        texture_warnings(image.name, image.size.width, image.size.height, in.rules.wad3);
    in.heard.warned(image.name, warnings);
    made = {image.name, in.sources.size() - 1, true, true, image.size.width, image.size.height, warnings};
}

// One edit on the textures chosen and their report, side by side; said on
// a line of its own.
void apply_edit(std::vector<texture_source>& textures, std::vector<made_texture>& made, const archive_edit& e,
                edit_sources& in) {
    edit_target target = target_of(textures, e, in.rules.wad3);
    const std::size_t k = target.place;
    switch (e.what) {
        case archive_edit::kind::rename: {
            std::string& to = target.to;
            // Named in the other kind's spelling, it is renamed in it too.
            if (target.respelled && !to.empty()) to[0] = converted_first(to[0], in.rules.wad3);
            if (!is_map_name(to)) refuse_edit(fault::edit_name, e);
            for (std::size_t other = 0; other < textures.size(); ++other)
                if (other != k && folded_equal{}(textures[other].name, to))
                    refuse_edit(fault::edit_name_taken, e);
            in.heard.renamed(textures[k].name, to);
            textures[k].name = made[k].name = to;
            return;
        }
        case archive_edit::kind::remove:
            in.heard.removed(textures[k].name);
            textures.erase(textures.begin() + static_cast<std::ptrdiff_t>(k));
            made.erase(made.begin() + static_cast<std::ptrdiff_t>(k));
            return;
        case archive_edit::kind::move: {
            const std::size_t place = place_given(e, textures.size());
            in.heard.moved(textures[k].name, place);
            move_item(textures, k, place - 1);
            move_item(made, k, place - 1);
            return;
        }
        case archive_edit::kind::replace:
            return replace_texture(textures[k], made[k], path_of_utf8(target.to), in);
    }
}

// Each texture's name as the archive made lists it.
std::vector<entry_name> entry_names_of(const std::vector<texture_source>& textures) {
    std::vector<entry_name> names;
    for (const texture_source& t : textures) {
        entry_name name{};
        std::copy_n(t.name.begin(), std::min(t.name.size(), name.size()), name.begin());
        names.push_back(name);
    }
    return names;
}

// The textures of the archives given, as the checks read them: each its
// size, by its name in the archive made (one texture a name).
void take_sizes(std::vector<made_texture>& made,
                const std::vector<std::pair<std::string, texture_check>>& checked) {
    std::unordered_map<std::string_view, const texture_check*> by_name;
    for (const auto& [name, check] : checked) by_name.emplace(name, &check);
    for (made_texture& t : made) {
        const auto found = by_name.find(t.name);
        if (t.from_image || found == by_name.end()) continue;
        t.width = found->second->width;
        t.height = found->second->height;
    }
}

// Each texture as the report lists it, and what the console says of those
// made and of the images not used.
std::vector<made_texture> report_textures(const std::vector<texture_source>& textures,
                                          const std::vector<input>& inputs, bool wad3, make_observer& heard) {
    std::vector<made_texture> made;
    for (const texture_source& t : textures) {
        const input& taken = inputs[t.chosen->source];
        for (const pick& other : t.others)
            if (!inputs[other.source].images.empty())
                heard.unused(inputs[other.source].images[other.entry].path, taken.path);
        if (taken.images.empty()) {
            // A converted texture's size as it was read; the others' come with their checks.
            const png_size size =
                taken.converted_sizes.empty() ? png_size{} : taken.converted_sizes[t.chosen->entry];
            made.push_back({t.name, t.chosen->source, false, false, size.width, size.height, 0});
            continue;
        }
        const image_file& image = taken.images[t.chosen->entry];
        const auto replaced = std::find_if(t.others.begin(), t.others.end(),
                                           [&](const pick& p) { return inputs[p.source].images.empty(); });
        heard.made(image.name, image.size.width, image.size.height, image.path,
                   replaced == t.others.end() ? nullptr : &inputs[replaced->source].path);
        const unsigned warnings = texture_warnings(image.name, image.size.width, image.size.height, wad3);
        heard.warned(image.name, warnings);
        made.push_back({image.name, t.chosen->source, true, replaced != t.others.end(), image.size.width,
                        image.size.height, warnings});
    }
    return made;
}

}  // namespace

int make_archive(const images_request& r, images_report& report, make_observer& heard) {
    texture_rules rules;
    rules.wad3 = r.wad3;
    rules.decals = r.decals;
    rules.fullbright = r.fullbright;
    rules.palette = palette_of(r.palette);
    heard.started(r);
    check_destination(r);
    std::vector<input> inputs;
    std::vector<wad_error> refused;
    for (const fs::path& path : r.inputs) inputs.push_back(input_of(path, r, rules, refused, heard));
    for (const wad_error& e : refused) {
        heard.refused(e);
        report.refused.push_back(e);
    }
    if (!refused.empty() && !r.skip_refused) {
        heard.nothing_written();
        report.failure = refused.front();
        return 1;
    }
    for (std::size_t k = 0; k < inputs.size(); ++k)
        if (inputs[k].gave_nothing) report.empty.push_back({k, *inputs[k].gave_nothing});
    std::vector<archive_source> sources;
    std::vector<fs::path> paths;
    for (input& in : inputs) {
        sources.push_back(std::move(in.source));
        paths.push_back(in.path);
    }
    std::vector<texture_source> textures = choose_replacing(sources);
    report.textures = report_textures(textures, inputs, r.wad3, heard);
    edit_sources edited{sources, paths, rules, heard};
    for (std::size_t k = 0; k < r.edits.size(); ++k) try {
            apply_edit(textures, report.textures, r.edits[k], edited);
        } catch (const wad_error&) {
            report.refused_edit = k;
            throw;
        }
    std::vector<pick> picks;
    for (const texture_source& t : textures) picks.push_back(*t.chosen);
    const std::vector<entry_name> names = entry_names_of(textures);
    // The archives' textures taken, checked while they are open; those
    // made of images are checked as they are made (sizes, names, warnings).
    const auto checked = check_picks(sources, picks, names);
    take_sizes(report.textures, checked);
    output_file destination(r.destination, output_mode::replace_when_whole);
    const std::vector<std::size_t> cut = run_merge(sources, picks, destination.stream, names);
    for (archive_source& s : sources)
        if (!is_made(s)) try {
                close_source(s.file);
            } catch (wad_error& e) {
                concerns(e, s.path);
                throw;
            }
    commit_output(destination);
    heard.written({cut, picks, sources, paths, checked}, report);
    return refused.empty() && report.empty.empty() ? 0 : 1;
}

archive_edit edit_from(archive_edit::kind what, const std::string& name, const std::string& to) {
    if (what == archive_edit::kind::remove) return {what, name, name, ""};
    return {what, name + "=" + to, name, to};
}

}  // namespace tarvelin
