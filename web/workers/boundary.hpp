// The page's boundary, declared once: each request the page makes of the
// program's exports and each report they write beside their console text,
// field by field in the order laid out, and the codes both carry, each
// taken from the program's own table. The exports read requests through
// request_reader and write reports through report_writer, which hold each
// read and write to its declaration; the page writes every request and
// reads every report with the JavaScript module that
// web/build/make_boundary.cpp prints of this file (web/data/boundary.js),
// which a test keeps current. A field added is added here, and read or
// written where its value is.
#pragma once

#include "lump_types.hpp"
#include "made_archive.hpp"
#include "made_spray.hpp"
#include "map_rewrite.hpp"
#include "merge_choice.hpp"
#include "miptex.hpp"
#include "names.hpp"
#include "pictures.hpp"
#include "quake_palette.hpp"
#include "repack.hpp"
#include "sprite_files.hpp"
#include "texture_checks.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <span>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace tarvelin::web {

// All little-endian. i32: a signed u32, two's complement. text: a 32-bit length, then the bytes (a string of
// a character a byte on the page); name: the same with a length of one byte, for an entry's name; bytes: as
// text, kept as bytes; u32s: a 32-bit count, then the values; list: a 32-bit count, then each item's fields;
// columns: a list whose items hold numbers and names alone, which the page
// takes a column at a time, an array each (a million entries read as
// objects cost the page seconds).
enum class field_kind { u8, u32, i32, text, name, bytes, u32s, list, columns };

struct field {
    std::string_view name;
    field_kind kind;
    std::span<const field> items{};  // a list's or columns' fields
};

using enum field_kind;

// tarvelin_list: an archive's header, how many of its entries the file
// holds, and its directory as the tool reads it; then each entry whose
// name (letter case aside) another entry has, with the copy map compilers
// read under it, which the name's copies share; and each entry whose hunk
// reaches past the end of the file, with how many of its bytes do. Only
// those, so that a million entries cost the page no more.
inline constexpr field listed_fields[] = {
    {"offset", u32}, {"size", u32}, {"type", u8}, {"compression", u8}, {"name", name},
};
inline constexpr field repeated_fields[] = {{"entry", u32}, {"compilersCopy", u32}};
inline constexpr field past_end_fields[] = {{"entry", u32}, {"bytes", u32}};
// An animation, as the engines play it (names.hpp).
inline constexpr field animation_fields[] = {{"frames", u32s}, {"named", u32s}};
// What the game makes of a file its name makes a spray or decals
// (gameFiles): its kind, what it refuses (sprayProblems, or for decals
// over512), and a spray's palette entry 255, empty where it is not whole,
// with whether it makes a colour spray (pure blue) or a gradient.
inline constexpr field game_check_fields[] = {
    {"kind", u8}, {"problems", u32}, {"key", bytes}, {"colour", u8}};
inline constexpr field listing_report_fields[] = {
    {"magic", text},
    {"entryCount", u32},
    {"dirOffset", u32},
    {"present", u32},
    {"palette", bytes},  // its own palette lump's colours (pictures.hpp), empty where it has none
    {"entries", columns, listed_fields},
    {"repeated", columns, repeated_fields},
    {"pastEnd", columns, past_end_fields},
    {"animations", list, animation_fields},
    {"game", list, game_check_fields},  // none for a file of another name
};

// A fault, with what its words name: why (faults); the file (an edit's
// option) and its role (fileRoles); what the file is where it is no image
// (fileKinds); an image's size; the entries a directory asks room for; a
// map's line, a compiled map's lump or texture; the other file (an image
// of the same name, an edit's argument, a rebuild's destination, the
// first archive a merge read).
inline constexpr field fault_fields[] = {{"why", u8},    {"path", text},  {"role", u8},   {"seen", u8},
                                         {"width", u32}, {"height", u32}, {"count", u32}, {"line", u32},
                                         {"item", u32},  {"other", text}};

// tarvelin_run: what the repack pass did.
inline constexpr field run_report_fields[] = {
    {"fates", bytes},                 // each entry judged, its progress character (fates)
    {"stoppedAt", u32},               // the entry the run stopped at, or none
    {"offsets", u32s},                // each hunk written, its offset in the new archive
    {"keptCopies", u32s},             // each entry judged, the entry a duplicate was dropped for, or none;
                                      // empty where none was dropped
    {"failure", list, fault_fields},  // what the run failed on, where it failed: one
};

// tarvelin_checks: each entry's checks (texture_checks.hpp); problems 255
// where it is no texture.
inline constexpr field check_fields[] = {
    {"problems", u8}, {"width", u32}, {"height", u32}, {"fullbright", u32}};
inline constexpr field checks_report_fields[] = {{"checks", columns, check_fields}};

// tarvelin_merge: what a merge read and chose. A place among the archives
// is a number, or none, or the map; a copy is its archive, in the
// order read, and its entry (sentinels).
inline constexpr field copy_fields[] = {{"source", u32}, {"entry", u32}};
inline constexpr field named_fields[] = {{"entry", text}, {"read", u32}};
// key: the name as the merge matches it (letter case aside), which stays
// the texture's whichever copy names it.
inline constexpr field merged_fields[] = {
    {"name", text},
    {"key", text},
    {"reason", u8},
    {"ticked", u8},
    {"takenSource", u32},
    {"takenEntry", u32},
    {"others", list, copy_fields},
};
// An archive written: its textures, the archives they come from, the
// textures no archive holds.
inline constexpr field written_fields[] = {{"textures", u32}, {"archives", u32}, {"missing", u32}};
inline constexpr field merge_report_fields[] = {
    {"read", u32s},  // each archive read: its place among those given
    {"named", list, named_fields},
    {"namesKnown", u8},  // whether the archives given and not read are known
    {"nameless", u32},   // a compiled map's textures its compiler found in no archive
    {"textures", list, merged_fields},
    {"written", list, written_fields},  // once written, one
    {"failure", list, fault_fields},    // what the run failed on, where it failed: one
};

// tarvelin_images: what textures made of images made.
inline constexpr field empty_input_fields[] = {{"input", u32}, {"why", u8}};
inline constexpr field made_fields[] = {{"name", text}, {"input", u32},  {"fromImage", u8},
                                        {"width", u32}, {"height", u32}, {"warnings", u8}};
inline constexpr field images_report_fields[] = {
    {"failure", list, fault_fields},  // what the run failed on, where it failed: one
    {"refusedEdit", u32},             // the edit refused, from 0, or none
    {"command", text},                // the command line that makes the same, as a POSIX shell reads it
    {"refused", list, fault_fields},
    {"textures", list, made_fields},
    {"empty", list,
     empty_input_fields},  // each input that gave no texture: its place, and why (nothingTaken)
};

// tarvelin_image_names: the images the page gives, in the order the
// program reads them (a folder's): each its place among those given, the
// texture's name its file gives, the file's name, and the place given of
// another image whose name is its own, letter case aside, for which both
// are refused (none where there is none).
inline constexpr field image_name_fields[] = {
    {"given", u32}, {"texture", text}, {"file", text}, {"twin", u32}};
inline constexpr field image_names_report_fields[] = {{"images", list, image_name_fields}};

// tarvelin_indexed: the pictures the page draws, as the program reads them.
// opacity: each index's (a gradient decal's), none where empty.
inline constexpr field picture_fields[] = {{"drawn", u8},      {"width", u32},       {"height", u32},
                                           {"count", u32},     {"transparent", u32}, {"indices", bytes},
                                           {"colours", bytes}, {"opacity", bytes}};
inline constexpr field indexed_report_fields[] = {{"pictures", list, picture_fields}};

// tarvelin_pictures: the names of the PNGs saved, in their order.
inline constexpr field saved_fields[] = {{"name", text}};
inline constexpr field saved_report_fields[] = {{"saved", list, saved_fields}};

// tarvelin_spray: the spray made (its size, the image's, its kind and
// colour, its bytes against what the game takes), or its fault; the
// command line that makes it; and the sizes the image can be made at, the
// first the one it is made at unless another is asked, each with its
// file's bytes.
inline constexpr field spray_size_fields[] = {{"width", u32}, {"height", u32}, {"bytes", u32}};
inline constexpr field spray_report_fields[] = {{"failure", list, fault_fields},
                                                {"width", u32},
                                                {"height", u32},
                                                {"imageWidth", u32},
                                                {"imageHeight", u32},
                                                {"gradient", u8},
                                                {"colour", bytes},
                                                {"bytes", u32},
                                                {"limit", u32},
                                                {"command", text},
                                                {"sizes", list, spray_size_fields}};

// tarvelin_sprite: a sprite's header as stored (its floats as its text
// writes them), its palette's count, what engines refuse in it
// (spriteProblems), each picture as it is played (its frame and place
// there, from and until when, in milliseconds, and its origin) and the
// pictures asked drawn as its engines draw them, in the same order; or
// its fault.
inline constexpr field sprite_shown_fields[] = {{"frame", u32}, {"place", u32}, {"kind", i32}, {"from", u32},
                                                {"until", u32}, {"x", i32},     {"y", i32}};
inline constexpr field sprite_report_fields[] = {{"failure", list, fault_fields},
                                                 {"version", i32},
                                                 {"type", i32},
                                                 {"format", i32},
                                                 {"radius", text},
                                                 {"width", i32},
                                                 {"height", i32},
                                                 {"frames", i32},
                                                 {"beamLength", text},
                                                 {"sync", i32},
                                                 {"paletteCount", u32},
                                                 {"problems", u32},
                                                 {"shown", list, sprite_shown_fields},
                                                 {"pictures", list, picture_fields}};
// tarvelin_sprite_make: the sprite made, or its fault, and the command
// line that makes it.
inline constexpr field sprite_made_report_fields[] = {{"failure", list, fault_fields}, {"command", text}};

struct report_declaration {
    std::string_view name;
    std::span<const field> fields;
};
inline constexpr report_declaration reports[] = {
    {"listing", listing_report_fields},
    {"run", run_report_fields},
    {"checks", checks_report_fields},
    {"merge", merge_report_fields},
    {"images", images_report_fields},
    {"imageNames", image_names_report_fields},
    {"spray", spray_report_fields},
    {"indexed", indexed_report_fields},
    {"saved", saved_report_fields},
    {"sprite", sprite_report_fields},
    {"spriteMade", sprite_made_report_fields},
};

// The page's requests, each named as its export: tarvelin_<name> takes a
// request's bytes and their count, and returns its status (judged: how
// many entries the run going on has judged). report, where a request
// holds one, is the file its report is written to; a palette of bytes is
// a 768-byte lump.
inline constexpr field path_fields[] = {{"path", text}};
// opened: a session open (tarvelin_open), by its number.
inline constexpr field list_request_fields[] = {{"opened", u32}, {"report", text}};
// opened: the source's session, whose directory tells each duplicate's kept
// copy (0: none); rule: keepRules; kept: with rule chosen, the entries
// kept, increasing.
inline constexpr field run_request_fields[] = {{"opened", u32}, {"source", text}, {"destination", text},
                                               {"rule", u8},    {"kept", u32s},   {"report", text}};
inline constexpr field checks_request_fields[] = {{"opened", u32}, {"report", text}};
// map: none where empty (a plain merge); ticked: copies taken in place of
// the rule's, each its archive in the order read and its entry.
inline constexpr field merge_request_fields[] = {
    {"map", text}, {"destination", text},         {"archives", list, path_fields},
    {"rule", u8},  {"ticked", list, copy_fields}, {"report", text}};
// edit: bspEdits.
inline constexpr field bsp_request_fields[] = {
    {"edit", u8}, {"map", text}, {"destination", text}, {"archives", list, path_fields}};
// An edit of the archive made: its kind (editKinds), the texture it
// concerns, and its new name, its place (from 1) or its image's file.
inline constexpr field edit_fields[] = {{"kind", u8}, {"name", text}, {"to", text}};
// palette: the file of a palette lump placed with the inputs, none where empty.
inline constexpr field images_request_fields[] = {
    {"destination", text},        {"wad3", u8},      {"fullbright", u8},
    {"skipRefused", u8},          {"palette", text}, {"inputs", list, path_fields},
    {"edits", list, edit_fields}, {"report", text}};
inline constexpr field image_names_request_fields[] = {{"files", list, path_fields}, {"report", text}};
// wad3: Half-Life's pictures, each with its own palette; else Quake's, in palette.
inline constexpr field pictures_request_fields[] = {{"opened", u32},    {"folder", text}, {"wad3", u8},
                                                    {"palette", bytes}, {"first", u32},   {"count", u32},
                                                    {"report", text}};
// open: a source opened once by its kind, a session the other requests
// name by its number (tarvelin_open returns it, from 1, or 0 where it
// cannot be read), with compiledOnly only where it is a compiled map;
// close: one no longer asked of; indexed: the pictures of entries of one
// open, by their places in it.
// named: the file's own name, which tells a decals archive (none where empty).
inline constexpr field open_request_fields[] = {{"source", text}, {"compiledOnly", u8}, {"named", text}};
inline constexpr field close_request_fields[] = {{"opened", u32}};
// skies: each entry's picture as the engine layers a sky, none drawn for one that is no sky.
inline constexpr field indexed_request_fields[] = {{"opened", u32}, {"wad3", u8},      {"palette", bytes},
                                                   {"skies", u8},   {"entries", u32s}, {"report", text}};
// map: the map's folder inside textures/, none where empty; palette: a
// palette lump's file.
inline constexpr field engines_request_fields[] = {
    {"wad", text}, {"folder", text}, {"map", text}, {"palette", text}};

// colour: a gradient's, none where empty (the image's own); width and
// height the size asked, none where 0 (the one the image is made at).
inline constexpr field spray_request_fields[] = {{"image", text},   {"destination", text}, {"gradient", u8},
                                                 {"colour", bytes}, {"width", u32},        {"height", u32},
                                                 {"report", text}};

// A sprite, by its file's path (its own name, which names its PNGs); its
// pictures drawn from the first as played, count of them (the first alone
// shows it at once, the rest follow).
inline constexpr field sprite_request_fields[] = {
    {"sprite", text}, {"first", u32}, {"count", u32}, {"report", text}};
// Its PNGs and text written into folder, as `tarvelin-images export`
// writes them; the report the files' names (saved), in their order.
inline constexpr field sprite_export_request_fields[] = {
    {"sprite", text}, {"folder", text}, {"report", text}};
// A sprite made of images, as `tarvelin-images sprite` makes it: version,
// type and format as stored (spriteTypes, spriteFormats), interval the
// seconds as given (none where empty), origin a spriteOrigins code and x
// and y the origin given.
inline constexpr field sprite_make_request_fields[] = {{"destination", text},
                                                       {"images", list, path_fields},
                                                       {"version", i32},
                                                       {"type", i32},
                                                       {"format", i32},
                                                       {"interval", text},
                                                       {"origin", u8},
                                                       {"x", i32},
                                                       {"y", i32},
                                                       {"report", text}};

inline constexpr report_declaration requests[] = {
    {"list", list_request_fields},
    {"run", run_request_fields},
    {"judged", {}},
    {"checks", checks_request_fields},
    {"merge", merge_request_fields},
    {"bsp", bsp_request_fields},
    {"images", images_request_fields},
    {"image_names", image_names_request_fields},
    {"pictures", pictures_request_fields},
    {"open", open_request_fields},
    {"close", close_request_fields},
    {"indexed", indexed_request_fields},
    {"engines", engines_request_fields},
    {"spray", spray_request_fields},
    {"sprite", sprite_request_fields},
    {"sprite_export", sprite_export_request_fields},
    {"sprite_make", sprite_make_request_fields},
};

// A code the reports or the exports' arguments carry, and its name.
struct code {
    std::string_view name;
    std::uint32_t value;
};

inline constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max(), the_map = none - 1;
inline constexpr std::uint8_t not_texture = 255;

inline constexpr code fates[] = {{"copied", static_cast<std::uint8_t>(entry_fate::copied)},
                                 {"duplicate", static_cast<std::uint8_t>(entry_fate::duplicate)},
                                 {"invalid", static_cast<std::uint8_t>(entry_fate::invalid)}};
inline constexpr code reasons[] = {{"used", static_cast<std::uint32_t>(texture_reason::used)},
                                   {"skip", static_cast<std::uint32_t>(texture_reason::skip)},
                                   {"frame", static_cast<std::uint32_t>(texture_reason::frame)}};
inline constexpr code nothing_taken_codes[] = {
    {"noEntries", static_cast<std::uint8_t>(nothing_taken::no_entries)},
    {"directoryPastEnd", static_cast<std::uint8_t>(nothing_taken::directory_past_end)},
    {"nameless", static_cast<std::uint8_t>(nothing_taken::nameless)},
    {"noImages", static_cast<std::uint8_t>(nothing_taken::no_images)}};
inline constexpr code warnings[] = {{"over512", over_512}, {"sky", sky_size}, {"liquid", liquid_size}};
// The entry types each archive kind names, by name: the program's own
// table of them (lump_types.hpp).
template <bool wad3>
inline constexpr auto named_types = [] {
    constexpr std::size_t count = static_cast<std::size_t>(
        std::count_if(std::begin(lump_types), std::end(lump_types),
                      [](const lump_type& t) { return t.wad3 == wad3 && !t.name.empty(); }));
    std::array<code, count> codes{};
    std::size_t k = 0;
    for (const lump_type& t : lump_types)
        if (t.wad3 == wad3 && !t.name.empty()) codes[k++] = {t.name, t.type};
    return codes;
}();
// The entry types each archive kind draws a picture of, by the picture's
// kind (one type each).
template <bool wad3>
inline constexpr auto picture_types = [] {
    constexpr std::size_t count = static_cast<std::size_t>(
        std::count_if(std::begin(lump_types), std::end(lump_types),
                      [](const lump_type& t) { return t.wad3 == wad3 && t.picture != lump_picture::none; }));
    std::array<code, count> codes{};
    std::size_t k = 0;
    for (const lump_type& t : lump_types)
        if (t.wad3 == wad3 && t.picture != lump_picture::none) codes[k++] = {picture_name(t.picture), t.type};
    return codes;
}();
// Quake's fullbright entries, which glow in the dark: the first and the last.
inline constexpr code fullbright_codes[] = {{"first", first_fullbright}, {"last", last_fullbright}};
// How long the engines show each frame of an animated texture.
inline constexpr code frame_milliseconds[] = {{"quake", quake_frame_milliseconds},
                                              {"halfLife", half_life_frame_milliseconds}};
// A palette lump's bytes (256 RGB triples), and the decals the game loads.
inline constexpr code sizes[] = {
    {"palette", static_cast<std::uint32_t>(std::tuple_size_v<std::remove_cvref_t<decltype(quake_palette)>>)},
    {"decals", decals_limit}};
// The names data-problems holds: the program's own table of them.
inline constexpr auto problems = [] {
    std::array<code, std::size(problem_table)> codes{};
    for (std::size_t k = 0; k < codes.size(); ++k) codes[k] = {problem_table[k].name, problem_table[k].flag};
    return codes;
}();
// The values that stand for no value: no place, the compiled map among
// the archives read, an entry that is no texture among the checks.
inline constexpr code sentinels[] = {{"none", none}, {"theMap", the_map}, {"notTexture", not_texture}};
// What the game takes a file of its name for, and what it refuses in one.
inline constexpr code game_files[] = {{"spray", static_cast<std::uint8_t>(game_file::spray)},
                                      {"decals", static_cast<std::uint8_t>(game_file::decals)}};
inline constexpr code spray_problem_codes[] = {
    {"lumps", spray_lumps},        {"directoryNotLast", spray_directory_not_last},
    {"tooSmall", spray_too_small}, {"tooLarge", spray_too_large},
    {"lumpSize", spray_lump_size}, {"side", spray_side},
    {"levels", spray_levels},      {"palette", spray_palette},
    {"over512", decals_over_limit}};
// A sprite's types and Half-Life's texture formats, where its frame's
// origin lies, and what engines refuse in one.
inline constexpr code sprite_types[] = {{"upright", sprite_parallel_upright},
                                        {"facingUpright", sprite_facing_upright},
                                        {"parallel", sprite_parallel},
                                        {"oriented", sprite_oriented},
                                        {"parallelOriented", sprite_parallel_oriented}};
inline constexpr code sprite_formats[] = {{"normal", sprite_normal},
                                          {"additive", sprite_additive},
                                          {"indexAlpha", sprite_index_alpha},
                                          {"alphaTest", sprite_alpha_test}};
inline constexpr code sprite_frame_kinds[] = {
    {"single", sprite_single}, {"group", sprite_group}, {"angled", sprite_angled}};
inline constexpr code sprite_origins[] = {{"centre", static_cast<std::uint8_t>(sprite_origin::centre)},
                                          {"bottom", static_cast<std::uint8_t>(sprite_origin::bottom)},
                                          {"given", static_cast<std::uint8_t>(sprite_origin::given)}};
inline constexpr code sprite_problem_codes[] = {{"noFrames", sprite_no_frames},
                                                {"interval", sprite_interval},
                                                {"angledCount", sprite_angled_count},
                                                {"paletteCount", sprite_palette_count},
                                                {"formatUnknown", sprite_format_unknown}};
// The keep rule of tarvelin_run (chosen: the entries listed) and of
// tarvelin_merge (first and compilers).
enum class keep_code : std::uint8_t { first, compilers, chosen };
inline constexpr code keep_rules[] = {{"first", static_cast<std::uint8_t>(keep_code::first)},
                                      {"compilers", static_cast<std::uint8_t>(keep_code::compilers)},
                                      {"chosen", static_cast<std::uint8_t>(keep_code::chosen)}};
inline constexpr code bsp_edits[] = {{"replace", static_cast<std::uint8_t>(bsp_edit::replace)},
                                     {"embed", static_cast<std::uint8_t>(bsp_edit::embed)},
                                     {"strip", static_cast<std::uint8_t>(bsp_edit::strip)}};
inline constexpr code edit_kinds[] = {{"rename", static_cast<std::uint8_t>(archive_edit::kind::rename)},
                                      {"remove", static_cast<std::uint8_t>(archive_edit::kind::remove)},
                                      {"move", static_cast<std::uint8_t>(archive_edit::kind::move)},
                                      {"replace", static_cast<std::uint8_t>(archive_edit::kind::replace)}};

// The faults the page words, by name: an image refused, an edit refused,
// a file a run could not read, a rebuild or a merge that failed.
inline constexpr code page_faults[] = {
    {"imageNotPng", static_cast<std::uint8_t>(fault::image_not_png)},
    {"imageDamaged", static_cast<std::uint8_t>(fault::image_damaged)},
    {"imageTooLarge", static_cast<std::uint8_t>(fault::image_too_large)},
    {"imageSize", static_cast<std::uint8_t>(fault::image_size)},
    {"imageName", static_cast<std::uint8_t>(fault::image_name)},
    {"imageNameRepeated", static_cast<std::uint8_t>(fault::image_name_repeated)},
    {"editMissing", static_cast<std::uint8_t>(fault::edit_missing)},
    {"editName", static_cast<std::uint8_t>(fault::edit_name)},
    {"editNameTaken", static_cast<std::uint8_t>(fault::edit_name_taken)},
    {"editPlace", static_cast<std::uint8_t>(fault::edit_place)},
    {"sourceMissing", static_cast<std::uint8_t>(fault::source_missing)},
    {"sourceFolder", static_cast<std::uint8_t>(fault::source_folder)},
    {"sourceEmpty", static_cast<std::uint8_t>(fault::source_empty)},
    {"read", static_cast<std::uint8_t>(fault::read)},
    {"seek", static_cast<std::uint8_t>(fault::seek)},
    {"write", static_cast<std::uint8_t>(fault::write)},
    {"sameFile", static_cast<std::uint8_t>(fault::same_file)},
    {"destinationUncreatable", static_cast<std::uint8_t>(fault::destination_uncreatable)},
    {"directoryMemory", static_cast<std::uint8_t>(fault::directory_memory)},
    {"hunkMemory", static_cast<std::uint8_t>(fault::hunk_memory)},
    {"keptMemory", static_cast<std::uint8_t>(fault::kept_memory)},
    {"offsetLimit", static_cast<std::uint8_t>(fault::offset_limit)},
    {"keptList", static_cast<std::uint8_t>(fault::kept_list)},
    {"mapNotAMap", static_cast<std::uint8_t>(fault::map_not_a_map)},
    {"mapKeyWithoutValue", static_cast<std::uint8_t>(fault::map_key_without_value)},
    {"mapFaceUnnamed", static_cast<std::uint8_t>(fault::map_face_unnamed)},
    {"mapQuoteOpen", static_cast<std::uint8_t>(fault::map_quote_open)},
    {"mapBrushOpen", static_cast<std::uint8_t>(fault::map_brush_open)},
    {"mapEntityOpen", static_cast<std::uint8_t>(fault::map_entity_open)},
    {"bspWithoutTextures", static_cast<std::uint8_t>(fault::bsp_without_textures)},
    {"bspLumpPastEnd", static_cast<std::uint8_t>(fault::bsp_lump_past_end)},
    {"bspCountPastLump", static_cast<std::uint8_t>(fault::bsp_count_past_lump)},
    {"bspTexturePastLump", static_cast<std::uint8_t>(fault::bsp_texture_past_lump)},
    {"bspNameUnended", static_cast<std::uint8_t>(fault::bsp_name_unended)},
    {"mapMemory", static_cast<std::uint8_t>(fault::map_memory)},
    {"mixedMagic", static_cast<std::uint8_t>(fault::mixed_magic)},
    {"notAnArchive", static_cast<std::uint8_t>(fault::not_an_archive)},
    {"spriteVersion", static_cast<std::uint8_t>(fault::sprite_version)},
    {"spriteDamaged", static_cast<std::uint8_t>(fault::sprite_damaged)},
    {"spriteNoImages", static_cast<std::uint8_t>(fault::sprite_no_images)}};
// The part a file a fault names plays.
inline constexpr code file_roles[] = {{"source", static_cast<std::uint8_t>(file_role::source)},
                                      {"destination", static_cast<std::uint8_t>(file_role::destination)},
                                      {"both", static_cast<std::uint8_t>(file_role::both)},
                                      {"map", static_cast<std::uint8_t>(file_role::map)}};
// What a file given as an image is, where it is none.
inline constexpr code file_kinds[] = {{"other", static_cast<std::uint8_t>(file_kind::other)},
                                      {"png", static_cast<std::uint8_t>(file_kind::png)},
                                      {"compiledMap", static_cast<std::uint8_t>(file_kind::compiled_map)},
                                      {"map", static_cast<std::uint8_t>(file_kind::map)},
                                      {"sprite", static_cast<std::uint8_t>(file_kind::sprite)}};

struct table_declaration {
    std::string_view name;
    std::span<const code> codes;
};
inline constexpr table_declaration tables[] = {
    {"fates", fates},
    {"reasons", reasons},
    {"warnings", warnings},
    {"problems", problems},
    {"sentinels", sentinels},
    {"keepRules", keep_rules},
    {"bspEdits", bsp_edits},
    {"editKinds", edit_kinds},
    {"nothingTaken", nothing_taken_codes},
    {"faults", page_faults},
    {"fileKinds", file_kinds},
    {"fileRoles", file_roles},
    {"wad2Types", named_types<false>},
    {"wad3Types", named_types<true>},
    {"wad2Pictures", picture_types<false>},
    {"wad3Pictures", picture_types<true>},
    {"fullbright", fullbright_codes},
    {"frameMilliseconds", frame_milliseconds},
    {"sizes", sizes},
    {"gameFiles", game_files},
    {"sprayProblems", spray_problem_codes},
    {"spriteTypes", sprite_types},
    {"spriteFormats", sprite_formats},
    {"spriteFrameKinds", sprite_frame_kinds},
    {"spriteOrigins", sprite_origins},
    {"spriteProblems", sprite_problem_codes},
};

}  // namespace tarvelin::web
