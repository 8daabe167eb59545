/*
 * Encodes an indexed picture as a PNG in memory, and turns entry names into file names that do not
 * clash. The encoder sets the header, palette and transparency on one libspng context before it
 * encodes the pixels, then copies the finished buffer into a string. For the names, safe_name
 * cleans each one alone, and png_names then numbers those that have become equal.
 */
#include "png_writer.hpp"

#include "names.hpp"
#include "wad_error.hpp"

#include <spng.h>

#include <cstdlib>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace tarvelin {

namespace {

void check(int status) {
    if (status != 0) throw wad_error(fault::hunk_memory, file_role::destination);
}

}  // namespace

std::string png_of(const indexed_picture& picture) {
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
    if (!ctx) check(1);
    check(spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1));
    spng_ihdr ihdr{picture.width, picture.height, 8, SPNG_COLOR_TYPE_INDEXED, 0, 0, 0};
    check(spng_set_ihdr(ctx.get(), &ihdr));
    spng_plte plte{};
    // All 256 entries are written whatever the picture's count, so an index past its colours still
    // has an entry, black from the zeroed struct.
    plte.n_entries = 256;
    for (std::uint32_t i = 0; i < picture.count && i < 256; ++i)
        plte.entries[i] = {picture.colours[3 * i], picture.colours[3 * i + 1], picture.colours[3 * i + 2],
                           255};
    check(spng_set_plte(ctx.get(), &plte));
    if (picture.transparent >= 0) {
        spng_trns trns{};
        // The table ends at the transparent index, as entries past it count as opaque: index 3
        // gives 255, 255, 255, 0. The index must be below 256, the size of the array.
        trns.n_type3_entries = static_cast<std::uint32_t>(picture.transparent) + 1;
        for (std::uint32_t i = 0; i < trns.n_type3_entries; ++i) trns.type3_alpha[i] = 255;
        trns.type3_alpha[picture.transparent] = 0;
        check(spng_set_trns(ctx.get(), &trns));
    }
    check(spng_encode_image(ctx.get(), picture.indices.data(), picture.indices.size(), SPNG_FMT_PNG,
                            SPNG_ENCODE_FINALIZE));
    std::size_t size = 0;
    int error = 0;
    // The buffer now belongs to the caller and came from malloc, hence std::free. Owning it before
    // the check and the copy frees it if either throws.
    const std::unique_ptr<void, decltype(&std::free)> out(spng_get_png_buffer(ctx.get(), &size, &error),
                                                          std::free);
    check(error);
    return std::string(static_cast<const char*>(out.get()), size);
}

namespace {

constexpr char stand_in = '_';

bool refused(unsigned char c) {
    return c < 0x20 || c >= 0x7f ||
           std::string_view("<>:\"/\\|?*").find(static_cast<char>(c)) != std::string_view::npos;
}

// Windows takes "aux.wad" as the device aux too.
bool is_device(const std::string& name) {
    // Without a dot, find gives npos and the whole name is the stem.
    const std::string stem = folded(name.substr(0, name.find('.')));
    if (stem == "con" || stem == "prn" || stem == "aux" || stem == "nul") return true;
    return stem.size() == 4 && (stem.rfind("com", 0) == 0 || stem.rfind("lpt", 0) == 0) && stem[3] >= '0' &&
           stem[3] <= '9';
}

}  // namespace

std::string safe_name(const std::string& name) {
    std::string safe = name;
    // Noted before the loop, which turns the "*" into "_" like any other refused character.
    const bool liquid = !safe.empty() && safe.front() == '*';
    for (char& c : safe)
        if (refused(static_cast<unsigned char>(c))) c = stand_in;
    if (liquid) safe.front() = '#';
    for (auto c = safe.rbegin(); c != safe.rend() && (*c == '.' || *c == ' '); ++c) *c = stand_in;
    if (safe.empty()) return std::string(1, stand_in);
    // Comes last, on the name as it will be saved: "aux.b" becomes "aux_.b", and "nul" becomes
    // "nul_".
    if (is_device(safe))
        safe.insert(safe.find('.') == std::string::npos ? safe.size() : safe.find('.'), 1, stand_in);
    return safe;
}

std::vector<std::string> png_names(const std::vector<std::string>& names) {
    std::vector<std::string> safe;
    std::unordered_map<std::string, std::size_t> uses;
    for (const std::string& name : names) {
        safe.push_back(safe_name(name));
        // Counted in a pass of its own, so that the first of several equal names is numbered too.
        // Cleaned names are compared: "a?" and "a|" both count as "a_".
        ++uses[folded(safe.back())];
    }
    std::vector<std::string> files;
    std::unordered_set<std::string> taken;
    for (std::size_t k = 0; k < names.size(); ++k) {
        // Appended in place: GCC 12 warns falsely of overlapping copies in
        // string + string here.
        std::string number = std::to_string(k + 1);
        number.insert(number.begin(), '-');
        std::string name = safe[k];
        if (uses[folded(safe[k])] != 1) name.append(number);
        // A name that is itself another's numbered form ("a-2" beside two "a").
        while (taken.count(folded(name)) != 0) name.append(number);
        taken.insert(folded(name));
        name.append(".png");
        files.push_back(std::move(name));
    }
    return files;
}

}  // namespace tarvelin
