// The texture maker: images to palette indices by the stated colour
// rules, the smaller levels by their blocks, Half-Life's own palettes,
// the names and sizes taken, and the PNGs refused.
#include "images_tool.hpp"
#include "names.hpp"
#include "png_image.hpp"
#include "png_writer.hpp"
#include "quake_palette.hpp"
#include "support/png_bytes.hpp"
#include "support/repack_cases.hpp"
#include "support/wad_bytes.hpp"
#include "texture_convert.hpp"
#include "texture_maker.hpp"
#include "wad_error.hpp"
#include "wad_layout.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace tarvelin;
using wadtest::filled;
using wadtest::png_bytes;
using wadtest::png_colour;
using wadtest::png_fixture;

// Encodes the fixture to PNG bytes and decodes them again, so the tests that use it run the real
// decoder before the texture maker.
png_image image_of(const png_fixture& fixture) {
    const std::string bytes = png_bytes(fixture);
    // The span only views the string's bytes, so the string has to be a named local that lives
    // until the decoder returns.
    return decode_png(std::as_bytes(std::span(bytes.data(), bytes.size())));
}

// Groups the flat palette bytes into 256 colours; entry i starts at byte 3 * i, so entry 5 is
// bytes 15 to 17.
std::array<rgb8, 256> quake() {
    std::array<rgb8, 256> p{};
    for (std::size_t i = 0; i < 256; ++i)
        p[i] = {quake_palette[3 * i], quake_palette[3 * i + 1], quake_palette[3 * i + 2]};
    return p;
}

// The rules for a Quake texture: the first field is wad3, then whether fullbrights may be chosen,
// then the palette to match against.
texture_rules quake_rules(bool fullbright = false) { return {false, fullbright, quake()}; }

// A palette entry as three PNG samples, red first. They are 16 bits wide because a fixture's
// samples are, whatever its bit depth.
std::vector<std::uint16_t> colour_of(std::size_t index) {
    return {quake_palette[3 * index], quake_palette[3 * index + 1], quake_palette[3 * index + 2]};
}

// A made miptex read back: its size, its levels and its own palette.
struct miptex {
    std::uint32_t width, height;
    std::array<std::vector<std::uint8_t>, 4> levels;
    // Stays empty for a Quake texture, whose hunk ends with its last level.
    std::vector<rgb8> palette;
};

// Takes the hunk apart by its layout: a name of 16 bytes, the width at 16, the height at 20, four
// level offsets from 24 on, then the pixels. Offsets count from the start of the hunk.
miptex read_back(const std::vector<std::byte>& hunk, bool wad3) {
    miptex m{load_le32(&hunk[16]), load_le32(&hunk[20]), {}, {}};
    for (std::size_t k = 0; k < 4; ++k) {
        const std::uint32_t at = load_le32(&hunk[24 + 4 * k]);
        // Each level halves both sides: a 16 x 16 texture has levels of 256, 64, 16 and 4 pixels.
        const std::size_t size = (m.width >> k) * (m.height >> k);
        for (std::size_t i = 0; i < size; ++i) m.levels[k].push_back(static_cast<std::uint8_t>(hunk[at + i]));
    }
    if (wad3) {
        // Found from the end backwards: two closing bytes, 768 bytes of colours, and before them a
        // two-byte count. For 16 x 16 the hunk has 40 + 340 + 772 = 1152 bytes, so the colours
        // start at 382 and the count at 380, right behind the last level.
        const std::size_t at = hunk.size() - 2 - 768;
        // The count is little endian, so 256 is stored as the bytes 0 and 1.
        EXPECT_EQ(static_cast<int>(hunk[at - 2]) | static_cast<int>(hunk[at - 1]) << 8, 256);
        for (std::size_t i = 0; i < 256; ++i)
            m.palette.push_back({static_cast<std::uint8_t>(hunk[at + 3 * i]),
                                 static_cast<std::uint8_t>(hunk[at + 3 * i + 1]),
                                 static_cast<std::uint8_t>(hunk[at + 3 * i + 2])});
    }
    return m;
}

// Runs the whole way from fixture to texture and reads the result back. The size is checked here,
// so each test that goes through this helper also checks that the hunk is packed without gaps or
// extra bytes.
miptex made(const png_fixture& fixture, const std::string& name, const texture_rules& rules) {
    const std::vector<std::byte> hunk = make_miptex(image_of(fixture), name, rules);
    EXPECT_EQ(hunk.size(), packed_miptex_size(fixture.width, fixture.height, rules.wad3));
    return read_back(hunk, rules.wad3);
}

TEST(MakeMiptex, WritesTheHeaderTheLevelsAndHalfLifesPalette) {
    const png_fixture fixture = filled(32, 16, png_colour::rgb, {0, 0, 0});
    for (const bool wad3 : {false, true}) {
        texture_rules rules = quake_rules();
        rules.wad3 = wad3;
        const std::vector<std::byte> hunk = make_miptex(image_of(fixture), "wall", rules);
        // The header, then 32 x 16, 16 x 8, 8 x 4 and 4 x 2 pixels, 720 bytes in all; Half-Life's
        // adds 2 bytes of count, 768 of colours and 2 of padding.
        ASSERT_EQ(hunk.size(), 40u + 512 + 128 + 32 + 8 + (wad3 ? 772u : 0u));
        // The length of 16 is given outright because a string built from the literal alone would
        // end at the first zero, and the padding would go unchecked.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(hunk.data()), 16),
                  std::string("wall\0\0\0\0\0\0\0\0\0\0\0\0", 16));
        // Each offset is the one before plus that level's size: 40 + 512 = 552, 552 + 128 = 680,
        // 680 + 32 = 712.
        for (const auto& [at, value] : std::vector<std::pair<std::size_t, std::uint32_t>>{
                 {16, 32}, {20, 16}, {24, 40}, {28, 552}, {32, 680}, {36, 712}})
            EXPECT_EQ(load_le32(&hunk[at]), value) << at;
        if (wad3) {
            EXPECT_EQ(hunk[hunk.size() - 1], std::byte{0});
        }
    }
}

TEST(MakeMiptex, AnImageIndexedInThePaletteKeepsEveryIndex) {
    // Every index once, 76 and 247 (one red, plain and fullbright) and 255 among them.
    png_fixture fixture{16, 16, png_colour::indexed, 8, {}, wadtest::quake_palette_bytes(), {}};
    for (std::uint16_t i = 0; i < 256; ++i) fixture.samples.push_back(i);
    // The indices stay the same even where fullbrights may not be chosen: an image whose palette
    // agrees with Quake's skips the search by colour, which would turn 247 into 76.
    for (const bool fullbright : {false, true}) {
        const miptex m = made(fixture, "wall", quake_rules(fullbright));
        for (std::size_t i = 0; i < 256; ++i) EXPECT_EQ(m.levels[0][i], i);
    }
    // A palette of fewer entries, and of 4 bits a pixel, that agree with Quake's.
    png_fixture short_palette{16, 16, png_colour::indexed, 4, std::vector<std::uint16_t>(256, 9), {}, {}};
    // Thirty bytes are ten entries, so index 9, which every pixel holds, is the last one the short
    // palette has.
    short_palette.palette.assign(quake_palette.begin(), quake_palette.begin() + 30);
    EXPECT_EQ(made(short_palette, "wall", quake_rules()).levels[0], std::vector<std::uint8_t>(256, 9));
}

// One image of a single colour and the index it must become. The name also becomes part of the
// test's name, so it has to be unique and made of letters, digits and underscores.
struct colour_case {
    std::string name;
    png_fixture image;
    bool fullbright;
    std::uint8_t expected;  // every pixel's index at level 0
};

// GoogleTest finds this by argument lookup and prints the case's name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const colour_case& c, std::ostream* os) { *os << c.name; }

png_fixture indexed_in(std::vector<std::uint8_t> palette, std::uint16_t index,
                       std::vector<std::uint8_t> alphas = {}) {
    png_fixture s = filled(16, 16, png_colour::indexed, {index});
    s.palette = std::move(palette);
    s.alphas = std::move(alphas);
    return s;
}

// Moves each value into the high byte and puts 0xAB in the low one: 15 becomes 0x0FAB. Taking the
// high byte gives 15 back, while scaling to 8 bits with rounding would give 16.
std::vector<std::uint16_t> sixteen_bit(std::vector<std::uint16_t> colour) {
    for (std::uint16_t& c : colour) c = static_cast<std::uint16_t>(c << 8 | 0xAB);
    return colour;
}

std::vector<std::uint16_t> with_alpha(std::vector<std::uint16_t> colour, std::uint16_t alpha) {
    colour.push_back(alpha);
    return colour;
}

// Entry 80 has the same colour as 51, and 247 the same as 76, so the search returns the lower
// index of each pair. With fullbrights kept out, the colour of 250 goes to 105, the nearest plain
// one. The last two cases use palettes that differ from Quake's, so the stored index means nothing
// and the colour is searched: index 1 becomes 5, and index 0 becomes 76.
const colour_case colour_cases[] = {
    {"a_plain_entry_itself", filled(16, 16, png_colour::rgb, colour_of(5)), false, 5},
    {"a_tie_to_the_lowest_index", filled(16, 16, png_colour::rgb, colour_of(80)), false, 51},
    {"a_fullbright_colour_kept_out", filled(16, 16, png_colour::rgb, colour_of(250)), false, 105},
    {"a_fullbright_colour_let_in", filled(16, 16, png_colour::rgb, colour_of(250)), true, 250},
    {"the_fullbright_red_is_the_plain_one", filled(16, 16, png_colour::rgb, colour_of(247)), true, 76},
    {"alpha_ignored_outside_a_fence", filled(16, 16, png_colour::rgba, with_alpha(colour_of(5), 0)), false,
     5},
    {"sixteen_bits_by_their_high_byte", filled(16, 16, png_colour::rgb, sixteen_bit(colour_of(5)), 16), false,
     5},
    {"grey", filled(16, 16, png_colour::grey, {235}), false, 15},
    {"grey_with_alpha", filled(16, 16, png_colour::grey_alpha, {235, 255}), false, 15},
    {"grey_of_sixteen_bits", filled(16, 16, png_colour::grey, {235 << 8 | 0x7F}, 16), false, 15},
    {"indexed_in_another_palette",
     indexed_in({1, 2, 3, quake_palette[15], quake_palette[16], quake_palette[17]}, 1), false, 5},
    {"the_fullbright_red_by_its_colour",
     indexed_in({quake_palette[741], quake_palette[742], quake_palette[743], 1, 2, 3}, 0), false, 76},
};

class NearestColour : public testing::TestWithParam<colour_case> {};

TEST_P(NearestColour, TakesTheEntryTheRulesGive) {
    const colour_case& c = GetParam();
    const miptex m = made(c.image, "wall", quake_rules(c.fullbright));
    // Level 0 of a 16 x 16 image has 256 pixels and level 3 has 2 x 2, hence the 4 below.
    EXPECT_EQ(m.levels[0], std::vector<std::uint8_t>(256, c.expected));
    // One colour gives one colour at every level.
    EXPECT_EQ(m.levels[3], std::vector<std::uint8_t>(4, c.expected));
}

// The lambda names each test after its case; without it the tests would carry only numbers.
INSTANTIATE_TEST_SUITE_P(Colours, NearestColour, testing::ValuesIn(colour_cases),
                         [](const auto& info) { return info.param.name; });

TEST(MakeMiptex, AFenceIsTransparentWhereAlphaIsUnderHalf) {
    png_fixture fixture{16, 16, png_colour::rgba, 8, {}, {}, {}};
    // The width is even, so the alpha alternates by column: 127, the highest transparent value, on
    // the left of each 2 x 2 block and 128, the lowest opaque one, on the right.
    for (std::size_t p = 0; p < 256; ++p) {
        const std::vector<std::uint16_t> c = with_alpha(colour_of(5), p % 2 == 0 ? 127 : 128);
        fixture.samples.insert(fixture.samples.end(), c.begin(), c.end());
    }
    const miptex fence = made(fixture, "{grate", quake_rules());
    // The same pixels under a name without the leading brace: alpha no longer counts, and every
    // pixel keeps its colour.
    const miptex plain = made(fixture, "grate", quake_rules());
    for (std::size_t p = 0; p < 256; ++p) {
        EXPECT_EQ(fence.levels[0][p], p % 2 == 0 ? 255 : 5);
        EXPECT_EQ(plain.levels[0][p], 5);
    }
    // Half of each block transparent: transparent at every level.
    EXPECT_EQ(fence.levels[1], std::vector<std::uint8_t>(64, 255));
    // An indexed fence: 255 where it holds 255, whatever its alpha.
    png_fixture indexed{16, 16, png_colour::indexed, 8, {}, wadtest::quake_palette_bytes(), {}};
    // The upper eight rows hold 255 and the lower eight hold 5. The fixture gives no alphas, so
    // the transparency here comes from the index alone.
    for (std::size_t p = 0; p < 256; ++p) indexed.samples.push_back(p < 128 ? 255 : 5);
    EXPECT_EQ(made(indexed, "{grate", quake_rules()).levels[0],
              std::vector<std::uint8_t>(indexed.samples.begin(), indexed.samples.end()));
}

// A 16 x 16 image indexed in Quake's palette whose every 2 x 2 block holds
// the four indices given (top left, top right, bottom left, bottom right).
png_fixture blocks_of(std::array<std::uint16_t, 4> block) {
    png_fixture s{16, 16, png_colour::indexed, 8, {}, wadtest::quake_palette_bytes(), {}};
    // The parities of y and x pick the index: pixel (3, 0) takes block[1], the top right, and
    // pixel (0, 1) takes block[2], the bottom left.
    for (std::size_t y = 0; y < 16; ++y)
        for (std::size_t x = 0; x < 16; ++x) s.samples.push_back(block[(y % 2) * 2 + x % 2]);
    return s;
}

struct mip_case {
    std::string name;
    std::string texture;
    std::array<std::uint16_t, 4> block;
    // The index that every pixel of level 1 must have; all blocks are alike, so one value is
    // enough.
    std::uint8_t level1;
};

void PrintTo(const mip_case& c, std::ostream* os) { *os << c.name; }

// Transparency is judged first, in fences only: two of four pixels at 255 make the block 255. Then
// the fullbrights are counted among the opaque pixels left: one of three is under half and gives
// the plain 15, two of three give 250. Outside a fence, 255 has a colour like the others, and the
// search for that colour lands on 105. Averaging the stored bytes of the checker would give about
// 118, not 172.
const mip_case mip_cases[] = {
    // Black and 235 grey: their mean in linear light is sRGB 172, grey 171.
    {"a_checker_of_two_colours_by_its_mean_in_linear_light", "wall", {0, 15, 15, 0}, 11},
    {"half_transparent_is_transparent", "{grate", {255, 15, 255, 15}, 255},
    {"less_than_half_transparent_takes_the_rest", "{grate", {255, 15, 15, 15}, 15},
    {"index_255_outside_a_fence_is_a_plain_colour_below", "wall", {255, 255, 255, 255}, 105},
    {"half_fullbright_takes_their_fullbright", "wall", {250, 250, 15, 15}, 250},
    {"less_than_half_fullbright_takes_the_plain_ones", "wall", {250, 15, 15, 15}, 15},
    {"fullbright_among_the_opaque_of_a_fence", "{grate", {255, 250, 15, 255}, 255},
    {"fullbright_half_of_the_opaque_of_a_fence", "{grate", {255, 250, 15, 15}, 15},
    {"fullbright_most_of_the_opaque_of_a_fence", "{grate", {250, 250, 15, 255}, 250},
};

class MipLevels : public testing::TestWithParam<mip_case> {};

TEST_P(MipLevels, TakeEachBlockOfTheFullImage) {
    const mip_case& c = GetParam();
    // The rules keep fullbrights out, yet some cases expect 250. The indexed pixels are kept as
    // they are, and a block that is at least half fullbright takes a fullbright index whatever the
    // flag says.
    const miptex m = made(blocks_of(c.block), c.texture, quake_rules());
    EXPECT_EQ(m.levels[1], std::vector<std::uint8_t>(64, c.level1));
}

INSTANTIATE_TEST_SUITE_P(Blocks, MipLevels, testing::ValuesIn(mip_cases),
                         [](const auto& info) { return info.param.name; });

TEST(MakeMiptex, LevelsComeFromTheFullImageNotTheLevelAbove) {
    // Each 4 x 4 block: one 2 x 2 quarter transparent and one quarter with
    // one transparent pixel: 5 of 16 transparent is not half, although half
    // of level 1's block is.
    png_fixture s{16, 16, png_colour::indexed, 8, {}, wadtest::quake_palette_bytes(), {}};
    for (std::size_t y = 0; y < 16; ++y)
        for (std::size_t x = 0; x < 16; ++x) {
            // In each 4 x 4 block this covers four pixels, and the next two conditions add one
            // each, so 6 of 16 pixels hold 255 and the other 10 hold 15.
            const bool quarter = x % 4 < 2 && y % 4 < 2;
            const bool single = x % 4 == 2 && y % 4 == 0;
            const bool another = x % 4 == 0 && y % 4 == 2;
            s.samples.push_back(quarter || single || another ? 255 : 15);
        }
    const miptex m = made(s, "{grate", quake_rules());
    // The first pixel of level 1 comes from the wholly transparent quarter, the second from the
    // quarter with one transparent pixel of four.
    EXPECT_EQ(m.levels[1][0], 255);
    EXPECT_EQ(m.levels[1][1], 15);
    // Each pixel of level 2 covers 16 pixels of the image, 6 of them transparent, which is under
    // half.
    EXPECT_EQ(m.levels[2], std::vector<std::uint8_t>(16, 15));
}

// The palette is left at zero because a Half-Life texture gets one made from its image; the tests
// read that palette from the hunk.
texture_rules half_life() { return {true, false, {}}; }

// Up to 256 colours go into the palette unchanged, in the order in which they first appear, and
// unused entries are black.
TEST(HalfLife, FewColoursAreKeptExactly) {
    png_fixture s{16, 16, png_colour::rgba, 8, {}, {}, {}};
    const std::vector<std::vector<std::uint16_t>> colours{
        {10, 20, 30, 255}, {200, 100, 0, 255}, {1, 2, 3, 0}};
    for (std::size_t p = 0; p < 256; ++p)
        s.samples.insert(s.samples.end(), colours[p % 3].begin(), colours[p % 3].end());
    // Outside a fence the pixels of alpha 0 count as a colour like the others and take entry 2.
    const miptex plain = made(s, "wall", half_life());
    EXPECT_EQ(plain.palette[0], (rgb8{10, 20, 30}));
    EXPECT_EQ(plain.palette[1], (rgb8{200, 100, 0}));
    EXPECT_EQ(plain.palette[2], (rgb8{1, 2, 3}));
    EXPECT_EQ(plain.palette[3], (rgb8{0, 0, 0}));
    for (std::size_t p = 0; p < 256; ++p) EXPECT_EQ(plain.levels[0][p], p % 3);
    // In a fence the see-through pixels go to index 255, whose colour is set to blue. Their own
    // colour takes no entry, so entry 2 stays black.
    const miptex fence = made(s, "{grate", half_life());
    EXPECT_EQ(fence.palette[2], (rgb8{0, 0, 0}));
    EXPECT_EQ(fence.palette[255], (rgb8{0, 0, 255}));
    for (std::size_t p = 0; p < 256; ++p) EXPECT_EQ(fence.levels[0][p], p % 3 == 2 ? 255 : p % 3);
}

// A 32 x 32 image of width x height distinct colours, in a smooth sweep.
png_fixture sweep(std::size_t colours) {
    png_fixture s{32, 32, png_colour::rgb, 8, {}, {}, {}};
    for (std::size_t p = 0; p < 1024; ++p) {
        // Starts over after the given number of colours: with 256, the 1024 pixels run through the
        // same colours four times.
        const std::size_t c = p % colours;
        s.samples.insert(s.samples.end(),
                         {static_cast<std::uint16_t>(c % 32 * 8), static_cast<std::uint16_t>(c / 32 * 8),
                          static_cast<std::uint16_t>(255 - c % 32 * 8)});
    }
    return s;
}

TEST(HalfLife, ManyColoursTakeAPaletteNearThem) {
    // Four times as many colours as a palette holds, so the maker has to merge some of them.
    const png_fixture s = sweep(1024);
    const miptex m = made(s, "wall", half_life());
    const png_image image = image_of(s);
    // Adds up, pixel by pixel, the distance in Oklab between the colour drawn through the palette
    // and the image's own; the sum is divided by the 1024 pixels below.
    double error = 0;
    for (std::size_t p = 0; p < 1024; ++p)
        error += distance(oklab_of(m.palette[m.levels[0][p]]),
                          oklab_of(rgb8{image.rgba[4 * p], image.rgba[4 * p + 1], image.rgba[4 * p + 2]}));
    // About the error of a 10 x 10 x 10 grid over the sweep's 32 x 32 colours.
    EXPECT_LT(error / 1024, 2e-4);
    // 256 colours are kept, 256 in a fence are not: one entry is its transparency.
    const miptex exact = made(sweep(256), "wall", half_life());
    // Entry 255 is the last colour of the sweep to appear: 31 * 8 = 248, 7 * 8 = 56 and 255 - 248
    // = 7.
    EXPECT_EQ(exact.palette[255], (rgb8{248, 56, 7}));
    const miptex fence = made(sweep(256), "{wall", half_life());
    EXPECT_EQ(fence.palette[255], (rgb8{0, 0, 255}));
    // The image has no alpha, so none of its pixels may land on the transparent entry, even though
    // its 256 colours must share the other 255.
    EXPECT_EQ(std::count(fence.levels[0].begin(), fence.levels[0].end(), 255), 0);
}

TEST(TextureNames, ComeFromTheFileNames) {
    // Fifteen bytes is the longest name taken; sixteen gives an empty result, as do spaces,
    // quotes, control characters and bytes outside ASCII. A leading # stands for *, but %23 gives
    // a real #, so the escapes must not be undone before the # is looked at.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"dir/wall.png", "wall"},
        {"#water.png", "*water"},
        {"+0button.PNG", "+0button"},
        {"{grate.png", "{grate"},
        {"fifteen_bytes__.png", "fifteen_bytes__"},
        {"sixteen_bytes___.png", ""},
        {"w\xc3\xa4nd.png", ""},
        {"with space.png", ""},
        {"a\"b.png", ""},
        {"metal5_3%2A.png", "metal5_3*"},
        {"%23hash.png", "#hash"},
        {"tab\there.png", ""},
        {".png", ""},
        {"noextension", "noextension"},
    };
    for (const auto& [file, name] : cases) EXPECT_EQ(texture_name_of(file), name) << file;
    // Both sides must be multiples of 16 and not zero; one side that fails is enough to refuse the
    // size.
    for (const auto& [w, h, ok] :
         std::vector<std::tuple<std::uint32_t, std::uint32_t, bool>>{{16, 16, true},
                                                                     {256, 128, true},
                                                                     {100, 64, false},
                                                                     {0, 16, false},
                                                                     {8, 16, false},
                                                                     {16, 24, false}})
        EXPECT_EQ(is_texture_size(w, h), ok) << w << " x " << h;
}

TEST(ReadPng, RefusesWhatIsNoImage) {
    const std::string good = png_bytes(filled(16, 16, png_colour::rgb, {1, 2, 3}));
    // Turns the decoder's exception into a value that can be compared: the fault it carries, or
    // nothing when the bytes decode. Another kind of exception passes through and fails the test.
    const auto fault_of = [](const std::string& bytes) -> std::optional<fault> {
        try {
            decode_png(std::as_bytes(std::span(bytes.data(), bytes.size())));
        } catch (const wad_error& e) {
            return e.what_failed;
        }
        return std::nullopt;
    };
    EXPECT_EQ(fault_of(good), std::nullopt);
    EXPECT_EQ(fault_of("WAD2"), fault::image_not_png);
    // The first eight bytes are the PNG signature alone: enough to be recognised as a PNG, so the
    // fault is damage and not a wrong format.
    EXPECT_EQ(fault_of(good.substr(0, 8)), fault::image_damaged);
    // The closing IEND chunk takes 12 bytes, so cutting 20 also removes the end of the chunk
    // before it.
    EXPECT_EQ(fault_of(good.substr(0, good.size() - 20)), fault::image_damaged);
    std::string flipped = good;
    // Changes one byte ahead of the IEND chunk and leaves the length as it was, so the damage
    // shows only in the contents.
    flipped[good.size() - 20] = static_cast<char>(flipped[good.size() - 20] ^ 0x55);
    EXPECT_EQ(fault_of(flipped), fault::image_damaged);
    EXPECT_EQ(fault_of(png_bytes(filled(8208, 16, png_colour::grey, {0}))), fault::image_too_large);
}

}  // namespace

namespace {

// Every name a file can hold comes back from it as it was, on every
// system, and the copies a compiler does not read stand apart.
TEST(PictureFiles, AreNamedSafelyAndOnce) {
    // A leading * becomes #, so a real leading # has to be escaped or the two names would share a
    // file. Names that Windows reserves for devices get the last character before any dot escaped,
    // as in co%6E, while console.x passes as it is. A dot or space at the end is escaped too,
    // because Windows drops it.
    const std::vector<std::pair<std::string, std::string>> safe{
        {"*water1", "#water1"},
        {"#water1", "%23water1"},
        {"a*b", "a%2Ab"},
        {"50%", "50%25"},
        {"+0button", "+0button"},
        {"{trigger", "{trigger"},
        {"caf\xe9", "caf%E9"},
        {"a\x01"
         "b\x7f",
         "a%01b%7F"},
        {"a/b\\c", "a%2Fb%5Cc"},
        {"<>:\"|?", "%3C%3E%3A%22%7C%3F"},
        {"..", "%2E%2E"},
        {"sky ", "sky%20"},
        {"a b", "a b"},
        {"con", "co%6E"},
        {"LPT1", "LPT%31"},
        {"aux.wad", "au%78.wad"},
        {"con.", "co%6E%2E"},
        {"console.x", "console.x"},
        {"", "_"},
        {"abcdefghijklmnop", "abcdefghijklmnop"},
    };
    for (const auto& [name, file] : safe) {
        EXPECT_EQ(tarvelin::file_name_of(name), file) << name;
        // The empty name is left out of the way back, since its file name is only a placeholder.
        if (!name.empty()) {
            EXPECT_EQ(tarvelin::name_from_file(file), name) << file;
        }
    }
    // A percent sign without two hex digits after it is kept as plain text, and the digits may be
    // in either letter case.
    EXPECT_EQ(tarvelin::name_from_file("100%"), "100%");
    EXPECT_EQ(tarvelin::name_from_file("a%zz%4"), "a%zz%4");
    EXPECT_EQ(tarvelin::name_from_file("%2a%2A"), "**");
    // The second list holds the places, counted from 0, that get the plain file names. The others
    // go to the copies folder with their place counted from 1: "a" at place 3 becomes
    // copies/a-4.png. The folder keeps such a name from meeting a texture really called a-6.
    EXPECT_EQ(tarvelin::png_names({"{trigger", "sky1", "{TRIGGER", "a", "sky1", "a", "a-6", "*lava", ""},
                                  {2, 4, 5, 6, 7}),
              (std::vector<std::string>{"copies/{trigger-1.png", "copies/sky1-2.png", "{TRIGGER.png",
                                        "copies/a-4.png", "sky1.png", "a.png", "a-6.png", "#lava.png",
                                        "copies/_-9.png"}));
}

}  // namespace

namespace {

// A Quake texture of 16 x 16 whose every index differs, fullbrights and
// 255 among them, its name field holding bytes after the name's end.
std::vector<std::byte> varied_quake_texture(const char* name) {
    std::vector<std::byte> miptex(static_cast<std::size_t>(tarvelin::packed_miptex_size(16, 16, false)));
    tarvelin::miptex_header h{{}, 16, 16, tarvelin::packed_offsets(16, 16)};
    // The rest of the name field is zero, so a name of up to 14 bytes keeps a terminator before
    // the stray byte set next.
    std::copy_n(name, std::strlen(name), h.name.begin());
    h.name[15] = 'x';
    tarvelin::encode_miptex_header(h, miptex.data());
    // Because 7 is odd, 256 bytes in a row take 256 different values, so level 0 holds every index
    // once.
    for (std::size_t p = tarvelin::miptex_header_size; p < miptex.size(); ++p)
        miptex[p] = static_cast<std::byte>(p * 7 % 256);
    return miptex;
}

}  // namespace

// Quake's to Half-Life's in Quake's palette and back gives the very bytes;
// a liquid's "*" is Half-Life's "!" between.
TEST(ConvertTexture, QuakesToHalfLifesAndBackIsTheSameTexture) {
    // Taken first, because the next line declares a variable that hides the function quake().
    const auto palette = quake();
    const std::vector<std::byte> quake = varied_quake_texture("*lava");
    const auto half_life = tarvelin::wad3_texture_of(quake, palette);
    ASSERT_TRUE(half_life);
    EXPECT_EQ(static_cast<char>((*half_life)[0]), '!');
    EXPECT_EQ(half_life->size(), tarvelin::packed_miptex_size(16, 16, true));
    // Compares the whole hunk, so the stray byte behind the name's end must survive both
    // conversions as well as the pixels.
    EXPECT_EQ(tarvelin::wad2_texture_of(*half_life, palette, false), quake);
}

// What does not convert: a header that does not fit, levels past the
// hunk, Half-Life's palette block cut off.
TEST(ConvertTexture, RefusesWhatHoldsNoTexture) {
    const auto palette = quake();
    const std::vector<std::byte> quake = varied_quake_texture("wall");
    // One byte less than the 40 of the header.
    EXPECT_FALSE(tarvelin::wad3_texture_of(std::span(quake).first(39), palette));
    EXPECT_FALSE(tarvelin::wad3_texture_of(std::span(quake).first(quake.size() - 1), palette));
    const std::vector<std::byte> half_life = *tarvelin::wad3_texture_of(quake, palette);
    // All levels are there, 380 bytes, but only 100 of the 772 bytes of the palette block, so the
    // refusal can come only from the palette.
    EXPECT_FALSE(tarvelin::wad2_texture_of(std::span(half_life).first(quake.size() + 100), palette, false));
}

namespace {

// The archive's own palette, which its Quake pictures are drawn with by
// default: the first entry named "palette", letter case aside, of 768
// uncompressed bytes of type 0x40; none otherwise.
TEST(OwnPalette, IsTheFirstPaletteLumpOfItsKind) {
    const std::string own(768, '\x07');
    // The palette is neither the first entry nor spelled in one letter case, and a second one with
    // other bytes follows, so taking the last match would show.
    archive_source source = wadtest::source_with(wadtest::packed_wad(
        {{"WALL", "1234"}, {"PaLeTtE", own, 0x40}, {"palette", std::string(768, '\x09'), 0x40}}));
    read_source_directory(source);
    const auto palette = own_palette_of(source);
    ASSERT_TRUE(palette);
    EXPECT_EQ(std::string(palette->begin(), palette->end()), own);
    // Each lump misses by one point: a byte too few, another type, or compression set.
    for (const wadtest::lump& other : {wadtest::lump{"palette", std::string(767, '\1'), 0x40},
                                       wadtest::lump{"palette", std::string(768, '\1'), 0x44},
                                       wadtest::lump{"palette", std::string(768, '\1'), 0x40, 0, 1}}) {
        archive_source without = wadtest::source_with(wadtest::packed_wad({other}));
        read_source_directory(without);
        EXPECT_FALSE(own_palette_of(without)) << other.data.size() << " " << int{other.type};
        // With no palette of its own, the archive falls back to Quake's.
        EXPECT_EQ(archive_palette(without), quake_palette);
    }
}

}  // namespace

namespace {

// A sky's front (left half) over its back: a pixel of the front drawn
// black (a black colour, past the colours, or see-through) shows the back.
TEST(SkyLayers, TheFrontOverTheBackWhereItIsBlack) {
    // The rows are 0 1 | 5 6 and 2 3 | 7 8, front before the bar. Front 0 is black and shows 5; 1
    // has a colour and stays; 2 gives way to 7; 3 lies past the three colours and gives way to 8.
    // The back's indices are copied as they are, even past the colours.
    indexed_picture sky{4, 2, {0, 1, 5, 6, 2, 3, 7, 8}, {0, 0, 0, 9, 9, 9, 0, 0, 0}, 3, 2, {}};
    const std::optional<indexed_picture> layered = sky_layers_of("SKY4", sky);
    ASSERT_TRUE(layered);
    EXPECT_EQ(layered->width, 2u);
    EXPECT_EQ(layered->indices, (std::vector<std::uint8_t>{5, 1, 7, 8}));
    // Refused are a name without the sky prefix, a name too short to hold it, and a sky name on a
    // 2 x 2 picture, which is not twice as wide as it is high.
    for (const auto& [name, width] : {std::pair{"wall", 4u}, std::pair{"sk", 4u}, std::pair{"sky4", 2u}}) {
        sky.width = width;
        // Keeps the number of indices in step with the new width, so that the name or the shape is
        // the only reason to refuse.
        sky.indices.resize(width * 2);
        EXPECT_FALSE(sky_layers_of(name, sky)) << name << " " << width;
    }
}

}  // namespace
