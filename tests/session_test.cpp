#include "session.hpp"
#include "support/bsp_bytes.hpp"
#include "support/wad_bytes.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>

using namespace tarvelin;
namespace fs = std::filesystem;

namespace {

// Every field of the answers compared, so that a difference names itself.
auto fields_of(const std::optional<indexed_picture>& p) {
    return p ? std::tuple(true, p->width, p->height, p->indices, p->colours, p->count, p->transparent)
             : std::tuple(false, 0u, 0u, std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{}, 0u, 0);
}

auto fields_of(const listing& l) {
    std::vector<std::tuple<std::uint32_t, std::uint32_t>> past;
    for (const past_end_entry& p : l.past_end) past.emplace_back(p.entry, p.bytes);
    std::vector<std::tuple<std::vector<std::uint32_t>, std::vector<std::uint32_t>>> animations;
    for (const animation& a : l.animations) animations.emplace_back(a.frames, a.named);
    return std::tuple(l.present, l.copies, l.repeated, past, l.palette, animations);
}

auto fields_of(const std::vector<std::optional<texture_check>>& checks) {
    std::vector<std::tuple<bool, unsigned, std::uint32_t, std::uint32_t, std::uint64_t>> all;
    for (const auto& c : checks)
        all.emplace_back(c.has_value(), c ? c->problems : 0, c ? c->width : 0, c ? c->height : 0,
                         c ? c->fullbright_pixels : 0);
    return all;
}

picture_options quake_in(std::uint8_t shade) {
    picture_options options;
    options.palette.fill(shade);
    options.palette[3] = 200;
    return options;
}

// An archive of a texture, an animation's two frames, a repeated name, its
// own palette, and an entry that is no texture.
std::string mixed_archive() {
    return wadtest::packed_wad({
        {"WALL", wadtest::miptex_bytes("WALL", 16, 16, 'a', false)},
        {"+0lava", wadtest::miptex_bytes("+0lava", 16, 16, 'b', false)},
        {"+1LAVA", wadtest::miptex_bytes("+1LAVA", 16, 16, 'c', false)},
        {"wall", wadtest::miptex_bytes("wall", 16, 16, 'd', false)},
        {"palette", std::string(768, '\x05'), 0x40},
        {"cut", std::string(64, 'x')},
    });
}

class Sessions : public testing::Test {
   protected:
    void SetUp() override {
        path = fs::temp_directory_path() /
               ("tarvelin-session-" +
                std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    }
    void TearDown() override { fs::remove(path); }
    fs::path path;
};

// A session kept from one request to the next answers each as a session
// opened for it alone: nothing one request reads or is given (its
// palette, the directory read whole) changes what the next one answers.
TEST_F(Sessions, AnswerEachRequestAsAFreshOneDoes) {
    wadtest::write_file(path.string(), mixed_archive());
    const auto fresh = [&](auto ask) {
        session alone = open_session(path);
        return ask(alone);
    };
    const auto picture = [](std::uint32_t i, std::uint8_t shade) {
        return [=](session& s) { return fields_of(picture_at(s, i, quake_in(shade))); };
    };
    const auto listed = [](session& s) { return fields_of(listing_of(s)); };
    const auto checked = [](session& s) { return fields_of(checks_of(s)); };
    const auto entry = [](std::uint32_t i) {
        return [=](session& s) {
            const std::optional<dir_entry> e = entry_at(s, i);
            return e ? std::tuple(true, name_of(*e), e->data_offset, e->stored_size)
                     : std::tuple(false, std::string(), 0u, 0u);
        };
    };

    session reused = open_session(path);
    EXPECT_EQ(picture(0, 1)(reused), fresh(picture(0, 1)));
    EXPECT_EQ(entry(5)(reused), fresh(entry(5)));
    EXPECT_EQ(listed(reused), fresh(listed));
    EXPECT_EQ(picture(0, 9)(reused), fresh(picture(0, 9)));
    EXPECT_EQ(checked(reused), fresh(checked));
    EXPECT_EQ(entry(5)(reused), fresh(entry(5)));
    EXPECT_EQ(entry(6)(reused), fresh(entry(6)));
    EXPECT_EQ(picture(6, 1)(reused), fresh(picture(6, 1)));
    EXPECT_EQ(listed(reused), fresh(listed));

    // And the answers are the archive's: its palette, its animation, its
    // repeated name, no entry 6.
    const listing l = listing_of(reused);
    ASSERT_TRUE(l.palette);
    EXPECT_EQ((*l.palette)[0], 5);
    ASSERT_EQ(l.animations.size(), 1u);
    EXPECT_EQ(l.animations[0].frames, (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(l.repeated, (std::vector<std::uint32_t>{0, 3}));
    EXPECT_FALSE(std::get<0>(entry(6)(reused)));
    EXPECT_NE(picture(0, 1)(reused), picture(0, 9)(reused));
}

// A compiled map's textures are its entries, with no header of an archive
// made up for them; and where only a compiled map is taken, an archive is
// refused as a map that is none.
TEST_F(Sessions, OpenACompiledMapByItsKind) {
    const std::string lump = wadtest::texture_lump({wadtest::miptex_bytes("sky1", 32, 16, 'e', false)});
    wadtest::write_file(path.string(),
                        wadtest::bsp_bytes(wadtest::version_bytes(29),
                                           std::string("{\n\"classname\" \"worldspawn\"\n}\n") + '\0', lump));
    const session map = open_session(path, open_as::compiled_map);
    EXPECT_EQ(map.source.kind, source_kind::compiled_map);
    EXPECT_EQ(entries_counted(map), 1u);
    ASSERT_TRUE(entry_at(map, 0));
    EXPECT_EQ(name_of(*entry_at(map, 0)), "sky1");
    EXPECT_EQ(std::get<1>(fields_of(picture_at(map, 0, quake_in(1)))), 32u);

    wadtest::write_file(path.string(), mixed_archive());
    EXPECT_EQ(open_session(path).source.kind, source_kind::archive);
    try {
        open_session(path, open_as::compiled_map);
        FAIL() << "an archive taken as a compiled map";
    } catch (const wad_error& e) {
        EXPECT_EQ(e.what_failed, fault::source_missing);
        EXPECT_EQ(e.file, file_role::map);
    }
}

}  // namespace
