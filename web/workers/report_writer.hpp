// A report written as its declaration (boundary.hpp) lays it out: each
// write names its field and must be the next one the declaration holds, of
// its kind, so that what the program writes is what the page reads by.
// A write out of place is the program's own fault, which its tests meet:
// it throws std::logic_error. The names are compared for a list's first
// item alone: a million items cost no more than their kinds' checks.
#pragma once

#include "boundary.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelin::web {

class report_writer {
   public:
    explicit report_writer(std::span<const field> fields) { levels_.push_back({fields, 0, 0, 1}); }

    void u8(std::string_view name, std::uint8_t value) {
        expect(name, field_kind::u8);
        *room(1) = static_cast<char>(value);
    }
    void u32(std::string_view name, std::uint32_t value) {
        expect(name, field_kind::u32);
        put(value);
    }
    void text(std::string_view name, std::string_view value) { counted(name, field_kind::text, value); }
    // An entry's name, at most 255 bytes.
    void entry_name(std::string_view name, std::string_view value) {
        expect(name, field_kind::name);
        if (value.size() > 255) refuse("a name past 255 bytes");
        char* at = room(1 + value.size());
        *at = static_cast<char>(value.size());
        std::memcpy(at + 1, value.data(), value.size());
    }
    void bytes(std::string_view name, std::string_view value) { counted(name, field_kind::bytes, value); }
    void bytes(std::string_view name, std::span<const std::uint8_t> value) {
        expect(name, field_kind::bytes);
        put_count(value.size());
        if (!value.empty()) std::memcpy(room(value.size()), value.data(), value.size());
    }
    void u32s(std::string_view name, std::span<const std::uint32_t> values) {
        expect(name, field_kind::u32s);
        put_count(values.size());
        for (const std::uint32_t v : values) put(v);
    }
    // count items follow, each its fields in their order.
    void list(std::string_view name, std::size_t count) {
        const field& f = expect(name, field_kind::list, field_kind::columns);
        put_count(count);
        levels_.push_back({f.items, f.items.size(), count, 0});
    }

    // Room for bytes more, where they are known beforehand.
    void reserve(std::size_t bytes) { out_.resize(used_ + bytes); }

    // The bytes, once every field is written.
    std::string finish() && {
        while (levels_.size() > 1 && done(levels_.back())) levels_.pop_back();
        if (levels_.size() != 1 || !done(levels_.back())) refuse("a report left unfinished");
        out_.resize(used_);
        return std::move(out_);
    }

   private:
    struct level {
        std::span<const field> fields;
        std::size_t next;        // the field written next; past the last before a list's first item
        std::size_t items_left;  // a list's items still to start
        std::size_t started;     // its items started, the one written last among them
    };

    // Out of the writes' way: a throw written in each made a million
    // entries' writes slower in the page.
    [[noreturn]] static void refuse(const char* what) { throw std::logic_error(what); }

    static bool done(const level& l) { return l.next == l.fields.size() && l.items_left == 0; }

    const field& expect(std::string_view name, field_kind kind) { return expect(name, kind, kind); }
    const field& expect(std::string_view name, field_kind kind, field_kind or_kind) {
        while (levels_.back().next == levels_.back().fields.size()) {
            level& l = levels_.back();
            if (l.items_left > 0) {
                --l.items_left;
                ++l.started;
                l.next = 0;
                break;
            }
            if (levels_.size() == 1) refuse("a field past the report's end");
            levels_.pop_back();
        }
        level& l = levels_.back();
        const field& f = l.fields[l.next++];
        if (f.kind != kind && f.kind != or_kind) refuse("a field of another kind");
        if (l.started == 1 && f.name != name) refuse("a field out of its place");
        return f;
    }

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
        expect(name, kind);
        put_count(value.size());
        if (!value.empty()) std::memcpy(room(value.size()), value.data(), value.size());
    }

    std::vector<level> levels_;
    std::string out_;  // its first used_ bytes written
    std::size_t used_ = 0;
};

}  // namespace tarvelin::web
