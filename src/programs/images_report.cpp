/*
 * Puts what the program has to say on standard output, errors included, as lines built piece by
 * piece. Fixed words go through fputs or printf, and variable parts such as paths and names
 * through print_quoted and print_data, so one line is often several calls, the last of which
 * writes the newline. No state is kept between calls: the order in which the caller makes them is
 * the order of the report. Failures run along a chain: say_sprite_failure hands what it has no
 * words for to say_spray_failure, and that one to say_images_failure, which ends at message
 * tables.
 */
#include "images_report.hpp"

#include "console_text.hpp"
#include "engine_textures.hpp"
#include "file_checks.hpp"
#include "messages.hpp"
#include "names.hpp"
#include "png_writer.hpp"

#include <algorithm>
#include <cstdio>

namespace tarvelin {

namespace fs = std::filesystem;

// Printed before anything else a command says. The functions here do not call it, say_usage_error
// included, so the caller has to, once per run.
void images_banner() {
    std::printf("TARVELIN-IMAGES v1.0\n");
    std::printf("Makes textures of PNG images, and PNG images of an archive's pictures.\n");
    std::printf("\n");
}

void images_usage() {
    std::printf("Usage:\n\n");
    std::printf(
        "tarvelin-images make [--wad3] [--decals] [--fullbright] [--palette <lmp>] [--skip-refused]\n"
        "                     [--rename OLD=NEW] [--remove NAME] [--move NAME=N] [--replace NAME=FILE]\n"
        "                     <outwad> <input>...\n");
    std::printf("tarvelin-images export [--decals] <wad> <folder>\n");
    std::printf("tarvelin-images export --engines [--map <name>] [--palette <lmp>] <wad> <folder>\n");
    std::printf("tarvelin-images spray [--gradient] [--colour RRGGBB] [--size WxH] <outwad> <image>\n");
    std::printf("tarvelin-images check [--spray | --decals] <wad>\n");
    std::printf("tarvelin-images export <sprite.spr> <folder>\n");
    std::printf("tarvelin-images sprite <outspr> <folder>/<sprite>.txt\n");
    std::printf(
        "tarvelin-images sprite [--quake | --half-life] [--type T] [--format F] [--interval SECONDS]\n"
        "                       [--origin centre|bottom|X,Y] <outspr> <image>...\n\n");
    std::printf("make writes <outwad>, an archive of textures made of each <input>, a PNG\n");
    std::printf("image, a folder of them or an archive; a later input's texture takes the\n");
    std::printf("place of an earlier one of its name, letter case aside.\n");
    std::printf("export saves every picture of <wad> in <folder> as a PNG image; with\n");
    std::printf("--engines, each Quake texture as the TGA files Quake's engines load,\n");
    std::printf("in <folder>/textures (or textures/<name> with --map), glows beside.\n");
    std::printf("spray writes <outwad>, a Half-Life spray of <image> (PNG, JPEG, BMP, TGA\n");
    std::printf("or GIF) as the game accepts it, to copy as tempdecal.wad; check says\n");
    std::printf("whether the game takes a spray (tempdecal.wad, pldecal.wad) or decals.wad.\n");
    std::printf("export of a sprite saves each frame as a PNG and its facts as <sprite>.txt;\n");
    std::printf("sprite makes the sprite again of them, or of images, a frame each.\n\n");
    std::printf("  --wad3        Half-Life's textures, each with a palette of its own\n");
    std::printf("  --decals      Half-Life's decals: a texture of one colour and its opacity,\n");
    std::printf("                or of colours, index 255 clear; export draws them so, as it\n");
    std::printf("                does decals.wad, tempdecal.wad and pldecal.wad\n");
    std::printf("  --fullbright  Quake's fullbright colours for images not in the palette\n");
    std::printf("  --palette     the palette of Quake's textures, a 768-byte lump\n");
    std::printf("  --skip-refused  the archive of the other inputs where images are refused\n");
    std::printf("  --rename      the texture OLD (letter case aside) named NEW\n");
    std::printf("  --remove      the texture NAME left out\n");
    std::printf("  --move        the texture NAME at place N, from 1\n");
    std::printf("  --replace     the texture NAME made of the PNG image FILE, in its place\n");
    std::printf("Edits apply in the order given, after the inputs are merged.\n");
    std::printf("  --gradient    a spray of one colour, the image's alpha or darkness its opacity\n");
    std::printf("  --colour      the gradient's colour; else the image's mean colour\n");
    std::printf("  --size        the spray's size, each side a multiple of 16 up to 256;\n");
    std::printf("                else the largest the game takes in the image's proportion\n");
    std::printf("  --quake       a Quake sprite (version 1, Quake's palette), as by default\n");
    std::printf("  --half-life   a Half-Life sprite (version 2, a palette of its own)\n");
    std::printf("  --type        parallel (by default), upright, facing-upright, oriented or\n");
    std::printf("                parallel-oriented\n");
    std::printf("  --format      Half-Life's: normal (by default), additive, indexalpha or\n");
    std::printf("                alphatest\n");
    std::printf("  --interval    the images one group, each shown for SECONDS\n");
    std::printf("  --origin      each frame's centre (by default), its bottom's middle, or X,Y\n");
}

// The order of the tests matters: --decals sets the wad3 flag as well as its own, so with wad3
// tested first a run for decals would be announced as one for plain textures. The palette and the
// fullbright flag are told for WAD2 alone, since the two other kinds return before them.
void print_rules(bool wad3, bool decals, bool fullbright, const fs::path* palette) {
    if (decals) {
        std::printf("Half-Life's decals (WAD3), each drawn as its palette's entry 255 says\n");
        return;
    }
    if (wad3) {
        std::printf("Half-Life's textures (WAD3), each with a palette of its own\n");
        return;
    }
    std::fputs("Quake's textures (WAD2) in ", stdout);
    // A null palette means that none was given on the command line, and Quake's own is named
    // instead.
    if (palette) {
        std::fputs("the palette of ", stdout);
        print_quoted(*palette);
    } else {
        std::fputs("Quake's palette", stdout);
    }
    std::fputs(fullbright ? ", fullbright colours allowed\n" : ", no fullbright colours\n", stdout);
}

// With replacing null the line ends after the image; otherwise the archive whose copy gave way is
// added, as in: wall1 (64 x 64) from "wall1.png", in place of the copy in "base.wad".
void print_made(const std::string& name, std::uint32_t width, std::uint32_t height, const fs::path& image,
                const fs::path* replacing) {
    std::fputs("  ", stdout);
    print_data(name);
    std::printf(" (%u x %u) from ", static_cast<unsigned>(width), static_cast<unsigned>(height));
    print_quoted(image);
    if (replacing) {
        std::fputs(", in place of the copy in ", stdout);
        print_quoted(*replacing);
    }
    std::fputs("\n", stdout);
}

// The image comes first and the later input that won the name second; swapping the two arguments
// would still compile and tell the opposite.
void print_unused(const fs::path& image, const fs::path& by) {
    std::fputs("Not used: ", stdout);
    print_quoted(image);
    std::fputs(", whose name a later input holds: ", stdout);
    print_quoted(by);
    std::fputs("\n", stdout);
}

// to_wad3 tells the kind being made, so the archive read is of the other kind: true gives "Quake's
// made Half-Life's", false the reverse.
void print_converted(const fs::path& archive, std::size_t textures, bool to_wad3, palette_origin origin,
                     const fs::path* given) {
    std::fputs("Converted:  ", stdout);
    print_quoted(archive);
    std::printf(", %s of %s made %s, in ", counted(textures, "texture").c_str(),
                to_wad3 ? "Quake's" : "Half-Life's", to_wad3 ? "Half-Life's" : "Quake's");
    // The given palette is named only where the origin says it was used and there is a path to
    // print. Of the other origins, own_lump names the archive's own lump, and what remains is told
    // as Quake's palette.
    if (origin == palette_origin::given && given) {
        std::fputs("the palette of ", stdout);
        print_quoted(*given);
    } else {
        std::fputs(origin == palette_origin::own_lump ? "its own lump \"palette\"" : "Quake's palette",
                   stdout);
    }
    std::fputs("\n", stdout);
}

// The kind named is that of the archive read, not of the one made: with to_wad3 true the source is
// Quake's, so the entry is no texture of Quake's.
void print_left_out(const std::string& name, const fs::path& archive, bool to_wad3) {
    std::fputs("Left out:  ", stdout);
    print_data(name);
    std::fputs(" of ", stdout);
    print_quoted(archive);
    std::printf(", no texture of %s\n", to_wad3 ? "Quake's" : "Half-Life's");
}

void print_renamed(const std::string& from, const std::string& to) {
    std::fputs("Renamed:  ", stdout);
    print_data(from);
    std::fputs(" to ", stdout);
    print_data(to);
    std::fputs("\n", stdout);
}

void print_removed(const std::string& name) {
    std::fputs("Removed:  ", stdout);
    print_data(name);
    std::fputs("\n", stdout);
}

// The place is printed as it comes, and the help counts places from 1, so a caller that holds an
// index from 0 has to add one first.
void print_moved(const std::string& name, std::size_t place) {
    std::fputs("Moved:  ", stdout);
    print_data(name);
    std::printf(" to place %zu\n", place);
}

void print_replaced(const std::string& name, const std::filesystem::path& image) {
    std::fputs("Replaced:  ", stdout);
    print_data(name);
    std::fputs(" by ", stdout);
    print_quoted(image);
    std::fputs("\n", stdout);
}

namespace {

void warn(const std::string& name, const char* what) {
    std::fputs("Warning:  ", stdout);
    print_data(name);
    std::printf(" %s\n", what);
}

}  // namespace

// The warnings are separate bits, so one texture can get several lines: a sky of 1024 x 512 with
// over_512 and sky_size both set is told twice. With no bit set nothing is printed, which lets the
// caller pass 0.
void print_warnings(const std::string& name, unsigned warnings) {
    if (warnings & over_512) warn(name, "is over 512 pixels a side, which Half-Life refuses");
    if (warnings & sky_size) warn(name, "is a sky, which Quake draws from 256 x 128");
    if (warnings & liquid_size) warn(name, "is a liquid, which Quake draws from 64 x 64");
}

void print_images_finished(const std::vector<made_texture>& made, const fs::path& destination,
                           std::size_t refused) {
    // Adding the two flags counts the textures that have them. What was not made from an image is
    // taken to come from an archive, so the second number is the rest: of 5 textures with 3 from
    // images and 1 of these replacing an archive's copy, the line says 3 textures made (1 in place
    // of an archive's) and 2 from archives.
    std::size_t images = 0, replacing = 0;
    for (const made_texture& t : made) {
        images += t.from_image;
        replacing += t.replaces_archives;
    }
    std::printf("\nFinished: %s made", counted(images, "texture").c_str());
    if (replacing != 0) std::printf(" (%s in place of an archive's)", std::to_string(replacing).c_str());
    std::printf(" and %s from archives in ", std::to_string(made.size() - images).c_str());
    print_quoted(destination);
    // The refusals are told only where there are some, so a run without them ends right after the
    // destination.
    if (refused != 0) std::printf("; %s refused", counted(refused, "image").c_str());
    std::fputs("\n", stdout);
}

void print_exporting(const fs::path& wad, const fs::path& folder) {
    std::fputs("Pictures of ", stdout);
    print_quoted(wad);
    std::fputs(" saved in ", stdout);
    print_quoted(folder);
    std::fputs(":\n", stdout);
}

void print_engines_heading(const fs::path& wad, const fs::path& folder) {
    std::fputs("Textures of ", stdout);
    print_quoted(wad);
    std::fputs(" for Quake's engines, saved in ", stdout);
    print_quoted(folder);
    std::fputs(":\n", stdout);
}

void print_engines_left_out(const std::string& name) {
    std::fputs("Left out:  ", stdout);
    print_data(name);
    std::fputs(", no texture of Quake's\n", stdout);
}

// The plural of glow is chosen here: 1 gives "1 glow", while 0 and 2 give "0 glows" and "2 glows".
void print_engines_finished(std::size_t textures, std::size_t glows, const fs::path& folder) {
    std::printf("\nFinished: %s and %s in ", counted(textures, "texture").c_str(),
                (std::to_string(glows) + (glows == 1 ? " glow" : " glows")).c_str());
    print_quoted(folder);
    std::fputs("\n", stdout);
}

void print_saved(const std::string& file) {
    std::fputs("  ", stdout);
    print_data(file);
    std::fputs("\n", stdout);
}

void print_exported(const std::vector<std::string>& saved, std::size_t entries, const fs::path& folder) {
    // rfind with position 0 can match at the very start alone, which makes it a test for a prefix.
    // One saved name beginning with the copies folder is enough for the note, and it is printed
    // once however many copies there are.
    if (std::any_of(saved.begin(), saved.end(),
                    [](const std::string& f) { return f.rfind(copies_folder, 0) == 0; })) {
        std::fputs("Copies map compilers do not read, numbered by entry, are in ", stdout);
        print_quoted(folder / copies_folder);
        std::fputs(", which make does not read\n", stdout);
    }
    // The two counts may differ, since an entry need not give a picture: the first counts files
    // saved, the second what the archive lists.
    std::printf("\nFinished: %s of %s in ", counted(saved.size(), "picture").c_str(),
                (std::to_string(entries) + (entries == 1 ? " entry" : " entries")).c_str());
    print_quoted(folder);
    std::fputs("\n", stdout);
}

namespace {

// Why an image is refused, after its quoted name: the words, and where
// they name another image, that image and the words after it.
struct refusal_words {
    // The image's quoted name is printed before this, so the words begin with their own space.
    std::string before;
    // Null where the reason names one image only. Otherwise it points into the wad_error that
    // words_of was given, so these words must not outlive that error.
    const fs::path* other = nullptr;
    std::string after;
};

// Picks the words by the fault, and for an input of the wrong kind by what the file was seen to
// be. Each arm fills all three parts, with a null pointer and empty last words where no second
// image is named, so print_refused needs no cases of its own.
refusal_words words_of(const wad_error& e) {
    switch (e.what_failed) {
        case fault::image_not_png:
            return {e.seen == file_kind::compiled_map
                        ? " is a compiled map, neither a PNG image nor an archive"
                    : e.seen == file_kind::map    ? " is a map, neither a PNG image nor an archive"
                    : e.seen == file_kind::sprite ? " is a sprite, neither a PNG image nor an archive"
                                                  : " is neither a PNG image nor an archive",
                    nullptr, ""};
        case fault::image_damaged:
            return {" is a damaged PNG image, or one cut short", nullptr, ""};
        // Both faults get the same words, as either way the image's size is the reason and the
        // texture's limits are the answer: 100 x 64 is told so because 100 is not a multiple of
        // 16.
        case fault::image_too_large:
        case fault::image_size:
            return {std::string(" is ") + std::to_string(e.width) + " x " + std::to_string(e.height) +
                        ", not a texture's size: each side a multiple of 16, from 16 to 8192",
                    nullptr, ""};
        case fault::image_name:
            return {
                " does not name a texture: 1 to 15 printable ASCII characters before .png, none a space or "
                "a quote, and no //",
                nullptr, ""};
        // Whatever refusal has no case above is told as two images that share one texture name,
        // with e.other as the second. A new kind of image refusal therefore needs its own case, or
        // it would be given these words.
        default:
            return {" and ", &e.other, " give one texture name, letter case aside"};
    }
}

}  // namespace

// Assembles one line from the parts of words_of, for example: Error:  "Wall.png" and "wall.png"
// give one texture name, letter case aside. The first word alone tells a run that goes on without
// the image (Refused) from one that stops at it (Error).
void print_refused(const wad_error& e, bool skipped) {
    const refusal_words words = words_of(e);
    std::fputs(skipped ? "Refused:  " : "Error:  ", stdout);
    print_quoted(e.path);
    std::fputs(words.before.c_str(), stdout);
    if (words.other) print_quoted(*words.other);
    std::fputs(words.after.c_str(), stdout);
    std::fputs("\n", stdout);
}

void print_nothing_taken(const fs::path& input, nothing_taken why) {
    std::fputs("Nothing taken from ", stdout);
    print_quoted(input);
    // The switch has no default, and each case ends the line begun above. An enumerator added
    // without a case would leave that line without a reason and without its newline. The cast to
    // void drops the result of fputs, so that it can be returned from a void function.
    switch (why) {
        case nothing_taken::no_entries:
            return (void)std::fputs(": its header counts no entries\n", stdout);
        case nothing_taken::directory_past_end:
            return (void)std::fputs(": its directory runs past its end\n", stdout);
        case nothing_taken::nameless:
            return (void)std::fputs(": every entry of it is without a name\n", stdout);
        case nothing_taken::no_images:
            return (void)std::fputs(": a folder without PNG images\n", stdout);
    }
}

void print_nothing_written() {
    std::fputs("Nothing written: --skip-refused makes the archive without the images refused\n", stdout);
}

namespace {

// An edit refused names its option (the error's path) and its argument
// as given.
constexpr message images_messages[] = {
    {fault::edit_missing,
     "Error:  {path} \"{other}\": the archive made holds no texture of that name\nNothing written\n"},
    {fault::edit_name,
     "Error:  {path} \"{other}\": the new name is no texture's: 1 to 15 printable ASCII characters, "
     "none a space or a quote, and no //\nNothing written\n"},
    {fault::edit_name_taken,
     "Error:  {path} \"{other}\": another texture of the archive made has the new name, "
     "letter case aside\nNothing written\n"},
    {fault::edit_place,
     "Error:  {path} \"{other}\": the place is not one of the archive made, from 1 to its count "
     "of textures\nNothing written\n"},
    {fault::engines_half_life,
     "Error:  \"{path}\" is Half-Life's, whose engines load no external world textures by "
     "default: nothing written\n"},
    {fault::source_missing, "Error:  Input \"{path}\" does not exist\n"},
    {fault::source_folder, "Error:  \"{path}\" is a folder, not a file\n"},
    {fault::destination_uncreatable, "Error:  \"{path}\" cannot be created\n"},
    {fault::same_file, "Error:  Destination WAD \"{path}\" is one of the inputs\n"},
    {fault::palette_unreadable, "Error:  Palette \"{path}\" is not a palette lump of 768 bytes\n"},
    {fault::map_memory, "Error:  Not enough memory to write \"{destination}\"\n"},
    {fault::offset_limit, "Error:  \"{destination}\" would grow past the 4 GiB an archive can address\n"},
};

}  // namespace

// The last link of the chain of failures, also called directly by make, export and check. Refusals
// of images go first, since their words come from words_of and not from the tables; passing false
// makes them errors, as a failure that reaches this point has stopped the run.
void say_images_failure(const wad_error& e, const fs::path& destination) {
    if (is_image_refusal(e.what_failed)) return print_refused(e, false);
    // Two texture names that fold to one file cannot be told by a table entry, as the line also
    // needs the file's name worked out by engine_file_name. The path and other of this error hold
    // texture names here, so they go through print_data as names do.
    if (e.what_failed == fault::engines_names_fold) {
        std::fputs("Error:  ", stdout);
        print_data(utf8_of(e.path));
        std::fputs(" and ", stdout);
        print_data(utf8_of(e.other));
        std::printf(" are one file for the engines, %s.tga: nothing written\n",
                    engine_file_name(utf8_of(e.other)).c_str());
        return;
    }
    // This program's own table is listed ahead of the shared ones, and the line beside them speaks
    // of the destination in general terms. The destination goes along by address, as the texts
    // with {destination} need it and the error itself need not hold it.
    say_message({images_messages, file_fault_messages, merge_memory_messages},
                "Error:  \"{destination}\" could not be written\n", e, {.destination = &destination});
}

void print_spray(const spray_request& r, const made_spray& made) {
    std::printf("%s spray of %u x %u", made.gradient ? "Gradient" : "Colour", made.size.width,
                made.size.height);
    // The colour belongs to a gradient spray alone, so it is left out for a colour spray. Two
    // hexadecimal digits a channel give the form that --colour takes: 255, 128, 0 is printed as
    // #FF8000.
    if (made.gradient) std::printf(" in #%02X%02X%02X", made.colour.r, made.colour.g, made.colour.b);
    std::fputs(" from ", stdout);
    print_quoted(r.image);
    // This is the size of the image read, after the size of the spray at the start of the line, so
    // a reader can see how far it was scaled.
    std::printf(" (%u x %u)\n", made.image.width, made.image.height);
    std::printf("%s bytes of the %s the game takes\n", with_thousands(made.bytes).c_str(),
                with_thousands(spray_file_limit).c_str());
    std::fputs("\nFinished: ", stdout);
    print_quoted(r.destination);
    std::fputs(
        ". Copy it as tempdecal.wad into the game's folder (valve) or the mod's, and make it "
        "read-only, so that the options menu does not replace it\n",
        stdout);
}

namespace {

// Each rule of a spray that the game refuses, in the order checked.
constexpr std::pair<spray_problem, const char*> spray_rules[] = {
    {spray_lumps, "it holds other than one lump"},
    {spray_directory_not_last, "its directory is not the last thing in the file"},
    {spray_too_small, "it is under 1,024 bytes"},
    {spray_too_large, "it is past 20,480 bytes"},
    {spray_lump_size, "its lump's size is not its stored size, or runs past the file"},
    {spray_side, "a side of its texture is 0 or past 256"},
    {spray_levels, "its four levels are not laid back to back after its header: a level is missing"},
    {spray_palette, "it holds no palette of 256 colours after its levels"},
};

// The last words are the object of the sentence, "it" for a spray and "them" for decals: "the game
// takes it", "the game refuses them".
void print_finished_check(bool taken, const char* what) {
    std::printf("\nFinished: the game %s %s\n", taken ? "takes" : "refuses", what);
}

}  // namespace

// Every rule broken gets a line of its own, since the problems are bits that may be set together.
// The verdict depends on there being none, the same test that run_images_check turns into its exit
// status, so the two have to change together.
void print_spray_check(const fs::path& path, const spray_checked& c) {
    print_quoted(path);
    std::printf(" as a spray, %s bytes", with_thousands(c.bytes).c_str());
    // There are three outcomes: the key of a colour spray, another key, which is then the
    // gradient's colour, and no key at all, where the line says nothing of the kind and goes
    // straight to its newline.
    if (c.key && *c.key == colour_spray_key)
        std::fputs(": a colour spray, index 255 clear", stdout);
    else if (c.key)
        std::printf(": a gradient spray in #%02X%02X%02X", c.key->r, c.key->g, c.key->b);
    std::fputs("\n", stdout);
    for (const auto& [problem, words] : spray_rules)
        if (c.problems & problem) std::printf("Refused:  %s\n", words);
    print_finished_check(c.problems == 0, "it");
}

// The verdict rests on the count of decals alone. What print_problems tells is extra information
// and does not turn "takes" into "refuses"; run_images_check sets its status by the same
// comparison.
void print_decals_check(const fs::path& path, const decals_checked& c) {
    print_quoted(path);
    std::printf(" as decals: %s\n", counted(c.decals, "decal").c_str());
    // The limit itself still passes: a count equal to decals_limit is taken, and one more is
    // refused.
    if (c.decals > decals_limit)
        std::printf("Refused:  more than %u decals, past what the game loads\n", decals_limit);
    print_problems(c.checked);
    print_finished_check(c.decals <= decals_limit, "them");
}

// Holds the faults whose words differ for a spray, then falls back on say_images_failure. They
// must be caught here, because for a texture the same image_not_png fault says that only a PNG or
// an archive will do, while a spray may come from five kinds of image.
void say_spray_failure(const wad_error& e, const fs::path& destination) {
    // Writes its words with fputs, unformatted, so it suits the messages without numbers; the
    // cases with numbers use printf themselves.
    const auto says = [&](const char* words) {
        std::fputs("Error:  ", stdout);
        print_quoted(e.path);
        std::fputs(words, stdout);
    };
    switch (e.what_failed) {
        case fault::image_not_png:
            return says(" is no image this reads: a PNG, JPEG, BMP, TGA or GIF\n");
        case fault::image_damaged:
            return says(" is a damaged image, or one cut short\n");
        case fault::image_too_large:
            std::fputs("Error:  ", stdout);
            print_quoted(e.path);
            return (void)std::printf(" is %u x %u, past the %u a side this reads\n", e.width, e.height,
                                     image_side_limit);
        // The fault is in the option and not in a file, so the line quotes --size with the numbers
        // asked for instead of a path.
        case fault::spray_size:
            return (void)std::printf(
                "Error:  --size %ux%u is no spray's: each side a multiple of 16, from 16 to %u, and at "
                "most %s pixels in all\n",
                e.width, e.height, spray_side_limit, with_thousands(spray_area_limit).c_str());
        default:
            return say_images_failure(e, destination);
    }
}

namespace {

// Each rule of the engines a sprite breaks, in the order checked.
constexpr std::pair<sprite_problem, const char*> sprite_rules_broken[] = {
    {sprite_no_frames, "it has no frames"},
    {sprite_interval, "an interval of a group is at or below 0"},
    {sprite_angled_count, "an angled group has other than 8 frames"},
    {sprite_palette_count, "its palette holds other than 256 colours (DarkPlaces)"},
    {sprite_format_unknown, "its texture format is none of the four"},
};

// Broken rules are told in the order of the table, a line each, and do not stop anything: the
// callers go on to their Finished line. With 0 nothing is printed.
void print_sprite_refusals(unsigned problems) {
    for (const auto& [problem, words] : sprite_rules_broken)
        if (problems & problem) std::printf("Refused by engines:  %s\n", words);
}

template <std::size_t n>
const char* word_of(const char* const (&words)[n], std::int32_t value) {
    // The value comes from a sprite's header and may be any number, so it is tested before it is
    // used as an index, the sign first because a negative value cast to size_t would become huge.
    // For the five types, 2 gives "parallel", while 5 and -1 give "of no kind engines know".
    return value >= 0 && static_cast<std::size_t>(value) < n ? words[value] : "of no kind engines know";
}

// "a Quake sprite (version 1) of 6 frames, parallel" or "a Half-Life
// sprite (version 2) of 1 frame, parallel, additive".
void print_sprite_kind(const sprite_header& h, std::size_t frames) {
    // Only version 1 is called Quake's; another number falls under Half-Life. The line is left
    // open, without a newline, since print_sprite_made goes on with the pictures and the size.
    std::printf("a %s sprite (version %d) of %s, %s", h.version == 1 ? "Quake" : "Half-Life", h.version,
                counted(frames, "frame").c_str(), word_of(sprite_type_words, h.type));
    // The texture format is told for version 2 alone, as a version 1 header has no such field.
    if (h.version == 2) std::printf(", %s", word_of(sprite_format_words, h.format));
}

}  // namespace

void print_sprite_exporting(const fs::path& sprite_path, const fs::path& folder) {
    std::fputs("Frames of ", stdout);
    print_quoted(sprite_path);
    std::fputs(" saved in ", stdout);
    print_quoted(folder);
    std::fputs(":\n", stdout);
}

// Frames and pictures are counted apart, since a frame that is a group can hold several pictures,
// each saved as a file of its own.
void print_sprite_exported(const sprite& s, std::size_t pictures, const fs::path& folder) {
    std::fputs("\nIt is ", stdout);
    print_sprite_kind(s.header, s.frames.size());
    std::fputs("\n", stdout);
    print_sprite_refusals(sprite_problems(s));
    std::printf("\nFinished: %s and the sprite's text in ", counted(pictures, "picture").c_str());
    print_quoted(folder);
    std::fputs("\n", stdout);
}

void print_sprite_made(const sprite_request& r, const made_sprite& made) {
    std::fputs("Made ", stdout);
    // The header's count is signed. Without the floor of 0 a negative count would turn into an
    // enormous one when cast to size_t.
    print_sprite_kind(made.header, static_cast<std::size_t>(std::max(made.header.frames, 0)));
    std::printf(", of %s, %d x %d\n", counted(made.pictures, "picture").c_str(), made.header.width,
                made.header.height);
    print_sprite_refusals(made.problems);
    std::fputs("\nFinished: ", stdout);
    print_quoted(r.destination);
    std::printf(", %s bytes\n", with_thousands(made.bytes).c_str());
}

// Takes the faults that only sprites have and passes the others on to say_spray_failure. An image
// that cannot be read for a sprite is thereby told in the spray's words, with the five kinds of
// image it names.
void say_sprite_failure(const wad_error& e, const fs::path& destination) {
    const auto says = [&](const char* words) {
        std::fputs("Error:  ", stdout);
        print_quoted(e.path);
        std::fputs(words, stdout);
    };
    switch (e.what_failed) {
        case fault::sprite_version:
            // Empty words print just "Error:" and the quoted path, after which printf adds the
            // part that holds a number. The cases below do the same.
            says("");
            // The error carries the version as an unsigned item. Cast back to a signed number it
            // reads as the file has it, so a stored -1 is told as -1 and not as 4294967295.
            return (void)std::printf(" is a sprite of version %d: engines read versions 1 and 2\n",
                                     static_cast<std::int32_t>(e.item));
        case fault::sprite_damaged:
            says("");
            return (void)std::printf(
                " is a damaged sprite, cut short or of no kind engines know at frame %u\n", e.item);
        case fault::sprite_text:
            says("");
            return (void)std::printf(
                " is no sprite's text as export writes it, at line %u: nothing written\n", e.line);
        case fault::sprite_angled:
            says("");
            return (void)std::printf(
                " has an angled group of other than 8 frames, which engines refuse, at frame %u: nothing "
                "written\n",
                e.item);
        case fault::sprite_no_images:
            return (void)std::fputs("Error:  a sprite needs one image at least: nothing written\n", stdout);
        default:
            return say_spray_failure(e, destination);
    }
}

// The reason goes above the help, with an empty line between them. The banner is not printed here,
// so the caller prints it before.
void say_usage_error(const char* why) {
    std::printf("Error:  %s\n\n", why);
    images_usage();
}

}  // namespace tarvelin
