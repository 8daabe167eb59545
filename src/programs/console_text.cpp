/*
 * Turns counts, sizes, names and paths into message text. Some functions return strings for a
 * caller to build on, while the print functions write straight to standard output. The two reports
 * at the end join these pieces: names go through print_data, which escapes control bytes, and
 * paths through print_quoted.
 */
#include "console_text.hpp"

#include "names.hpp"
#include "platform.hpp"
#include "wad_layout.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>

namespace tarvelin {

std::string with_thousands(std::uint64_t n) {
    const std::string digits = std::to_string(n);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits left, itself included, are a multiple of
        // three: "1234567" gets them at i = 1 and i = 4. The test i > 0 keeps "123456" from
        // starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

// "2,147,483,647 entries, 64 GiB": the size in the largest unit it fills,
// with a tenth below ten units where there is one.
std::string directory_need(std::uint32_t entry_count) {
    // Widened before multiplying, since the product can pass 32 bits.
    const std::uint64_t bytes = std::uint64_t{entry_count} * entry_size;
    std::string size = with_thousands(bytes) + " bytes";
    double scaled = static_cast<double>(bytes);
    for (const char* unit : {"KiB", "MiB", "GiB"}) {
        scaled /= 1024;
        // The text of the last unit that was filled stays, or the plain byte count below 1 KiB.
        if (scaled < 1) break;
        const double tenths = std::round(scaled * 10);
        // Tested on the rounded tenths, so that no ".0" is printed: 1.5 gives 15 tenths and "1.5",
        // 1.96 gives 20 and "2", and 9.96 gives 100 and "10".
        const bool whole = scaled >= 10 || std::fmod(tenths, 10) == 0;
        char text[32];
        std::snprintf(text, sizeof text, "%.*f %s", whole ? 0 : 1, whole ? std::round(scaled) : tenths / 10,
                      unit);
        size = text;
    }
    return with_thousands(entry_count) + (entry_count == 1 ? " entry, " : " entries, ") + size;
}

bool asks_help(std::string_view first) { return first == "--help" || first == "-h"; }

bool asks_version(std::string_view first) { return first == "--version"; }

void print_version(const char* program) { std::printf("%s %s\n", program, TARVELIN_VERSION); }

void print_data(std::string_view text) {
    for (const char c : text) {
        // Where char is signed, a byte past 0x7f would be negative and pass for a control byte; as
        // unsigned it goes out unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            std::printf("\\x%02X", byte);
        else
            std::fputc(c, stdout);
    }
}

std::string counted(std::size_t n, const char* thing) {
    return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

std::string shell_words(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) {
        if (!line.empty()) line += ' ';
        // An empty word is not plain: it has to come out as '' or the shell would drop it.
        const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   std::string_view("_@%+=:,./-").find(c) != std::string_view::npos;
        });
        if (plain) {
            line += word;
            continue;
        }
        line += '\'';
        // Nothing can be escaped inside single quotes, so a quote closes them, stands escaped, and
        // opens them again: it's becomes 'it'\''s'.
        for (const char c : word) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
        line += '\'';
    }
    return line;
}

void print_quoted(const std::filesystem::path& path) {
    std::fputs("\"", stdout);
    // On a Windows console this writes past stdio, but flushes it first, so the opening quote
    // still comes before the path.
    platform::print_path(path);
    std::fputs("\"", stdout);
}

void print_problems(const std::vector<std::pair<std::string, texture_check>>& checked) {
    bool headed = false;
    for (const auto& [name, check] : checked) {
        if (check.problems == 0) continue;
        // The heading waits for the first texture with a problem, so a list without any prints
        // nothing.
        if (!std::exchange(headed, true)) std::fputs("Problems the engines meet:\n", stdout);
        std::fputs("  ", stdout);
        print_data(name);
        // The first problem follows the name after a colon; say then switches to semicolons for
        // the rest of the line.
        const char* between = ": ";
        const auto say = [&](const std::string& what) {
            std::fputs(between, stdout);
            std::fputs(what.c_str(), stdout);
            between = "; ";
        };
        // problems is a set of bits, tested one by one, so a texture can have several on its line.
        if (check.problems & problem_size)
            say(std::to_string(check.width) + " x " + std::to_string(check.height) +
                ", a side not a multiple of 16 (Quake's engine stops with an error)");
        // One bit covers two faults, and the length tells them apart: a name that fills all its
        // bytes has no room for a terminator.
        if (check.problems & problem_name)
            say(name.size() >= name_size
                    ? "a name of 16 bytes without its end"
                    : "a name no map can hold (a space, a quote, // or a byte not printable ASCII)");
        if (check.problems & problem_too_large) say("over 512 pixels a side (Half-Life refuses it)");
        if (check.problems & problem_mips) say("mip levels that disagree with its size");
        if (check.problems & problem_fullbright)
            say(with_thousands(check.fullbright_pixels) +
                (check.fullbright_pixels == 1 ? " fullbright pixel" : " fullbright pixels") +
                " (they glow in the dark)");
        if (check.problems & problem_short) say("a hunk shorter than its texture");
        std::fputs("\n", stdout);
    }
}

void print_cut_short(std::span<const std::size_t> cut, std::span<const pick> picks,
                     std::span<const archive_source> sources, std::span<const std::filesystem::path> paths) {
    // cut holds positions in picks, and a pick's source indexes both sources and paths, so those
    // two must be in the same order.
    for (const std::size_t k : cut) {
        const pick& p = picks[k];
        std::fputs("Past the end of ", stdout);
        print_quoted(paths[p.source]);
        std::fputs(", written with zeros: ", stdout);
        print_data(name_of(entry_of(sources[p.source], p.entry)));
        std::fputs("\n", stdout);
    }
}

}  // namespace tarvelin
