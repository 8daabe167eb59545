// The front end of `tarvelin-images`: `make`, textures made from PNG
// images, merged with the archives given into one archive, as the later
// input wins and each name is written once; `export`, an archive's
// pictures as PNG images.
#pragma once

#include "texture_maker.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarvelin {

struct images_request {
    std::filesystem::path destination;
    // PNG images, folders of them (their .png files in the byte order of
    // their names) and archives, in the order their textures are taken.
    std::vector<std::filesystem::path> inputs;
    bool wad3 = false;
    bool fullbright = false;
    std::optional<std::filesystem::path> palette;  // a 768-byte lump; none: Quake's
};

// The texture name an image's file gives: its name without ".png"
// (letter case aside), a leading "#" standing for "*", as Quake engines'
// own textures on disk name their liquids. Empty where it is none: not
// 1 to 15 printable ASCII characters.
std::string texture_name_of(const std::filesystem::path& image);

// Whether width x height is a texture's: each side a multiple of 16, from 16.
bool is_texture_size(std::uint32_t width, std::uint32_t height) noexcept;

// One run, its console text on standard output: 0 when the archive is
// written, 1 on any failure, which leaves no file behind.
int run_images_make(const images_request& request);

// Every picture of the archive at wad as the web page's zip holds it, a
// PNG named as there, into folder (made where missing; a file of the same
// name replaced, nothing else touched): 0 when done, 1 on any failure.
int run_images_export(const std::filesystem::path& wad, const std::filesystem::path& folder);

// `tarvelin-images make ...` or `tarvelin-images export ...` with args as
// its arguments.
int run_images_command_line(const std::vector<std::filesystem::path>& args);

}  // namespace tarvelin
