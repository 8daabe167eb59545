/*
 * Converts the archive's header and directory records between bytes and structs, and moves them
 * through the stream helpers. A header read first supplies the count and offset that the directory
 * read needs; the table then stays raw, and records are decoded from it as they are asked for. The
 * encoders mirror the decoders offset for offset, so a change to one side must be made on the
 * other.
 */
#include "wad_layout.hpp"

#include "stream.hpp"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace tarvelin {

wad_header decode_header(const std::byte* p) {
    wad_header h{};
    std::memcpy(h.magic.data(), p, h.magic.size());
    h.entry_count = load_le32(p + 4);
    h.dir_offset = load_le32(p + 8);
    return h;
}

void encode_header(const wad_header& h, std::byte* p) {
    std::memcpy(p, h.magic.data(), h.magic.size());
    store_le32(p + 4, h.entry_count);
    store_le32(p + 8, h.dir_offset);
}

dir_entry decode_entry(const std::byte* p) {
    dir_entry e{};
    e.data_offset = load_le32(p);
    e.stored_size = load_le32(p + 4);
    e.full_size = load_le32(p + 8);
    e.type = static_cast<std::uint8_t>(p[12]);
    e.compression = static_cast<std::uint8_t>(p[13]);
    e.pad = {static_cast<std::uint8_t>(p[14]), static_cast<std::uint8_t>(p[15])};
    std::memcpy(e.name.data(), p + 16, name_size);
    return e;
}

void encode_entry(const dir_entry& e, std::byte* p) {
    store_le32(p, e.data_offset);
    store_le32(p + 4, e.stored_size);
    store_le32(p + 8, e.full_size);
    p[12] = static_cast<std::byte>(e.type);
    p[13] = static_cast<std::byte>(e.compression);
    p[14] = static_cast<std::byte>(e.pad[0]);
    p[15] = static_cast<std::byte>(e.pad[1]);
    std::memcpy(p + 16, e.name.data(), name_size);
}

bool names_equal(const entry_name& a, const entry_name& b) {
    for (std::size_t i = 0; i < name_size; ++i) {
        // Difference is tested before the zero, so "AB" against "ABC" is unequal at index 2, while
        // bytes behind a shared zero are not reached.
        if (a[i] != b[i]) return false;
        if (a[i] == '\0') return true;
    }
    return true;
}

void copy_name(dir_entry& to, const dir_entry& from) {
    to.name.fill('\0');
    for (std::size_t i = 0; i < name_size && from.name[i] != '\0'; ++i) to.name[i] = from.name[i];
}

std::optional<wad_header> read_header(std::FILE* source) {
    std::array<std::byte, header_size> bytes{};
    if (read_up_to(source, bytes.data(), bytes.size()) != bytes.size()) return std::nullopt;
    return decode_header(bytes.data());
}

dir_table read_directory(std::FILE* source, const wad_header& header) {
    // The product is taken in full, in 64 bits: where size_t has 32, a
    // table past it cannot be had. calloc leaves the zero pages untouched
    // until a read lands on them.
    const std::uint64_t table_size = std::uint64_t{header.entry_count} * entry_size;
    // 0x10000000 entries make 8 GiB, which a 32-bit size_t would truncate in the cast below.
    if (table_size > std::numeric_limits<std::size_t>::max())
        throw wad_error(fault::directory_memory, file_role::source);
    dir_table table;
    table.count = header.entry_count;
    table.bytes.reset(static_cast<std::byte*>(std::calloc(header.entry_count, entry_size)));
    // calloc may return null for a request of zero bytes, so an empty directory is not taken for a
    // failure.
    if (!table.bytes && table_size != 0) throw wad_error(fault::directory_memory, file_role::source);
    // The count read is not needed: where the file ends early calloc's zeros remain, and a record
    // with a zero first name byte counts as invalid.
    read_at(source, header.dir_offset, table.bytes.get(), static_cast<std::size_t>(table_size));
    return table;
}

void write_header(output_stream& destination, const wad_header& header) {
    std::array<std::byte, header_size> bytes{};
    encode_header(header, bytes.data());
    write_all(destination, bytes.data(), bytes.size());
}

void write_entry(output_stream& destination, const dir_entry& entry) {
    std::array<std::byte, entry_size> bytes{};
    encode_entry(entry, bytes.data());
    write_all(destination, bytes.data(), bytes.size());
}

}  // namespace tarvelin
