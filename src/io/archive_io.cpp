/*
 * Moves the archive's header and directory entries between streams and memory. A single record
 * passes through a zeroed byte array of its exact size, which the layout's encode and decode
 * functions translate. A whole directory stays as raw records in a dir_table, whether read from a
 * file or encoded from entries in memory, so that entry_at can decode them one by one later.
 */
#include "archive_io.hpp"

#include <array>
#include <cstdlib>
#include <limits>

namespace tarvelin {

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
    const wad_error no_memory(fault::directory_memory, file_role::source, header.entry_count);
    if (table_size > std::numeric_limits<std::size_t>::max()) throw no_memory;
    dir_table table;
    table.count = header.entry_count;
    table.bytes.reset(static_cast<std::byte*>(std::calloc(header.entry_count, entry_size)));
    // calloc may answer null for zero bytes, so null is a failure only where the table has a size;
    // a header that counts no entries gives an empty table.
    if (!table.bytes && table_size != 0) throw no_memory;
    read_at(source, header.dir_offset, table.bytes.get(), static_cast<std::size_t>(table_size));
    return table;
}

dir_entry read_entry(std::FILE* source, const wad_header& header, std::uint32_t i) {
    std::array<std::byte, entry_size> bytes{};
    // Both terms are widened before the sum, which can pass 32 bits: with dir_offset 4294967280,
    // entry 1 lies at 4294967312.
    read_at(source, std::uint64_t{header.dir_offset} + std::uint64_t{i} * entry_size, bytes.data(),
            bytes.size());
    return decode_entry(bytes.data());
}

dir_table table_of(std::span<const dir_entry> entries) {
    dir_table table;
    table.count = static_cast<std::uint32_t>(entries.size());
    table.bytes.reset(static_cast<std::byte*>(std::calloc(entries.size(), entry_size)));
    if (!table.bytes && !entries.empty())
        throw wad_error(fault::directory_memory, file_role::source, table.count);
    for (std::size_t i = 0; i < entries.size(); ++i)
        encode_entry(entries[i], table.bytes.get() + i * entry_size);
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
