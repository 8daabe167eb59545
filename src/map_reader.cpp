#include "map_reader.hpp"

#include "wad_error.hpp"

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
    std::uint32_t line = 0;
};

struct cursor {
    std::string_view text;
    std::size_t at = 0;
    std::uint32_t line = 1;
};

[[noreturn]] void fail(fault f, std::uint32_t line) {
    wad_error e(f, file_role::map);
    e.line = line;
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
        c.line += ch == '\n';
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
    w.line = c.line;
    if (t[c.at] == '"') {
        const std::size_t end = t.find('"', c.at + 1);
        if (end == std::string_view::npos) fail(fault::map_quote_open, c.line);
        w.text = t.substr(c.at + 1, end - c.at - 1);
        w.quoted = true;
        for (char ch : w.text) c.line += ch == '\n';
        c.at = end + 1;
        return w;
    }
    const std::size_t start = c.at;
    while (c.at < t.size() && !is_blank(t[c.at])) ++c.at;
    w.text = t.substr(start, c.at - start);
    return w;
}

bool is(const std::optional<word>& w, std::string_view text) { return w && !w->quoted && w->text == text; }

char lower(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

// Names hashed and compared case-blind where they stand in the text, so
// that a face adds no copy of its name unless the name is new.
struct folded_hash {
    std::size_t operator()(std::string_view name) const {
        std::size_t h = 14695981039346656037u;
        for (char ch : name) h = (h ^ static_cast<unsigned char>(lower(ch))) * 1099511628211u;
        return h;
    }
};
struct folded_equal {
    bool operator()(std::string_view a, std::string_view b) const {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (lower(a[i]) != lower(b[i])) return false;
        return true;
    }
};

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
// points and what follows are passed over byte by byte rather than as
// words: they are most of a map.
std::optional<word> read_face(cursor& c, std::uint32_t face_line, texture_set& textures) {
    const std::string_view t = c.text;
    for (int closed = 0; closed < 3; ++c.at) {
        if (c.at == t.size() || t[c.at] == '}') fail(fault::map_face_unnamed, face_line);
        closed += t[c.at] == ')';
        c.line += t[c.at] == '\n';
    }
    const std::optional<word> name = next_word(c);
    if (!name || name->quoted || name->text == "}" || name->text.front() == '(')
        fail(fault::map_face_unnamed, face_line);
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
void skip_block(cursor& c, std::uint32_t opened) {
    for (int depth = 0;;) {
        const std::optional<word> w = next_word(c);
        if (!w) fail(fault::map_brush_open, opened);
        if (is(w, "{")) ++depth;
        if (is(w, "}") && --depth <= 0) return;
    }
}

// A brush, after its "{".
void read_brush(cursor& c, std::uint32_t opened, texture_set& textures) {
    std::optional<word> w = next_word(c);
    for (;;) {
        if (!w) fail(fault::map_brush_open, opened);
        if (is(w, "}")) return;
        if (!w->quoted && w->text.front() == '(') {
            // Back to the "(", so that the face is read from its first point.
            c.at = static_cast<std::size_t>(w->text.data() - c.text.data());
            w = read_face(c, w->line, textures);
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
void read_entity(cursor& c, std::uint32_t opened, texture_set& textures, map_summary* worldspawn) {
    std::optional<std::string_view> wad, underscore_wad;
    for (;;) {
        const std::optional<word> w = next_word(c);
        if (!w) fail(fault::map_entity_open, opened);
        if (is(w, "}")) break;
        if (is(w, "{")) {
            read_brush(c, w->line, textures);
        } else if (w->quoted) {
            const std::optional<word> value = next_word(c);
            if (!value || !value->quoted) fail(fault::map_key_without_value, w->line);
            if (w->text == "wad") wad = value->text;
            if (w->text == "_wad") underscore_wad = value->text;
        } else {
            fail(fault::map_not_a_map, w->line);
        }
    }
    if (!worldspawn || !(wad || underscore_wad)) return;
    worldspawn->has_wad_key = true;
    worldspawn->archives = archives_of(underscore_wad ? *underscore_wad : *wad);
}

}  // namespace

std::string folded(std::string_view name) {
    std::string out(name);
    for (char& ch : out) ch = lower(ch);
    return out;
}

map_summary read_map(std::string_view text) {
    map_summary summary;
    texture_set textures{summary.textures, {}, {}};
    cursor c{text};
    bool first = true;
    while (const std::optional<word> w = next_word(c)) {
        if (!is(w, "{")) fail(fault::map_not_a_map, w->line);
        read_entity(c, w->line, textures, first ? &summary : nullptr);
        first = false;
    }
    if (first) fail(fault::map_not_a_map, c.line);
    return summary;
}

}  // namespace tarvelin
