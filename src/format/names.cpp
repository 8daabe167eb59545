/*
 * Compares entry names blind to ASCII case, turns them into file names and back, and gathers
 * animation frames. The hash and the equality both fold through lower_ascii, so a set using them
 * holds names that differ only in case once. file_name_of and name_from_file share one escape, %
 * and two hex digits, and a change to either must be matched in the other.
 */
#include "names.hpp"

#include <algorithm>
#include <map>

namespace tarvelin {

std::string folded(std::string_view name) {
    std::string out(name);
    for (char& ch : out) ch = lower_ascii(ch);
    return out;
}

// FNV-1a over the folded bytes.
std::size_t folded_hash::operator()(std::string_view name) const {
    std::uint64_t h = 14695981039346656037u;
    // Without the cast a byte above 127 could be sign-extended and disturb the high bits of h as
    // well.
    for (char ch : name) h = (h ^ static_cast<unsigned char>(lower_ascii(ch))) * 1099511628211u;
    return static_cast<std::size_t>(h);
}

bool folded_equal::operator()(std::string_view a, std::string_view b) const {
    // The sizes are compared first because std::equal reads as much of b as a holds.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lower_ascii(x) == lower_ascii(y);
           });
}

std::string name_of(const dir_entry& entry) {
    // A name that fills its field has no zero; find then returns the end and the whole field is
    // taken.
    const auto end = std::find(entry.name.begin(), entry.name.end(), '\0');
    return std::string(entry.name.begin(), end);
}

std::string base_name_of(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

char converted_first(char first, bool to_wad3) noexcept {
    if (to_wad3 && first == '*') return '!';
    if (!to_wad3 && first == '!') return '*';
    return first;
}

bool is_map_name(std::string_view name) {
    // "//" begins a comment in a map's text, which would cut the name there.
    return !name.empty() && name.size() < name_size && name.find("//") == std::string_view::npos &&
           std::all_of(name.begin(), name.end(), [](char c) { return c > 0x20 && c <= 0x7e && c != '"'; });
}

namespace {

// The % is refused as well, since it begins an escape: left bare, a name holding "%41" would be
// read back as "A".
bool refused_in_files(unsigned char c) {
    return c < 0x20 || c >= 0x7f ||
           std::string_view("<>:\"/\\|?*%").find(static_cast<char>(c)) != std::string_view::npos;
}

// Windows takes "aux.wad" as the device aux too.
bool is_device(std::string_view stem) {
    const std::string s = folded(stem);
    if (s == "con" || s == "prn" || s == "aux" || s == "nul") return true;
    // The length test lets longer names such as "common" through.
    return s.size() == 4 && (s.rfind("com", 0) == 0 || s.rfind("lpt", 0) == 0) && s[3] >= '0' && s[3] <= '9';
}

void append_escaped(std::string& out, unsigned char c) {
    constexpr std::string_view hex = "0123456789ABCDEF";
    out += '%';
    out += hex[c >> 4];
    out += hex[c & 15];
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    const char lower = lower_ascii(c);
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

}  // namespace

std::string file_name_of(std::string_view name) {
    if (name.empty()) return "_";
    // A space or a dot at the end, which Windows drops.
    std::size_t kept = name.size();
    while (kept > 0 && (name[kept - 1] == ' ' || name[kept - 1] == '.')) --kept;
    // The device's name before the first dot: its last character escaped.
    const std::size_t stem = std::min(name.find('.'), name.size());
    // Escaping one character is enough to break the device's name: "aux.wad" becomes "au%78.wad".
    // Where there is no device, device_end is name.size(), which k never reaches.
    const std::size_t device_end = stem > 0 && is_device(name.substr(0, stem)) ? stem - 1 : name.size();
    std::string out;
    for (std::size_t k = 0; k < name.size(); ++k) {
        const auto c = static_cast<unsigned char>(name[k]);
        // A leading * is written as #, so a name's own leading # has to be escaped as %23 to stay
        // distinct.
        if (k == 0 && c == '*')
            out += '#';
        else if ((k == 0 && c == '#') || refused_in_files(c) || k >= kept || k == device_end)
            append_escaped(out, c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

std::string name_from_file(std::string_view stem) {
    std::string name;
    for (std::size_t k = 0; k < stem.size(); ++k) {
        // A % without two hex digits after it is kept as it stands.
        if (stem[k] == '%' && k + 2 < stem.size()) {
            const int h = hex_value(stem[k + 1]), l = hex_value(stem[k + 2]);
            if (h >= 0 && l >= 0) {
                name += static_cast<char>(h * 16 + l);
                k += 2;
                continue;
            }
        }
        name += stem[k];
    }
    // The test is on the stem, not the decoded name: a stem starting "%23" decodes to a real #,
    // which must stay.
    if (!stem.empty() && stem.front() == '#') name.front() = '*';
    return name;
}

// The key must be folded already, as an upper-case frame letter is not accepted.
bool is_animation_frame(std::string_view key) noexcept {
    if (key.size() < 2 || key[0] != '+') return false;
    const char frame = key[1];
    return (frame >= '0' && frame <= '9') || (frame >= 'a' && frame <= 'j');
}

// Gives all twenty possible names, ten digits and ten letters, whether or not entries by those
// names exist; "+0fan" yields "+0fan" to "+jfan".
std::vector<std::string> animation_of(const std::string& key) {
    if (!is_animation_frame(key)) return {};
    std::vector<std::string> names;
    for (const char f : std::string_view("0123456789abcdefghij"))
        names.push_back('+' + std::string(1, f) + key.substr(2));
    return names;
}

std::vector<animation> animations_of(std::span<const named_place> names) {
    // Each frame name's first entry, and every entry so named, by the
    // animation's rest and whether it counts in letters.
    struct frames_named {
        std::map<char, std::uint32_t> first;
        std::vector<std::uint32_t> named;
    };
    std::map<std::pair<std::string, bool>, frames_named> found;
    for (const auto& [place, name] : names) {
        const std::string key = folded(name);
        if (!is_animation_frame(key)) continue;
        // Digits sort below letters in ASCII, so "+0fan" and "+1fan" share the group of "fan" and
        // false, while "+afan" goes to "fan" and true.
        frames_named& f = found[{key.substr(2), key[1] >= 'a'}];
        // try_emplace leaves an earlier place alone, so of entries with the same name the first
        // one is the frame; named takes the duplicates too.
        f.first.try_emplace(key[1], place);
        f.named.push_back(place);
    }
    std::vector<animation> all;
    for (const auto& [which, f] : found) {
        animation a;
        for (const char step : std::string_view(which.second ? "abcdefghij" : "0123456789")) {
            const auto at = f.first.find(step);
            // Frames run from the first step without a gap: 0, 1 and 3 give two frames, and a
            // group lacking 0 gives none. The entry for 3 still appears in named.
            if (at == f.first.end()) break;
            a.frames.push_back(at->second);
        }
        if (a.frames.size() < 2) continue;
        a.named = f.named;
        all.push_back(std::move(a));
    }
    return all;
}

}  // namespace tarvelin
