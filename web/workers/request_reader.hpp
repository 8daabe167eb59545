// A request the page makes, read as its declaration (boundary.hpp) lays
// it out: each read names its field and must be the next one
// (field_cursor.hpp), so that what the page wrote is what the program
// reads. Texts are UTF-8, as the page encodes them. A request cut short
// or left with bytes over is the page's fault: std::logic_error.
#pragma once

#include "boundary.hpp"
#include "field_cursor.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelin::web {

class request_reader {
   public:
    request_reader(std::span<const field> fields, const std::uint8_t* bytes, std::uint32_t size)
        : cursor_(fields), bytes_(bytes, size) {}

    std::uint8_t u8(std::string_view name) {
        cursor_.next(name, field_kind::u8);
        return take(1)[0];
    }
    std::uint32_t u32(std::string_view name) {
        cursor_.next(name, field_kind::u32);
        return get();
    }
    std::int32_t i32(std::string_view name) {
        cursor_.next(name, field_kind::i32);
        return static_cast<std::int32_t>(get());
    }
    std::string text(std::string_view name) {
        cursor_.next(name, field_kind::text);
        const std::span<const std::uint8_t> at = take(get());
        return std::string(at.begin(), at.end());
    }
    // An entry's name, its length a byte.
    std::string entry_name(std::string_view name) {
        cursor_.next(name, field_kind::name);
        const std::span<const std::uint8_t> at = take(take(1)[0]);
        return std::string(at.begin(), at.end());
    }
    std::span<const std::uint8_t> bytes(std::string_view name) {
        cursor_.next(name, field_kind::bytes);
        return take(get());
    }
    std::vector<std::uint32_t> u32s(std::string_view name) {
        cursor_.next(name, field_kind::u32s);
        std::vector<std::uint32_t> values(get());
        for (std::uint32_t& v : values) v = get();
        return values;
    }
    // How many items follow, each its fields in their order.
    std::size_t list(std::string_view name) {
        const field& f = cursor_.next(name, field_kind::list);
        const std::uint32_t count = get();
        cursor_.enter(f, count);
        return count;
    }

    // Every field read, and every byte.
    void finish() {
        if (!cursor_.finished() || at_ != bytes_.size()) field_cursor::refuse("a request of other fields");
    }

   private:
    std::span<const std::uint8_t> take(std::size_t n) {
        if (n > bytes_.size() - at_) field_cursor::refuse("a request cut short");
        at_ += n;
        return bytes_.subspan(at_ - n, n);
    }
    std::uint32_t get() {
        const std::span<const std::uint8_t> at = take(4);
        return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
               std::uint32_t{at[3]} << 24;
    }

    field_cursor cursor_;
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// A list of paths (path_fields), in their order.
inline std::vector<std::filesystem::path> read_paths(request_reader& in, std::string_view name) {
    std::vector<std::filesystem::path> paths(in.list(name));
    for (std::filesystem::path& p : paths) p = in.text("path");
    return paths;
}

}  // namespace tarvelin::web
