/*
 * Converts archive headers and directory entries between bytes and structs, and compares and
 * normalises entry names. The codecs check no bounds and no values: the caller must supply
 * header_size or entry_size bytes at p.
 */
#include "wad_layout.hpp"

#include <cstring>

namespace tarvelin {

wad_header decode_header(const std::byte* p) noexcept {
    wad_header h{};
    std::memcpy(h.magic.data(), p + header_field::magic, h.magic.size());
    h.entry_count = load_le32(p + header_field::entry_count);
    h.dir_offset = load_le32(p + header_field::dir_offset);
    return h;
}

void encode_header(const wad_header& h, std::byte* p) noexcept {
    std::memcpy(p + header_field::magic, h.magic.data(), h.magic.size());
    store_le32(p + header_field::entry_count, h.entry_count);
    store_le32(p + header_field::dir_offset, h.dir_offset);
}

dir_entry decode_entry(const std::byte* p) noexcept {
    dir_entry e{};
    e.data_offset = load_le32(p + entry_field::data_offset);
    e.stored_size = load_le32(p + entry_field::stored_size);
    e.full_size = load_le32(p + entry_field::full_size);
    e.type = static_cast<std::uint8_t>(p[entry_field::type]);
    e.compression = static_cast<std::uint8_t>(p[entry_field::compression]);
    // The padding is carried too, so an entry decoded and encoded again gives the same 32 bytes.
    e.pad = {static_cast<std::uint8_t>(p[entry_field::pad]),
             static_cast<std::uint8_t>(p[entry_field::pad + 1])};
    std::memcpy(e.name.data(), p + entry_field::name, name_size);
    return e;
}

void encode_entry(const dir_entry& e, std::byte* p) noexcept {
    store_le32(p + entry_field::data_offset, e.data_offset);
    store_le32(p + entry_field::stored_size, e.stored_size);
    store_le32(p + entry_field::full_size, e.full_size);
    p[entry_field::type] = static_cast<std::byte>(e.type);
    p[entry_field::compression] = static_cast<std::byte>(e.compression);
    p[entry_field::pad] = static_cast<std::byte>(e.pad[0]);
    p[entry_field::pad + 1] = static_cast<std::byte>(e.pad[1]);
    std::memcpy(p + entry_field::name, e.name.data(), name_size);
}

bool names_equal(const entry_name& a, const entry_name& b) noexcept {
    for (std::size_t i = 0; i < name_size; ++i) {
        // Testing for a difference first means a zero found below is in both names. "ab" and "abc"
        // differ at index 2, while bytes after a shared zero are not reached.
        if (a[i] != b[i]) return false;
        if (a[i] == '\0') return true;
    }
    return true;
}

void copy_name(dir_entry& to, const dir_entry& from) noexcept {
    // Clearing first leaves zeros behind a short name. It would also wipe the source if both were
    // the same entry, so they must be distinct.
    to.name.fill('\0');
    for (std::size_t i = 0; i < name_size && from.name[i] != '\0'; ++i) to.name[i] = from.name[i];
}

}  // namespace tarvelin
