// Which entries of several archives go into one: for a map, the copies
// its compiler would embed; for a plain merge, every name once.
#pragma once

#include "archive_source.hpp"

#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tarvelin {

// An entry of one of the archives: the archive (from 0, in their order)
// and the entry (from 0, in its directory).
struct pick {
    std::uint32_t source;
    std::uint32_t entry;
    friend auto operator<=>(const pick&, const pick&) = default;
};

// Why a texture goes in: the map's faces use it; it is skip, which the
// compiler embeds whenever an archive holds it; or it is a frame or an
// alternate of an animated texture the map uses.
enum class texture_reason { used, skip, frame };

struct texture_source {
    std::string name;  // as the map writes it; skip and frames as the archive chosen does
    texture_reason reason = texture_reason::used;
    // The copy taken: the last copy in the last archive that holds the
    // name, compared ASCII case-blind. None where no archive holds it.
    std::optional<pick> chosen;
    // The last copy in each other archive that holds it, in their order.
    std::vector<pick> others;
    // Whether the copy taken is the user's choice rather than the rule's.
    bool ticked = false;
};

// The textures of a map (its faces' names, each once, as read_map gives
// them) in the map's order, then skip and the animation's frames, from
// the archives' directories in the order the map names them.
std::vector<texture_source> choose_for_map(const std::vector<std::string>& textures,
                                           std::span<const archive_source> archives);

// Each of the names' copy as the compiler takes it (the last archive that
// holds it, its last copy, compared case-blind), and nothing else.
std::vector<texture_source> choose_named(const std::vector<std::string>& names,
                                         std::span<const archive_source> archives);

// Every name once across the archives, each with the copies the other
// archives hold: the first archive's first copy of each exact name, the
// tool's own rule over the archives in their order (the others each
// archive's first copy of that name); or, as a map compiler reads them,
// each name's last copy in the last archive that holds it, compared
// case-blind (the others each archive's last copy). In the order of the
// copies taken.
enum class merge_rule { first, compilers };
std::vector<texture_source> choose_for_merge(std::span<const archive_source> archives, merge_rule rule);

// Every name once across the archives, compared case-blind, in the place
// its first copy takes: the copy the compilers' rule takes (the last
// archive's last copy), the others each other archive's last copy. So a
// later archive's copy replaces an earlier one where it stood.
std::vector<texture_source> choose_replacing(std::span<const archive_source> archives);

// The entries a map compiler reads of one archive, in its order: each
// name's last copy, compared case-blind, as a merge of that one archive
// by the compilers' rule takes them.
std::vector<std::uint32_t> compilers_entries(const archive_source& archive);

// An entry's place where no entry is meant.
inline constexpr std::uint32_t no_entry = 0xffffffff;

// Entry by entry, the copy a map compiler reads under its name (the
// name's last copy, compared case-blind); no_entry for an invalid entry,
// which has no name to be read by. Entries of one value are one name's
// copies.
std::vector<std::uint32_t> compilers_copies(const archive_source& archive);

// The user's own choice of copies: each texture one of whose others is
// ticked takes it, the copy it had going among its others.
void apply_ticks(std::vector<texture_source>& textures, std::span<const pick> ticked);

// The copies chosen, in the archives' order and each archive's own.
std::vector<pick> picks_of(const std::vector<texture_source>& textures);

}  // namespace tarvelin
