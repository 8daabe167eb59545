/*
 * Decides which archive's copy of each texture is taken, for one map or for a merge of whole
 * archives. Both the map choice and the merge by the compilers' rule use one case-blind index of
 * the tables, while the other merge rule scans the tables itself and compares names exactly. A
 * pick is an archive's place in the span plus an entry number, so it holds only for the same
 * archives in the same order.
 */
#include "map_choice.hpp"

#include "map_reader.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace tarvelin {

namespace {

// For each name, compared case-blind, the last copy in each archive that
// holds it, in the archives' order.
using holders = std::unordered_map<std::string, std::vector<pick>>;

holders holders_of(std::span<const dir_table> archives) {
    holders held;
    for (std::uint32_t s = 0; s < archives.size(); ++s) {
        for (std::uint32_t i = 0; i < archives[s].count; ++i) {
            const dir_entry entry = entry_at(archives[s], i);
            if (is_invalid(entry)) continue;
            // Archives are walked in order, so only the last copy can belong to archive s. Entries
            // 3 and 7 of archive 0 and entry 2 of archive 1 leave {0, 7} and {1, 2}.
            std::vector<pick>& copies = held[folded(name_of(entry))];
            if (!copies.empty() && copies.back().source == s)
                copies.back().entry = i;
            else
                copies.push_back({s, i});
        }
    }
    return held;
}

texture_source source_of(std::string name, texture_reason reason, const holders& held,
                         const std::string& key) {
    texture_source texture{std::move(name), reason, std::nullopt, {}};
    const auto found = held.find(key);
    if (found == held.end()) return texture;
    // A list in the index is never empty, as a copy is pushed as soon as its key is made.
    texture.chosen = found->second.back();
    texture.others.assign(found->second.begin(), found->second.end() - 1);
    return texture;
}

// "+0name" to "+9name" and "+aname" to "+jname" for an animated name the
// map uses, frames or alternates alike; nothing for another name.
std::vector<std::string> animation_of(const std::string& key) {
    // The key must be folded already, as only small letters pass the test. "+0slip" gives twenty
    // names, itself among them.
    if (key.size() < 2 || key[0] != '+') return {};
    const char frame = key[1];
    if (!((frame >= '0' && frame <= '9') || (frame >= 'a' && frame <= 'j'))) return {};
    std::vector<std::string> names;
    for (const char f : std::string_view("0123456789abcdefghij"))
        names.push_back('+' + std::string(1, f) + key.substr(2));
    return names;
}

}  // namespace

std::string name_of(const dir_entry& entry) {
    const auto end = std::find(entry.name.begin(), entry.name.end(), '\0');
    return std::string(entry.name.begin(), end);
}

std::vector<texture_source> choose_for_map(const std::vector<std::string>& textures,
                                           std::span<const dir_table> archives) {
    const holders held = holders_of(archives);
    std::vector<texture_source> chosen;
    std::unordered_set<std::string> wanted;
    for (const std::string& name : textures) {
        std::string key = folded(name);
        // Added even where no archive holds the name, so chosen[t] stays in step with textures[t].
        chosen.push_back(source_of(name, texture_reason::used, held, key));
        wanted.insert(std::move(key));
    }
    // Taken only where an archive holds them, under the archive's name.
    const auto add_held = [&](const std::string& key, texture_reason reason) {
        // The second test also ensures that a copy is chosen, which the lines below dereference.
        if (wanted.count(key) != 0 || held.count(key) == 0) return;
        wanted.insert(key);
        texture_source texture = source_of(key, reason, held, key);
        texture.name = name_of(entry_at(archives[texture.chosen->source], texture.chosen->entry));
        chosen.push_back(std::move(texture));
    };
    // The count is taken before the loop, because add_held appends to the list.
    for (std::size_t t = 0, used = chosen.size(); t < used; ++t)
        for (const std::string& frame : animation_of(folded(textures[t])))
            add_held(frame, texture_reason::frame);
    add_held("skip", texture_reason::skip);
    return chosen;
}

std::vector<pick> merge_picks(std::span<const dir_table> archives, merge_rule rule) {
    std::vector<pick> picks;
    if (rule == merge_rule::compilers) {
        for (const auto& [key, copies] : holders_of(archives)) picks.push_back(copies.back());
    } else {
        std::unordered_set<std::string> seen;
        for (std::uint32_t s = 0; s < archives.size(); ++s)
            for (std::uint32_t i = 0; i < archives[s].count; ++i) {
                const dir_entry entry = entry_at(archives[s], i);
                // An invalid entry is passed over before its name is marked as seen, so it cannot
                // hide a later valid copy. "Wall" and "wall" both stay here.
                if (!is_invalid(entry) && seen.insert(name_of(entry)).second) picks.push_back({s, i});
            }
    }
    // The index has no fixed order; sorting makes the result the same on each run.
    std::sort(picks.begin(), picks.end());
    return picks;
}

std::vector<pick> picks_of(const std::vector<texture_source>& textures) {
    std::vector<pick> picks;
    for (const texture_source& t : textures)
        if (t.chosen) picks.push_back(*t.chosen);
    std::sort(picks.begin(), picks.end());
    return picks;
}

}  // namespace tarvelin
