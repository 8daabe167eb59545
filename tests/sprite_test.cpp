#include "sprite.hpp"
#include "sprite_files.hpp"
#include "sprites.hpp"
#include "support/png_bytes.hpp"
#include "support/sprite_bytes.hpp"
#include "support/wad_bytes.hpp"
#include "wad_error.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>

using namespace tarvelin;
namespace fs = std::filesystem;
using wadtest::bits_of;
using wadtest::sprite_fixture;
using wadtest::sprite_frame_fixture;
using wadtest::sprite_picture_fixture;

namespace {

sprite_picture_fixture picture(std::int32_t x, std::int32_t y, std::uint32_t w, std::uint32_t h, char seed) {
    std::string indices(std::size_t{w} * h, '\0');
    for (std::size_t k = 0; k < indices.size(); ++k) indices[k] = static_cast<char>(seed + 37 * k);
    return {x, y, w, h, indices};
}

std::string palette_of(unsigned count) {
    std::string p;
    for (unsigned i = 0; i < count; ++i)
        p += {static_cast<char>(i), static_cast<char>(255 - i), static_cast<char>(i * 7)};
    return p;
}

sprite_fixture quakes(std::vector<sprite_frame_fixture> frames) {
    sprite_fixture s;
    s.radius = 4.5f, s.width = 5, s.height = 7;
    s.frame_list = std::move(frames);
    return s;
}

sprite_fixture half_lifes(std::int32_t type, std::int32_t format, std::vector<sprite_frame_fixture> frames) {
    sprite_fixture s = quakes(std::move(frames));
    s.version = 2, s.type = type, s.format = format;
    s.palette = palette_of(256);
    return s;
}

const sprite_frame_fixture single{0, {}, {picture(-2, 3, 5, 7, 1)}};
const sprite_frame_fixture odd{0, {}, {picture(7, -9, 3, 1, 9)}};
const sprite_frame_fixture group{1,
                                 {bits_of(0.1f), bits_of(0.25f), bits_of(0.5f)},
                                 {picture(0, 0, 1, 1, 2), picture(-1, 1, 2, 2, 3), picture(-4, 0, 4, 3, 4)}};

sprite_frame_fixture angled(std::uint32_t views) {
    sprite_frame_fixture f{2, {}, {}};
    for (std::uint32_t k = 0; k < views; ++k) {
        f.intervals.push_back(bits_of(0.1f * static_cast<float>(k + 1)));
        f.pictures.push_back(picture(-1, 1, 2, 2, static_cast<char>(k)));
    }
    return f;
}

std::span<const std::byte> bytes_of(const std::string& s) {
    return std::as_bytes(std::span(s.data(), s.size()));
}

struct quiet_export : sprite_export_observer {
    void exporting(const fs::path&, const fs::path&) override {}
    void saved(const std::string&) override {}
    void exported(const sprite&, std::size_t, const fs::path&) override {}
};

class SpriteFiles : public testing::Test {
   protected:
    void SetUp() override {
        folder =
            fs::temp_directory_path() /
            ("tarvelin-sprite-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The sprite exported, then made again of its text and PNGs.
    std::string round_trip(const std::string& bytes) {
        wadtest::write_file((folder / "s.spr").string(), bytes);
        quiet_export quiet;
        export_sprite(folder / "s.spr", folder / "out", quiet);
        sprite_request r;
        r.destination = folder / "again.spr";
        r.text = folder / "out" / "s.txt";
        make_sprite(r);
        return wadtest::read_file((folder / "again.spr").string());
    }
    fs::path folder;
};

// Sprites of both versions, every type and texture format, groups and
// angled groups, odd sizes, negative origins, floats that are no number,
// palettes of other counts or none, pictures of no pixels and bytes after
// the frames: exported, then
// made again, each is its file byte for byte.
TEST_F(SpriteFiles, ComeBackByteForByte) {
    std::vector<sprite_fixture> cases{quakes({single}), quakes({odd, group, single})};
    for (std::int32_t type = 0; type <= 4; ++type)
        for (std::int32_t format = 0; format <= 3; ++format)
            cases.push_back(half_lifes(type, format, {group, angled(8), odd}));
    sprite_fixture strange =
        half_lifes(9, 7,
                   {sprite_frame_fixture{
                       1, {0x7fc00001u, bits_of(-0.0f)}, {picture(1, 1, 1, 1, 5), picture(0, 0, 2, 1, 6)}}});
    strange.palette_count = 3;
    strange.palette = palette_of(3);
    strange.radius = -0.0f, strange.beam_length = float_of_bits(0xff800000u);
    strange.after = "tail";
    cases.push_back(strange);
    // No colours, and pictures of no pixels, which no PNG holds.
    sprite_fixture empty = half_lifes(2, 0,
                                      {sprite_frame_fixture{0, {}, {{1, 2, 0, 5, ""}}},
                                       sprite_frame_fixture{1, {bits_of(1.0f)}, {{0, 0, 0, 0, ""}}}, single});
    empty.palette_count = 0;
    empty.palette.clear();
    cases.push_back(empty);
    sprite_fixture none = quakes({});
    none.frames = 0;
    cases.push_back(none);
    for (const sprite_fixture& c : cases) {
        const std::string bytes = wadtest::sprite_bytes(c);
        EXPECT_EQ(round_trip(bytes), bytes)
            << "version " << c.version << ", type " << c.type << ", format " << c.format;
    }
}

// A group's pictures are named by the group and their place in it, each
// number zero-padded to the widest; each PNG holds the picture's indices.
TEST_F(SpriteFiles, SaveEachPictureIndexed) {
    std::vector<sprite_frame_fixture> frames(10, single);
    frames[3] = group;
    round_trip(wadtest::sprite_bytes(quakes(frames)));
    const sprite s = decode_sprite(bytes_of(wadtest::read_file((folder / "s.spr").string())));
    const std::vector<std::string> names = sprite_png_names(s, "s");
    EXPECT_EQ(names[0], "s-0.png");
    EXPECT_EQ(names[3], "s-3-0.png");
    EXPECT_EQ(names[5], "s-3-2.png");
    EXPECT_EQ(names.back(), "s-9.png");
    const png_image saved = decode_png(bytes_of(wadtest::read_file((folder / "out" / "s-3-2.png").string())));
    EXPECT_EQ(saved.indices, s.frames[3].pictures[2].indices);
}

// Each rule the engines refuse a sprite by is told.
TEST(Sprites, NameEachRuleEnginesRefuse) {
    sprite_fixture no_frames = quakes({});
    sprite_fixture zero_interval =
        quakes({sprite_frame_fixture{1, {bits_of(0.0f)}, {picture(0, 0, 1, 1, 0)}}});
    sprite_fixture seven_views = quakes({angled(7)});
    sprite_fixture small_palette = half_lifes(2, 0, {single});
    small_palette.palette_count = 16;
    small_palette.palette = palette_of(16);
    const std::pair<sprite_fixture, unsigned> cases[] = {
        {quakes({single, group, angled(8)}), 0u}, {no_frames, sprite_no_frames},
        {zero_interval, sprite_interval},         {seven_views, sprite_angled_count},
        {small_palette, sprite_palette_count},    {half_lifes(2, 4, {single}), sprite_format_unknown},
    };
    for (const auto& [fixture, problems] : cases)
        EXPECT_EQ(sprite_problems(decode_sprite(bytes_of(wadtest::sprite_bytes(fixture)))), problems);
}

// Played in order: a single frame a tenth of a second, a group once
// through to each end time; an end time not after the one before shows
// its picture not at all, a group of none its first for a frame's time.
TEST(Sprites, PlayAsEnginesTimeThem) {
    const sprite_frame_fixture stuck{
        1, {bits_of(0.2f), bits_of(0.1f)}, {picture(0, 0, 1, 1, 0), picture(0, 0, 1, 1, 1)}};
    const sprite_frame_fixture none{1, {bits_of(0.0f)}, {picture(0, 0, 1, 1, 2)}};
    const sprite s =
        decode_sprite(bytes_of(wadtest::sprite_bytes(quakes({single, group, stuck, none, single}))));
    std::vector<std::array<std::uint32_t, 4>> played;
    for (const sprite_shown& w : sprite_timeline(s)) played.push_back({w.frame, w.place, w.from, w.until});
    EXPECT_EQ(played, (std::vector<std::array<std::uint32_t, 4>>{{0, 0, 0, 100},
                                                                 {1, 0, 100, 200},
                                                                 {1, 1, 200, 350},
                                                                 {1, 2, 350, 600},
                                                                 {2, 0, 600, 800},
                                                                 {2, 1, 800, 800},
                                                                 {3, 0, 800, 900},
                                                                 {4, 0, 900, 1000}}));
}

// What no engine reads is refused, naming the frame it was met at.
TEST(Sprites, RefuseWhatNoEngineReads) {
    const auto fault_of = [](const std::string& bytes) {
        try {
            decode_sprite(bytes_of(bytes));
        } catch (const wad_error& e) {
            return std::pair{e.what_failed, e.item};
        }
        return std::pair{fault::read, 0u};
    };
    sprite_fixture version_3 = quakes({single});
    version_3.version = 3;
    EXPECT_EQ(fault_of(wadtest::sprite_bytes(version_3)), std::pair(fault::sprite_version, 3u));
    const std::string whole = wadtest::sprite_bytes(quakes({single, group}));
    EXPECT_EQ(fault_of(whole.substr(0, whole.size() - 1)), std::pair(fault::sprite_damaged, 1u));
    EXPECT_EQ(fault_of(whole.substr(0, 20)), std::pair(fault::sprite_damaged, 0u));
    EXPECT_EQ(fault_of(wadtest::sprite_bytes(quakes({single, sprite_frame_fixture{5, {}, {}}}))),
              std::pair(fault::sprite_damaged, 1u));
    sprite_frame_fixture negative = single;
    negative.pictures[0].width = 0xffffffffu;
    EXPECT_EQ(fault_of(wadtest::sprite_bytes(quakes({negative}))), std::pair(fault::sprite_damaged, 0u));
}

// An RGBA image of width x height: colour c(x, y) and alpha a(x, y).
std::string rgba_png(std::uint32_t w, std::uint32_t h, std::uint16_t (*red)(std::uint32_t, std::uint32_t),
                     std::uint16_t (*alpha)(std::uint32_t, std::uint32_t)) {
    wadtest::png_fixture f;
    f.width = w, f.height = h, f.colour = wadtest::png_colour::rgba;
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
            f.samples.insert(f.samples.end(), {red(x, y), 40, 90, alpha(x, y)});
    return wadtest::png_bytes(f);
}

std::uint16_t few_reds(std::uint32_t x, std::uint32_t) { return static_cast<std::uint16_t>(50 * (x % 5)); }
std::uint16_t opaque(std::uint32_t, std::uint32_t) { return 255; }
std::uint16_t clear_left(std::uint32_t x, std::uint32_t) { return x < 4 ? 0 : 255; }
std::uint16_t ramp(std::uint32_t x, std::uint32_t) { return static_cast<std::uint16_t>(x * 8); }

// The sprite made of the images at names, by rules, read back.
sprite made_of(const fs::path& folder, const std::vector<std::string>& names, const sprite_rules& rules) {
    sprite_request r;
    r.destination = folder / "made.spr";
    for (const std::string& n : names) r.images.push_back(folder / n);
    r.rules = rules;
    const made_sprite made = make_sprite(r);
    const std::string bytes = wadtest::read_file(r.destination.string());
    EXPECT_EQ(made.bytes, bytes.size());
    return decode_sprite(bytes_of(bytes));
}

// Sprites made of images: the header the largest frame's, the bounding
// radius the float nearest its half-diagonal, each origin as asked, a
// group's frames ending at each interval, and every engine's rule kept.
TEST_F(SpriteFiles, MadeOfImagesAsEnginesLoadThem) {
    wadtest::write_file((folder / "a.png").string(), rgba_png(33, 17, few_reds, clear_left));
    wadtest::write_file((folder / "b.png").string(), rgba_png(20, 40, few_reds, opaque));
    const sprite quake = made_of(folder, {"a.png", "b.png"}, {});
    EXPECT_EQ(quake.header.version, 1);
    EXPECT_EQ(quake.header.type, sprite_parallel);
    EXPECT_EQ(quake.header.width, 33);
    EXPECT_EQ(quake.header.height, 40);
    EXPECT_EQ(quake.header.radius, bits_of_float(static_cast<float>(std::hypot(16.5, 20.0))));
    EXPECT_EQ(quake.header.sync, 0);
    EXPECT_EQ(quake.header.beam_length, 0u);
    ASSERT_EQ(quake.frames.size(), 2u);
    const sprite_picture& a = quake.frames[0].pictures[0];
    EXPECT_EQ(std::pair(a.x, a.y), std::pair(-16, 8));
    EXPECT_EQ(a.indices[0], 255);
    EXPECT_LT(a.indices[4], 255);
    EXPECT_EQ(sprite_problems(quake), 0u);

    sprite_rules bottom;
    bottom.origin = sprite_origin::bottom;
    bottom.interval = 0.1;
    const sprite grouped = made_of(folder, {"a.png", "b.png"}, bottom);
    ASSERT_EQ(grouped.frames.size(), 1u);
    EXPECT_EQ(grouped.frames[0].kind, sprite_group);
    EXPECT_EQ(grouped.frames[0].intervals, (std::vector{bits_of(0.1f), bits_of(0.2f)}));
    EXPECT_EQ(std::pair(grouped.frames[0].pictures[1].x, grouped.frames[0].pictures[1].y),
              std::pair(-10, 40));

    sprite_rules given;
    given.origin = sprite_origin::given;
    given.x = 5, given.y = -7;
    given.version = 2;
    for (std::int32_t format = sprite_normal; format <= sprite_alpha_test; ++format) {
        given.format = format;
        const sprite s = made_of(folder, {"a.png", "b.png"}, given);
        EXPECT_EQ(sprite_problems(s), 0u);
        EXPECT_EQ(std::pair(s.frames[1].pictures[0].x, s.frames[1].pictures[0].y), std::pair(5, -7));
        const indexed_picture drawn = drawn_picture(s, s.frames[1].pictures[0]);
        const std::size_t p = 7;  // a pixel of red 100, opaque
        const std::uint8_t i = drawn.indices[p];
        if (format == sprite_index_alpha) {
            EXPECT_EQ(i, 255);
        } else {
            // Five colours in all: each kept exactly.
            EXPECT_EQ((std::vector<std::uint8_t>{drawn.colours[3 * i], drawn.colours[3 * i + 1],
                                                 drawn.colours[3 * i + 2]}),
                      (std::vector<std::uint8_t>{100, 40, 90}));
        }
        if (format == sprite_alpha_test) {
            EXPECT_EQ(s.frames[0].pictures[0].indices[0], 255);
            EXPECT_EQ(s.palette[765], 0);
            EXPECT_EQ(s.palette[767], 255);
        }
    }
}

// An index-alpha sprite: every entry one colour, each index the alpha.
TEST_F(SpriteFiles, IndexAlphaTakesTheAlpha) {
    wadtest::write_file((folder / "glow.png").string(), rgba_png(32, 2, few_reds, ramp));
    sprite_rules rules;
    rules.version = 2, rules.format = sprite_index_alpha;
    const sprite s = made_of(folder, {"glow.png"}, rules);
    for (std::uint32_t x = 0; x < 32; ++x) EXPECT_EQ(s.frames[0].pictures[0].indices[x], x * 8);
    for (std::size_t i = 3; i < s.palette.size(); ++i) EXPECT_EQ(s.palette[i], s.palette[i % 3]);
}

// What cannot be made is refused, nothing written: a frame that is no
// image, no images, a text's frame that is no PNG, an angled group of
// other than eight, a line that is no fact.
TEST_F(SpriteFiles, RefusedWithNothingWritten) {
    wadtest::write_file((folder / "no.png").string(), "not an image");
    const auto refusal = [&](const sprite_request& r) {
        try {
            make_sprite(r);
        } catch (const wad_error& e) {
            EXPECT_FALSE(fs::exists(r.destination));
            return e.what_failed;
        }
        return fault::read;
    };
    sprite_request r;
    r.destination = folder / "made.spr";
    r.images = {folder / "no.png"};
    EXPECT_EQ(refusal(r), fault::image_not_png);
    r.images.clear();
    EXPECT_EQ(refusal(r), fault::sprite_no_images);

    round_trip(wadtest::sprite_bytes(quakes({single, angled(8)})));
    fs::remove(folder / "again.spr");
    r.text = folder / "out" / "s.txt";
    r.destination = folder / "again.spr";
    const std::string text = wadtest::read_file(r.text->string());
    const std::string png = wadtest::read_file((folder / "out" / "s-0.png").string());
    wadtest::write_file((folder / "out" / "s-0.png").string(), "no PNG");
    EXPECT_EQ(refusal(r), fault::image_not_png);
    wadtest::write_file((folder / "out" / "s-0.png").string(), png);
    std::string unknown = text;
    unknown.replace(unknown.find("sync"), 4, "sink");
    wadtest::write_file(r.text->string(), unknown);
    try {
        make_sprite(r);
        ADD_FAILURE() << "a text with a line of no fact was taken";
    } catch (const wad_error& e) {
        EXPECT_EQ(e.what_failed, fault::sprite_text);
        EXPECT_EQ(e.line, 8u);
    }
    // A sprite of seven views exports, as engines can be shown what they refuse; it is not made again.
    try {
        round_trip(wadtest::sprite_bytes(quakes({angled(7)})));
        ADD_FAILURE() << "an angled group of seven was made";
    } catch (const wad_error& e) {
        EXPECT_EQ(e.what_failed, fault::sprite_angled);
    }
    EXPECT_FALSE(fs::exists(folder / "again.spr"));
}

}  // namespace
