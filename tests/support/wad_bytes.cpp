/*
 * Lays out archives as strings: a 12-byte header, the hunks, then 32-byte directory records, with
 * numbers stored low byte first. Hunks and directory grow side by side in one pass, and the header
 * is made last, when the directory's place is known. Two helpers move whole files to and from
 * disk.
 */
#include "wad_bytes.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace wadtest {

// Overwrites four bytes in place, so bytes must already reach at + 4.
void put_le32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

std::string header_bytes(std::string_view magic, std::uint32_t entry_count, std::uint32_t dir_offset) {
    std::string h(12, '\0');
    // Exactly four bytes result: a short magic is padded with zeros, a long one cut.
    h.replace(0, 4, std::string(magic).append(4, '\0').substr(0, 4));
    put_le32(h, 4, entry_count);
    put_le32(h, 8, dir_offset);
    return h;
}

std::string entry_bytes(const raw_entry& e) {
    std::string b(32, '\0');
    put_le32(b, 0, e.data_offset);
    put_le32(b, 4, e.stored_size);
    put_le32(b, 8, e.full_size);
    b[12] = static_cast<char>(e.type);
    b[13] = static_cast<char>(e.compression);
    b[14] = static_cast<char>(e.pad[0]);
    b[15] = static_cast<char>(e.pad[1]);
    // A 16-byte name fills the field with no terminator. The min keeps the padding length from
    // wrapping for longer names.
    b.replace(16, 16, e.name.substr(0, 16).append(16 - std::min<std::size_t>(e.name.size(), 16), '\0'));
    return b;
}

std::string packed_wad(const std::vector<lump>& lumps, std::string_view magic) {
    std::string hunks;
    std::string directory;
    for (const lump& l : lumps) {
        // Taken before the hunk is appended: lumps of 4 and 2 bytes get offsets 12 and 16, and the
        // directory lands at 18.
        directory += entry_bytes({.data_offset = static_cast<std::uint32_t>(12 + hunks.size()),
                                  .stored_size = static_cast<std::uint32_t>(l.data.size()),
                                  .full_size = l.full_size,
                                  .type = l.type,
                                  .compression = l.compression,
                                  .pad = l.pad,
                                  .name = l.name});
        hunks += l.data;
    }
    return header_bytes(magic, static_cast<std::uint32_t>(lumps.size()),
                        static_cast<std::uint32_t>(12 + hunks.size())) +
           hunks + directory;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing before the check brings out write errors that buffering would hide.
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace wadtest
