// Blocks from the C heap, owned: the directory table and each hunk's
// buffer are malloc'd or calloc'd, so that a failure is a null pointer the
// caller turns into its own message rather than an exception from new.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>

namespace tarvelin {

struct free_deleter {
    void operator()(std::byte* p) const noexcept { std::free(p); }
};
using heap_block = std::unique_ptr<std::byte, free_deleter>;

}  // namespace tarvelin
