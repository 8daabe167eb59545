// Images of the kinds a spray is made of, and their scaling: PNG through
// libspng (png_image.hpp), JPEG, BMP, TGA and GIF (its first frame)
// through stb_image, every one as 8-bit RGBA; and an image scaled by
// stb_image_resize.
#pragma once

#include "png_image.hpp"

#include <cstddef>
#include <cstdint>
#include <span>

namespace tarvelin {

// The image the bytes hold. Throws wad_error: image_not_png where they
// are no image of those kinds; image_damaged where the header or the
// pixels cannot be read; image_too_large where a side passes
// image_side_limit (width and height set).
png_image decode_image(std::span<const std::byte> bytes);

// The image scaled to width x height: each pixel the average of its
// footprint in linear light (a box filter, its edges clamped), colours
// weighted by their alpha.
png_image box_resized(const png_image& image, std::uint32_t width, std::uint32_t height);

}  // namespace tarvelin
