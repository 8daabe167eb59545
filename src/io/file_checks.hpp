// What the front ends ask of a path before opening it, and the path as
// text. A question the system cannot answer is a "no".
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace tarvelin {

inline bool is_folder(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

inline bool is_file(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// The path as UTF-8 text, as names and the page's reports compare it.
inline std::string utf8_of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The path UTF-8 text names, as an option's argument holds it.
inline std::filesystem::path path_of_utf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// One file under two names: any spelling, a hard or a symbolic link.
inline bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
}

}  // namespace tarvelin
