// A range of a file's bytes as a reader sees it (an archive's hunk, a
// compiled map's lump, a texture in it): every read is checked against the
// range as part of the read, so that a reader asks for what it needs and
// checks no bounds of its own.
#pragma once

#include "stream.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <new>
#include <optional>
#include <vector>

namespace tarvelin {

struct file_view {
    std::FILE* file = nullptr;
    std::uint64_t start = 0;  // in the file
    std::uint64_t size = 0;
};

// Whether the view holds length bytes from offset (from its start).
constexpr bool holds(const file_view& view, std::uint64_t offset, std::uint64_t length) noexcept {
    return offset <= view.size && length <= view.size - offset;
}

// The length bytes from offset in the view, where it holds them: zeros
// where the file ends first, as an archive's hunk past its end reads; with
// whole, a file that ends first is a failed read (fault::read), as where
// the file was seen to hold the view. Throws wad_error for a failed read,
// std::bad_alloc where the bytes cannot be held.
template <typename Byte>
std::optional<std::vector<Byte>> read_in(const file_view& view, std::uint64_t offset, std::uint64_t length,
                                         bool whole = false) {
    static_assert(sizeof(Byte) == 1);
    if (!holds(view, offset, length)) return std::nullopt;
    if (length > std::numeric_limits<std::size_t>::max()) throw std::bad_alloc();
    std::vector<Byte> bytes(static_cast<std::size_t>(length));
    if (read_at(view.file, view.start + offset, bytes.data(), bytes.size()) != bytes.size() && whole)
        throw wad_error(fault::read, file_role::source);
    return bytes;
}

}  // namespace tarvelin
