// What tarvelin-images says: its banner and help, the rules it makes
// textures by, each texture it makes and what it warns of, its last line,
// and the message of each failure.
#pragma once

#include "archive_source.hpp"
#include "images_tool.hpp"
#include "made_spray.hpp"
#include "merge_choice.hpp"
#include "sprite_files.hpp"
#include "wad_error.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarvelin {

void images_banner();
void images_usage();

// "Quake's textures (WAD2) in Quake's palette, no fullbright colours".
void print_rules(bool wad3, bool decals, bool fullbright, const std::filesystem::path* palette);

// A texture made from image, and the input whose copy of its name it
// takes the place of, where there is one.
void print_made(const std::string& name, std::uint32_t width, std::uint32_t height,
                const std::filesystem::path& image, const std::filesystem::path* replacing);

// An image whose name a later input holds too, which is taken instead.
void print_unused(const std::filesystem::path& image, const std::filesystem::path& by);

// An archive of the other kind, its textures converted to the kind made:
// "Converted:  "q.wad", 2 textures of Quake's made Half-Life's, in Quake's
// palette" (its origin, palette_origin); and each entry of it that is no
// texture of its kind, left out.
void print_converted(const std::filesystem::path& archive, std::size_t textures, bool to_wad3,
                     palette_origin origin, const std::filesystem::path* given);
void print_left_out(const std::string& name, const std::filesystem::path& archive, bool to_wad3);

// An edit of the archive made, on a line of its own: "Renamed:  old to
// new", "Removed:  name", "Moved:  name to place 3".
void print_renamed(const std::string& from, const std::string& to);
void print_removed(const std::string& name);
void print_moved(const std::string& name, std::size_t place);
void print_replaced(const std::string& name, const std::filesystem::path& image);

// The warnings of a texture made (texture_warning flags).
void print_warnings(const std::string& name, unsigned warnings);

// An image refused, and why: an error, or where the archive is made of
// the others (skipped), a line of what was left out.
void print_refused(const wad_error& e, bool skipped);
// The line after the refusals where nothing was written.
void print_nothing_written();

// An input that gave no texture, and why. The run ends with status 1.
void print_nothing_taken(const std::filesystem::path& input, nothing_taken why);

// The textures made, those of them in place of an archive's copy, those
// taken from archives, and the images refused.
void print_images_finished(const std::vector<made_texture>& made, const std::filesystem::path& destination,
                           std::size_t refused);

// An export's head line, each file saved, and its last line.
void print_exporting(const std::filesystem::path& wad, const std::filesystem::path& folder);
// The textures for Quake's engines: where they go, each entry that is no
// texture left out, and the last line with the textures and glows saved.
void print_engines_heading(const std::filesystem::path& wad, const std::filesystem::path& folder);
void print_engines_left_out(const std::string& name);
void print_engines_finished(std::size_t textures, std::size_t glows, const std::filesystem::path& folder);
void print_saved(const std::string& file);
void print_exported(const std::vector<std::string>& saved, std::size_t entries,
                    const std::filesystem::path& folder);

// A spray made: its kind, its size and the image's, its bytes against
// what the game takes, and where the game reads it.
void print_spray(const spray_request& request, const made_spray& made);
// A spray file checked: its size and kind, each rule it breaks, and
// whether the game takes it; and a decals archive's count and problems.
void print_spray_check(const std::filesystem::path& path, const spray_checked& c);
void print_decals_check(const std::filesystem::path& path, const decals_checked& c);

// The message of a spray's failure, naming the file at fault.
void say_spray_failure(const wad_error& e, const std::filesystem::path& destination);

// The message of a failure, naming the file at fault; destination is the
// archive to be written.
void say_images_failure(const wad_error& e, const std::filesystem::path& destination);

// A command line it cannot run: why, then the help.
void say_usage_error(const char* why);

// A sprite's export: its heading, and what was saved of it with each rule
// of the engines it breaks.
void print_sprite_exporting(const std::filesystem::path& sprite_path, const std::filesystem::path& folder);
void print_sprite_exported(const sprite& s, std::size_t pictures, const std::filesystem::path& folder);
// A sprite made: its kind, its pictures and size, each rule of the
// engines it breaks, and where it went.
void print_sprite_made(const sprite_request& request, const made_sprite& made);
// The message of a sprite's failure (an export's or a make's), naming the
// file at fault.
void say_sprite_failure(const wad_error& e, const std::filesystem::path& destination);

// The words of a sprite's types and Half-Life's texture formats, as the
// options name them, by their values.
inline constexpr const char* sprite_type_words[] = {"upright", "facing-upright", "parallel", "oriented",
                                                    "parallel-oriented"};
inline constexpr const char* sprite_format_words[] = {"normal", "additive", "indexalpha", "alphatest"};

}  // namespace tarvelin
