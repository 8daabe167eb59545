// What both programs' messages share.
#pragma once

#include <cstdint>
#include <string>

namespace tarvelin {

// What a directory of entry_count entries needs, as a message says it:
// "2,147,483,647 entries, 64 GiB". A count that cannot be had is mostly a
// damaged header, and the user sees what it asked for.
std::string directory_need(std::uint32_t entry_count);

}  // namespace tarvelin
