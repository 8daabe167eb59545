#include "repack.hpp"

#include "archive_writer.hpp"
#include "file_checks.hpp"
#include "name_index.hpp"
#include "names.hpp"

#include <string>
#include <unordered_map>
#include <vector>

namespace tarvelin {

std::vector<std::uint32_t> kept_copies(const archive_source& archive, std::span<const entry_fate> fates) {
    std::unordered_map<std::string, std::uint32_t> by_name, by_folded;
    for (std::uint32_t i = 0; i < fates.size(); ++i) {
        if (fates[i] != entry_fate::copied) continue;
        std::string name = name_of(entry_of(archive, i));
        by_folded.insert_or_assign(folded(name), i);
        by_name.insert_or_assign(std::move(name), i);
    }
    std::vector<std::uint32_t> kept(fates.size(), no_entry);
    for (std::uint32_t i = 0; i < fates.size(); ++i) {
        if (fates[i] != entry_fate::duplicate) continue;
        const std::string name = name_of(entry_of(archive, i));
        if (const auto very = by_name.find(name); very != by_name.end())
            kept[i] = very->second;
        else if (const auto other = by_folded.find(folded(name)); other != by_folded.end())
            kept[i] = other->second;
    }
    return kept;
}

namespace {

using entry_list = std::span<const std::uint32_t>;

// The fate of entry i, its name canonical in entry. Under the tool's rule
// the first entry of each name stays; under a list, a listed entry (next
// walks the list, which increases), unless an entry of its very name is
// already kept: no list makes an archive with a repeated name.
entry_fate fate_of(std::uint32_t i, const dir_entry& entry, const name_index& kept,
                   const std::optional<entry_list>& listed, std::size_t& next) {
    const bool listed_here = listed && next < listed->size() && (*listed)[next] == i;
    if (listed_here) ++next;
    if (is_invalid(entry)) return entry_fate::invalid;
    if (listed && !listed_here) return entry_fate::duplicate;
    return already_kept(kept, entry.name) ? entry_fate::duplicate : entry_fate::copied;
}

void process_entries(archive_source& source, archive_writer& writer, const std::optional<entry_list>& listed,
                     repack_observer& observer) {
    name_index kept;
    std::size_t next = 0;
    for (std::uint32_t i = 0; i < entry_count(source); ++i) {
        const dir_entry entry = entry_of(source, i);
        const dir_entry listed_as = with_canonical_name(entry);
        const entry_fate fate = fate_of(i, listed_as, kept, listed, next);
        observer.judged(i, fate);
        if (fate != entry_fate::copied) continue;
        try {
            add_hunk_from(writer, source, entry, listed_as);
            keep(kept, listed_as.name);
        } catch (wad_error& e) {
            e.stopped_at = i;
            throw;
        }
        observer.copied(i, writer.directory.back());
    }
}

// A list must name entries of the directory, each once, in order.
void check_list(const std::optional<entry_list>& listed, std::uint32_t count) {
    if (!listed) return;
    for (std::size_t k = 0; k < listed->size(); ++k)
        if ((*listed)[k] >= count || (k > 0 && (*listed)[k] <= (*listed)[k - 1]))
            throw wad_error(fault::kept_list, file_role::source);
}

// The pass itself; run_repack names the source in what fails.
void repack(archive_source& source, output_stream& destination, repack_observer& observer,
            const keep_rule& keep) {
    archive_writer writer = start_archive(destination, source_magic(source));
    read_source_directory(source);
    std::vector<std::uint32_t> chosen;
    std::optional<entry_list> listed = keep.listed;
    if (!listed && keep.rule == merge_rule::compilers) {
        chosen = compilers_entries(source);
        listed = chosen;
    }
    check_list(listed, entry_count(source));
    observer.started(source);
    try {
        copy_from(writer, source);
        process_entries(source, writer, listed, observer);
        finish_archive(writer);
    } catch (wad_error& e) {
        e.mid_progress = true;
        throw;
    }
}

}  // namespace

void run_repack(archive_source& source, output_stream& destination, repack_observer& observer,
                const keep_rule& keep) {
    try {
        repack(source, destination, observer, keep);
    } catch (wad_error& e) {
        if (e.file == file_role::source) concerns(e, source.path);
        throw;
    }
}

namespace {

void close_both(archive_source& source, output_file& destination) {
    try {
        close_source(source.file);
    } catch (wad_error& e) {
        concerns(e, source.path);
        throw;
    }
    commit_output(destination);
}

}  // namespace

void rebuild_archive(const std::filesystem::path& source_path, const std::filesystem::path& destination_path,
                     const keep_rule& keep, repack_observer& observer) {
    archive_source source = open_archive_source(source_path);
    // Opening the destination empties it: if it is the source under another
    // name, the archive would be gone before it was read.
    if (same_file(source_path, destination_path)) fail_on(fault::same_file, file_role::both, source_path);
    output_file destination(destination_path, output_mode::in_place);
    try {
        read_source_header(source);
    } catch (const wad_error&) {
        close_both(source, destination);
        throw;
    }
    run_repack(source, destination.stream, observer, keep);
    try {
        close_both(source, destination);
    } catch (wad_error& e) {
        e.mid_progress = true;
        throw;
    }
}

}  // namespace tarvelin
