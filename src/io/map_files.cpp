#include "map_files.hpp"

#include "file_checks.hpp"
#include "names.hpp"
#include "stream.hpp"

#include <algorithm>
#include <cstdint>
#include <new>
#include <system_error>

namespace tarvelin {

namespace fs = std::filesystem;

std::string read_map_file(const fs::path& path) {
    return read_whole_file(path, file_role::map, fault::map_memory);
}

namespace {

std::optional<fs::path> as_written(const std::string& entry) {
    try {
        fs::path path(std::u8string(entry.begin(), entry.end()));
        if (is_file(path)) return path;
    } catch (const std::exception&) {
        // Bytes that are no path on this system: not found as written.
    }
    return std::nullopt;
}

// A file given matches by its own name's last part too: a name that holds
// a Windows path, as a folder unpacked on another system can hold it.
std::optional<fs::path> among_given(const std::string& base, std::span<const fs::path> given) {
    for (const fs::path& path : given)
        if (folded(base_name_of(utf8_of(path.filename()))) == base) return path;
    return std::nullopt;
}

// A file beside the map of that name, letter case aside: the one of that
// very name where there is one, else the first by name.
std::optional<fs::path> beside(const fs::path& map, const std::string& base) {
    const fs::path folder = map.has_parent_path() ? map.parent_path() : fs::path(".");
    const std::string key = folded(base);
    std::vector<fs::path> matches;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (folded(utf8_of(it->path().filename())) == key && is_file(it->path()))
            matches.push_back(it->path());
    std::sort(matches.begin(), matches.end());
    for (const fs::path& match : matches)
        if (utf8_of(match.filename()) == base) return match;
    if (matches.empty()) return std::nullopt;
    return matches.front();
}

key_archive find_archive(const std::string& entry, const fs::path& map, std::span<const fs::path> given) {
    if (auto path = as_written(entry)) return {entry, path, found_where::as_written};
    const std::string base = base_name_of(entry);
    if (auto path = among_given(folded(base), given)) return {entry, path, found_where::given};
    if (auto path = beside(map, base)) return {entry, path, found_where::beside_map};
    return {entry, std::nullopt, found_where::as_written};
}

}  // namespace

archives_found find_archives(const map_summary& summary, const fs::path& map,
                             std::span<const fs::path> given) {
    archives_found found;
    if (summary.archives.empty()) {
        for (const fs::path& path : given) found.named.push_back({utf8_of(path), path, found_where::given});
        return found;
    }
    for (const std::string& entry : summary.archives) found.named.push_back(find_archive(entry, map, given));
    for (const fs::path& path : given) {
        const bool used = std::any_of(found.named.begin(), found.named.end(), [&](const key_archive& a) {
            return a.path && (*a.path == path || same_file(*a.path, path));
        });
        if (!used) found.unused.push_back(path);
    }
    return found;
}

}  // namespace tarvelin
