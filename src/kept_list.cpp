#include "kept_list.hpp"

#include "wad_error.hpp"

#include <cstring>
#include <new>

namespace tarvelin {

name_key key_of(const entry_name& canonical) {
    name_key k{};
    std::memcpy(&k.low, canonical.data(), sizeof k.low);
    std::memcpy(&k.high, canonical.data() + sizeof k.low, sizeof k.high);
    return k;
}

bool already_kept(const kept_list& kept, const entry_name& canonical) {
    const name_key key = key_of(canonical);
    for (const name_key& k : kept.keys)
        if (k.low == key.low && k.high == key.high) return true;
    return false;
}

void keep(kept_list& kept, const dir_entry& entry) {
    try {
        kept.entries.push_back(entry);
        kept.keys.push_back(key_of(entry.name));
    } catch (const std::bad_alloc&) {
        throw wad_error(fault::kept_memory, file_role::source);
    }
}

}  // namespace tarvelin
