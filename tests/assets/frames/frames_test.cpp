// Frame loading, the saver palette and mirroring, on the headless screen in each
// of its three colour modes, with small frames made here and packed as the
// module's "BIN" resources of a test module.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assets/frame_codec.h"
#include "assets/frames.h"
#include "engine/stage.h"
#include "engine/walker.h"
#include "module/module_identity.h"
#include "module/module_values.h"
#include "platform/headless.h"
#include "platform/module.h"
#include "platform/platform.h"
#include "platform/screenshot.h"
#include "platform/testing.h"
#include "support/bmp_fixture.h"
#include "tools/frametool/frame_packer.h"
#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16/user.h"

namespace {

using Bytes = std::vector<uint8_t>;
using fixture::Color;
using platform::ColorMode;

// Colours whose nearest display colour is plain in any metric, so the 16-colour
// screen shows a known colour for each: black, red, dark green, light grey, dark
// grey, white, blue, yellow.
const Color Ink[] = {{0, 0, 0},       {250, 12, 8},    {8, 118, 14}, {196, 188, 190},
                     {122, 126, 134}, {246, 250, 244}, {10, 6, 240}, {248, 244, 10}};
const COLORREF InkNearest16[] = {RGB(0, 0, 0),       RGB(255, 0, 0),     RGB(0, 128, 0), RGB(192, 192, 192),
                                 RGB(128, 128, 128), RGB(255, 255, 255), RGB(0, 0, 255), RGB(255, 255, 0)};
constexpr int InkCount = 8;

// A 24 x 16 frame of an arrow pointing right (so a mirror shows), drawn in the
// inks over a black background with black margins; `shift` moves the colours
// round so every frame of a set differs.
fixture::FrameSpec ArrowFrame(int shift, std::vector<Color> table = {}) {
    fixture::FrameSpec picture;
    picture.width = 24;
    picture.height = 16;
    if (table.empty()) {
        table.assign(256, Color{0, 0, 0});
        for (int i = 0; i < InkCount; ++i) table[static_cast<size_t>(i)] = Ink[i];
    }
    picture.clrUsed = static_cast<uint32_t>(table.size());
    picture.table = std::move(table);
    picture.pixels.assign(24 * 16, 0);
    for (int y = 2; y < 14; ++y) {
        for (int x = 2; x < 21; ++x) {
            int dy = y < 8 ? 7 - y : y - 8;
            bool shaft = x < 14 && y >= 6 && y < 10;
            bool head = x >= 12 && x - 12 < 9 - dy;
            if (shaft || head)
                picture.pixels[static_cast<size_t>(y * 24 + x)] =
                    static_cast<uint8_t>(1 + (x / 3 + y / 4 + shift) % (InkCount - 1));
        }
    }
    return picture;
}

Bytes Pack(const Bytes& file) { return frametool::PackFrameStream(file.data(), file.size()); }

// The test module: its resources are whatever a test puts in `frames`.
struct TestModule {
    std::vector<std::string> names;
    std::vector<Bytes> streams;
    std::vector<platform::ResourceEntry> entries;
    platform::ResourceTable table{};
    platform::ModuleDefinition definition{};

    void Add(const std::string& name, Bytes stream) {
        names.push_back(name);
        streams.push_back(std::move(stream));
    }
    HINSTANCE Load() {
        entries.clear();
        for (size_t i = 0; i < names.size(); ++i)
            entries.push_back(
                {0, "BIN", 0, names[i].c_str(), streams[i].data(), static_cast<uint32_t>(streams[i].size())});
        table = {entries.data(), entries.size()};
        definition = {"FRAMETST", "frame loading test", "WINDOWS", 0x030A, "", "", 0, 0, nullptr, 0, &table};
        return platform::LoadModule(definition);
    }
};

class FrameLoading : public ::testing::TestWithParam<ColorMode> {
protected:
    void SetUp() override { StartScreen(GetParam()); }
    void TearDown() override {
        if (frameAssets.savedPalette) DeleteObject(frameAssets.savedPalette);
        if (hostState.hInstance) platform::FreeModule(hostState.hInstance);
        platform::Stop();
        roster = WalkerRoster{};
        frameAssets = FrameAssets{};
        hostState.hInstance = 0;
        stage = Stage{};
    }

    void StartScreen(ColorMode mode) {
        platform::HeadlessOptions options;
        options.screen = {320, 200, mode};
        std::string error;
        ASSERT_TRUE(platform::StartHeadless(options, "", error)) << error;
        roster = WalkerRoster{};
        frameAssets = FrameAssets{};
        stage = Stage{};
    }
    // Loads the module and makes it the one frames come from.
    void LoadModule() {
        hostState.hInstance = module.Load();
        ASSERT_NE(hostState.hInstance, 0);
        baseObjects = platform::testing::LiveGdiObjects();
        baseContexts = platform::testing::LiveDeviceContexts();
        baseBlocks = platform::testing::LiveGlobalBlocks();
        baseResources = platform::testing::LiveResources();
    }
    void AddArrowSet(const std::string& prefix, int count, std::vector<Color> table = {}) {
        for (int i = 0; i < count; ++i)
            module.Add(prefix + std::to_string(i + 1), Pack(fixture::BuildBmp(ArrowFrame(i, table))));
    }
    // Nothing the loader took is left over, but `objects` more GDI objects.
    void ExpectNothingLeft(int objects = 0) {
        EXPECT_EQ(platform::testing::LiveGdiObjects(), baseObjects + objects);
        EXPECT_EQ(platform::testing::LiveDeviceContexts(), baseContexts);
        EXPECT_EQ(platform::testing::LiveGlobalBlocks(), baseBlocks);
        EXPECT_EQ(platform::testing::LiveResources(), baseResources);
    }
    // Records the size of slot's frames, as adding a walker does.
    void SetSlotSize(int16_t slot) {
        BITMAP bm{};
        ASSERT_NE(GetObject(roster.frameBitmaps[slot][0], sizeof bm, &bm), 0);
        roster.walkers[slot].width = bm.bmWidth;
        roster.walkers[slot].height = bm.bmHeight;
    }

    TestModule module;
    int baseObjects{0}, baseContexts{0}, baseBlocks{0}, baseResources{0};
};

// The colour a person sees at x, y of a bitmap.
std::vector<COLORREF> BitmapColors(HBITMAP bitmap, int width, int height) {
    HDC screen = GetDC(0);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    std::vector<COLORREF> colors;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            colors.push_back(GetPixel(memory, static_cast<int16_t>(x), static_cast<int16_t>(y)));
    SelectObject(memory, previous);
    DeleteDC(memory);
    ReleaseDC(0, screen);
    return colors;
}

COLORREF Seen(const Color& c, ColorMode mode) {
    if (mode != ColorMode::Colors16) return RGB(c.r, c.g, c.b);
    for (int i = 0; i < InkCount; ++i)
        if (c.r == Ink[i].r && c.g == Ink[i].g && c.b == Ink[i].b) return InkNearest16[i];
    ADD_FAILURE() << "not an ink";
    return 0;
}

const char* ModeName(ColorMode mode) {
    switch (mode) {
    case ColorMode::Colors16: return "Colors16";
    case ColorMode::Colors256: return "Colors256";
    case ColorMode::TrueColor: return "TrueColor";
    }
    return "?";
}

TEST_P(FrameLoading, SetLoadsFramesNamedWithTheirDigits) {
    AddArrowSet("TESTF", 4);
    module.Add("PLAIN1", Pack(fixture::BuildBmp(ArrowFrame(0))));
    LoadModule();
    EXPECT_EQ(LoadFrameSet(2, 4, "TESTF?"), 1);
    EXPECT_EQ(roster.walkers[2].frameCount, 4);
    EXPECT_STREQ(frameAssets.frameName, "TESTF4");
    for (int i = 0; i < 4; ++i) {
        BITMAP bm{};
        ASSERT_NE(GetObject(roster.frameBitmaps[2][i], sizeof bm, &bm), 0);
        EXPECT_EQ(bm.bmWidth, 24);
        EXPECT_EQ(bm.bmHeight, 16);
    }
    // A pattern without "?" has the digit appended.
    EXPECT_EQ(LoadFrameSet(3, 1, "PLAIN"), 1);
    EXPECT_STREQ(frameAssets.frameName, "PLAIN1");
    EXPECT_EQ(roster.walkers[3].frameCount, 1);
    // Four frame bitmaps, one more, and the palette.
    ExpectNothingLeft(4 + 1 + 1);
}

TEST_P(FrameLoading, FramesShowTheirColoursOnTheScreen) {
    AddArrowSet("TESTF", 2);
    LoadModule();
    ASSERT_EQ(LoadFrameSet(0, 2, "TESTF?"), 1);
    fixture::FrameSpec picture = ArrowFrame(1);
    std::vector<COLORREF> colors = BitmapColors(roster.frameBitmaps[0][1], 24, 16);
    HDC screen = GetDC(0);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ previous = SelectObject(memory, roster.frameBitmaps[0][1]);
    ASSERT_TRUE(BitBlt(screen, 100, 50, 24, 16, memory, 0, 0, SRCCOPY));
    SelectObject(memory, previous);
    DeleteDC(memory);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 24; ++x) {
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            COLORREF want = Seen(picture.table[picture.pixels[static_cast<size_t>(y * 24 + x)]], GetParam());
            ASSERT_EQ(GetPixel(screen, static_cast<int16_t>(100 + x), static_cast<int16_t>(50 + y)), want);
            ASSERT_EQ(colors[static_cast<size_t>(y * 24 + x)], want);
        }
    }
    ReleaseDC(0, screen);
}

TEST_P(FrameLoading, PaletteComesFromTheFirstFrameLoadedWhileDirty) {
    std::vector<Color> other(256, Color{0, 0, 0});
    for (int i = 0; i < InkCount; ++i) other[static_cast<size_t>(i)] = Ink[(i + 3) % InkCount];
    // Set A: frame 1 in the inks, frame 2 in another table; set B in that other table.
    module.Add("SETAF1", Pack(fixture::BuildBmp(ArrowFrame(0))));
    module.Add("SETAF2", Pack(fixture::BuildBmp(ArrowFrame(1, other))));
    module.Add("SETBF1", Pack(fixture::BuildBmp(ArrowFrame(0, other))));
    LoadModule();
    auto paletteColor = [](int index) {
        PALETTEENTRY e{};
        EXPECT_EQ(GetPaletteEntries(frameAssets.savedPalette, static_cast<UINT>(index), 1, &e), 1);
        return RGB(e.peRed, e.peGreen, e.peBlue);
    };

    ASSERT_EQ(frameAssets.paletteDirty, 1);
    ASSERT_EQ(LoadFrameSet(0, 2, "SETAF?"), 1);
    EXPECT_EQ(frameAssets.paletteDirty, 0);
    HPALETTE first = frameAssets.savedPalette;
    ASSERT_NE(first, 0);
    EXPECT_EQ(GetPaletteEntries(first, 0, 0, nullptr), 256);
    for (int i = 0; i < InkCount; ++i) EXPECT_EQ(paletteColor(i), RGB(Ink[i].r, Ink[i].g, Ink[i].b));
    if (GetParam() == ColorMode::Colors256) {
        // Realised: the system palette holds every ink.
        PALETTEENTRY system[256];
        HDC screen = GetDC(0);
        ASSERT_EQ(GetSystemPaletteEntries(screen, 0, 256, system), 256);
        ReleaseDC(0, screen);
        for (int i = 0; i < InkCount; ++i) {
            bool found = false;
            for (const PALETTEENTRY& e : system)
                found |= e.peRed == Ink[i].r && e.peGreen == Ink[i].g && e.peBlue == Ink[i].b;
            EXPECT_TRUE(found) << "ink " << i;
        }
    }
    // The next set, while the palette is clean, keeps it.
    ASSERT_EQ(LoadFrameSet(1, 1, "SETBF?"), 1);
    EXPECT_EQ(frameAssets.savedPalette, first);
    EXPECT_EQ(paletteColor(1), RGB(Ink[1].r, Ink[1].g, Ink[1].b));
    // Dirty again: the first frame of the next set replaces it, the old one deleted.
    int objects = platform::testing::LiveGdiObjects();
    frameAssets.paletteDirty = 1;
    ASSERT_EQ(LoadFrameSet(1, 1, "SETBF?"), 1);
    EXPECT_EQ(frameAssets.paletteDirty, 0);
    EXPECT_NE(frameAssets.savedPalette, 0);
    EXPECT_EQ(paletteColor(1), RGB(other[1].r, other[1].g, other[1].b));
    // Old frame of slot 1 and old palette gone, new frame and palette made.
    EXPECT_EQ(platform::testing::LiveGdiObjects(), objects);
}

TEST_P(FrameLoading, FailedFirstLoadStillCleansThePaletteFlag) {
    LoadModule();
    EXPECT_EQ(LoadFrameSet(0, 2, "NONEF?"), 0);
    EXPECT_EQ(frameAssets.paletteDirty, 0);
    EXPECT_EQ(frameAssets.savedPalette, 0);
    EXPECT_EQ(roster.walkers[0].frameCount, 0);
    ExpectNothingLeft();
}

TEST_P(FrameLoading, FailedThirdFrameOfFourReleasesTheSet) {
    AddArrowSet("TESTF", 4);
    Bytes broken = module.streams[2];
    broken.resize(broken.size() / 2);
    module.streams[2] = broken;
    LoadModule();
    // With a clean palette flag and no palette, nothing at all stays behind.
    frameAssets.paletteDirty = 0;
    EXPECT_EQ(LoadFrameSet(1, 4, "TESTF?"), 0);
    EXPECT_EQ(roster.walkers[1].frameCount, 0);
    ExpectNothingLeft();
    // With the palette flag set, only the palette made from frame 1 stays.
    frameAssets.paletteDirty = 1;
    EXPECT_EQ(LoadFrameSet(1, 4, "TESTF?"), 0);
    EXPECT_EQ(roster.walkers[1].frameCount, 0);
    EXPECT_NE(frameAssets.savedPalette, 0);
    ExpectNothingLeft(1);
}

TEST_P(FrameLoading, LoadingIntoALoadedSlotDeletesTheOldFrames) {
    AddArrowSet("TESTF", 3);
    LoadModule();
    ASSERT_EQ(LoadFrameSet(4, 3, "TESTF?"), 1);
    int objects = platform::testing::LiveGdiObjects();
    ASSERT_EQ(LoadFrameSet(4, 2, "TESTF?"), 1);
    EXPECT_EQ(roster.walkers[4].frameCount, 2);
    EXPECT_EQ(platform::testing::LiveGdiObjects(), objects - 1);
    // Requests outside the roster load nothing.
    EXPECT_EQ(LoadFrameSet(5, 1, "TESTF?"), 0);
    EXPECT_EQ(LoadFrameSet(-1, 1, "TESTF?"), 0);
    EXPECT_EQ(LoadFrameSet(0, MaxFrames + 1, "TESTF?"), 0);
    EXPECT_EQ(LoadFrameSet(0, 0, "TESTF?"), 0);
    EXPECT_EQ(platform::testing::LiveGdiObjects(), objects - 1);
}

TEST_P(FrameLoading, MirroringFlipsEachFrameAndTwiceGivesItBack) {
    AddArrowSet("TESTF", 3);
    LoadModule();
    // Mirroring works through the saver window's context.
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.hInstance = hostState.hInstance;
    windowClass.lpszClassName = "FrameTestStage";
    ASSERT_NE(RegisterClass(&windowClass), 0);
    stage.stageWindow =
        CreateWindow("FrameTestStage", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, 0, 0, hostState.hInstance, nullptr);
    ASSERT_NE(stage.stageWindow, 0);
    ASSERT_EQ(LoadFrameSet(0, 3, "TESTF?"), 1);
    SetSlotSize(0);
    std::vector<std::vector<COLORREF>> loaded;
    for (int i = 0; i < 3; ++i) loaded.push_back(BitmapColors(roster.frameBitmaps[0][i], 24, 16));
    int objects = platform::testing::LiveGdiObjects();
    ASSERT_EQ(MirrorFrameSet(0), 1);
    for (int i = 0; i < 3; ++i) {
        std::vector<COLORREF> mirrored = BitmapColors(roster.frameBitmaps[0][i], 24, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 24; ++x)
                ASSERT_EQ(mirrored[static_cast<size_t>(y * 24 + x)], loaded[i][static_cast<size_t>(y * 24 + 23 - x)])
                    << "frame " << i << " at " << x << ", " << y;
    }
    ASSERT_EQ(MirrorFrameSet(0), 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(BitmapColors(roster.frameBitmaps[0][i], 24, 16), loaded[i]);
    EXPECT_EQ(platform::testing::LiveGdiObjects(), objects);
    EXPECT_EQ(platform::testing::LiveDeviceContexts(), baseContexts);
}

TEST_P(FrameLoading, MirroringASlotWithoutFramesDoesNothing) {
    LoadModule();
    EXPECT_EQ(MirrorFrameSet(3), 1);
    EXPECT_EQ(MirrorFrame(3, 0), 0);
    EXPECT_EQ(MirrorFrameSet(7), 0);
    ExpectNothingLeft();
}

// Each way a frame load can fail gives 0 and leaves nothing behind.
TEST_P(FrameLoading, FailedLoadsReleaseEverything) {
    fixture::FrameSpec good = ArrowFrame(0);
    Bytes file = fixture::BuildBmp(good);
    auto withLong = [&](size_t at, uint32_t value) {
        Bytes f = file;
        fixture::Put32(f, at, value);
        return Pack(f);
    };
    module.Add("GOOD", Pack(file));
    Bytes stream = Pack(file);
    module.Add("CUT", Bytes(stream.begin(), stream.begin() + 40));
    module.Add("BIGSIZE", withLong(2, static_cast<uint32_t>(file.size() + 1)));  // bfSize past the data
    module.Add("HUGESIZE", withLong(2, 0xFFFFFFF0u));
    module.Add("SMALLSIZE", withLong(2, 100));  // rows past bfSize
    module.Add("OFFBITS", withLong(10, 54));    // rows not after the table
    module.Add("NEGOFF", withLong(10, 0x80000000u));
    module.Add("CORE", withLong(14, 12));                               // not the 40-byte header
    module.Add("TALL", withLong(22, 17));                               // more rows than stored
    module.Add("WIDE", withLong(18, 0xFFFF0000u));                      // negative width
    module.Add("COLORS", withLong(46, 300));                            // more colours than 8 bits
    module.Add("SHORT", Pack(Bytes(file.begin(), file.begin() + 30)));  // no info header
    fixture::FrameSpec deep = good;                                     // 24 bits per pixel: no colour table
    deep.bitCount = 24;
    deep.clrUsed = 0;
    deep.table.clear();
    deep.pixels.assign(24 * 16, 200);
    Bytes deepFile = fixture::BuildBmp(deep);
    module.Add("DEEP", Pack(deepFile));
    // A count of 65536 or more whose low 16 bits say no table (or 16 entries),
    // with the file laid out for that small table: the GDI would take it for a
    // full table and read past the packed frame.
    for (uint32_t clrUsed : {65536u, 65536u + 16u}) {
        fixture::FrameSpec wrapped = good;
        wrapped.clrUsed = clrUsed;
        wrapped.table.resize(clrUsed & 0xFFFF);
        module.Add(clrUsed == 65536u ? "WRAP" : "WRAP16", Pack(fixture::BuildBmp(wrapped)));
    }
    LoadModule();

    const char* const broken[] = {"MISSING", "CUT",  "BIGSIZE", "HUGESIZE", "SMALLSIZE", "OFFBITS", "NEGOFF",
                                  "CORE",    "TALL", "WIDE",    "COLORS",   "SHORT",     "WRAP",    "WRAP16"};
    for (int16_t rebuild : {0, 1}) {
        for (const char* name : broken) {
            SCOPED_TRACE(testing::Message() << name << " rebuild " << rebuild);
            EXPECT_EQ(LoadFrame(name, rebuild), 0);
            EXPECT_EQ(frameAssets.savedPalette, 0);
            ExpectNothingLeft();
        }
    }
    // A frame without a colour table cannot make the palette...
    EXPECT_EQ(LoadFrame("DEEP", 1), 0);
    EXPECT_EQ(frameAssets.savedPalette, 0);
    ExpectNothingLeft();
    // ...but loads without one.
    HBITMAP bitmap = LoadFrame("DEEP", 0);
    EXPECT_NE(bitmap, 0);
    DeleteObject(bitmap);
    // No memory for the expansion buffer, the decoder, or the packed frame; the
    // resource not loadable.
    for (int n : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "allocation " << n);
        platform::testing::FailNthGlobalAlloc(n);
        EXPECT_EQ(LoadFrame("GOOD", 0), 0);
        platform::testing::FailNthGlobalAlloc(0);
        ExpectNothingLeft();
    }
    platform::testing::FailNthLoadResource(1);
    EXPECT_EQ(LoadFrame("GOOD", 0), 0);
    platform::testing::FailNthLoadResource(0);
    ExpectNothingLeft();
    // And the good frame after all that.
    bitmap = LoadFrame("GOOD", 1);
    EXPECT_NE(bitmap, 0);
    DeleteObject(bitmap);
    ExpectNothingLeft(1);
}

TEST_P(FrameLoading, PackedFrameIsTheFileWithoutItsFileHeader) {
    Bytes file = fixture::BuildBmp(ArrowFrame(2));
    Bytes stream = Pack(file);
    module.Add("TESTF1", stream);
    LoadModule();
    HRSRC entry = FindResource(hostState.hInstance, "TESTF1", "BIN");
    HGLOBAL resource = LoadResource(hostState.hInstance, entry);
    HGLOBAL packed = UnpackFrame(resource, SizeofResource(hostState.hInstance, entry));
    FreeResource(resource);
    ASSERT_NE(packed, 0);
    ASSERT_EQ(GlobalSize(packed), file.size() - 14);
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(packed));
    EXPECT_TRUE(std::equal(file.begin() + 14, file.end(), bytes));
    EXPECT_EQ(FrameColorCount(reinterpret_cast<const BITMAPINFOHEADER*>(bytes)), 256);
    GlobalUnlock(packed);
    GlobalFree(packed);
    ExpectNothingLeft();
}

TEST(FrameColorCount, FollowsClrUsedElseTheDepth) {
    struct Row {
        uint32_t clrUsed;
        uint16_t bitCount;
        uint16_t count;
    };
    const Row rows[] = {{0, 8, 256}, {256, 8, 256}, {0, 4, 16},  {0, 1, 2},
                        {0, 24, 0},  {0, 16, 0},    {20, 8, 20}, {0x10005, 8, 5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.clrUsed << " " << row.bitCount);
        BITMAPINFOHEADER header{};
        header.biSize = 40;
        header.biClrUsed = row.clrUsed;
        header.biBitCount = row.bitCount;
        EXPECT_EQ(FrameColorCount(&header), row.count);
    }
}

// A screenshot per mode: four frames drawn with BitBlt along the top, the same
// frames mirrored with StretchBlt below them. Saved for a person to look at.
TEST_P(FrameLoading, ScreenshotOfFramesAndTheirMirrors) {
    AddArrowSet("TESTF", 4);
    LoadModule();
    ASSERT_EQ(LoadFrameSet(0, 4, "TESTF?"), 1);
    ASSERT_EQ(LoadFrameSet(1, 4, "TESTF?"), 1);
    SetSlotSize(1);
    ASSERT_EQ(MirrorFrameSet(1), 1);
    HDC screen = GetDC(0);
    RECT all{0, 0, 320, 200};
    FillRect(screen, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    HDC memory = CreateCompatibleDC(screen);
    for (int i = 0; i < 4; ++i) {
        int16_t x = static_cast<int16_t>(16 + i * 72);
        HGDIOBJ previous = SelectObject(memory, roster.frameBitmaps[0][i]);
        BitBlt(screen, x, 16, 24, 16, memory, 0, 0, SRCCOPY);
        StretchBlt(screen, x, 48, 48, 32, memory, 0, 0, 24, 16, SRCCOPY);
        SelectObject(memory, roster.frameBitmaps[1][i]);
        BitBlt(screen, x, 100, 24, 16, memory, 0, 0, SRCCOPY);
        StretchBlt(screen, static_cast<int16_t>(x + 48), 132, -48, 32, memory, 0, 0, 24, 16, SRCCOPY);
        SelectObject(memory, previous);
    }
    // The mirrored slot drawn plainly equals the loaded slot drawn reversed.
    for (int16_t y = 0; y < 16; ++y)
        for (int16_t x = 0; x < 24; ++x)
            ASSERT_EQ(GetPixel(screen, static_cast<int16_t>(16 + x), static_cast<int16_t>(16 + y)),
                      GetPixel(screen, static_cast<int16_t>(16 + 23 - x), static_cast<int16_t>(100 + y)));
    DeleteDC(memory);
    ReleaseDC(0, screen);
    std::filesystem::path dir = std::filesystem::path(TARVO_BINARY_DIR) / "test-output";
    std::filesystem::create_directories(dir);
    std::string path = (dir / (std::string("frames-") + ModeName(GetParam()) + ".png")).string();
    EXPECT_TRUE(platform::SaveScreenshot(path.c_str())) << path;
}

// The module's own frames: each packs to its file without the 14-byte file
// header (the T-Rex to 72664 bytes), the Stegosaurus's biClrUsed of 0 counting
// as 256 colours like the others' 256.
TEST(ModuleFrames, EachPacksToItsFileWithoutTheFileHeader) {
    struct Set {
        const char* prefix;
        int frames;
        uint32_t fileBytes;
    };
    const Set sets[] = {
        {"STEGF", 5, 27990}, {"TRICF", 4, 37942}, {"TREXF", 4, 72678}, {"PTERF", 2, 32358}, {"P16F", 2, 32358},
    };
    platform::HeadlessOptions options;
    options.screen = {320, 200, ColorMode::Colors256};
    std::string error;
    ASSERT_TRUE(platform::StartHeadless(options, "", error)) << error;
    const HINSTANCE instance = platform::LoadModule(tarvoModule);
    ASSERT_NE(instance, 0);
    for (const Set& set : sets) {
        for (int i = 1; i <= set.frames; ++i) {
            const std::string name = set.prefix + std::to_string(i);
            SCOPED_TRACE(name);
            HRSRC entry = FindResource(instance, name.c_str(), "BIN");
            ASSERT_NE(entry, 0);
            HGLOBAL resource = LoadResource(instance, entry);
            HGLOBAL packed = UnpackFrame(resource, SizeofResource(instance, entry));
            FreeResource(resource);
            ASSERT_NE(packed, 0);
            EXPECT_EQ(GlobalSize(packed), set.fileBytes - 14);
            const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(packed));
            EXPECT_EQ(FrameColorCount(header), 256);
            GlobalUnlock(packed);
            GlobalFree(packed);
        }
    }
    platform::FreeModule(instance);
    platform::Stop();
}

INSTANTIATE_TEST_SUITE_P(Modes, FrameLoading,
                         ::testing::Values(ColorMode::TrueColor, ColorMode::Colors256, ColorMode::Colors16),
                         [](const ::testing::TestParamInfo<ColorMode>& info) { return ModeName(info.param); });

}  // namespace
