// Reading a compiled map (.bsp) for the textures it holds: its version,
// the worldspawn's wad key from the entities, and the texture lump's
// miptex records, where each lies in the file and whether its pixels are
// in the map or left to the archives the key names. Only the header, the
// entities and the texture lump's records are read, never the pixels.
#pragma once

#include "archive_source.hpp"
#include "bsp_layout.hpp"
#include "map_reader.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tarvelin {

struct bsp_texture {
    std::string name;          // the miptex's own name; empty where the map lacks the texture
    std::uint64_t offset = 0;  // where its miptex lies in the file
    std::uint32_t size = 0;    // its bytes as the lump holds them, up to the next miptex or the lump's end
    bool in_map = false;       // its pixels are in the map; else in the archives, or missing
    bool missing = false;      // the compiler found it in no archive (offset -1): no miptex at all
};

struct bsp_summary {
    bsp_format format = bsp_format::quake;
    std::array<std::byte, 4> magic{};              // the header's first four bytes
    std::array<bsp_lump, bsp_lump_count> lumps{};  // as the header gives them, unchecked but the two read
    map_summary entities;                          // its wad key, as a map's; no textures
    std::vector<bsp_texture> textures;             // in the lump's order
};

// Reads the compiled map open as file, size bytes long, whose first four
// bytes made it one with textures. Throws wad_error (file_role::map): a
// failed read; bsp_lump_past_end (item: the lump) for a lump past the
// file's end; bsp_count_past_lump for a texture count whose offsets run
// past the lump; bsp_texture_past_lump (item: the texture) for a miptex
// past its lump, or whose mip levels run past its bytes; bsp_name_unended
// (item: the texture) for a name of 16 bytes without its end; and the
// map reader's faults for entities that are not a map's.
bsp_summary read_bsp(std::FILE* file, std::uint64_t size, bsp_format format);

// A texture's miptex as the map's lump holds it: its bytes up to the next
// miptex, and its whole header where the next starts inside it (the lump
// holds it). Throws wad_error on a failed read, as the map's fault.
std::vector<std::byte> texture_bytes(std::FILE* file, const bsp_texture& texture);

// What the first four bytes of the file at path make it; not a compiled
// map where it cannot be read, as whoever reads it then says.
bsp_magic magic_of_file(const std::filesystem::path& path);

// The entries of the file at path, opened by its kind: a compiled map's
// textures (compiled_map_source) where it is a compiled map holding them,
// else an archive's (read_archive_source), whatever its magic.
archive_source read_source_of_kind(const std::filesystem::path& path);

// The compiled map at path, of the format its first bytes gave, as an
// archive to take entries from: an entry for each texture whose pixels it
// holds, in the lump's order, the miptex as its lump holds it (a miptex
// entry of WAD2, of WAD3 for Half-Life's); bsp gets what was read. Throws
// wad_error naming the map.
archive_source compiled_map_source(const std::filesystem::path& path, bsp_format format, bsp_summary& bsp);

}  // namespace tarvelin
