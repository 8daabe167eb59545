/*
 * Prints a failure by choosing a text for its fault and writing it to standard output piece by
 * piece, with each slot replaced by a value from the error or the run. Values go straight to the
 * output and are never joined to the text, so a brace in a path is not taken for a slot.
 */
#include "messages.hpp"

#include "console_text.hpp"
#include "platform.hpp"

#include <cstdio>
#include <string>

namespace tarvelin {

namespace {

// The earliest table with a row for the fault wins, so a program's own wording must be passed
// before the shared one.
std::string_view text_for(std::initializer_list<std::span<const message>> tables, std::string_view otherwise,
                          fault f) {
    for (const std::span<const message> table : tables)
        for (const message& m : table)
            if (m.what == f) return m.text;
    return otherwise;
}

void put(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void put_path(const std::filesystem::path* path) {
    if (path) platform::print_path(*path);
}

std::string_view words_of(file_kind kind) {
    switch (kind) {
        case file_kind::compiled_map:
            return "a compiled map, not an archive";
        case file_kind::map:
            return "a map, not an archive";
        case file_kind::png:
            return "a PNG image, not an archive";
        case file_kind::sprite:
            return "a sprite, not an archive";
        case file_kind::other:
            break;
    }
    // Reached through the break for file_kind::other.
    return "not an archive: it begins with neither WAD2 nor WAD3";
}

// A slot name not listed here prints nothing, and its braces vanish with it.
void fill(std::string_view slot, const wad_error& e, const message_paths& paths) {
    if (slot == "path") return put_path(&e.path);
    if (slot == "other") return put_path(&e.other);
    if (slot == "map") return put_path(paths.map);
    if (slot == "destination") return put_path(paths.destination);
    if (slot == "first") return put_path(paths.first);
    if (slot == "line") return put(std::to_string(e.line));
    if (slot == "item") return put(std::to_string(e.item));
    if (slot == "need") return put(directory_need(e.entry_count));
    if (slot == "what") return put(words_of(e.seen));
}

}  // namespace

void say_message(std::initializer_list<std::span<const message>> tables, std::string_view otherwise,
                 const wad_error& e, const message_paths& paths) {
    std::string_view text = text_for(tables, otherwise, e.what_failed);
    // The slots' names are the table's own: nothing of the paths is read as one.
    for (std::size_t open; (open = text.find('{')) != std::string_view::npos;) {
        // With "Error:  \"{path}\" is {what}\n", the first pass writes up to the opening quote,
        // then the path, and leaves "\" is {what}\n" for the next.
        const std::size_t close = text.find('}', open);
        // An unclosed brace ends the search, and the rest is printed as it stands.
        if (close == std::string_view::npos) break;
        put(text.substr(0, open));
        fill(text.substr(open + 1, close - open - 1), e, paths);
        text.remove_prefix(close + 1);
    }
    put(text);
}

}  // namespace tarvelin
