// A Half-Life spray made of an image file (spray.hpp): the image read, its
// size chosen or the one given checked, the file written whole. What was
// made comes back as a record; the words are each caller's own.
#pragma once

#include "colour.hpp"
#include "spray.hpp"
#include "texture_checks.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarvelin {

struct spray_request {
    std::filesystem::path destination, image;
    bool gradient = false;
    std::optional<rgb8> colour;      // a gradient's; else the image's mean colour
    std::optional<spray_size> size;  // else spray_size_for the image's
};

struct made_spray {
    spray_size image;  // the image's own size
    spray_size size;   // the spray's
    bool gradient = false;
    rgb8 colour{};  // a gradient's
    std::uint64_t bytes = 0;
};

// Writes the spray request asks for. Throws wad_error: the image's reads
// and refusals (image_not_png for no image it reads, naming it),
// spray_size for a size given that no spray can have (width and height
// set), same_file for a destination that is the image, and the
// destination's faults, leaving no file behind.
made_spray make_spray(const spray_request& request);

// A spray file or a decals archive checked against what the game takes.
struct spray_checked {
    std::uint64_t bytes = 0;
    unsigned problems = 0;  // spray_problem flags
    // Its palette's entry 255, where the lump is whole: blue for a colour
    // spray, else a gradient's colour.
    std::optional<rgb8> key;
};
// The game loads at most this many decals; a decals archive of more is
// refused with this flag, beside a spray's.
constexpr std::uint32_t decals_limit = 512;
constexpr unsigned decals_over_limit = 256;
struct decals_checked {
    std::uint32_t decals = 0;  // its entries
    std::vector<std::pair<std::string, texture_check>> checked;
};

// The spray file at path, its first 16 MiB read. Throws wad_error where
// it cannot be opened or read.
spray_checked check_spray(const std::filesystem::path& path);
// The decals archive at path, each texture's checks. Throws wad_error as
// read_texture_archive does.
decals_checked check_decals(const std::filesystem::path& path);

}  // namespace tarvelin
