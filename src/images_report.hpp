// What tarvelin-images says: its banner and help, the rules it makes
// textures by, each texture it makes and what it warns of, its last line,
// and the message of each failure.
#pragma once

#include "wad_error.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace tarvelin {

void images_banner();
void images_usage();

// "Quake's textures (WAD2) in Quake's palette, no fullbright colours".
void print_rules(bool wad3, bool fullbright, const std::filesystem::path* palette);

// A texture made from image, and the input whose copy of its name it
// takes the place of, where there is one.
void print_made(const std::string& name, std::uint32_t width, std::uint32_t height,
                const std::filesystem::path& image, const std::filesystem::path* replacing);

// An image whose name a later input holds too, which is taken instead.
void print_unused(const std::filesystem::path& image, const std::filesystem::path& by);

// What the engines do with a texture of this name and size that the user
// may not mean: Half-Life refuses a side over 512, Quake's sky is
// 256 x 128, its liquids 64 x 64.
void print_warnings(const std::string& name, std::uint32_t width, std::uint32_t height, bool wad3);

void print_images_finished(std::size_t made, std::size_t replacing, std::size_t from_archives,
                           const std::filesystem::path& destination);

// An export's head line, each file saved, and its last line.
void print_exporting(const std::filesystem::path& wad, const std::filesystem::path& folder);
void print_saved(const std::string& file);
void print_exported(std::size_t saved, std::size_t entries, const std::filesystem::path& folder);

// The message of a failure, naming the file at fault; destination is the
// archive to be written.
void say_images_failure(const wad_error& e, const std::filesystem::path& destination);

// A command line it cannot run: why, then the help.
void say_usage_error(const char* why);

}  // namespace tarvelin
