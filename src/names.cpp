/*
 * Compares, hashes and extracts names byte by byte, folding only A to Z, so results never depend
 * on the locale; folded_hash and folded_equal fold alike, which lets one container use both.
 */
#include "names.hpp"

#include <algorithm>

namespace tarvelin {

std::string folded(std::string_view name) {
    std::string out(name);
    for (char& ch : out) ch = lower_ascii(ch);
    return out;
}

// FNV-1a over the folded bytes.
std::size_t folded_hash::operator()(std::string_view name) const {
    std::uint64_t h = 14695981039346656037u;
    for (char ch : name) h = (h ^ static_cast<unsigned char>(lower_ascii(ch))) * 1099511628211u;
    return static_cast<std::size_t>(h);
}

bool folded_equal::operator()(std::string_view a, std::string_view b) const {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lower_ascii(x) == lower_ascii(y);
           });
}

std::string name_of(const dir_entry& entry) {
    const auto end = std::find(entry.name.begin(), entry.name.end(), '\0');
    return std::string(entry.name.begin(), end);
}

std::string base_name_of(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    // Without a separator the whole path is the name; a path ending in one gives an empty string.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace tarvelin
