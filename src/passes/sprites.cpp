/*
 * Carries sprites between their binary form, an editable text with PNGs beside it, and plain
 * images. sprite_text writes the header, palette and frames line by line, and sprite_of_text reads
 * the same lines back in the same order through a text_cursor, leaving the pixels to be filled in
 * by take_indices from the PNGs it names. sprite_of_images builds a new sprite from images alone.
 * Version and format decide throughout how an index is drawn: by Quake's palette or the sprite's
 * own, with index 255 clear or not, or as an opacity. Pictures are numbered in one run over all
 * frames, which ties the names to what the cursor noted.
 */
#include "sprites.hpp"

#include "quake_palette.hpp"
#include "quantiser.hpp"
#include "spray.hpp"
#include "texture_maker.hpp"
#include "wad_error.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <utility>

namespace tarvelin {

namespace {

// A version 2 sprite's palette as 256 colours, black past its count.
std::array<rgb8, 256> own_palette(const sprite& s) {
    // The copy is held to 768 bytes, as a sprite may have more than 256 colours; bytes not filled
    // stay 0, which is black.
    std::array<std::uint8_t, 768> bytes{};
    std::copy_n(s.palette.begin(), std::min<std::size_t>(s.palette.size(), bytes.size()), bytes.begin());
    return palette_colours(bytes);
}

bool is_quakes(const sprite& s) noexcept { return s.header.version == 1; }
// A version 1 sprite has no format line, so its version alone makes index 255 clear.
bool draws_clear(const sprite& s) noexcept { return is_quakes(s) || s.header.format == sprite_alpha_test; }
bool is_index_alpha(const sprite& s) noexcept {
    return !is_quakes(s) && s.header.format == sprite_index_alpha;
}

std::size_t digits(std::size_t n) { return std::to_string(n).size(); }

// 7 in width 3 gives 007. The min keeps the subtraction from wrapping when the number is already
// wider than width.
std::string padded(std::size_t n, std::size_t width) {
    std::string text = std::to_string(n);
    return std::string(width - std::min(width, text.size()), '0') + text;
}

}  // namespace

// Finds the shortest decimal that reads back as the same bits, so 0.1f is told as 0.1. Nine digits
// are enough for a finite float, which leaves the hex form to infinities and NaNs: infinity is
// 0x7F800000.
std::string sprite_float_text(std::uint32_t bits) {
    const float value = float_of_bits(bits);
    char text[32];
    if (std::isfinite(value))
        for (int precision = 1; precision <= 9; ++precision) {
            std::snprintf(text, sizeof text, "%.*g", precision, static_cast<double>(value));
            // Bits are compared, not values, so negative zero keeps its sign.
            if (bits_of_float(std::strtof(text, nullptr)) == bits) return text;
        }
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(bits));
    return text;
}

namespace {

std::string hex_of(std::span<const std::uint8_t> bytes) {
    static constexpr char digit[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t b : bytes) text += {digit[b >> 4], digit[b & 15]};
    return text;
}

// The text's lines, each cut into its words, read in order.
struct text_cursor {
    // Blank lines between others stay as empty entries, so an index here matches the line's place
    // in the text.
    std::vector<std::vector<std::string>> lines;
    std::size_t at = 0;
    // Each picture's, in order: whether the text tells it whole (one of no
    // pixels, its sides given), so that no PNG holds it.
    std::vector<bool> whole;

    [[noreturn]] void refuse() const {
        wad_error e(fault::sprite_text, file_role::source);
        e.line = static_cast<std::uint32_t>(at + 1);
        throw e;
    }
    bool ended() const noexcept { return at == lines.size(); }
    const std::vector<std::string>& peek() const {
        // A text that ends too early is refused here, before lines is read past its end.
        if (ended()) refuse();
        return lines[at];
    }
    // The next line, which must begin with key and hold words words in all.
    const std::vector<std::string>& line(std::string_view key, std::size_t words) {
        // The number of words is compared first, so a blank line is refused without looking at its
        // first word. The reference returned stays good after the step forward, since reading does
        // not change lines.
        const std::vector<std::string>& l = peek();
        if (l.size() != words || l[0] != key) refuse();
        ++at;
        return l;
    }
    std::int32_t integer(const std::string& word) const {
        std::int32_t v = 0;
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
        // The whole word must be used up: 12a is refused, and so are +5 and a number outside 32
        // bits.
        if (ec != std::errc{} || end != word.data() + word.size()) refuse();
        return v;
    }
    std::int32_t field(std::string_view key) { return integer(line(key, 2)[1]); }
    std::uint32_t real(const std::string& word) const {
        char* end = nullptr;
        // Ten characters beginning 0x are the raw bits as sprite_float_text writes them, the way
        // an infinity or a NaN gets through.
        if (word.size() == 10 && word.rfind("0x", 0) == 0) {
            const unsigned long bits = std::strtoul(word.c_str() + 2, &end, 16);
            if (end != word.c_str() + word.size()) refuse();
            return static_cast<std::uint32_t>(bits);
        }
        const float value = std::strtof(word.c_str(), &end);
        // The words inf and nan, and decimals too large for a float, end up not finite and are
        // refused.
        if (word.empty() || end != word.c_str() + word.size() || !std::isfinite(value)) refuse();
        return bits_of_float(value);
    }
    std::uint32_t real_field(std::string_view key) { return real(line(key, 2)[1]); }
    std::vector<std::uint8_t> bytes(const std::string& word) const {
        if (word.size() % 2 != 0) refuse();
        std::vector<std::uint8_t> out;
        for (std::size_t k = 0; k < word.size(); k += 2) {
            unsigned v = 0;
            // An unsigned value takes no sign, and the end is compared too, so a pair such as 1g,
            // which stops after one digit, is refused.
            const auto [end, ec] = std::from_chars(word.data() + k, word.data() + k + 2, v, 16);
            if (ec != std::errc{} || end != word.data() + k + 2) refuse();
            out.push_back(static_cast<std::uint8_t>(v));
        }
        return out;
    }
};

// Words are split at any white space, so a carriage return at the end of a line disappears with
// it.
text_cursor cursor_of(std::string_view text) {
    text_cursor c;
    std::istringstream in{std::string(text)};
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<std::string> l;
        for (std::string w; words >> w;) l.push_back(w);
        c.lines.push_back(std::move(l));
    }
    // Blank lines at the end are none.
    while (!c.lines.empty() && c.lines.back().empty()) c.lines.pop_back();
    return c;
}

bool is_empty(const sprite_picture& p) noexcept { return p.width == 0 || p.height == 0; }

// A picture's origin from words at of the line, and a picture of no pixels
// its sides after them (no PNG holds one).
sprite_picture picture_told(text_cursor& in, const std::vector<std::string>& l, std::size_t at) {
    // Does not step to the next line: the caller does. Callers have checked that either two or
    // four words follow from at, which is what makes reading the sides in bounds. With two, the
    // sides stay 0 until take_indices sets them.
    sprite_picture p{in.integer(l[at]), in.integer(l[at + 1]), 0, 0, {}};
    in.whole.push_back(l.size() != at + 2);
    if (l.size() == at + 2) return p;
    const std::int32_t w = in.integer(l[at + 2]), h = in.integer(l[at + 3]);
    // At least one side must be 0: 0 16 is accepted, while 16 16 would announce pixels that the
    // text does not hold.
    if (l.size() != at + 4 || w < 0 || h < 0 || (w != 0 && h != 0)) in.refuse();
    p.width = static_cast<std::uint32_t>(w), p.height = static_cast<std::uint32_t>(h);
    return p;
}

// The number for a picture in a group is frame and place, as in 3-1, so pictures out of order are
// refused.
sprite_picture origin_of(text_cursor& in, const std::string& number) {
    const std::vector<std::string>& l = in.peek();
    if ((l.size() != 4 && l.size() != 6) || l[0] != "frame" || l[1] != number) in.refuse();
    const sprite_picture p = picture_told(in, l, 2);
    ++in.at;
    return p;
}

std::array<rgb8, 256> quakes_palette() { return palette_colours(quake_palette); }

// All the images' pixels in one row, for one palette of them all.
png_image joined(std::span<const png_image> images) {
    png_image all;
    for (const png_image& image : images)
        all.rgba.insert(all.rgba.end(), image.rgba.begin(), image.rgba.end());
    // Two images of 64 x 64 become one row of 8,192 x 1. The shape does not matter, because only
    // each pixel's colour and alpha are wanted from it.
    all.width = static_cast<std::uint32_t>(all.rgba.size() / 4);
    all.height = all.width == 0 ? 0 : 1;
    return all;
}

}  // namespace

// The indices are passed on untouched; only the colours around them differ by sprite.
indexed_picture drawn_picture(const sprite& s, const sprite_picture& p) {
    indexed_picture out;
    out.width = p.width;
    out.height = p.height;
    out.indices = p.indices;
    const std::array<rgb8, 256> palette = is_quakes(s) ? quakes_palette() : own_palette(s);
    // The count is a 16-bit number that may exceed 256, while palette has 256 entries, so it is
    // capped before the loop.
    out.count = is_quakes(s) ? 256 : std::min<std::uint32_t>(s.palette_count, 256);
    for (std::uint32_t i = 0; i < out.count; ++i) {
        // Index-alpha draws one colour, that of entry 255, throughout. The index becomes the
        // opacity below, from 0 for clear to 255 for opaque.
        const rgb8 c = is_index_alpha(s) ? palette[255] : palette[i];
        out.colours.insert(out.colours.end(), {c.r, c.g, c.b});
    }
    if (draws_clear(s)) out.transparent = transparent_index;
    if (is_index_alpha(s))
        for (std::uint32_t i = 0; i < out.count; ++i) out.opacity.push_back(static_cast<std::uint8_t>(i));
    return out;
}

namespace {

// The names of the pictures' PNGs, "" for each that has_png says has none.
template <typename HasPng>
std::vector<std::string> png_names_of(const sprite& s, std::string_view name, HasPng has_png) {
    std::vector<std::string> names;
    // The width is that of the largest number: 11 frames run from 00 to 10, while 10 frames need
    // one digit. The test for empty keeps size() - 1 from wrapping.
    const std::size_t width = digits(s.frames.empty() ? 0 : s.frames.size() - 1);
    for (std::size_t f = 0; f < s.frames.size(); ++f) {
        const std::string frame = std::string(name) + "-" + padded(f, width);
        const sprite_frame& g = s.frames[f];
        const std::size_t inner = digits(g.pictures.empty() ? 0 : g.pictures.size() - 1);
        for (std::size_t k = 0; k < g.pictures.size(); ++k) {
            const std::string file =
                g.kind == sprite_single ? frame + ".png" : frame + "-" + padded(k, inner) + ".png";
            // Before the push, names.size() is this picture's number over all frames. A picture
            // without a PNG still takes a place, so names and pictures stay in step.
            names.push_back(has_png(g.pictures[k], names.size()) ? file : "");
        }
    }
    return names;
}

}  // namespace

std::vector<std::string> sprite_png_names(const sprite& s, std::string_view name) {
    // Here the sides are known, so they decide. sprite_of_text cannot ask them, as its pictures
    // have no sides until their PNGs are read.
    return png_names_of(s, name, [](const sprite_picture& p, std::size_t) { return !is_empty(p); });
}

namespace {

// Appends a line of the words to text, a space between each two. Appended
// piece by piece: GCC 12 warns of a copy it imagines in a literal added to
// a temporary string.
void put_line(std::string& text, std::initializer_list<std::string_view> words) {
    bool first = true;
    for (const std::string_view word : words) {
        if (!std::exchange(first, false)) text += ' ';
        text += word;
    }
    text += '\n';
}

// A picture's origin, and a picture of no pixels its sides after it.
void put_picture_line(std::string& text, const std::string& number, std::string_view kind,
                      const sprite_picture& p) {
    const std::string x = std::to_string(p.x), y = std::to_string(p.y);
    if (!is_empty(p))
        return kind.empty() ? put_line(text, {"frame", number, x, y})
                            : put_line(text, {"frame", number, kind, x, y});
    const std::string w = std::to_string(p.width), h = std::to_string(p.height);
    kind.empty() ? put_line(text, {"frame", number, x, y, w, h})
                 : put_line(text, {"frame", number, kind, x, y, w, h});
}

}  // namespace

// The reader expects as many frames as the frames line says, so h.frames must equal
// s.frames.size() for the text to be read back.
std::string sprite_text(const sprite& s) {
    const sprite_header& h = s.header;
    std::string text;
    put_line(text, {"version", std::to_string(h.version)});
    put_line(text, {"type", std::to_string(h.type)});
    if (h.version == 2) put_line(text, {"format", std::to_string(h.format)});
    put_line(text, {"radius", sprite_float_text(h.radius)});
    put_line(text, {"width", std::to_string(h.width)});
    put_line(text, {"height", std::to_string(h.height)});
    put_line(text, {"frames", std::to_string(h.frames)});
    put_line(text, {"beam", sprite_float_text(h.beam_length)});
    put_line(text, {"sync", std::to_string(h.sync)});
    if (h.version == 2) {
        const std::string count = std::to_string(s.palette_count);
        // A palette of no colours has no word of them.
        s.palette.empty() ? put_line(text, {"palette", count})
                          : put_line(text, {"palette", count, hex_of(s.palette)});
    }
    for (std::size_t f = 0; f < s.frames.size(); ++f) {
        const sprite_frame& g = s.frames[f];
        const std::string number = std::to_string(f);
        if (g.kind == sprite_single) {
            // A single frame must hold one picture; its other pictures, if it had some, would not
            // be told.
            put_picture_line(text, number, "single", g.pictures[0]);
            continue;
        }
        // A group of two reads frame 3 group 2 0.1 0.2, then one line each for 3-0 and 3-1. The
        // count stands for times and pictures both, so there must be as many of one as of the
        // other.
        text += "frame ";
        text += number;
        text += g.kind == sprite_angled ? " angled " : " group ";
        text += std::to_string(g.pictures.size());
        for (const std::uint32_t t : g.intervals) {
            text += ' ';
            text += sprite_float_text(t);
        }
        text += '\n';
        for (std::size_t k = 0; k < g.pictures.size(); ++k) {
            std::string place = number;
            place += '-';
            place += std::to_string(k);
            put_picture_line(text, place, "", g.pictures[k]);
        }
    }
    if (!s.after.empty()) put_line(text, {"after", hex_of(s.after)});
    return text;
}

// The lines have a fixed order, and anything missing, misplaced or left over is refused. The
// result has each picture's origin but not its pixels, and told.pngs names the file for each
// picture that needs one.
told_sprite sprite_of_text(std::string_view text, std::string_view name) {
    text_cursor in = cursor_of(text);
    told_sprite told;
    sprite& s = told.s;
    sprite_header& h = s.header;
    // Read first, because it decides whether the format and palette lines are expected at all.
    h.version = in.field("version");
    if (h.version != 1 && h.version != 2) in.refuse();
    h.type = in.field("type");
    if (h.version == 2) h.format = in.field("format");
    h.radius = in.real_field("radius");
    h.width = in.field("width");
    h.height = in.field("height");
    h.frames = in.field("frames");
    h.beam_length = in.real_field("beam");
    h.sync = in.field("sync");
    if (h.version == 2) {
        // A palette of no colours has no word of them.
        const std::vector<std::string>& l = in.peek();
        // The count has to be known before the line can be taken, as it sets the number of words.
        // A line without one gets -1, which asks for three words and so refuses it.
        const std::int32_t count = l.size() > 1 ? in.integer(l[1]) : -1;
        in.line("palette", count == 0 ? 2 : 3);
        s.palette = count == 0 ? std::vector<std::uint8_t>{} : in.bytes(l[2]);
        // Three bytes a colour: 256 colours need 768 bytes, or 1,536 hex digits. A negative count
        // is caught before it is converted to an unsigned size.
        if (count < 0 || count > 0xffff || s.palette.size() != 3 * static_cast<std::size_t>(count))
            in.refuse();
        s.palette_count = static_cast<std::uint16_t>(count);
    }
    // A negative number of frames reads none. One that is too large is refused at the first line
    // that is not the next frame.
    for (std::int32_t f = 0; f < h.frames; ++f) {
        const std::vector<std::string>& l = in.peek();
        const std::string number = std::to_string(f);
        if (l.size() < 3 || l[0] != "frame" || l[1] != number) in.refuse();
        sprite_frame g;
        if (l[2] == "single") {
            if (l.size() != 5 && l.size() != 7) in.refuse();
            g.pictures.push_back(picture_told(in, l, 3));
            ++in.at;
            s.frames.push_back(std::move(g));
            continue;
        }
        if (l[2] != "group" && l[2] != "angled") in.refuse();
        g.kind = l[2] == "angled" ? sprite_angled : sprite_group;
        const std::int32_t count = l.size() > 3 ? in.integer(l[3]) : -1;
        // With the count tied to the words on the line, the times below are all in bounds and a
        // huge count cannot make the loop run on.
        if (count < 0 || l.size() != 4 + static_cast<std::size_t>(count)) in.refuse();
        for (std::int32_t k = 0; k < count; ++k)
            g.intervals.push_back(in.real(l[4 + static_cast<std::size_t>(k)]));
        // The step must come before the pictures, since origin_of looks at the current line.
        ++in.at;
        for (std::int32_t k = 0; k < count; ++k)
            g.pictures.push_back(origin_of(in, number + '-' + std::to_string(k)));
        s.frames.push_back(std::move(g));
    }
    if (!in.ended()) s.after = in.bytes(in.line("after", 2)[1]);
    if (!in.ended()) in.refuse();
    // A picture whose sides were told gets an empty name, as there is no file to read for it.
    told.pngs = png_names_of(s, name, [&](const sprite_picture&, std::size_t k) { return !in.whole[k]; });
    return told;
}

namespace {

// The image's pixels as indices of the sprite as its engines draw it: an
// image indexed in its palette keeps its indices.
std::vector<std::uint8_t> indices_as_drawn(const sprite& s, const png_image& image) {
    // Index-alpha needs no palette match, since the index is the opacity. In the other formats the
    // limit passed is 254 where index 255 is the clear one, which keeps it for clear pixels.
    if (is_index_alpha(s)) return opacities(image);
    const bool clear = draws_clear(s);
    return indices_in_palette(image, is_quakes(s) ? quakes_palette() : own_palette(s),
                              clear ? transparent_index - 1 : 255, clear);
}

}  // namespace

// An image with a palette of at most 256 colours keeps its indices without its palette being
// compared with the sprite's, so entries of equal colour stay apart. Other images are matched by
// colour or, for index-alpha, by their own opacities alone.
void take_indices(const sprite& s, sprite_picture& p, const png_image& image) {
    p.width = image.width;
    p.height = image.height;
    p.indices =
        !image.indices.empty() && image.palette.size() <= 256 ? image.indices : indices_as_drawn(s, image);
}

// Times are added up in seconds and rounded only when stored, so rounding errors do not pile up
// over a long sprite.
std::vector<sprite_shown> sprite_timeline(const sprite& s) {
    // A group's end times past a minute after the one before are held to
    // it: the times stay within milliseconds that count.
    constexpr double longest = 60;
    std::vector<sprite_shown> shown;
    double start = 0;  // seconds
    const auto ms = [](double seconds) {
        // Held to the largest 32-bit number, because converting a larger double would be
        // undefined.
        return static_cast<std::uint32_t>(std::min(std::round(seconds * 1000), 4294967295.0));
    };
    for (std::uint32_t f = 0; f < s.frames.size(); ++f) {
        const sprite_frame& g = s.frames[f];
        if (g.kind == sprite_single) {
            shown.push_back({f, 0, ms(start), ms(start) + sprite_frame_milliseconds});
            start += sprite_frame_milliseconds / 1000.0;
            continue;
        }
        double before = 0;
        for (std::uint32_t k = 0; k < g.pictures.size(); ++k) {
            const double end = static_cast<double>(float_of_bits(g.intervals[k]));
            // Intervals are end times counted from the group's start, not lengths. Ends of 0.1,
            // 0.3 and 0.2 show 0 to 100, 100 to 300 and 300 to 300 milliseconds: an end that is
            // not later, or is NaN, gives its picture no time. An infinite end becomes 60 seconds
            // after the one before.
            const double until = end > before ? std::min(end, before + longest) : before;
            shown.push_back({f, k, ms(start + before), ms(start + until)});
            before = until;
        }
        // A group whose pictures all got no time would never be seen, so its first picture is
        // given a single frame's time. An empty group adds neither an entry nor time.
        if (before == 0 && !g.pictures.empty()) {
            shown[shown.size() - g.pictures.size()].until += sprite_frame_milliseconds;
            before = sprite_frame_milliseconds / 1000.0;
        }
        start += before;
    }
    return shown;
}

// Each image becomes a frame of its own or, with an interval, one picture of a single group. The
// palette and opacities are worked out over all images together before any is indexed, so that the
// frames agree.
sprite sprite_of_images(std::span<const png_image> images, const sprite_rules& rules) {
    sprite s;
    sprite_header& h = s.header;
    h.version = rules.version;
    h.type = rules.type;
    h.format = rules.version == 2 ? rules.format : sprite_normal;
    std::uint32_t width = 0, height = 0;
    for (const png_image& image : images)
        width = std::max(width, image.width), height = std::max(height, image.height);
    h.width = static_cast<std::int32_t>(width);
    h.height = static_cast<std::int32_t>(height);
    // Half the diagonal of the box that holds the largest width and height: 64 x 48 gives the
    // hypotenuse of 32 and 24, which is 40.
    h.radius = bits_of_float(static_cast<float>(std::hypot(width / 2.0, height / 2.0)));
    // Every frame's pixels in one, where Half-Life's palette is made of them.
    const png_image all = rules.version == 2 ? joined(images) : png_image{};
    if (rules.version == 2) {
        std::array<rgb8, 256> palette{};
        if (rules.format == sprite_index_alpha)
            palette.fill(gradient_colour(all, std::nullopt));
        else
            palette = palette_for(all, rules.format == sprite_alpha_test);
        const std::array<std::uint8_t, 768> bytes = palette_bytes(palette);
        s.palette.assign(bytes.begin(), bytes.end());
        s.palette_count = 256;
    }
    // Index-alpha's opacities the alpha where any frame is not opaque,
    // else the darkness, alike for every frame.
    const std::vector<std::uint8_t> opacity =
        is_index_alpha(s) ? opacities(all) : std::vector<std::uint8_t>{};
    // Where the current image begins in opacity. It works because joined lays the images end to
    // end in the order this loop visits them.
    std::size_t at = 0;
    std::vector<sprite_picture> pictures;
    for (const png_image& image : images) {
        sprite_picture p;
        const auto w = static_cast<std::int32_t>(image.width), ht = static_cast<std::int32_t>(image.height);
        // The origin gives the left and top edges, with y counted upwards. For 64 x 48, centring
        // gives -32 and 24, while the bottom rule gives -32 and 48, which stands the picture on
        // its origin.
        p.x = rules.origin == sprite_origin::given ? rules.x : -(w / 2);
        p.y = rules.origin == sprite_origin::given    ? rules.y
              : rules.origin == sprite_origin::bottom ? ht
                                                      : ht / 2;
        p.width = image.width;
        p.height = image.height;
        const std::size_t pixels = std::size_t{image.width} * image.height;
        p.indices = is_index_alpha(s) ? std::vector<std::uint8_t>(
                                            opacity.begin() + static_cast<std::ptrdiff_t>(at),
                                            opacity.begin() + static_cast<std::ptrdiff_t>(at + pixels))
                                      : indices_as_drawn(s, image);
        at += pixels;
        pictures.push_back(std::move(p));
    }
    if (rules.interval) {
        sprite_frame g;
        g.kind = sprite_group;
        // Counted from 1 because these are end times: an interval of 0.1 gives 0.1, 0.2, 0.3.
        // Multiplying instead of adding keeps rounding from building up.
        for (std::size_t k = 1; k <= pictures.size(); ++k)
            g.intervals.push_back(
                bits_of_float(static_cast<float>(static_cast<double>(k) * *rules.interval)));
        g.pictures = std::move(pictures);
        s.frames.push_back(std::move(g));
    } else {
        for (sprite_picture& p : pictures) s.frames.push_back({sprite_single, {}, {std::move(p)}});
    }
    // Taken once the frames are in place: 1 for a group however many pictures it holds, otherwise
    // the number of images.
    h.frames = static_cast<std::int32_t>(s.frames.size());
    return s;
}

}  // namespace tarvelin
