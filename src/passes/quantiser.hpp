// A Half-Life texture's own palette, made from its image: the image's
// colours themselves where they are few enough, else colours that keep
// the squared Oklab error of its pixels low (median cut, refined by
// k-means rounds).
#pragma once

#include "colour.hpp"
#include "png_image.hpp"

#include <array>

namespace tarvelin {

// 256 colours: the image's opaque colours (all of them where it is no
// fence), each once in the order first met, where there are at most 256
// (255 in a fence), black after them; else 256 (255) made for it. A
// fence's last entry is pure blue, as Half-Life's tools write it.
std::array<rgb8, 256> palette_for(const png_image& image, bool fence);

}  // namespace tarvelin
