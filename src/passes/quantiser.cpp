/*
 * Makes a 256-entry palette from an image's pixels. Distinct colours are gathered with their pixel
 * counts, and if they fit they become the palette unchanged. Otherwise they are placed in Oklab,
 * median_cut divides them into boxes whose means serve as starting centres, and refine moves those
 * centres towards the colours nearest to them. The Oklab positions must be filled in before
 * median_cut, which also reorders the points.
 */
#include "quantiser.hpp"

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <vector>

namespace tarvelin {

namespace {

// A colour of the image, how many pixels hold it, and where it lies in Oklab.
struct point {
    rgb8 colour;
    double weight = 0;
    oklab lab;
};

std::vector<point> colours_of(const png_image& image, bool fence) {
    std::vector<point> points;
    std::unordered_map<std::uint32_t, std::size_t> seen;
    const std::size_t pixels = std::size_t{image.width} * image.height;
    for (std::size_t p = 0; p < pixels; ++p) {
        const std::uint8_t* px = &image.rgba[4 * p];
        // Pixels under half opacity in a fence do not count towards the palette. A fence with no
        // others yields no points, and its palette is black up to entry 254.
        if (fence && px[3] < 128) continue;
        // Alpha is left out of the key, so one colour at several opacities is one point. (255,
        // 128, 0) packs to 0xFF8000.
        const std::uint32_t key = std::uint32_t{px[0]} << 16 | std::uint32_t{px[1]} << 8 | px[2];
        const auto [at, fresh] = seen.try_emplace(key, points.size());
        if (fresh) points.push_back({{px[0], px[1], px[2]}, 0, {}});
        points[at->second].weight += 1;
    }
    return points;
}

double axis(const oklab& c, int a) { return a == 0 ? c.l : a == 1 ? c.a : c.b; }

// A box of the median cut: a range of the points, its weighted mean and
// its weighted squared error about it.
struct box {
    std::size_t begin = 0, end = 0;
    oklab mean;
    double error = 0;
};

// The range must hold at least one point, since the mean divides by its total weight. The error
// needs the finished mean, hence the second pass.
box box_of(const std::vector<point>& points, std::size_t begin, std::size_t end) {
    box b{begin, end, {}, 0};
    double w = 0;
    for (std::size_t i = begin; i < end; ++i) {
        w += points[i].weight;
        b.mean.l += points[i].weight * points[i].lab.l;
        b.mean.a += points[i].weight * points[i].lab.a;
        b.mean.b += points[i].weight * points[i].lab.b;
    }
    b.mean = {b.mean.l / w, b.mean.a / w, b.mean.b / w};
    for (std::size_t i = begin; i < end; ++i) b.error += points[i].weight * distance(points[i].lab, b.mean);
    return b;
}

// Splits the box along the axis it spreads most on, at its weighted median.
std::pair<box, box> split(std::vector<point>& points, const box& b) {
    std::array<double, 3> spread{};
    for (std::size_t i = b.begin; i < b.end; ++i)
        for (int a = 0; a < 3; ++a) {
            const double d = axis(points[i].lab, a) - axis(b.mean, a);
            spread[static_cast<std::size_t>(a)] += points[i].weight * d * d;
        }
    // On equal spreads the earlier axis wins, lightness before a before b.
    const int a = static_cast<int>(std::max_element(spread.begin(), spread.end()) - spread.begin());
    const auto first = points.begin() + static_cast<std::ptrdiff_t>(b.begin);
    const auto last = points.begin() + static_cast<std::ptrdiff_t>(b.end);
    // Only this box's range is reordered, so the ranges of the other boxes stay valid. Comparing
    // the RGB values on a tie makes the order independent of how the points lay before.
    std::sort(first, last, [a](const point& x, const point& y) {
        const double ax = axis(x.lab, a), ay = axis(y.lab, a);
        if (ax != ay) return ax < ay;
        return std::tie(x.colour.r, x.colour.g, x.colour.b) < std::tie(y.colour.r, y.colour.g, y.colour.b);
    });
    double total = 0;
    for (auto i = first; i != last; ++i) total += i->weight;
    double below = 0;
    // The cut advances while the weight below it stays within half the total, and stops early
    // enough to leave a point above. Weights 1, 1, 6 give cut 2, so the halves weigh 2 and 6.
    std::size_t cut = b.begin;
    while (cut + 1 < b.end && 2 * (below + points[cut].weight) <= total) below += points[cut++].weight;
    // A first point heavier than half, as in weights 5, 1, stops the loop at once; the lower box
    // must still get that point or it would be empty.
    cut = std::max(cut, b.begin + 1);
    return {box_of(points, b.begin, cut), box_of(points, cut, b.end)};
}

std::vector<oklab> median_cut(std::vector<point>& points, std::size_t count) {
    std::vector<box> boxes{box_of(points, 0, points.size())};
    while (boxes.size() < count) {
        // Boxes with a single point rank below those that can be split, whatever their error;
        // within either group the larger error wins.
        const auto worst = std::max_element(boxes.begin(), boxes.end(), [](const box& x, const box& y) {
            const bool xs = x.end - x.begin > 1, ys = y.end - y.begin > 1;
            return xs != ys ? ys : x.error < y.error;
        });
        // Given that ranking, a worst box of one point means no box can be split any more.
        if (worst->end - worst->begin < 2) break;
        const auto [low, high] = split(points, *worst);
        *worst = low;
        // Appending may reallocate the vector and invalidate worst, so the low half is stored
        // before this.
        boxes.push_back(high);
    }
    std::vector<oklab> centres;
    for (const box& b : boxes) centres.push_back(b.mean);
    return centres;
}

// The nearest centre to c, searched outwards in lightness from the one it
// had, stopping where lightness alone is farther than the best: the
// centres sorted by lightness, order their places.
std::size_t nearest_centre(const std::vector<oklab>& centres, std::size_t start, const oklab& c) {
    std::size_t best = start;
    double best_d = distance(centres[start], c);
    for (std::size_t i = start + 1; i < centres.size(); ++i) {
        const double dl = centres[i].l - c.l;
        // This relies on distance being squared and at least dl * dl: with a best of 0.01, centres
        // more than 0.1 away in lightness cannot win. Walking towards c does not stop too soon, as
        // the start's own distance already covers the lightness gaps in between.
        if (dl * dl > best_d) break;
        const double d = distance(centres[i], c);
        if (d < best_d || (d == best_d && i < best)) best_d = d, best = i;
    }
    // Visits start - 1 down to 0, and nothing when start is 0, without the unsigned index wrapping
    // in the body.
    for (std::size_t i = start; i-- > 0;) {
        const double dl = centres[i].l - c.l;
        if (dl * dl > best_d) break;
        const double d = distance(centres[i], c);
        // Accepting an equal distance here gives ties to the lower place, so the result does not
        // depend on where the search began.
        if (d <= best_d) best_d = d, best = i;
    }
    return best;
}

void sort_by_lightness(std::vector<oklab>& centres) {
    std::sort(centres.begin(), centres.end(), [](const oklab& x, const oklab& y) {
        return std::tie(x.l, x.a, x.b) < std::tie(y.l, y.a, y.b);
    });
}

// Lloyd's rounds: each colour to its nearest centre, each centre to the
// weighted mean of its colours.
void refine(const std::vector<point>& points, std::vector<oklab>& centres, int rounds) {
    // Last round's place is just a starting hint: sorting may put another centre there, and the
    // search still finds the nearest one.
    std::vector<std::size_t> owner(points.size(), 0);
    for (int round = 0; round < rounds; ++round) {
        // Centres moved in the round before, and nearest_centre needs them in lightness order.
        sort_by_lightness(centres);
        std::vector<oklab> sum(centres.size());
        std::vector<double> weight(centres.size(), 0);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const std::size_t c =
                nearest_centre(centres, std::min(owner[i], centres.size() - 1), points[i].lab);
            owner[i] = c;
            weight[c] += points[i].weight;
            sum[c].l += points[i].weight * points[i].lab.l;
            sum[c].a += points[i].weight * points[i].lab.a;
            sum[c].b += points[i].weight * points[i].lab.b;
        }
        // A centre that won no colours keeps its position, which avoids dividing by zero.
        for (std::size_t c = 0; c < centres.size(); ++c)
            if (weight[c] > 0)
                centres[c] = {sum[c].l / weight[c], sum[c].a / weight[c], sum[c].b / weight[c]};
    }
}

constexpr int refining_rounds = 8;

}  // namespace

std::array<rgb8, 256> palette_for(const png_image& image, bool fence) {
    // A fence gives up one colour so that entry 255 is free for the blue set at the end.
    const std::size_t count = fence ? 255 : 256;
    std::array<rgb8, 256> palette{};
    std::vector<point> points = colours_of(image, fence);
    if (points.size() <= count) {
        // Copied directly, without a trip through Oklab that could round them.
        for (std::size_t i = 0; i < points.size(); ++i) palette[i] = points[i].colour;
    } else {
        for (point& p : points) p.lab = oklab_of(p.colour);
        std::vector<oklab> centres = median_cut(points, count);
        refine(points, centres, refining_rounds);
        // There are at most count centres, so a fence's entry 255 is not written here.
        for (std::size_t i = 0; i < centres.size(); ++i) palette[i] = rgb8_of(linear_of(centres[i]));
    }
    if (fence) palette[255] = {0, 0, 255};
    return palette;
}

}  // namespace tarvelin
