// The frame generator: the frames and the icon it draws today are, byte for byte,
// what the module carries; and the pieces it is made of (margin count, BMP writer,
// nearest-colour choice, own sine) on small fixtures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/frame_codec.h"
#include "module/module_identity.h"
#include "platform/module.h"
#include "tools/framegen/draw.h"
#include "tools/framegen/foot_slide.h"
#include "tools/framegen/frames.h"
#include "tools/framegen/output.h"
#include "tools/framegen/palette.h"

namespace {

using namespace framegen;

std::vector<uint8_t> ModuleFrame(const std::string& name) {
    for (size_t i = 0; i < tarvoResources.count; ++i) {
        const platform::ResourceEntry& e = tarvoResources.entries[i];
        if (!e.typeName || std::strcmp(e.typeName, "BIN") != 0 || !e.name || name != e.name) continue;
        std::vector<uint8_t> out(81920, 0);
        uint32_t written = 0;
        if (DecodeFrameStream(static_cast<const uint8_t*>(e.data), e.size, out.data(), 81920, &written) != 0) return {};
        out.resize(written);
        return out;
    }
    return {};
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FrameGenerator, RegeneratedFramesMatchTheModuleByteForByte) {
    int checked = 0;
    for (int s = 0; s < FrameSetCount; ++s) {
        for (int f = 0; f < frameSets[s].count; ++f) {
            const std::string name = FrameName(s, f);
            SCOPED_TRACE(name);
            const std::vector<uint8_t> carried = ModuleFrame(name);
            ASSERT_FALSE(carried.empty()) << "the module has no frame " << name;
            const std::vector<uint8_t> drawn = FrameFile(s, f);
            ASSERT_EQ(drawn.size(), carried.size());
            EXPECT_TRUE(drawn == carried) << name << " was drawn differently: run tools/framegen/regenerate.sh";
            ++checked;
        }
    }
    EXPECT_EQ(checked, 17);
}

TEST(FrameGenerator, RegeneratedIconMatchesTheResourceFile) {
    const std::vector<uint8_t> carried = ReadFile(std::string(TARVO_SOURCE_DIR) + "/resources/tarvo.ico");
    EXPECT_EQ(IconFile(), carried);
}

IndexImage Fixture(const char* rows[], int h) {
    IndexImage img;
    img.width = static_cast<int>(std::strlen(rows[0]));
    img.height = h;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < img.width; ++x)
            img.pixels.push_back(rows[y][x] == '.' ? 5 : static_cast<uint8_t>(rows[y][x] - '0'));
    }
    return img;
}

TEST(FrameGenerator, MarginsCountUnbrokenBackgroundAsThePictureAppears) {
    // Background index 5 ('.'); the top row of the picture is the first string.
    const char* rows[] = {
        // clang-format off
        "........",
        "........",
        "...1....",
        "..12....",
        ".....3..",
        "........",
        "........",
        "........",
        // clang-format on
    };
    const Margins m = MeasureMargins(Fixture(rows, 8), 5);
    EXPECT_EQ(m.left, 2);
    EXPECT_EQ(m.right, 2);
    EXPECT_EQ(m.top, 2);
    EXPECT_EQ(m.bottom, 3);
    // Entry 0 is not the background here: it counts as picture.
    const char* dark[] = {"0.......", "........"};
    const Margins d = MeasureMargins(Fixture(dark, 2), 5);
    EXPECT_EQ(d.left, 0);
    EXPECT_EQ(d.top, 0);
    EXPECT_EQ(d.right, 7);
    EXPECT_EQ(d.bottom, 1);
}

TEST(FrameGenerator, FootSlideFollowsThePlantedFootOnTheGround) {
    // Two feet on the ground in each frame ('.' is background); the body above the
    // band does not count. The walker moves 2 px per frame: the back foot moves 2
    // columns back and stays put on the ground, the front one swings forward.
    const char* before[] = {
        "..111111111111..",
        "...1.......1....",
        "...11......11...",
        "................",
    };
    const char* after[] = {
        "..111111111111..",
        ".1..........1...",
        ".11..........11.",
        "................",
    };
    const IndexImage a = Fixture(before, 4), b = Fixture(after, 4);
    const std::vector<Contact> feetBefore = GroundContacts(a, 5, 2, 2, 1);
    ASSERT_EQ(feetBefore.size(), 2u);
    EXPECT_EQ(feetBefore[0].first, 3);
    EXPECT_EQ(feetBefore[0].last, 4);
    EXPECT_EQ(feetBefore[1].first, 11);
    Slide slide{};
    ASSERT_TRUE(PlantedSlide(feetBefore, GroundContacts(b, 5, 2, 2, 1), 2, &slide));
    EXPECT_DOUBLE_EQ(slide.centre, 0.0);
    // Walking 5 px per frame with the same feet, the planted one skates 3 px forwards.
    ASSERT_TRUE(PlantedSlide(feetBefore, GroundContacts(b, 5, 2, 2, 1), 5, &slide));
    EXPECT_DOUBLE_EQ(slide.centre, 3.0);
    EXPECT_FALSE(PlantedSlide({}, feetBefore, 2, &slide));
    // Two feet side by side touch as one run; its back edge is the planted foot's.
    ASSERT_TRUE(PlantedSlide({{10, 20}}, {{8, 25}}, 2, &slide));
    EXPECT_DOUBLE_EQ(slide.centre, 3.5);
    EXPECT_DOUBLE_EQ(slide.Best(), 0.0);
}

// Each walker's planted foot holds within a pixel per frame at its own speed, and
// every step of a cycle keeps some foot down (the T-Rex has both feet down at each
// hand-over, so no step is a leap).
TEST(FrameGenerator, PlantedFeetHoldAtEachWalkersSpeed) {
    for (int s = 0; s < FrameSetCount; ++s) {
        const int dx = WalkSpeed(s);
        if (dx == 0) continue;
        SCOPED_TRACE(frameSets[s].prefix);
        std::vector<IndexImage> frames;
        int ground = 0;
        for (int f = 0; f < frameSets[s].count; ++f) {
            frames.push_back(DrawFrame(s, f));
            ground = std::max(ground,
                              frameSets[s].height - 1 - MeasureMargins(frames.back(), frameSets[s].background).bottom);
        }
        for (int f = 0; f < frameSets[s].count; ++f) {
            SCOPED_TRACE(f);
            const int g = (f + 1) % frameSets[s].count;
            Slide slide{};
            ASSERT_TRUE(PlantedSlide(GroundContacts(frames[f], frameSets[s].background, ground),
                                     GroundContacts(frames[g], frameSets[s].background, ground), dx, &slide));
            EXPECT_LE(std::fabs(slide.Best()), 1.0);
        }
    }
}

TEST(FrameGenerator, BmpStoresTheBottomRowFirstAndPadsRowsWithZeros) {
    const char* rows[] = {"123", "456"};
    const IndexImage img = Fixture(rows, 2);
    ColourTable table{};
    table[1] = {10, 20, 30};
    const std::vector<uint8_t> bmp = EncodeBmp(img, table, 256);
    ASSERT_EQ(bmp.size(), 1078u + 8u);
    auto r32 = [&](size_t at) { return bmp[at] | (bmp[at + 1] << 8) | (bmp[at + 2] << 16) | (bmp[at + 3] << 24); };
    EXPECT_EQ(r32(2), 1086);
    EXPECT_EQ(r32(10), 1078);
    EXPECT_EQ(r32(18), 3);
    EXPECT_EQ(r32(22), 2);
    EXPECT_EQ(r32(34), 8);
    EXPECT_EQ(r32(46), 256);
    EXPECT_EQ(bmp[54 + 4], 30);  // blue, green, red, 0
    EXPECT_EQ(bmp[54 + 5], 20);
    EXPECT_EQ(bmp[54 + 6], 10);
    const std::vector<uint8_t> pixels(bmp.begin() + 1078, bmp.end());
    EXPECT_EQ(pixels, (std::vector<uint8_t>{4, 5, 6, 0, 1, 2, 3, 0}));
}

TEST(FrameGenerator, NearestColourStaysInsideTheSpeciesRange) {
    const ColourTable shared = SharedTable(true);
    const std::vector<uint8_t> tric = SpeciesEntries(Palette::Triceratops);
    for (Rgb c : {Rgb{255, 255, 255}, Rgb{0, 0, 0}, Rgb{200, 30, 30}, Rgb{3, 250, 90}}) {
        const uint8_t e = NearestEntry(shared, tric, c);
        EXPECT_GE(e, 32);
        EXPECT_LE(e, 53);
    }
    EXPECT_EQ(NearestEntry(shared, tric, Rgb{2, 2, 2}), 32) << "near black is the background";
    const std::vector<uint8_t> grey = SpeciesEntries(Palette::Pterosaur16);
    EXPECT_EQ(NearestEntry(StandardTable16(), grey, Rgb{150, 150, 150}), 8);
    EXPECT_EQ(NearestEntry(StandardTable16(), grey, Rgb{170, 170, 170}), 7);
}

TEST(FrameGenerator, OwnSineIsAccurate) {
    const double cases[][2] = {{0, 0}, {30, 0.5}, {90, 1}, {150, 0.5}, {210, -0.5}, {-30, -0.5}, {390, 0.5}, {-270, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_NEAR(SinDeg(c[0]), c[1], 1e-12);
    }
    EXPECT_NEAR(CosDeg(60), 0.5, 1e-12);
}

TEST(FrameGenerator, CoverageIsSupersampledAtEdges) {
    // A disc of radius 2 centred on a pixel corner covers the four pixels around it
    // mostly and their neighbours partly.
    Part disc;
    disc.material.base = {200, 200, 200};
    disc.material.flat = true;
    disc.prims.push_back(Circle({4, 4}, 2));
    const Picture pic = Render({disc}, 8, 8);
    auto cov = [&](int x, int y) { return pic.coverage[static_cast<size_t>(y) * 8 + x]; };
    EXPECT_FLOAT_EQ(cov(3, 3), 1.0f);
    EXPECT_FLOAT_EQ(cov(4, 4), 1.0f);
    EXPECT_GT(cov(2, 2), 0.2f);
    EXPECT_LT(cov(2, 2), 0.8f);
    EXPECT_GT(cov(2, 3), cov(2, 2));
    EXPECT_FLOAT_EQ(cov(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(cov(1, 1), 0.0f);
}

}  // namespace
