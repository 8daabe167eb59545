// Fuzz target: reads arbitrary bytes as the image of a spray, of any kind
// the spray takes, and makes both kinds of spray of it, each of which the
// engines' every rule must accept; and checks the bytes as a spray file,
// which may name any problem but must read nothing past them.
#include "image_files.hpp"
#include "require.hpp"
#include "spray.hpp"
#include "wad_error.hpp"

#include <cstdint>
#include <span>

using namespace tarvelin;

namespace {

// Images past this many pixels are read, but not made into sprays here:
// each run stays within a few milliseconds.
constexpr std::uint64_t pixels_made = 1 << 16;

void check_spray(const std::string& file) {
    const auto bytes = std::as_bytes(std::span(file.data(), file.size()));
    require(spray_problems(bytes, file.size()) == 0, "a spray the engines take");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = std::as_bytes(std::span(data, size));
    spray_problems(bytes, size);
    try {
        const png_image image = decode_image(bytes);
        require(image.rgba.size() == std::size_t{image.width} * image.height * 4, "four samples a pixel");
        if (std::uint64_t{image.width} * image.height > pixels_made) return 0;
        const spray_size chosen = spray_size_for(image.width, image.height);
        require(is_spray_size(chosen), "a size a spray can have");
        const png_image sized = resized_image(image, chosen);
        check_spray(spray_file(sized, {}));
        check_spray(spray_file(sized, {true, gradient_colour(sized, std::nullopt)}));
    } catch (const wad_error& e) {
        require(e.what_failed == fault::image_not_png || e.what_failed == fault::image_damaged ||
                    e.what_failed == fault::image_too_large,
                "a refusal of the image");
    }
    return 0;
}
