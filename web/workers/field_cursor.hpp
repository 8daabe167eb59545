// The walk through a declaration (boundary.hpp) that a report's writes and
// a request's reads follow: each field asked for must be the next one the
// declaration holds, of its kind, so that both sides of the boundary lay
// the bytes out alike. A field out of place is the program's own fault,
// or the page's, which their tests meet: it throws std::logic_error. The
// names are compared for a list's first item alone: a million items cost
// no more than their kinds' checks.
#pragma once

#include "boundary.hpp"

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace tarvelin::web {

class field_cursor {
   public:
    explicit field_cursor(std::span<const field> fields) { levels_.push_back({fields, 0, 0, 1}); }

    // Out of the fields' way: a throw written in each made a million
    // entries' writes slower in the page.
    [[noreturn]] static void refuse(const char* what) { throw std::logic_error(what); }

    // The next field, which must be named name and of kind (or or_kind).
    const field& next(std::string_view name, field_kind kind) { return next(name, kind, kind); }
    const field& next(std::string_view name, field_kind kind, field_kind or_kind) {
        while (levels_.back().next == levels_.back().fields.size()) {
            level& l = levels_.back();
            if (l.items_left > 0) {
                --l.items_left;
                ++l.started;
                l.next = 0;
                break;
            }
            if (levels_.size() == 1) refuse("a field past the declaration's end");
            levels_.pop_back();
        }
        level& l = levels_.back();
        const field& f = l.fields[l.next++];
        if (f.kind != kind && f.kind != or_kind) refuse("a field of another kind");
        if (l.started == 1 && f.name != name) refuse("a field out of its place");
        return f;
    }

    // A list's count items follow, each the fields of f.
    void enter(const field& f, std::size_t count) { levels_.push_back({f.items, f.items.size(), count, 0}); }

    // Whether every field has been walked.
    bool finished() {
        while (levels_.size() > 1 && done(levels_.back())) levels_.pop_back();
        return levels_.size() == 1 && done(levels_.back());
    }

   private:
    struct level {
        std::span<const field> fields;
        std::size_t next;        // the field walked next; past the last before a list's first item
        std::size_t items_left;  // a list's items still to start
        std::size_t started;     // its items started, the one walked last among them
    };

    static bool done(const level& l) { return l.next == l.fields.size() && l.items_left == 0; }

    std::vector<level> levels_;
};

}  // namespace tarvelin::web
