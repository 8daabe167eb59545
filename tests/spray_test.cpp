/*
 * Builds images in code, turns them into spray and decal archives, and checks the results at the
 * level of bytes. The images are namespace-scope strings made once, which the parameterised spray
 * test writes to a folder of its own, converts and reads back through the entry and miptex
 * decoders. Plain tests cover image decoding, the choice of size and the problem bits, the last by
 * damaging one valid file field by field. The decal tests go round in a circle: a hand-built
 * archive is exported, made again, and both archives are reduced to the same comparable records.
 * Files go under the system's temporary folder and are removed at the end.
 */
#include "spray.hpp"
#include "image_files.hpp"
#include "made_archive.hpp"
#include "made_spray.hpp"
#include "miptex.hpp"
#include "saved_pictures.hpp"
#include "support/image_bytes.hpp"
#include "support/png_bytes.hpp"
#include "support/wad_bytes.hpp"
#include "wad_error.hpp"
#include "wad_layout.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

using namespace tarvelin;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

using wadtest::png_colour;

// Pixels made of their place, x and y from 0.
std::vector<std::uint16_t> samples_of(
    std::uint32_t width, std::uint32_t height, unsigned channels,
    const std::function<std::vector<std::uint16_t>(std::uint32_t, std::uint32_t)>& at) {
    // Samples are laid out row by row from the top. The function at may return more values than
    // channels, and the rest are dropped, but never fewer, because the copy runs to px.begin() +
    // channels unchecked.
    std::vector<std::uint16_t> samples;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::vector<std::uint16_t> px = at(x, y);
            samples.insert(samples.end(), px.begin(), px.begin() + channels);
        }
    return samples;
}

// The channels count has to agree with colour: 1 for grey, 3 for rgb, 4 for rgba.
std::string png_with(std::uint32_t width, std::uint32_t height, png_colour colour, unsigned channels,
                     const std::function<std::vector<std::uint16_t>(std::uint32_t, std::uint32_t)>& at) {
    wadtest::png_fixture f;
    f.width = width, f.height = height, f.colour = colour;
    f.samples = samples_of(width, height, channels, at);
    return wadtest::png_bytes(f);
}

// The casts keep the low eight bits, so the third channel wraps: at x = 47, y = 16 the exclusive
// or is 63, and 63 * 7 = 441 is stored as 185.
std::vector<std::uint8_t> rgb_of(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> rgb;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            rgb.insert(rgb.end(), {static_cast<std::uint8_t>(x * 5), static_cast<std::uint8_t>(y * 3),
                                   static_cast<std::uint8_t>((x ^ y) * 7)});
    return rgb;
}

// A noisy photograph, a logo of a disc on nothing, a drawing in grey, a
// banner, a tiny image, a JPEG and a BMP.
const std::string photo = png_with(640, 480, png_colour::rgb, 3, [](std::uint32_t x, std::uint32_t y) {
    // One number feeds all three channels through different divisors, so they vary apart from each
    // other yet are the same on every run. At x = 1, y = 0 it is 7919, which gives 239, 107 and
    // 97.
    const std::uint32_t n = (x * 7919 + y * 104729) ^ (x * y);
    return std::vector<std::uint16_t>{static_cast<std::uint16_t>(n % 256),
                                      static_cast<std::uint16_t>(n / 7 % 256),
                                      static_cast<std::uint16_t>(n / 13 % 256)};
});
const std::string logo = png_with(200, 200, png_colour::rgba, 4, [](std::uint32_t x, std::uint32_t y) {
    const int dx = static_cast<int>(x) - 100, dy = static_cast<int>(y) - 100;
    // The disc is centred on (100, 100) and its edge is outside: (179, 100) is solid, while (180,
    // 100) gives 6400 < 6400 and is clear. Clear pixels keep their red, green and blue, so alpha
    // alone tells them apart.
    const bool in = dx * dx + dy * dy < 80 * 80;
    return std::vector<std::uint16_t>{200, static_cast<std::uint16_t>(x), 40,
                                      static_cast<std::uint16_t>(in ? 255 : 0)};
});
const std::string drawing = png_with(300, 200, png_colour::grey, 1, [](std::uint32_t x, std::uint32_t y) {
    // Squares of 20 pixels alternate, starting with 30 at (0, 0) and turning to 255 at (20, 0).
    return std::vector<std::uint16_t>{static_cast<std::uint16_t>((x / 20 + y / 20) % 2 ? 255 : 30)};
});
const std::string banner = png_with(1000, 300, png_colour::rgb, 3, [](std::uint32_t x, std::uint32_t) {
    return std::vector<std::uint16_t>{static_cast<std::uint16_t>(x % 256), 90, 160};
});
// Smaller than 16 on both sides, so its spray has to be larger than the image: the case below
// expects 16 x 16.
const std::string tiny = png_with(8, 8, png_colour::rgb, 3, [](std::uint32_t x, std::uint32_t y) {
    return std::vector<std::uint16_t>{static_cast<std::uint16_t>(x * 30), static_cast<std::uint16_t>(y * 30),
                                      0};
});

// The image is held by reference because the test recognises the logo by its address. A case must
// therefore name one of the strings above itself; a copy with equal bytes would skip the logo's
// checks.
struct spray_case {
    const char* name;
    const std::string& image;
    bool gradient;
    spray_size size;
};

class Sprays : public testing::TestWithParam<spray_case> {
   protected:
    void SetUp() override {
        const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        // A parameterised test is named like "AreTakenByTheGame/photo", and only the part after
        // the slash is kept. With the slash left in, the folder would be nested and TearDown would
        // leave its parent behind. A name without a slash is kept whole, since npos + 1 is 0.
        folder = fs::temp_directory_path() / ("tarvelin-spray-" + test.substr(test.rfind('/') + 1));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

// Every image gives a file the engines' every rule accepts, of the size
// chosen, drawn by the kind asked: a colour spray's entry 255 blue and its
// index 255 where the image is clear, a gradient's entry 255 its colour.
TEST_P(Sprays, AreTakenByTheGame) {
    const spray_case& c = GetParam();
    wadtest::write_file((folder / "in").string(), c.image);
    const made_spray made = make_spray({folder / "out.wad", folder / "in", c.gradient, {}, {}});
    EXPECT_EQ(made.size, c.size);
    const std::string file = wadtest::read_file((folder / "out.wad").string());
    const auto bytes = std::as_bytes(std::span(file.data(), file.size()));
    EXPECT_EQ(spray_problems(bytes, file.size()), 0u);
    EXPECT_EQ(made.bytes, file.size());
    EXPECT_EQ(spray_file_size(made.size), file.size());
    // The directory is expected to be one entry in the file's last bytes, so it is found from the
    // end and not through the header's offset.
    const dir_entry e = decode_entry(bytes.data() + file.size() - entry_size);
    EXPECT_EQ(std::string(e.name.data()), "{LOGO");
    EXPECT_EQ(e.type, c.gradient ? spray_gradient_type : spray_colour_type);
    const miptex_header h = decode_miptex_header(bytes.data() + header_size);
    EXPECT_EQ(std::string(h.name.data()), "{LOGO");
    EXPECT_EQ(h.offsets[0], miptex_header_size);
    // The palette's last colour is found from the lump's end: the lump starts at header_size and
    // runs for stored_size bytes, of which the padding is last and the three bytes of entry 255
    // come just before it.
    const std::size_t entry_255 = header_size + e.stored_size - wad3_palette_padding - 3;
    const rgb8 key{static_cast<std::uint8_t>(file[entry_255]), static_cast<std::uint8_t>(file[entry_255 + 1]),
                   static_cast<std::uint8_t>(file[entry_255 + 2])};
    EXPECT_EQ(key == colour_spray_key, !c.gradient);
    // The disc's edge: clear without, solid within; a colour spray's clear
    // index 255, a gradient's opacity 0.
    if (&c.image == &logo) {
        // Reads a pixel of the first level, which the check of offsets[0] above places right after
        // the miptex header. The cast to unsigned matters where char is signed: index 255 would
        // otherwise read as -1.
        const auto at = [&](std::uint32_t x, std::uint32_t y) {
            return static_cast<std::uint8_t>(file[header_size + miptex_header_size + y * h.width + x]);
        };
        EXPECT_EQ(at(0, 0), c.gradient ? 0 : 255);
        if (c.gradient)
            EXPECT_EQ(at(h.width / 2, h.height / 2), 255);
        else
            EXPECT_NE(at(h.width / 2, h.height / 2), 255);
    }
}

// Sizes are what each image's proportion should come to, and the logo appears twice so that the
// same pixels go through both kinds of spray.
const spray_case spray_cases[] = {
    {"photo", photo, false, {144, 96}},
    {"logo_with_transparency", logo, false, {128, 112}},
    {"drawing_in_grey", drawing, true, {144, 96}},
    {"banner", banner, false, {224, 64}},
    {"tiny", tiny, false, {16, 16}},
    {"logo_as_a_gradient", logo, true, {128, 112}},
};
// The case's name becomes the end of the test's name and, through SetUp, of its folder. Names must
// therefore be unique and hold only letters, digits and underscores, as GoogleTest asks.
INSTANTIATE_TEST_SUITE_P(OfImages, Sprays, testing::ValuesIn(spray_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// JPEG and BMP read as PNG is: the same pixels make the same spray.
TEST(SprayImages, JpegAndBmpAreRead) {
    const std::vector<std::uint8_t> rgb = rgb_of(48, 40);
    const auto decoded = [](const std::string& bytes) {
        return decode_image(std::as_bytes(std::span(bytes.data(), bytes.size())));
    };
    const png_image bmp = decoded(wadtest::bmp_bytes(48, 40, rgb));
    ASSERT_EQ(bmp.width, 48u);
    ASSERT_EQ(bmp.height, 40u);
    // Every pixel is compared exactly, with alpha filled in as 255 because the source has only
    // three channels. The JPEG below is held only to its width and height, since its compression
    // does not keep exact values.
    for (std::size_t p = 0; p < rgb.size() / 3; ++p)
        ASSERT_EQ((std::vector<std::uint8_t>(&bmp.rgba[4 * p], &bmp.rgba[4 * p] + 4)),
                  (std::vector<std::uint8_t>{rgb[3 * p], rgb[3 * p + 1], rgb[3 * p + 2], 255}))
            << p;
    const png_image jpeg = decoded(wadtest::jpeg_bytes(48, 40, rgb));
    EXPECT_EQ(jpeg.width, 48u);
    EXPECT_EQ(jpeg.height, 40u);
    // A Huffman table of more codes than the format allows is refused
    // before stb_image would build it past its end.
    try {
        decoded(wadtest::with_huffman_overflow(wadtest::jpeg_bytes(48, 40, rgb)));
        ADD_FAILURE() << "a JPEG of 257 codes in a table read";
    } catch (const wad_error& e) {
        EXPECT_EQ(e.what_failed, fault::image_damaged);
    }
    // The last input has the two letters a BMP starts with but is four bytes long, so it must be
    // refused as no image, just like plain text and an empty string.
    for (const std::string& none : {std::string("not an image"), std::string(), std::string("BM\1\2")}) try {
            decoded(none);
            ADD_FAILURE() << "read as an image: " << none;
        } catch (const wad_error& e) {
            EXPECT_EQ(e.what_failed, fault::image_not_png);
        }
}

// Nothing is written for an image refused.
TEST(SprayFiles, OfNoImageWriteNothing) {
    const fs::path folder = fs::temp_directory_path() / "tarvelin-spray-of-no-image";
    fs::create_directories(folder);
    wadtest::write_file((folder / "in").string(), "not an image");
    EXPECT_THROW(make_spray({folder / "out.wad", folder / "in", false, {}, {}}), wad_error);
    EXPECT_FALSE(fs::exists(folder / "out.wad"));
    fs::remove_all(folder);
}

// The largest area within the image's proportion, never past the image
// rounded up to 16; the sizes offered beside it smaller, each one a spray
// can be.
TEST(SpraySizes, KeepTheImagesProportion) {
    // Each pair is an image's size, then the spray expected. 40 x 40 rounds up to 48 x 48 and 100
    // x 1 to 112 x 16, while 4000 x 3000 has to shrink and 1 x 5000 stops at a height of 256.
    const std::pair<spray_size, spray_size> cases[] = {
        {{500, 571}, {112, 128}},  {{1000, 300}, {224, 64}}, {{8, 8}, {16, 16}},     {{32, 16}, {32, 16}},
        {{4000, 3000}, {144, 96}}, {{100, 1}, {112, 16}},    {{1, 5000}, {16, 256}}, {{40, 40}, {48, 48}},
    };
    for (const auto& [image, size] : cases) {
        EXPECT_EQ(spray_size_for(image.width, image.height), size) << image.width << " x " << image.height;
        const std::vector<spray_size> offered = spray_sizes_for(image.width, image.height);
        for (std::size_t k = 0; k < offered.size(); ++k) {
            EXPECT_TRUE(is_spray_size(offered[k]));
            if (k > 0) {
                EXPECT_LE(offered[k].width * offered[k].height, offered[k - 1].width * offered[k - 1].height);
            }
        }
    }
    // Each size fails for its own reason: 256 x 64 has allowed sides but 16384 pixels, where 224 x
    // 64 with 14336 is accepted above; 20 is no multiple of 16; and 272 is a longer side than 256.
    EXPECT_FALSE(is_spray_size({256, 64}));
    EXPECT_FALSE(is_spray_size({20, 16}));
    EXPECT_FALSE(is_spray_size({272, 16}));
}

// Each rule a spray file breaks is named.
TEST(SprayChecks, NameEachRuleBroken) {
    png_image image;
    image.width = 32, image.height = 32;
    image.rgba.assign(32 * 32 * 4, 200);
    const std::string good = spray_file(image, {});
    const auto problems = [](const std::string& file) {
        return spray_problems(std::as_bytes(std::span(file.data(), file.size())), file.size());
    };
    ASSERT_EQ(problems(good), 0u);
    const std::size_t lump = header_size, dir = good.size() - entry_size;
    // Overwrites four bytes in a fresh copy of the good file, so no damage carries over to the
    // next check.
    const auto changed = [&](std::size_t at, std::uint32_t value) {
        std::string file = good;
        wadtest::put_le32(file, at, value);
        return file;
    };
    // A count of two entries also doubles the directory's length, so it no longer ends where the
    // file does and two bits are set.
    EXPECT_EQ(problems(changed(4, 2)), unsigned{spray_lumps | spray_directory_not_last});
    EXPECT_EQ(problems(good + std::string(20480, '\0')),
              unsigned{spray_too_large | spray_directory_not_last});
    EXPECT_EQ(problems(changed(dir + 8, 7)), unsigned{spray_lump_size});
    EXPECT_EQ(problems(changed(lump + 16, 512)), unsigned{spray_side});
    // The four level offsets start at byte 24 of the miptex, so byte 36 holds the last one.
    EXPECT_EQ(problems(changed(lump + 36, 0)), unsigned{spray_levels});
    // The four levels of a 32 x 32 image take 1024 + 256 + 64 + 16 = 1360 bytes, and the palette's
    // two-byte count follows them. The write is four bytes wide, so it also clears the first two
    // colour bytes; only the count is reported.
    EXPECT_EQ(problems(changed(lump + miptex_header_size + 1360, 255)), unsigned{spray_palette});
    png_image small;
    small.width = 16, small.height = 16;
    small.rgba.assign(16 * 16 * 4, 9);
    EXPECT_EQ(problems(spray_file(small, {})), 0u);
    // The cut is made in the 32 x 32 file, whose first level alone is 1024 bytes, so it falls
    // inside the pixels and the directory is lost. The whole 16 x 16 spray above shows that a
    // small image by itself breaks no rule.
    EXPECT_EQ(problems(good.substr(0, 1000)),
              unsigned{spray_too_small | spray_directory_not_last | spray_lump_size});
}

}  // namespace

namespace {

// The observer's calls are all ignored: the test judges by the returned value and by the files on
// disk.
struct quiet_export : export_observer {
    void saved(const std::string&) override {}
    void exporting(const fs::path&, const fs::path&) override {}
    void nothing_taken_from(const fs::path&, nothing_taken) override {}
    void exported(const std::vector<std::string>&, std::size_t, const fs::path&) override {}
};

struct quiet_making : make_observer {
    void started(const images_request&) override {}
    void nothing_taken_from(const fs::path&, nothing_taken) override {}
    void converted(const fs::path&, std::size_t, palette_origin) override {}
    void left_out(const std::string&, const fs::path&) override {}
    void refused(const wad_error&) override {}
    void nothing_written() override {}
    void unused(const fs::path&, const fs::path&) override {}
    void made(const std::string&, std::uint32_t, std::uint32_t, const fs::path&, const fs::path*) override {}
    void warned(const std::string&, unsigned) override {}
    void renamed(const std::string&, const std::string&) override {}
    void removed(const std::string&) override {}
    void moved(const std::string&, std::size_t) override {}
    void replaced(const std::string&, const fs::path&) override {}
    void written(const made_written&, const images_report&) override {}
};

// A decal's miptex: width x height, its level 0 made of its place, its
// palette made of seed, entry 255 key.
std::string decal_miptex(const std::string& name, std::uint32_t width, std::uint32_t height, unsigned seed,
                         const std::string& key, const std::function<std::uint8_t(std::uint32_t)>& index) {
    // The header is 40 bytes: 16 of name, then six 32-bit numbers filled in below. A name longer
    // than 16 would make the unsigned subtraction wrap.
    std::string m = name + std::string(16 - name.size(), '\0') + std::string(24, '\0');
    wadtest::put_le32(m, 16, width);
    wadtest::put_le32(m, 20, height);
    // Offsets count from the miptex's start, and each level halves both sides. For 32 x 16 they
    // are 40, 552, 680 and 712, and offset ends at 720, where the palette's count goes.
    std::uint32_t offset = 40;
    for (std::uint32_t k = 0; k < 4; ++k) {
        wadtest::put_le32(m, 24 + 4 * k, offset);
        offset += (width >> k) * (height >> k);
    }
    for (std::uint32_t p = 0; p < width * height; ++p) m += static_cast<char>(index(p));
    // Levels 1 to 3 are left zero, 168 bytes for 32 x 16, since only the first level is compared
    // later.
    m += std::string(offset - 40 - width * height, '\0');
    // The count 256, low byte first. The s suffix is needed because the text starts with a zero
    // byte and would otherwise be taken as empty.
    m += "\x00\x01"s;
    // The remainder stays below 251, so none of the first 255 entries can be the pure blue that
    // marks a colour decal. The key must be exactly three bytes to complete the 768.
    for (unsigned i = 0; i < 255 * 3; ++i) m += static_cast<char>(i * seed % 251);
    return m + key + std::string(2, '\0');
}

// What the game reads of a decal: its name, size and first level, and of
// its palette entry 255 and, for a colour decal, every entry its first
// level uses.
struct decal_read {
    std::string name;
    std::uint32_t width, height;
    std::string level0;
    std::vector<std::string> entries;
    friend bool operator==(const decal_read&, const decal_read&) = default;
};

// Reduces an archive to what must survive a round trip. Entries that are not kept, such as a
// gradient's first 255 colours, may differ between two archives without making them unequal.
std::vector<decal_read> decals_in(const std::string& wad) {
    const auto bytes = std::as_bytes(std::span(wad.data(), wad.size()));
    const wad_header h = decode_header(bytes.data());
    std::vector<decal_read> read;
    for (std::uint32_t i = 0; i < h.entry_count; ++i) {
        const dir_entry e = decode_entry(bytes.data() + h.dir_offset + i * entry_size);
        const miptex_header m = decode_miptex_header(bytes.data() + e.data_offset);
        const std::string lump = wad.substr(e.data_offset, e.stored_size);
        const std::string palette = lump.substr(static_cast<std::size_t>(palette_block_offset(m)) + 2, 768);
        decal_read d{m.name.data(), m.width, m.height, lump.substr(m.offsets[0], m.width * m.height), {}};
        const bool colour = palette.substr(765) == "\0\0\xff"s;
        // Entries are gathered in rising order, each with its index in front, so a colour moved to
        // another index shows as a difference.
        for (unsigned k = 0; k < 256; ++k)
            if (k == 255 || (colour && d.level0.find(static_cast<char>(k)) != std::string::npos))
                d.entries.push_back(std::to_string(k) + ":" + palette.substr(3 * k, 3));
        read.push_back(std::move(d));
    }
    return read;
}

// A decals archive saved as PNGs and made again gives every decal back as
// the game reads it: a gradient, a colour decal, an odd size.
TEST(Decals, ComeBackThroughExportAndMake) {
    const fs::path folder = fs::temp_directory_path() / "tarvelin-decals-round-trip";
    // Leftovers of a run that stopped early would otherwise be taken as inputs, as the whole png
    // folder is read.
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The first decal's key is not blue, so it is a gradient, and p * 9 % 256 reaches each index
    // twice over its 512 pixels. The second has the blue key, with every fifth pixel at the clear
    // index 255.
    const std::string wad = wadtest::packed_wad(
        {{"{blood",
          decal_miptex("{blood", 32, 16, 3, "\x78\x0a\x0a", [](std::uint32_t p) { return p * 9 % 256; }),
          0x43},
         {"{logo",
          decal_miptex("{logo", 16, 48, 7, "\0\0\xff"s, [](std::uint32_t p) { return p % 5 ? p % 40 : 255; }),
          0x43}},
        "WAD3");
    wadtest::write_file((folder / "decals.wad").string(), wad);
    quiet_export exported;
    ASSERT_TRUE(export_pictures(folder / "decals.wad", folder / "png", false, exported));
    images_request request;
    request.destination = folder / "again.wad";
    request.inputs = {folder / "png"};
    request.wad3 = request.decals = true;
    images_report report;
    quiet_making making;
    EXPECT_EQ(make_archive(request, report, making), 0);
    const std::vector<decal_read> before = decals_in(wad),
                                  after = decals_in(wadtest::read_file(request.destination.string()));
    ASSERT_EQ(after.size(), 2u);
    // The folder's images are read by their names' bytes: "{blood" first.
    EXPECT_EQ(after, before);
    fs::remove_all(folder);
}

// A gradient decal is saved as the game draws it: every colour entry
// 255's, index i of opacity i; and a name is given its "{".
TEST(Decals, AreDrawnByEntry255) {
    indexed_picture gradient{2, 1, {0, 200}, std::vector<std::uint8_t>(768, 4), 256, -1, {}};
    // Byte 765 is 3 * 255, the red of entry 255, which becomes (9, 4, 4) and so differs from every
    // other entry. Index 0 must then take that colour too.
    gradient.colours[765] = 9;
    draw_as_decal(gradient);
    EXPECT_EQ(gradient.transparent, -1);
    ASSERT_EQ(gradient.opacity.size(), 256u);
    EXPECT_EQ(gradient.opacity[200], 200);
    EXPECT_EQ((std::vector<std::uint8_t>(gradient.colours.begin(), gradient.colours.begin() + 3)),
              (std::vector<std::uint8_t>{9, 4, 4}));
    indexed_picture colour{2, 1, {0, 255}, std::vector<std::uint8_t>(768, 4), 256, -1, {}};
    // Blue in entry 255 switches to the other kind: index 255 becomes the clear one, and no table
    // of opacities is made.
    colour.colours[765] = 0, colour.colours[766] = 0, colour.colours[767] = 255;
    draw_as_decal(colour);
    EXPECT_EQ(colour.transparent, 255);
    EXPECT_TRUE(colour.opacity.empty());
    // The match ignores case and the folder in front, but the name has to end with the extension.
    EXPECT_TRUE(is_decals_archive("x/TempDecal.WAD"));
    EXPECT_FALSE(is_decals_archive("decals.wad.bak"));
}

}  // namespace
