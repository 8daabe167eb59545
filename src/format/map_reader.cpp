#include "map_reader.hpp"

#include "names.hpp"
#include "wad_error.hpp"

#include <algorithm>
#include <optional>
#include <unordered_set>

namespace tarvelin {

namespace {

// Words are runs of bytes above the space, as the map compilers read them:
// "{fence" is a texture's name, "{" alone opens a block. A quoted string is
// one word, its quotes left off, whatever it holds up to the next quote.
struct word {
    std::string_view text;
    bool quoted = false;
    std::size_t at = 0;  // where it starts in the map
};

struct cursor {
    std::string_view text;
    std::size_t at = 0;
};

// Lines are counted only for a fault: counting them as the map is read
// cost a test of every byte.
[[noreturn]] void fail(fault f, std::string_view text, std::size_t at) {
    wad_error e(f, file_role::map);
    e.line = 1 + static_cast<std::uint32_t>(
                     std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    throw e;
}

bool is_blank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Skips blanks and "//" comments up to the next word.
void skip_blanks(cursor& c) {
    const std::string_view t = c.text;
    while (c.at < t.size()) {
        const char ch = t[c.at];
        if (!is_blank(ch)) {
            if (ch != '/' || c.at + 1 == t.size() || t[c.at + 1] != '/') return;
            const std::size_t end = t.find('\n', c.at);
            c.at = end == std::string_view::npos ? t.size() : end;
            continue;
        }
        ++c.at;
    }
}

// Whether the next word opens a face (its first point) or closes a block,
// or is quoted: where the words after a face's name end.
bool at_face_or_end(const cursor& c) {
    const std::string_view t = c.text;
    const char ch = t[c.at];
    return ch == '(' || ch == '"' || (ch == '}' && (c.at + 1 == t.size() || is_blank(t[c.at + 1])));
}

std::optional<word> next_word(cursor& c) {
    skip_blanks(c);
    const std::string_view t = c.text;
    if (c.at >= t.size()) return std::nullopt;
    word w;
    w.at = c.at;
    if (t[c.at] == '"') {
        const std::size_t end = t.find('"', c.at + 1);
        if (end == std::string_view::npos) fail(fault::map_quote_open, t, c.at);
        w.text = t.substr(c.at + 1, end - c.at - 1);
        w.quoted = true;
        c.at = end + 1;
        return w;
    }
    const std::size_t start = c.at;
    while (c.at < t.size() && !is_blank(t[c.at])) ++c.at;
    w.text = t.substr(start, c.at - start);
    return w;
}

bool is(const std::optional<word>& w, std::string_view text) { return w && !w->quoted && w->text == text; }

// The names of the faces, once each compared case-blind.
struct texture_set {
    std::vector<std::string>& names;
    std::unordered_set<std::string_view, folded_hash, folded_equal> seen;
    // Faces of one brush mostly share a name: the last name added is
    // checked before the set is.
    std::string_view last;

    void add(std::string_view name) {
        if (name == last) return;
        last = name;
        if (seen.insert(name).second) names.emplace_back(name);
    }
};

// A face, from the "(" that opens its first point: the word after the
// third point's ")" is its name. What follows the name (offsets and scales,
// or Valve's axes) is skipped up to the next face or the brush's end. The
// points are passed over from ")" to ")", and what follows the name byte
// by byte, rather than as words: they are most of a map.
std::optional<word> read_face(cursor& c, std::size_t face_at, texture_set& textures) {
    const std::string_view t = c.text;
    for (int closed = 0; closed < 3; ++closed) {
        const std::size_t close = t.find(')', c.at);
        // A "}" before the third ")" is the brush's end: the face is cut off.
        if (close == std::string_view::npos ||
            t.substr(c.at, close - c.at).find('}') != std::string_view::npos)
            fail(fault::map_face_unnamed, t, face_at);
        c.at = close + 1;
    }
    const std::optional<word> name = next_word(c);
    if (!name || name->quoted || name->text == "}" || name->text.front() == '(')
        fail(fault::map_face_unnamed, t, face_at);
    textures.add(name->text);
    for (;;) {
        skip_blanks(c);
        if (c.at == t.size()) return std::nullopt;
        if (at_face_or_end(c)) return next_word(c);
        while (c.at < t.size() && !is_blank(t[c.at])) ++c.at;
    }
}

// A block whose braces are skipped as a whole: a patch (patchDef2), which
// is no brush and whose texture the compilers do not embed.
void skip_block(cursor& c, std::size_t opened) {
    for (int depth = 0;;) {
        const std::optional<word> w = next_word(c);
        if (!w) fail(fault::map_brush_open, c.text, opened);
        if (is(w, "{")) ++depth;
        if (is(w, "}") && --depth <= 0) return;
    }
}

// A brush, after its "{".
void read_brush(cursor& c, std::size_t opened, texture_set& textures) {
    std::optional<word> w = next_word(c);
    for (;;) {
        if (!w) fail(fault::map_brush_open, c.text, opened);
        if (is(w, "}")) return;
        if (!w->quoted && w->text.front() == '(') {
            // Back to the "(", so that the face is read from its first point.
            c.at = w->at;
            w = read_face(c, w->at, textures);
        } else {
            skip_block(c, opened);
            w = next_word(c);
        }
    }
}

// The wad key's value split into its entries.
std::vector<std::string> archives_of(std::string_view value) {
    std::vector<std::string> archives;
    while (!value.empty()) {
        const std::size_t end = value.find(';');
        std::string_view entry = value.substr(0, end);
        value = end == std::string_view::npos ? std::string_view{} : value.substr(end + 1);
        while (!entry.empty() && is_blank(entry.front())) entry.remove_prefix(1);
        while (!entry.empty() && is_blank(entry.back())) entry.remove_suffix(1);
        if (!entry.empty()) archives.emplace_back(entry);
    }
    return archives;
}

// An entity, after its "{": its keys, and its brushes.
void read_entity(cursor& c, std::size_t opened, texture_set& textures, map_summary* worldspawn) {
    std::optional<std::string_view> wad, underscore_wad;
    for (;;) {
        const std::optional<word> w = next_word(c);
        if (!w) fail(fault::map_entity_open, c.text, opened);
        if (is(w, "}")) break;
        if (is(w, "{")) {
            read_brush(c, w->at, textures);
        } else if (w->quoted) {
            const std::optional<word> value = next_word(c);
            if (!value || !value->quoted) fail(fault::map_key_without_value, c.text, w->at);
            if (w->text == "wad") wad = value->text;
            if (w->text == "_wad") underscore_wad = value->text;
        } else {
            fail(fault::map_not_a_map, c.text, w->at);
        }
    }
    if (!worldspawn || !(wad || underscore_wad)) return;
    worldspawn->has_wad_key = true;
    worldspawn->archives = archives_of(underscore_wad ? *underscore_wad : *wad);
}

}  // namespace

map_summary read_map(std::string_view text) {
    map_summary summary;
    texture_set textures{summary.textures, {}, {}};
    cursor c{text};
    bool first = true;
    while (const std::optional<word> w = next_word(c)) {
        if (!is(w, "{")) fail(fault::map_not_a_map, text, w->at);
        read_entity(c, w->at, textures, first ? &summary : nullptr);
        first = false;
    }
    if (first) fail(fault::map_not_a_map, text, text.size());
    return summary;
}

}  // namespace tarvelin
