/*
 * Writes an archive front to back through one output stream, gathering the directory in memory as
 * hunks are appended. The calls go start_archive, then the hunks, then finish_archive, and
 * commit_output last, on the output_file that owns the stream. An error thrown before the commit
 * leaves the clearing up to that object's destructor.
 */
#include "archive_writer.hpp"

#include <limits>
#include <new>
#include <system_error>

namespace tarvelin {

namespace {

// Every position in the destination must fit the 32-bit offset fields.
constexpr std::uint64_t offset_max = std::numeric_limits<std::uint32_t>::max();

std::filesystem::path written_for(const std::filesystem::path& destination, output_mode mode) {
    if (mode == output_mode::in_place) return destination;
    // The suffix follows the whole name, "out.wad" giving "out.wad.partial", in the same folder,
    // so that the commit is a plain rename.
    std::filesystem::path partial = destination;
    partial += ".partial";
    return partial;
}

// Lists listed at the destination's end, for a hunk of size bytes.
void list_at_end(archive_writer& writer, dir_entry listed, std::uint64_t size) {
    // The offset is the position before the hunk is written, so listing must come first. At
    // 4294967000 a hunk of 295 bytes still fits; one of 296 would end at 4294967296 and is
    // refused.
    const std::uint64_t at = position_of(writer.out);
    if (at + size > offset_max) fail_on(fault::offset_limit, file_role::destination, writer.out.path);
    listed.data_offset = static_cast<std::uint32_t>(at);
    try {
        writer.directory.push_back(listed);
    } catch (const std::bad_alloc&) {
        throw wad_error(fault::kept_memory, file_role::source);
    }
}

}  // namespace

// The stream's failures name the destination, the file the user asked
// for, whichever file is written.
output_file::output_file(const std::filesystem::path& to, output_mode how)
    : destination(to), written(written_for(to, how)), mode(how), stream(open_for_writing(written), to) {
    if (!stream.file) fail_on(fault::destination_uncreatable, file_role::destination, destination);
}

output_file::~output_file() {
    if (mode == output_mode::in_place || committed) return;
    // Closed before the removal, since Windows may refuse to remove an open file.
    stream.file.reset();
    std::error_code ec;
    std::filesystem::remove(written, ec);
}

void commit_output(output_file& out) {
    close_destination(out.stream);
    if (out.mode == output_mode::replace_when_whole) {
        std::error_code ec;
        std::filesystem::rename(out.written, out.destination, ec);
        if (ec) fail_on(fault::write, file_role::destination, out.destination);
    }
    // Set only after the close and the rename have succeeded; where either throws, the destructor
    // still removes the partial file.
    out.committed = true;
}

archive_writer start_archive(output_stream& out, const std::array<char, 4>& magic) {
    archive_writer writer{out, {magic, 0, 0}, {}, std::nullopt, nullptr};
    write_header(out, writer.placeholder);
    return writer;
}

void copy_from(archive_writer& writer, const archive_source& source) {
    if (writer.copier_source == &source) return;
    // Both fields are cleared first, so that a make_copier that throws leaves no source remembered
    // without its copier. Sources are told apart by address: one must stay where it is while its
    // hunks are copied.
    writer.copier.reset();
    writer.copier_source = nullptr;
    writer.copier = make_copier(source.file.get(), writer.out);
    writer.copier_source = &source;
}

void add_hunk_from(archive_writer& writer, const archive_source& source, const dir_entry& entry,
                   const dir_entry& listed) {
    list_at_end(writer, listed, entry.stored_size);
    copy_from(writer, source);
    copy_hunk(*writer.copier, source.file.get(), writer.out, entry.data_offset, entry.stored_size);
}

void add_hunk_bytes(archive_writer& writer, std::span<const std::byte> bytes, const dir_entry& listed) {
    list_at_end(writer, listed, bytes.size());
    write_all(writer.out, bytes.data(), bytes.size());
}

void finish_archive(archive_writer& writer) {
    wad_header header = writer.placeholder;
    header.entry_count = static_cast<std::uint32_t>(writer.directory.size());
    // Taken before the entries are written, as they begin here. It fits 32 bits because
    // list_at_end has checked where each hunk ends.
    header.dir_offset = static_cast<std::uint32_t>(position_of(writer.out));
    for (const dir_entry& e : writer.directory) write_entry(writer.out, e);
    seek_to(writer.out, 0);
    write_header(writer.out, header);
    flush(writer.out);
}

}  // namespace tarvelin
