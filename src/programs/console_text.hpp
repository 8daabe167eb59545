// What both programs' messages share.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "texture_checks.hpp"
#include "wad_error.hpp"

#include <span>
#include <utility>
#include <vector>

namespace tarvelin {

// What a directory of entry_count entries needs, as a message says it:
// "2,147,483,647 entries, 64 GiB". A count that cannot be had is mostly a
// damaged header, and the user sees what it asked for.
std::string directory_need(std::uint32_t entry_count);

// 1234567 -> "1,234,567"
std::string with_thousands(std::uint64_t n);

// Text from a map, an archive or an image's name goes out as data: a
// control byte, which a terminal could take as a command, as \xNN.
void print_data(std::string_view text);

// words as a POSIX shell reads them back, each apart: a word of letters,
// digits and "_@%+=:,./-" as it is, any other in single quotes (a quote
// inside as '\'').
std::string shell_words(const std::vector<std::string>& words);

// Whether the program's only argument, or its first, asks for its help
// ("--help", "-h") or its version ("--version").
bool asks_help(std::string_view first);
bool asks_version(std::string_view first);

// "<program> <version>" and a line feed, as --version prints it.
void print_version(const char* program);

// "1 texture", "2 textures".
std::string counted(std::size_t n, const char* thing);

// The path in double quotes, as typed.
void print_quoted(const std::filesystem::path& path);

// The textures' problems, where any has one: "Problems the engines
// meet:", then a line for each texture with one, its name as data and
// what they are.
void print_problems(const std::vector<std::pair<std::string, texture_check>>& checked);

// The picks of a merge whose hunk reaches past the end of its archive
// (paths, the archives' in their order), written with zeros.
void print_cut_short(std::span<const std::size_t> cut, std::span<const pick> picks,
                     std::span<const archive_source> sources, std::span<const std::filesystem::path> paths);

}  // namespace tarvelin
