// A report written as its declaration (boundary.hpp) lays it out: each
// write names its field and must be the next one (field_cursor.hpp), so
// that what the program writes is what the page reads by.
#pragma once

#include "boundary.hpp"
#include "field_cursor.hpp"
#include "wad_error.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelin::web {

class report_writer {
   public:
    explicit report_writer(std::span<const field> fields) : cursor_(fields) {}

    void u8(std::string_view name, std::uint8_t value) {
        cursor_.next(name, field_kind::u8);
        *room(1) = static_cast<char>(value);
    }
    void u32(std::string_view name, std::uint32_t value) {
        cursor_.next(name, field_kind::u32);
        put(value);
    }
    void i32(std::string_view name, std::int32_t value) {
        cursor_.next(name, field_kind::i32);
        put(static_cast<std::uint32_t>(value));
    }
    void text(std::string_view name, std::string_view value) { counted(name, field_kind::text, value); }
    // An entry's name, at most 255 bytes.
    void entry_name(std::string_view name, std::string_view value) {
        cursor_.next(name, field_kind::name);
        if (value.size() > 255) field_cursor::refuse("a name past 255 bytes");
        char* at = room(1 + value.size());
        *at = static_cast<char>(value.size());
        std::memcpy(at + 1, value.data(), value.size());
    }
    void bytes(std::string_view name, std::string_view value) { counted(name, field_kind::bytes, value); }
    void bytes(std::string_view name, std::span<const std::uint8_t> value) {
        cursor_.next(name, field_kind::bytes);
        put_count(value.size());
        if (!value.empty()) std::memcpy(room(value.size()), value.data(), value.size());
    }
    void u32s(std::string_view name, std::span<const std::uint32_t> values) {
        cursor_.next(name, field_kind::u32s);
        put_count(values.size());
        for (const std::uint32_t v : values) put(v);
    }
    // count items follow, each its fields in their order.
    void list(std::string_view name, std::size_t count) {
        cursor_.enter(cursor_.next(name, field_kind::list, field_kind::columns), count);
        put_count(count);
    }

    // Room for bytes more, where they are known beforehand.
    void reserve(std::size_t bytes) { out_.resize(used_ + bytes); }

    // The bytes, once every field is written.
    std::string finish() && {
        if (!cursor_.finished()) field_cursor::refuse("a report left unfinished");
        out_.resize(used_);
        return std::move(out_);
    }

   private:
    // A count: 32 bits on the page, whatever size_t is where it is written.
    void put_count(std::size_t value) { put(static_cast<std::uint32_t>(value)); }
    void put(std::uint32_t value) {
        char* at = room(4);
        for (int k = 0; k < 4; ++k) at[k] = static_cast<char>((value >> (8 * k)) & 0xff);
    }
    // The next n bytes of the report, to fill: written in place, since a
    // call to append each byte made a million entries cost the page half
    // a second.
    char* room(std::size_t n) {
        if (used_ + n > out_.size()) out_.resize(std::max(2 * out_.size(), used_ + n));
        char* at = out_.data() + used_;
        used_ += n;
        return at;
    }
    void counted(std::string_view name, field_kind kind, std::string_view value) {
        cursor_.next(name, kind);
        put_count(value.size());
        if (!value.empty()) std::memcpy(room(value.size()), value.data(), value.size());
    }

    field_cursor cursor_;
    std::string out_;  // its first used_ bytes written
    std::size_t used_ = 0;
};

// A fault, as boundary.hpp's fault_fields declares it.
inline void put_fault(report_writer& out, const wad_error& e) {
    out.u8("why", static_cast<std::uint8_t>(e.what_failed));
    out.text("path", e.path.string());
    out.u8("role", static_cast<std::uint8_t>(e.file));
    out.u8("seen", static_cast<std::uint8_t>(e.seen));
    out.u32("width", e.width);
    out.u32("height", e.height);
    out.u32("count", e.entry_count);
    out.u32("line", e.line);
    out.u32("item", e.item);
    out.text("other", e.other.string());
}

}  // namespace tarvelin::web
