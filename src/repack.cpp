#include "repack.hpp"

#include "archive_io.hpp"
#include "pack.hpp"
#include "platform.hpp"

namespace tarvelin {

namespace {

void show_progress(std::FILE* console, char mark) {
    std::fputc(mark, console);
    platform::flush_progress(console);
}

// The progress character of entry i, its name canonical in entry: "$"
// for no name, "#" where it does not stay, "." where it does. Under the
// tool's rule the first entry of each name stays; under a list, a listed
// entry (next walks the list, which increases), unless an entry of its very
// name is already kept: no list makes an archive with a repeated name.
char mark_of(std::uint32_t i, const dir_entry& entry, const kept_list& kept, const keep_list& listed,
             std::size_t& next) {
    const bool listed_here = listed && next < listed->size() && (*listed)[next] == i;
    if (listed_here) ++next;
    if (is_invalid(entry)) return '$';
    if (listed && !listed_here) return '#';
    return already_kept(kept, entry.name) ? '#' : '.';
}

void process_entries(std::FILE* source, output_stream& destination, const dir_table& table, kept_list& kept,
                     const keep_list& listed, hunk_copier& copier, std::FILE* console) {
    std::size_t next = 0;
    for (std::uint32_t i = 0; i < table.count; ++i) {
        const dir_entry entry = entry_at(table, i);
        const dir_entry copied = with_canonical_name(entry);
        const char mark = mark_of(i, copied, kept, listed, next);
        show_progress(console, mark);
        if (mark != '.') continue;
        try {
            copy_entry(source, destination, entry, copied, kept, copier);
        } catch (wad_error& e) {
            e.stopped_at = i;
            throw;
        }
    }
}

// A list must name entries of the directory, each once, in order.
void check_list(const keep_list& listed, std::uint32_t count) {
    if (!listed) return;
    for (std::size_t k = 0; k < listed->size(); ++k)
        if ((*listed)[k] >= count || (k > 0 && (*listed)[k] <= (*listed)[k - 1]))
            throw wad_error(fault::kept_list, file_role::source);
}

}  // namespace

void run_repack(std::FILE* source, output_stream& destination, const wad_header& source_header,
                std::FILE* console, const keep_list& listed) {
    const wad_header placeholder = placeholder_header(source_header.magic);
    write_header(destination, placeholder);
    const dir_table table = read_directory(source, source_header);
    check_list(listed, table.count);
    std::fputs("Processing:\n", console);
    try {
        kept_list kept;
        hunk_copier copier = make_copier(source, destination);
        process_entries(source, destination, table, kept, listed, copier, console);
        finish_destination(destination, placeholder, kept);
    } catch (wad_error& e) {
        e.mid_progress = true;
        throw;
    }
}

}  // namespace tarvelin
