/*
 * Turns the words of a command line into a request, runs it and gives back the exit status.
 * run_images_command_line goes by the first word, and a parser such as spray_request_of builds the
 * request or says why it cannot. The public run functions print the banner, do the work through
 * calls that report to console observers or callbacks, and turn wad_error and bad_alloc into a
 * message and a failing result. The command_line_of functions go the other way, from a request to
 * words, so what they write and what the parsers read must stay in step.
 */
#include "images_tool.hpp"

#include "console_text.hpp"
#include "file_checks.hpp"
#include "images_report.hpp"
#include "names.hpp"
#include "platform.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string_view>
#include <tuple>

namespace tarvelin {

namespace fs = std::filesystem;

namespace {

// The reverse of the choice made in edit_of. It names the option in an error's message and writes
// it again in command_line_of, so a new kind of edit needs its word here, in edit_of and in
// edit_needs.
const char* option_of(archive_edit::kind what) {
    switch (what) {
        case archive_edit::kind::rename:
            return "--rename";
        case archive_edit::kind::remove:
            return "--remove";
        case archive_edit::kind::move:
            return "--move";
        case archive_edit::kind::replace:
            return "--replace";
    }
    return "";
}

// The console's observer of the making: each thing met, on a line of its own.
struct console_making : make_observer {
    // Keeps a reference and no copy, so the request has to outlive the observer; in
    // run_images_make it is the caller's and does.
    explicit console_making(const images_request& r) : request(r) {}
    // Null tells the printing functions that no palette was given. The pointer leads into the
    // request's own optional, so it holds as long as the request does.
    const std::filesystem::path* given_palette() const {
        return request.palette ? &*request.palette : nullptr;
    }
    void started(const images_request& r) override {
        print_rules(r.wad3, r.decals, r.fullbright, given_palette());
    }
    void nothing_taken_from(const fs::path& input, nothing_taken why) override {
        print_nothing_taken(input, why);
    }
    void converted(const fs::path& archive, std::size_t textures, palette_origin origin) override {
        print_converted(archive, textures, request.wad3, origin, given_palette());
    }
    void left_out(const std::string& name, const fs::path& archive) override {
        print_left_out(name, archive, request.wad3);
    }
    // With --skip-refused the image is told as left out, without it as the error that keeps the
    // archive from being made.
    void refused(const wad_error& e) override { print_refused(e, request.skip_refused); }
    void nothing_written() override { print_nothing_written(); }
    void unused(const fs::path& image, const fs::path& by) override { print_unused(image, by); }
    void made(const std::string& name, std::uint32_t width, std::uint32_t height, const fs::path& image,
              const fs::path* replacing) override {
        print_made(name, width, height, image, replacing);
    }
    void warned(const std::string& name, unsigned warnings) override { print_warnings(name, warnings); }
    void renamed(const std::string& from, const std::string& to) override { print_renamed(from, to); }
    void removed(const std::string& name) override { print_removed(name); }
    void moved(const std::string& name, std::size_t place) override { print_moved(name, place); }
    void replaced(const std::string& name, const fs::path& image) override { print_replaced(name, image); }
    // The order is that of the report: inputs cut short, then problems found in the file written,
    // and the Finished line last. The counts are taken from the report, so its lists must be
    // filled before this is called.
    void written(const made_written& w, const images_report& report) override {
        print_cut_short(w.cut, w.picks, w.sources, w.paths);
        print_problems(w.checked);
        print_images_finished(report.textures, request.destination, report.refused.size());
    }
    const images_request& request;
};

}  // namespace

std::optional<archive_edit> edit_of(std::string_view option, const std::string& argument) {
    using enum archive_edit::kind;
    // An option that is none of the first three counts as remove, without a check. Callers must
    // therefore pass one of the four words; the parser of make makes sure of it by asking
    // edit_needs first.
    const archive_edit::kind what = option == "--rename"    ? rename
                                    : option == "--move"    ? move
                                    : option == "--replace" ? replace
                                                            : remove;
    // A removal has no second half: the whole argument is the name, even with an "=" in it.
    if (what == remove) return archive_edit{remove, argument, argument, ""};
    // A place is a number and holds no "=", so a move is split at the last one: "a=b=3" moves
    // "a=b" to "3". The others are split at the first, which leaves a file's path whole:
    // "sky=x=1.png" replaces "sky" by "x=1.png".
    const std::size_t at = what == move ? argument.rfind('=') : argument.find('=');
    // Only the "=" is asked for here. Halves that are empty or no number still pass, so "sky=abc"
    // comes back as a move with "abc" as its place.
    if (at == std::string::npos) return std::nullopt;
    return archive_edit{what, argument, argument.substr(0, at), argument.substr(at + 1)};
}

// The report is passed to make_archive to be filled as it goes, and the observer prints meanwhile.
// Failures end here as a message and a report, so the caller gets no exception of these two kinds.
images_report run_images_make(const images_request& request) {
    images_banner();
    images_report report;
    try {
        console_making console(request);
        report.status = make_archive(request, report, console);
    } catch (const wad_error& e) {
        // A failure stops the make, so the lists gathered up to then are emptied and the report
        // does not name textures of an archive that was not made.
        report.textures.clear();
        report.refused.clear();
        report.empty.clear();
        // An edit refused is named by its option.
        wad_error failure = e;
        // For a refused edit the item holds the kind of edit as a number. Its option is put in the
        // path, where the message expects it, so the line reads: --rename "old=new": and the
        // reason. The change is made to a copy, as the error is caught by const reference.
        if (is_edit_refusal(e.what_failed)) failure.path = option_of(static_cast<archive_edit::kind>(e.item));
        report.failure = failure;
        say_images_failure(failure, request.destination);
    } catch (const std::bad_alloc&) {
        // Memory running out is made a wad_error too, so that it is told by the same function as
        // the other failures.
        say_images_failure(wad_error(fault::hunk_memory, file_role::destination), request.destination);
    }
    return report;
}

namespace {

// An operand as a word of the command line: one that begins with "-"
// would be read as an option.
std::string operand_word(const fs::path& path) {
    // The parsers go by the first character, so "-wall.png" would be refused as an unknown option.
    // Written as "./-wall.png" it begins with a dot and still names the same file.
    const std::string word = utf8_of(path);
    return word.starts_with('-') ? "./" + word : word;
}

}  // namespace

// Writes words that run_images_command_line reads back as the same request. The destination must
// come before the inputs, because the parser takes the first operand as the archive to write.
std::string command_line_of(const images_request& r) {
    std::vector<std::string> words{"tarvelin-images", "make"};
    if (r.wad3) words.emplace_back("--wad3");
    // A request for decals has wad3 set as well and so gets both options, which does no harm, as
    // --decals sets both flags again.
    if (r.decals) words.emplace_back("--decals");
    if (r.fullbright) words.emplace_back("--fullbright");
    if (r.skip_refused) words.emplace_back("--skip-refused");
    // The palette needs no operand_word: the parser takes the word after --palette as its value,
    // whatever it begins with.
    if (r.palette) words.insert(words.end(), {"--palette", utf8_of(*r.palette)});
    words.push_back(operand_word(r.destination));
    for (const fs::path& input : r.inputs) words.push_back(operand_word(input));
    // Edits are applied one after another, so they are written in their own order: renaming a to b
    // and then removing b is not the same as the reverse.
    for (const archive_edit& e : r.edits) words.insert(words.end(), {option_of(e.what), e.argument});
    return shell_words(words);
}

namespace {

// The console's observer of an export: a line for each file saved.
struct console_export : export_observer {
    void exporting(const fs::path& wad, const fs::path& folder) override { print_exporting(wad, folder); }
    void nothing_taken_from(const fs::path& wad, nothing_taken why) override {
        print_nothing_taken(wad, why);
    }
    void saved(const std::string& file) override { print_saved(file); }
    void exported(const std::vector<std::string>& saved, std::size_t entries,
                  const fs::path& folder) override {
        print_exported(saved, entries, folder);
    }
};

struct console_engines : engines_observer {
    void heading(const fs::path& wad, const fs::path& folder) override { print_engines_heading(wad, folder); }
    void nothing_taken_from(const fs::path& wad, nothing_taken why) override {
        print_nothing_taken(wad, why);
    }
    void left_out(const std::string& name) override { print_engines_left_out(name); }
    void saved(const std::string& file) override { print_saved(file); }
    void finished(std::size_t textures, std::size_t glows, const fs::path& folder) override {
        print_engines_finished(textures, glows, folder);
    }
};

struct console_sprite_export : sprite_export_observer {
    void exporting(const fs::path& sprite_path, const fs::path& folder) override {
        print_sprite_exporting(sprite_path, folder);
    }
    void saved(const std::string& file) override { print_saved(file); }
    void exported(const sprite& s, std::size_t pictures, const fs::path& folder) override {
        print_sprite_exported(s, pictures, folder);
    }
};

// Has its own handlers so that a sprite's failure is told in a sprite's words; caught in
// run_images_export it would go to say_images_failure. The banner is already printed by that
// function.
int run_sprite_export(const fs::path& path, const fs::path& folder) {
    try {
        console_sprite_export console;
        export_sprite(path, folder, console);
        return 0;
    } catch (const wad_error& e) {
        say_sprite_failure(e, folder);
    } catch (const std::bad_alloc&) {
        say_images_failure(wad_error(fault::hunk_memory, file_role::destination), folder);
    }
    return 1;
}

}  // namespace

int run_images_export(const fs::path& wad, const fs::path& folder, bool decals) {
    images_banner();
    try {
        // A sprite is known by the file itself and not by an option. With --decals the question is
        // not asked, and the file is read as an archive. The test stands inside the try, so a file
        // that cannot be read is reported like other failures.
        if (!decals && is_sprite_file(wad)) return run_sprite_export(wad, folder);
        console_export console;
        // export_pictures answers with true for success, which becomes the exit status 0.
        return export_pictures(wad, folder, decals, console) ? 0 : 1;
    } catch (const wad_error& e) {
        say_images_failure(e, folder);
    } catch (const std::bad_alloc&) {
        say_images_failure(wad_error(fault::hunk_memory, file_role::destination), folder);
    }
    return 1;
}

int run_images_engines(const engines_request& request) {
    images_banner();
    try {
        console_engines console;
        // Here the result is the exit status itself and is handed on unchanged, unlike the yes or
        // no of export_pictures.
        return export_for_engines(request, console);
    } catch (const wad_error& e) {
        say_images_failure(e, request.folder);
    } catch (const std::bad_alloc&) {
        say_images_failure(wad_error(fault::hunk_memory, file_role::destination), request.folder);
    }
    return 1;
}

namespace {

// The engines' export's options and operands, from args[2] on.
std::optional<engines_request> engines_request_of(const std::vector<fs::path>& args) {
    engines_request r;
    std::vector<fs::path> operands;
    // Starts at 2, as the words 0 and 1 are "export" and "--engines".
    for (std::size_t k = 2; k < args.size(); ++k) {
        const std::string arg = utf8_of(args[k]);
        // An option that takes a value matches only if a word follows it. A last "--map" therefore
        // falls through to the test for a dash and makes the whole command line invalid. Options
        // and operands may be mixed in any order.
        if (arg == "--map" && k + 1 < args.size())
            r.map = utf8_of(args[++k]);
        else if (arg == "--palette" && k + 1 < args.size())
            r.palette = args[++k];
        else if (!arg.empty() && arg[0] == '-')
            return std::nullopt;
        else
            operands.push_back(args[k]);
    }
    // The map's folder is one name inside textures/, no path.
    if (operands.size() != 2 ||
        (r.map && (r.map->empty() || r.map->find_first_of("/\\") != std::string::npos || *r.map == "." ||
                   *r.map == "..")))
        return std::nullopt;
    // Exactly two operands are left at this point, the archive first and the folder second.
    r.wad = operands[0];
    r.folder = operands[1];
    return r;
}

}  // namespace

namespace {

// What an edit's option needs after it, for the usage error; none for
// another option.
const char* edit_needs(const std::string& option) {
    // Serves two ends in the parser of make: a null answer means that the word is no edit at all,
    // and the text is the error shown where the argument is absent or has no "=".
    if (option == "--rename") return "--rename needs OLD=NEW";
    if (option == "--remove") return "--remove needs a texture's name";
    if (option == "--move") return "--move needs NAME=N, N a place from 1";
    if (option == "--replace") return "--replace needs NAME=FILE, FILE a PNG image";
    return nullptr;
}

}  // namespace

namespace {

// A file made under the banner: what make made, told by print, or the
// failure that stopped it, told by say; memory that cannot be had is a
// failure too.
template <typename Made, typename Make, typename Print, typename Say>
made_report<Made> run_reported(Make make, Print print, Say say) {
    // The banner comes before the work, so that an error is printed below it as well. The
    // callbacks of both callers capture the request by reference, which holds because they are
    // called before this function returns and are not kept.
    images_banner();
    made_report<Made> report;
    try {
        // The result is stored first and printed from the report. The status becomes 0 only after
        // the printing, and an error thrown while printing is reported like one thrown by make.
        report.made = make();
        print(*report.made);
        report.status = 0;
    } catch (const wad_error& e) {
        say(e);
        report.failure = e;
    } catch (const std::bad_alloc&) {
        // Memory running out is first put into the report as a wad_error, then told from there, so
        // say needs to know one kind of failure only.
        report.failure = wad_error(fault::hunk_memory, file_role::destination);
        say(*report.failure);
    }
    return report;
}

}  // namespace

spray_report run_images_spray(const spray_request& request) {
    return run_reported<made_spray>([&] { return make_spray(request); },
                                    [&](const made_spray& made) { print_spray(request, made); },
                                    [&](const wad_error& e) { say_spray_failure(e, request.destination); });
}

std::string command_line_of(const spray_request& r) {
    std::vector<std::string> words{"tarvelin-images", "spray"};
    if (r.gradient) words.emplace_back("--gradient");
    if (r.colour) {
        // Six digits and the closing zero. A colour of 255, 128, 0 becomes "FF8000", which
        // colour_named reads back as the same three bytes.
        char hex[7];
        std::snprintf(hex, sizeof hex, "%02X%02X%02X", r.colour->r, r.colour->g, r.colour->b);
        words.insert(words.end(), {"--colour", hex});
    }
    if (r.size)
        words.insert(words.end(),
                     {"--size", std::to_string(r.size->width) + "x" + std::to_string(r.size->height)});
    words.push_back(operand_word(r.destination));
    words.push_back(operand_word(r.image));
    return shell_words(words);
}

namespace {

// "RRGGBB" (hexadecimal digits, letter case aside) as a colour.
std::optional<rgb8> colour_named(const std::string& text) {
    // The length is tested first, so each of the three pairs below is complete: "FF8000" gives
    // 255, 128 and 0, while the short form "F80" is refused.
    if (text.size() != 6 || !std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(c); }))
        return std::nullopt;
    const auto byte = [&](std::size_t at) {
        return static_cast<std::uint8_t>(std::stoul(text.substr(at, 2), nullptr, 16));
    };
    return rgb8{byte(0), byte(2), byte(4)};
}

// "WxH" (two numbers of at most four digits) as a size.
std::optional<spray_size> size_named(const std::string& text) {
    const std::size_t x = text.find_first_of("xX");
    const auto number = [](const std::string& digits) -> std::optional<std::uint32_t> {
        // Four digits at most keep the number at 9999 or below, so the conversion cannot overflow.
        // Testing each character refuses signs and spaces, which stoul would let pass. A value
        // such as 0 is still accepted here; the rules of a spray's size are not tested in this
        // function.
        if (digits.empty() || digits.size() > 4 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        return static_cast<std::uint32_t>(std::stoul(digits));
    };
    // Without this test a lone number would pass as a square: the position not found is the
    // largest size_t, adding 1 wraps it to 0, and "64" would be read as both width and height.
    if (x == std::string::npos) return std::nullopt;
    // The split is at the first x, so "64x32x8" leaves "32x8" as the height, which is refused
    // because x is no digit.
    const std::optional<std::uint32_t> w = number(text.substr(0, x)), h = number(text.substr(x + 1));
    if (!w || !h) return std::nullopt;
    return spray_size{*w, *h};
}

// The spray's options and operands, from args[1] on; why not, where they
// are none.
std::optional<spray_request> spray_request_of(const std::vector<fs::path>& args, const char*& why) {
    spray_request r;
    std::vector<fs::path> operands;
    for (std::size_t k = 1; k < args.size(); ++k) {
        const std::string arg = utf8_of(args[k]);
        const bool has_value = k + 1 < args.size();
        // An empty word counts as an operand too; the test for it must come first, as the
        // character after it is looked at next.
        if (arg.empty() || arg[0] != '-') {
            operands.push_back(args[k]);
        } else if (arg == "--gradient") {
            r.gradient = true;
        } else if (arg == "--colour" || arg == "--color") {
            // The index moves on only where there is a value to take. No value and a bad value
            // both leave the colour empty, and both get the message on the next line.
            r.colour = has_value ? colour_named(utf8_of(args[++k])) : std::nullopt;
            // The comma first sets why and then returns the empty optional, all in one statement.
            // The text is a literal, so the caller may keep the pointer after this function has
            // ended.
            if (!r.colour) return why = "--colour needs RRGGBB, three bytes in hexadecimal", std::nullopt;
        } else if (arg == "--size") {
            r.size = has_value ? size_named(utf8_of(args[++k])) : std::nullopt;
            if (!r.size) return why = "--size needs WxH, the spray's width and height", std::nullopt;
        } else {
            return why = "an option it does not know", std::nullopt;
        }
    }
    if (operands.size() != 2)
        return why = "spray needs the spray to write and the image to make it of", std::nullopt;
    r.destination = operands[0];
    r.image = operands[1];
    return r;
}

// A value's place among words, as an option names it.
template <std::size_t n>
std::optional<std::int32_t> value_named(const char* const (&words)[n], const std::string& word) {
    // The place in the table is the number stored in the sprite, so the order of the words must
    // not change: "upright" gives 0 and "parallel" 2. Letter case counts.
    for (std::size_t k = 0; k < n; ++k)
        if (word == words[k]) return static_cast<std::int32_t>(k);
    return std::nullopt;
}

// "X,Y", two whole numbers.
std::optional<std::pair<std::int32_t, std::int32_t>> origin_named(const std::string& text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) return std::nullopt;
    std::int32_t x = 0, y = 0;
    const char* end = text.data() + text.size();
    const auto [at_x, ec_x] = std::from_chars(text.data(), text.data() + comma, x);
    const auto [at_y, ec_y] = std::from_chars(text.data() + comma + 1, end, y);
    // Each number must end exactly where its part of the text ends. "-8,16" passes; "1,2,3" is
    // refused because the second number stops at the second comma, and "5," because nothing
    // follows it. A number too large for 32 bits is refused by its error code.
    if (ec_x != std::errc{} || at_x != text.data() + comma || ec_y != std::errc{} || at_y != end)
        return std::nullopt;
    return std::pair{x, y};
}

// The extension is folded before the comparison, so the letter case of the file's name does not
// decide whether it is a text.
bool is_text_file(const fs::path& path) { return folded(utf8_of(path.extension())) == ".txt"; }

// The sprite's options and operands, from args[1] on; why not, where they
// are none.
std::optional<sprite_request> sprite_request_of(const std::vector<fs::path>& args, const char*& why) {
    sprite_request r;
    std::vector<fs::path> operands;
    // The first notes that an option was given at all, which decides how a text file is read at
    // the end; the second that --format was, which can be judged only once all words are read.
    bool options = false, format = false;
    for (std::size_t k = 1; k < args.size(); ++k) {
        const std::string arg = utf8_of(args[k]);
        // Looks ahead without moving the index, since not each option takes a value; those that do
        // step over it after accepting it. With no word left the value is empty, which all of them
        // refuse.
        const std::string value = k + 1 < args.size() ? utf8_of(args[k + 1]) : std::string();
        if (arg.empty() || arg[0] != '-') {
            operands.push_back(args[k]);
            continue;
        }
        options = true;
        if (arg == "--quake") {
            // Of --quake and --half-life the later one counts, as each simply sets the version.
            r.rules.version = 1;
        } else if (arg == "--half-life") {
            r.rules.version = 2;
        } else if (arg == "--type") {
            const std::optional<std::int32_t> type = value_named(sprite_type_words, value);
            if (!type)
                return why = "--type needs parallel, upright, facing-upright, oriented or parallel-oriented",
                       std::nullopt;
            r.rules.type = *type, ++k;
        } else if (arg == "--format") {
            const std::optional<std::int32_t> f = value_named(sprite_format_words, value);
            if (!f) return why = "--format needs normal, additive, indexalpha or alphatest", std::nullopt;
            r.rules.format = *f, format = true, ++k;
        } else if (arg == "--interval") {
            char* end = nullptr;
            const double seconds = value.empty() ? 0 : std::strtod(value.c_str(), &end);
            // The number must take up the whole word, so "0.1s" is refused. Written as not above
            // 0, the test also refuses a NaN, for which each comparison is false, and the last one
            // refuses "inf" and numbers too large for a double.
            if (value.empty() || end != value.c_str() + value.size() || !(seconds > 0) ||
                !std::isfinite(seconds))
                return why = "--interval needs the seconds each frame is shown, more than 0", std::nullopt;
            r.rules.interval = seconds, ++k;
        } else if (arg == "--origin") {
            // The words are tried before a pair of numbers, and both spellings of centre are
            // taken.
            if (value == "centre" || value == "center") {
                r.rules.origin = sprite_origin::centre;
            } else if (value == "bottom") {
                r.rules.origin = sprite_origin::bottom;
            } else if (const auto xy = origin_named(value)) {
                r.rules.origin = sprite_origin::given;
                std::tie(r.rules.x, r.rules.y) = *xy;
            } else {
                return why = "--origin needs centre, bottom or X,Y", std::nullopt;
            }
            ++k;
        } else {
            return why = "an option it does not know", std::nullopt;
        }
    }
    // Tested after the loop, so that --format may stand before --half-life as well as after it.
    if (format && r.rules.version != 2)
        return why = "--format is Half-Life's: give --half-life too", std::nullopt;
    if (operands.size() < 2)
        return why = "sprite needs the sprite to write and its images, or an export's text", std::nullopt;
    r.destination = operands[0];
    // A lone .txt is taken as an export's text only without options, as the text brings the
    // sprite's facts itself. "sprite a.spr a.txt" fills r.text, while "sprite --quake a.spr a.txt"
    // puts the same file among the images.
    if (!options && operands.size() == 2 && is_text_file(operands[1]))
        r.text = operands[1];
    else
        r.images.assign(operands.begin() + 1, operands.end());
    return r;
}

}  // namespace

sprite_report run_images_sprite(const sprite_request& request) {
    return run_reported<made_sprite>([&] { return make_sprite(request); },
                                     [&](const made_sprite& made) { print_sprite_made(request, made); },
                                     [&](const wad_error& e) { say_sprite_failure(e, request.destination); });
}

namespace {

// Seconds in the fewest digits that read back to them.
std::string seconds_text(double seconds) {
    char text[32];
    // Tries 1 to 16 digits and keeps the first text that reads back as the same number: 0.1 is
    // done at one digit, while 0.25 gives "0.2" first and is done at two. Seventeen digits are
    // enough for any double, so the line after the loop needs no test.
    for (int precision = 1; precision < 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, seconds);
        if (std::strtod(text, nullptr) == seconds) return text;
    }
    std::snprintf(text, sizeof text, "%.17g", seconds);
    return text;
}

}  // namespace

std::string command_line_of(const sprite_request& r) {
    std::vector<std::string> words{"tarvelin-images", "sprite"};
    const sprite_rules& rules = r.rules;
    // With a text no options are written: sprite_request_of would otherwise read the text as an
    // image. Without one, each rule that differs from its default gets its option, and version 1
    // gets none, being the default.
    if (!r.text) {
        if (rules.version == 2) words.emplace_back("--half-life");
        // The type is used as an index without a test, so it must be one of the table's places, 0
        // to 4, as value_named gives them. The format below needs the same, from 0 to 3.
        if (rules.type != sprite_parallel)
            words.insert(words.end(), {"--type", sprite_type_words[rules.type]});
        // A format is written for version 2 only, because the parser refuses --format without
        // --half-life.
        if (rules.version == 2 && rules.format != sprite_normal)
            words.insert(words.end(), {"--format", sprite_format_words[rules.format]});
        if (rules.interval) words.insert(words.end(), {"--interval", seconds_text(*rules.interval)});
        if (rules.origin == sprite_origin::bottom) words.insert(words.end(), {"--origin", "bottom"});
        if (rules.origin == sprite_origin::given)
            words.insert(words.end(), {"--origin", std::to_string(rules.x) + "," + std::to_string(rules.y)});
    }
    words.push_back(operand_word(r.destination));
    // Either the text or the images follow the destination; sprite_request_of fills one of the two
    // and leaves the other empty.
    if (r.text) words.push_back(operand_word(*r.text));
    for (const fs::path& image : r.images) words.push_back(operand_word(image));
    return shell_words(words);
}

// The status tells whether the game takes the file, 0 for yes and 1 for no, and is 1 as well where
// the file cannot be checked. The comparisons are those behind the printed verdict.
int run_images_check(const fs::path& path, bool as_spray) {
    images_banner();
    try {
        if (!as_spray) {
            const decals_checked c = check_decals(path);
            print_decals_check(path, c);
            return c.decals <= decals_limit ? 0 : 1;
        }
        const spray_checked c = check_spray(path);
        print_spray_check(path, c);
        return c.problems == 0 ? 0 : 1;
    } catch (const wad_error& e) {
        say_images_failure(e, path);
    } catch (const std::bad_alloc&) {
        say_images_failure(wad_error(fault::hunk_memory, file_role::destination), path);
    }
    return 1;
}

namespace {

// Whether check takes its file as a spray (true) or as decals (false), by
// its option or else its name; none where neither tells.
std::optional<bool> checked_as(const std::vector<fs::path>& args) {
    // An option decides whatever the file is called. Without one the file's name has to be one the
    // game uses, and a known name that is not a spray's means decals.
    if (args.size() == 3 && (args[1] == "--spray" || args[1] == "--decals")) return args[1] == "--spray";
    if (args.size() != 2) return std::nullopt;
    const std::optional<game_file> kind = game_file_named(args[1]);
    if (!kind) return std::nullopt;
    return *kind == game_file::spray;
}

}  // namespace

int run_images_command_line(const std::vector<fs::path>& args) {
    // The first word is the command itself, with no program name before it. The list is tested for
    // being empty before that word is read, here and in the next test.
    if (!args.empty() && asks_version(utf8_of(args[0]))) {
        print_version("tarvelin-images");
        return 0;
    }
    if (args.empty() || asks_help(utf8_of(args[0]))) {
        images_banner();
        images_usage();
        return 0;
    }
    images_request request;
    std::vector<fs::path> operands;
    // Must come before the plain export: "export --engines a.wad" has three words, and the test
    // for three below would take "--engines" as the archive and a.wad as the folder.
    if (args[0] == "export" && args.size() > 1 && args[1] == "--engines") {
        if (const std::optional<engines_request> r = engines_request_of(args)) return run_images_engines(*r);
        // The run functions print the banner themselves, so it is printed here only where none of
        // them is called. The other usage errors follow the same rule.
        images_banner();
        say_usage_error("export --engines needs the archive and the folder, and --map a name without a path");
        return 1;
    }
    if (args[0] == "export") {
        if (args.size() == 3) return run_images_export(args[1], args[2], false);
        if (args.size() == 4 && args[1] == "--decals") return run_images_export(args[2], args[3], true);
        images_banner();
        say_usage_error("export needs the archive and the folder to save its pictures in");
        return 1;
    }
    if (args[0] == "check") {
        // The condition asks whether there is an answer, not what it is: an optional holding false
        // is still taken and means decals. The file is the last word with or without an option.
        if (const std::optional<bool> spray = checked_as(args)) return run_images_check(args.back(), *spray);
        images_banner();
        say_usage_error(
            "check needs the file, and --spray or --decals unless it is named tempdecal.wad, "
            "pldecal.wad or decals.wad");
        return 1;
    }
    if (args[0] == "spray") {
        // Passed by reference and set by the parser whenever it returns no request, so the text is
        // ready for the usage error.
        const char* why = "";
        if (const std::optional<spray_request> r = spray_request_of(args, why))
            return run_images_spray(*r).status;
        images_banner();
        say_usage_error(why);
        return 1;
    }
    if (args[0] == "sprite") {
        const char* why = "";
        if (const std::optional<sprite_request> r = sprite_request_of(args, why))
            return run_images_sprite(*r).status;
        images_banner();
        say_usage_error(why);
        return 1;
    }
    if (args[0] != "make") {
        images_banner();
        say_usage_error("the first argument is the command: make, export, spray, sprite or check");
        return 1;
    }
    for (std::size_t k = 1; k < args.size(); ++k) {
        const std::string arg = utf8_of(args[k]);
        // The chain tries operands first, then the options of make. An edit's argument is parsed
        // twice, once to see that it has the right form and once to store it. The variable needs
        // stays in scope in the final branch, which uses it to choose its message.
        if (arg.empty() || arg[0] != '-')
            operands.push_back(args[k]);
        else if (arg == "--wad3")
            request.wad3 = true;
        else if (arg == "--decals")
            request.wad3 = request.decals = true;
        else if (arg == "--fullbright")
            request.fullbright = true;
        else if (arg == "--skip-refused")
            request.skip_refused = true;
        else if (arg == "--palette" && k + 1 < args.size())
            request.palette = args[++k];
        else if (const char* needs = edit_needs(arg);
                 needs && k + 1 < args.size() && edit_of(arg, utf8_of(args[k + 1])))
            request.edits.push_back(*edit_of(arg, utf8_of(args[++k])));
        else {
            images_banner();
            // --palette comes here only as the last word, with no file after it. An edit's option
            // comes here without an argument or with one that lacks its "=", and gets its own
            // hint; the rest are unknown.
            say_usage_error(arg == "--palette" ? "--palette needs a palette lump"
                            : needs            ? needs
                                               : "an option it does not know");
            return 1;
        }
    }
    if (operands.size() < 2) {
        images_banner();
        say_usage_error("make needs the archive to create and at least one input");
        return 1;
    }
    // The first operand is the archive to write. The others keep their order, which matters
    // because a later input's texture takes the place of an earlier one of the same name.
    request.destination = operands[0];
    request.inputs.assign(operands.begin() + 1, operands.end());
    return run_images_make(request).status;
}

}  // namespace tarvelin
