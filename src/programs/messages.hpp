// Each program's failure messages, as tables of words: a row for a fault,
// its text with slots for what the error and the run name. A program's
// messages are its own rows before the rows it shares with the others, so
// that words every program says alike are written once.
#pragma once

#include "wad_error.hpp"

#include <filesystem>
#include <initializer_list>
#include <span>
#include <string_view>

namespace tarvelin {

// The text's slots, each filled as data: {path} and {other}, the error's
// files; {map}, {destination} and {first} (the first archive given), the
// run's; {line} and {item}, the error's numbers; {need}, what a directory
// of the error's entry count needs; {what}, what a file that is no archive
// is. A path goes out as the user typed it,
// in the quotes the text holds.
struct message {
    fault what;
    std::string_view text;
};

// The run's files a message may name; null where the run has none.
struct message_paths {
    const std::filesystem::path* map = nullptr;
    const std::filesystem::path* destination = nullptr;
    const std::filesystem::path* first = nullptr;
};

// A failed read, seek or write of the file the error names, an archive
// shorter than its header, a directory that cannot be held: as every
// program but the rebuild says them.
inline constexpr message file_fault_messages[] = {
    {fault::source_empty, "Error:  Read from \"{path}\" failed (File is Empty?)\n"},
    {fault::read, "Error:  Read from \"{path}\" failed\n"},
    {fault::seek, "Error:  Seek in \"{path}\" failed\n"},
    {fault::write, "Error:  Write to \"{path}\" failed\n"},
    {fault::directory_memory, "Error:  Not enough memory for the directory of \"{path}\" ({need})\n"},
    {fault::not_an_archive, "Error:  \"{path}\" is {what}\n"},
};

// Memory for the archive a merge writes, as the programs that merge say it.
inline constexpr message merge_memory_messages[] = {
    {fault::hunk_memory, "Error:  Not enough memory to write \"{destination}\"\n"},
    {fault::kept_memory, "Error:  Not enough memory to write \"{destination}\"\n"},
};

// Says e in the words of the first table's row for its fault, else as
// otherwise says it.
void say_message(std::initializer_list<std::span<const message>> tables, std::string_view otherwise,
                 const wad_error& e, const message_paths& paths);

}  // namespace tarvelin
