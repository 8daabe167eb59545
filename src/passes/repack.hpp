// The repack pass: walks the source directory once, drops invalid entries
// and repeated names, packs the kept hunks back to back, writes a fresh
// directory after them and rewrites the header last.
#pragma once

#include "archive_source.hpp"
#include "merge_choice.hpp"
#include "stream.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace tarvelin {

// Which source entries stay, by a rule as a merge takes one: the first of
// each name (the tool's rule), or the last copy of each name compared
// ASCII case-blind, as map compilers read the archive; or, listed, the
// entries listed (numbered from 0, in increasing order) that have a name,
// for a user who chose which copy of a repeated name stays. A listed entry
// whose very name an earlier kept entry has is dropped all the same. Only
// which entries stay differs: the copying, packing, directory and header
// are the same.
struct keep_rule {
    merge_rule rule = merge_rule::first;
    std::optional<std::span<const std::uint32_t>> listed;  // in place of the rule where set
};

// What became of a source entry, as its progress character.
enum class entry_fate : char { copied = '.', duplicate = '#', invalid = '$' };

// Entry by entry, for the first fates.size() entries as a repack of the
// archive judged them, what each duplicate was dropped for: the entry
// copied under its very name, or else under its name compared case-blind
// (the last such, where a list kept several); no_entry for any other.
std::vector<std::uint32_t> kept_copies(const archive_source& archive, std::span<const entry_fate> fates);

// Hears the pass as it goes: the command line prints it, the page keeps
// it as a report.
struct repack_observer {
    virtual ~repack_observer() = default;
    // The source's directory is read and the rule checked: its entries
    // come next.
    virtual void started(const archive_source& source) = 0;
    // Entry i's fate, told before its hunk (if copied) is.
    virtual void judged(std::uint32_t i, entry_fate fate) = 0;
    // Entry i's hunk is in, listed as listed.
    virtual void copied(std::uint32_t i, const dir_entry& listed) = 0;
};

// The source is open, its header read (read_source_header); the
// destination is open for binary writing, empty. Both stay open. Throws
// wad_error, fault::kept_list before anything is told for a list that
// names an entry past the directory or is not in increasing order; the
// destination is then left as far as it got, with a header that announces
// no entries.
void run_repack(archive_source& source, output_stream& destination, repack_observer& observer,
                const keep_rule& keep = {});

// The archive at source_path rebuilt into destination_path, written in
// place (emptied first), keeping what keep says and telling observer of
// each entry: the rebuild `tarvelin` runs. Refuses (same_file) a
// destination that is the source under another name before it is
// emptied. Throws wad_error; a failure met once every entry is told is
// marked mid_progress.
void rebuild_archive(const std::filesystem::path& source_path, const std::filesystem::path& destination_path,
                     const keep_rule& keep, repack_observer& observer);

}  // namespace tarvelin
