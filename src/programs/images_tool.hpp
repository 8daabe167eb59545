// The front end of `tarvelin-images`: `make`, textures made from PNG
// images, merged with the archives given into one archive, as the later
// input wins and each name is written once; `export`, an archive's
// pictures as PNG images, or its textures as Quake's engines load them;
// `spray`, a Half-Life spray made of an image.
// Its command line parsed into the library's requests, and what the
// library tells worded on the console.
#pragma once

#include "made_archive.hpp"
#include "made_spray.hpp"
#include "saved_pictures.hpp"
#include "sprite_files.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelin {

// The edit an option ("--rename", "--remove", "--move", "--replace") and
// its argument give; none where the argument lacks its "=" (the rename's
// and the replacement's at its first, the move's at its last).
std::optional<archive_edit> edit_of(std::string_view option, const std::string& argument);

// One run, its console text on standard output. The status is 0 when the
// archive is written, 1 on any failure, which leaves no file behind.
images_report run_images_make(const images_request& request);

// The command line that makes what request asks, each word as a POSIX
// shell reads it back: "tarvelin-images make", the options, the archive
// made, the inputs, the edits.
std::string command_line_of(const images_request& request);

// Every picture of the archive at wad as the web page's zip holds it, a
// PNG named as there, into folder (made where missing; a file of the same
// name replaced, nothing else touched), as decals where decals is set or
// its name is a decals archive's: 0 when done, 1 on any failure.
int run_images_export(const std::filesystem::path& wad, const std::filesystem::path& folder, bool decals);

// The textures for Quake's engines (export_for_engines), its console text
// on standard output: 0 when done, 1 on any failure.
int run_images_engines(const engines_request& request);

// What a spray's or a sprite's run came to: its status (0 when written, 1
// on any failure, which leaves no file behind), what it made or what it
// failed on.
template <typename Made>
struct made_report {
    int status = 1;
    std::optional<Made> made;
    std::optional<wad_error> failure;
};
using spray_report = made_report<made_spray>;

// The spray request asks (made_spray.hpp), its console text on standard
// output.
spray_report run_images_spray(const spray_request& request);

// tarvelin-images sprite: the sprite made of images, or of an export's
// text and PNGs, written and told on standard output.
using sprite_report = made_report<made_sprite>;
sprite_report run_images_sprite(const sprite_request& request);

// The command line that makes it: "tarvelin-images sprite", the options
// that are not the default, the sprite, the images or the text, each word
// as a POSIX shell reads it back.
std::string command_line_of(const sprite_request& request);

// The command line that makes it: "tarvelin-images spray", the options, the
// spray, the image, each word as a POSIX shell reads it back.
std::string command_line_of(const spray_request& request);

// The spray file (as_spray) or decals archive at path checked against
// what the game takes, its console text on standard output: 0 where the
// game takes it, 1 where not or on any failure.
int run_images_check(const std::filesystem::path& path, bool as_spray);

// `tarvelin-images make ...`, `export ...`, `spray ...` or `check ...`
// with args as its arguments.
int run_images_command_line(const std::vector<std::filesystem::path>& args);

}  // namespace tarvelin
