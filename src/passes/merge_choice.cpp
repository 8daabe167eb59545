/*
 * Decides which copy of each texture is taken when several archives hold it, and which copies are
 * passed over. Most of the choices rest on one table from folded name to copies, built by a single
 * walk over the directories; the exact-name merge and the single-archive functions walk the
 * entries themselves. Each choice yields a list of texture_source, which apply_ticks may then
 * alter in place and picks_of flattens into sorted picks. Ticks therefore have to be applied
 * before the picks are taken.
 */
#include "merge_choice.hpp"

#include "names.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace tarvelin {

namespace {

// For each name, compared case-blind, the last copy in each archive that
// holds it, in the archives' order.
using holders = std::unordered_map<std::string, std::vector<pick>>;

// Archives are walked in order, so each list is sorted by archive with one copy apiece, and its
// back is the last copy in the last archive. A name at entries 2 and 5 of archive 0 and entry 1 of
// archive 1 gives {0,2}, overwritten by {0,5}, then {1,1} appended.
holders holders_of(std::span<const archive_source> archives) {
    holders held;
    for (std::uint32_t s = 0; s < archives.size(); ++s) {
        for (std::uint32_t i = 0; i < entry_count(archives[s]); ++i) {
            const dir_entry entry = entry_of(archives[s], i);
            if (is_invalid(entry)) continue;
            std::vector<pick>& copies = held[folded(name_of(entry))];
            if (!copies.empty() && copies.back().source == s)
                copies.back().entry = i;
            else
                copies.push_back({s, i});
        }
    }
    return held;
}

// The last copy of the copies a name has, the others before it.
texture_source taking_last(std::string name, texture_reason reason, const std::vector<pick>& copies) {
    // copies must hold at least one pick, as both back() and end() - 1 need it. Lists from
    // holders_of always do.
    return {std::move(name), reason, copies.back(), {copies.begin(), copies.end() - 1}};
}

texture_source source_of(std::string name, texture_reason reason, const holders& held,
                         const std::string& key) {
    const auto found = held.find(key);
    // A name no archive holds is still returned, with nothing chosen, so the caller can see that
    // it is missing.
    if (found == held.end()) return {std::move(name), reason, std::nullopt, {}};
    return taking_last(std::move(name), reason, found->second);
}

}  // namespace

std::vector<texture_source> choose_named(const std::vector<std::string>& names,
                                         std::span<const archive_source> archives) {
    const holders held = holders_of(archives);
    std::vector<texture_source> chosen;
    for (const std::string& name : names)
        chosen.push_back(source_of(name, texture_reason::used, held, folded(name)));
    return chosen;
}

std::vector<texture_source> choose_for_map(const std::vector<std::string>& textures,
                                           std::span<const archive_source> archives) {
    const holders held = holders_of(archives);
    std::vector<texture_source> chosen;
    std::unordered_set<std::string> wanted;
    for (const std::string& name : textures) {
        std::string key = folded(name);
        chosen.push_back(source_of(name, texture_reason::used, held, key));
        wanted.insert(std::move(key));
    }
    // Taken only where an archive holds them, under the archive's name.
    const auto add_held = [&](const std::string& key, texture_reason reason) {
        // wanted keeps a frame from being added twice, whether the map names it itself or two
        // textures share it. The test of held ensures that chosen is set when it is dereferenced
        // below.
        if (wanted.count(key) != 0 || held.count(key) == 0) return;
        wanted.insert(key);
        // The key only stands in as the name until the chosen entry's own spelling replaces it.
        texture_source texture = source_of(key, reason, held, key);
        texture.name = name_of(entry_of(archives[texture.chosen->source], texture.chosen->entry));
        chosen.push_back(std::move(texture));
    };
    // add_held appends to chosen inside this loop, so the count is fixed beforehand. Up to it
    // chosen and textures run parallel; past it textures[t] would be out of range.
    for (std::size_t t = 0, used = chosen.size(); t < used; ++t)
        for (const std::string& frame : animation_of(folded(textures[t])))
            add_held(frame, texture_reason::frame);
    add_held("skip", texture_reason::skip);
    return chosen;
}

std::vector<texture_source> choose_for_merge(std::span<const archive_source> archives, merge_rule rule) {
    std::vector<texture_source> chosen;
    if (rule == merge_rule::compilers) {
        // The table's iteration order is unspecified; the sort at the end is what makes the result
        // the same on every run.
        for (const auto& [key, copies] : holders_of(archives)) {
            const pick last = copies.back();
            chosen.push_back(taking_last(name_of(entry_of(archives[last.source], last.entry)),
                                         texture_reason::used, copies));
        }
    } else {
        std::unordered_map<std::string, std::size_t> seen;
        for (std::uint32_t s = 0; s < archives.size(); ++s)
            for (std::uint32_t i = 0; i < entry_count(archives[s]); ++i) {
                const dir_entry entry = entry_of(archives[s], i);
                if (is_invalid(entry)) continue;
                // The value stored is the index the new texture is about to get. An index stays
                // good when chosen grows and moves its elements, where a pointer would not.
                const auto [at, fresh] = seen.try_emplace(name_of(entry), chosen.size());
                if (fresh) {
                    chosen.push_back({at->first, texture_reason::used, pick{s, i}, {}});
                    continue;
                }
                texture_source& texture = chosen[at->second];
                // Archives come in rising order, so a copy already noted for archive s is either
                // the chosen one or the last of the others. Copies at {0,3}, {0,7}, {1,2} and
                // {1,4} give {0,3} chosen and {1,2} as the only other.
                const bool held = texture.chosen->source == s ||
                                  (!texture.others.empty() && texture.others.back().source == s);
                if (!held) texture.others.push_back({s, i});
            }
    }
    // Both rules set chosen on every texture they add, so the dereference holds here.
    std::sort(chosen.begin(), chosen.end(),
              [](const texture_source& a, const texture_source& b) { return *a.chosen < *b.chosen; });
    return chosen;
}

std::vector<texture_source> choose_replacing(std::span<const archive_source> archives) {
    const holders held = holders_of(archives);
    std::vector<texture_source> chosen;
    std::unordered_set<std::string> placed;
    for (std::uint32_t s = 0; s < archives.size(); ++s)
        for (std::uint32_t i = 0; i < entry_count(archives[s]); ++i) {
            const dir_entry entry = entry_of(archives[s], i);
            if (is_invalid(entry)) continue;
            std::string key = folded(name_of(entry));
            // Only a name's first appearance fixes its place; the copy taken there may be a later
            // one. With A, B in archive 0 and b, C in archive 1 the result is A, b, C.
            if (!placed.insert(key).second) continue;
            const std::vector<pick>& copies = held.at(key);
            const pick last = copies.back();
            chosen.push_back(taking_last(name_of(entry_of(archives[last.source], last.entry)),
                                         texture_reason::used, copies));
        }
    return chosen;
}

// An entry is kept where it is its own name's last copy. For the names A, B, a the copies are 2,
// 1, 2, so entries 1 and 2 remain. An invalid entry's no_entry never equals its index.
std::vector<std::uint32_t> compilers_entries(const archive_source& archive) {
    const std::vector<std::uint32_t> copies = compilers_copies(archive);
    std::vector<std::uint32_t> entries;
    for (std::uint32_t i = 0; i < copies.size(); ++i)
        if (copies[i] == i) entries.push_back(i);
    return entries;
}

// Two passes are needed, because a name's last copy is known only once the whole directory has
// been read.
std::vector<std::uint32_t> compilers_copies(const archive_source& archive) {
    std::unordered_map<std::string, std::uint32_t> last;
    for (std::uint32_t i = 0; i < entry_count(archive); ++i) {
        const dir_entry entry = entry_of(archive, i);
        if (!is_invalid(entry)) last.insert_or_assign(folded(name_of(entry)), i);
    }
    std::vector<std::uint32_t> copies(entry_count(archive), no_entry);
    for (std::uint32_t i = 0; i < entry_count(archive); ++i) {
        const dir_entry entry = entry_of(archive, i);
        if (!is_invalid(entry)) copies[i] = last.at(folded(name_of(entry)));
    }
    return copies;
}

void apply_ticks(std::vector<texture_source>& textures, std::span<const pick> ticked) {
    std::vector<pick> wanted(ticked.begin(), ticked.end());
    // binary_search below relies on this order.
    std::sort(wanted.begin(), wanted.end());
    for (texture_source& texture : textures) {
        if (!texture.chosen) continue;
        // With several others ticked, the first in archive order wins. Ticking the copy already
        // chosen changes nothing.
        const auto other = std::find_if(texture.others.begin(), texture.others.end(), [&](const pick& p) {
            return std::binary_search(wanted.begin(), wanted.end(), p);
        });
        if (other == texture.others.end()) continue;
        std::swap(*other, *texture.chosen);
        // The swap leaves the old copy in the ticked one's slot, so the order is restored. With
        // {2,1} chosen and others {0,5}, {1,2}, ticking {0,5} leaves {2,1}, {1,2}, sorted to
        // {1,2}, {2,1}.
        std::sort(texture.others.begin(), texture.others.end());
        texture.ticked = true;
    }
}

std::vector<pick> picks_of(const std::vector<texture_source>& textures) {
    std::vector<pick> picks;
    for (const texture_source& t : textures)
        if (t.chosen) picks.push_back(*t.chosen);
    // pick compares by source, then entry. run_merge writes picks in the order given, so this sets
    // the order of the merged directory.
    std::sort(picks.begin(), picks.end());
    return picks;
}

}  // namespace tarvelin
