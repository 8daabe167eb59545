// How the tools compare and take names beyond the archive's own duplicate
// rule (wad_layout.hpp's names_equal): ASCII letters case-blind, as map
// compilers compare texture names; an entry's name as text; and a file's
// name as the last part of a path, Windows' separators on every system;
// a texture's name as a map can hold it, and as a file's name holds it.
#pragma once

#include "wad_layout.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelin {

inline char lower_ascii(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

// ASCII letters folded to lower case, every other byte as it is.
std::string folded(std::string_view name);

// Hash and equality of names compared case-blind, for a set or a map
// keyed by names where they stand, with no folded copy of each.
struct folded_hash {
    std::size_t operator()(std::string_view name) const;
};
struct folded_equal {
    bool operator()(std::string_view a, std::string_view b) const;
};

// The entry's name up to its terminator, or all 16 bytes.
std::string name_of(const dir_entry& entry);

// What follows a path's last "/" or "\": a file's name as a Windows path
// or a POSIX one writes it, on every system.
std::string base_name_of(const std::string& path);

// A name's first byte as the kind made (Half-Life's where to_wad3, else
// Quake's) spells a liquid: Quake's "*", Half-Life's "!"; any other byte
// as it is.
char converted_first(char first, bool to_wad3) noexcept;

// Whether the folded name key is a frame of an animation, as the engines
// know them: "+0rest" to "+9rest", or the alternates "+arest" to "+jrest".
bool is_animation_frame(std::string_view key) noexcept;

// The names of the animation whose folded name key is a frame of: all
// twenty, folded; nothing for another name.
std::vector<std::string> animation_of(const std::string& key);

// The animations of the names, as the engines play them: the names
// "+0rest" to "+9rest" (or the alternates "+arest" to "+jrest"), letter
// case aside, the first of each, in order from "+0" (or "+a") up to the
// first missing; each by its entries' places. Only those of two frames or
// more. The names given may be the frames' alone, each with its place.
struct named_place {
    std::uint32_t place;
    std::string name;
};
// How long each frame of an animated texture is shown: Quake plays five
// frames a second, Half-Life ten.
constexpr std::uint32_t quake_frame_milliseconds = 200, half_life_frame_milliseconds = 100;

struct animation {
    std::vector<std::uint32_t> frames;  // in the order played
    std::vector<std::uint32_t> named;   // every name of one of its frames, a later copy among them
};
std::vector<animation> animations_of(std::span<const named_place> names);

// Whether a map's text can hold name as a face's texture: one word of
// printable ASCII, without a space, a quote or "//" (a comment's start),
// of 1 to 15 bytes.
bool is_map_name(std::string_view name);

// A texture's name made a file's name, without its extension, so that
// name_from_file gives it back on every system: a leading "*" (a liquid)
// as "#", as engines name their external textures; "%", a leading "#",
// each byte some system refuses in a name (Windows' own, control
// characters, bytes past ASCII), a space or a dot at the end, and the last
// character of a Windows device's name ("con", "lpt1", also before a dot)
// as "%" and two upper-case hex digits. An empty name is "_".
std::string file_name_of(std::string_view name);

// The texture's name a file's name, without its extension, gives: "%" and
// two hex digits as their byte (any other "%" as it is), a leading "#" as
// "*".
std::string name_from_file(std::string_view stem);

}  // namespace tarvelin
