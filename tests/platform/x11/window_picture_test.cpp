// Fitting the platform's screen into a window of another program: the screen
// size a window gets, where the screen lands, and every pixel of the window
// after whole-number enlargement and after a smooth reduction.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "backend/x11/window_picture.h"

namespace {

using platform::ColorMode;
using platform::PaletteColor;
using platform::ScreenPixels;
using platform::x11::ChooseScreenSize;
using platform::x11::PixelFormat;
using platform::x11::PlaceScreen;
using platform::x11::Size;
using platform::x11::WindowPicture;

constexpr Size Minimum{640, 480};

// A true-colour screen in memory, every pixel settable.
struct TrueScreen {
    TrueScreen(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0) {}
    void Set(int x, int y, uint32_t rgb) { pixels[static_cast<size_t>(y) * width + x] = rgb; }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    ScreenPixels View() const {
        ScreenPixels view;
        view.width = static_cast<int16_t>(width);
        view.height = static_cast<int16_t>(height);
        view.mode = ColorMode::TrueColor;
        view.bits = reinterpret_cast<const uint8_t*>(pixels.data());
        view.stride = width * 4;
        return view;
    }
    int width, height;
    std::vector<uint32_t> pixels;
};

RECT Whole(int w, int h) { return RECT{0, 0, static_cast<int16_t>(w), static_cast<int16_t>(h)}; }

// For a server that enlarges by itself: the screen's pixels unenlarged, in the
// window's format, are the pixels that the enlarged picture shows at each
// screen pixel's square, in every window format; after a palette change
// Update reports the whole screen as copied.
TEST(WindowPicture, UnenlargedPixelsAreTheEnlargedOnes) {
    TrueScreen screen(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) screen.Set(x, y, static_cast<uint32_t>(0x102030 * (x + 1) + 0x050301 * y));
    const PixelFormat formats[] = {PixelFormat{}, PixelFormat{2, 0xF800, 0x07E0, 0x001F},
                                   PixelFormat{4, 0x0000FF, 0x00FF00, 0xFF0000, 0xFF000000u}};
    for (const PixelFormat& format : formats) {
        const int bytes = format.bytesPerPixel;
        // Enlarged three times and centred in a window two pixels wider.
        WindowPicture picture({7, 5}, {23, 15}, format);
        RECT copied{};
        picture.Update(screen.View(), RECT{1, 1, 6, 4}, &copied);
        EXPECT_EQ(copied.left, 1);
        EXPECT_EQ(copied.bottom, 4);
        picture.Update(screen.View(), Whole(7, 5));
        const int windowPitch = 23 * bytes, screenPitch = 7 * bytes;
        std::vector<uint8_t> window(static_cast<size_t>(windowPitch) * 15),
            unenlarged(static_cast<size_t>(screenPitch) * 5);
        picture.Draw(RECT{0, 0, 23, 15}, window.data(), windowPitch);
        picture.DrawScreen(RECT{2, 1, 7, 5}, unenlarged.data() + screenPitch + 2 * bytes, screenPitch);
        for (int y = 1; y < 5; ++y)
            for (int x = 2; x < 7; ++x)
                EXPECT_EQ(std::memcmp(&unenlarged[static_cast<size_t>(y * screenPitch + x * bytes)],
                                      &window[static_cast<size_t>((y * 3) * windowPitch + (1 + x * 3 + 2) * bytes)],
                                      static_cast<size_t>(bytes)),
                          0)
                    << bytes << "-byte pixel " << x << "," << y;
    }

    std::vector<uint8_t> bits(4 * 2, 1);
    PaletteColor palette[256]{};
    palette[1] = PaletteColor{0x11, 0x22, 0x33};
    const ScreenPixels view{4, 2, ColorMode::Colors256, bits.data(), 4, palette};
    WindowPicture picture({4, 2}, {8, 4}, PixelFormat{});
    picture.Update(view, RECT{0, 0, 1, 1});
    palette[1] = PaletteColor{0xAA, 0xBB, 0xCC};
    RECT copied{};
    picture.Update(view, RECT{0, 0, 1, 1}, &copied);
    EXPECT_EQ(copied.right, 4);
    EXPECT_EQ(copied.bottom, 2);
}

}  // namespace

TEST(WindowPicture, AWindowGetsItsScreenByTheIntegerScaleRule) {
    struct Case {
        Size window;
        int maxScale;
        Size screen;
    };
    const Case cases[] = {
        {{1920, 1080}, 0, {960, 540}},  // scale 2 brings 1080 lines into 480 .. 800
        {{1280, 1024}, 0, {640, 512}},   {{800, 600}, 0, {800, 600}},   {{640, 480}, 0, {640, 480}},
        {{3840, 2160}, 0, {1280, 720}},                                  // scale 3
        {{1920, 1080}, 1, {1920, 1080}}, {{1280, 1024}, 3, {640, 512}},  // 3 would leave 341 lines: the screen stays 640 x 480 or more
        {{639, 480}, 0, {640, 480}},  // below 640 x 480: the screen is 640 x 480, shown smaller
        {{320, 240}, 4, {640, 480}},     {{1000, 200}, 0, {640, 480}},
    };
    for (const Case& c : cases) {
        const Size screen = ChooseScreenSize(c.window, c.maxScale, Minimum);
        EXPECT_EQ(screen.width, c.screen.width) << c.window.width << "x" << c.window.height << " scale " << c.maxScale;
        EXPECT_EQ(screen.height, c.screen.height)
            << c.window.width << "x" << c.window.height << " scale " << c.maxScale;
    }
}

TEST(WindowPicture, TheScreenIsCentredWholeOrReducedToTheLargestFit) {
    struct Case {
        Size screen, window;
        int x, y, width, height, scale;
    };
    const Case cases[] = {
        {{640, 512}, {1280, 1024}, 0, 0, 1280, 1024, 2},
        {{960, 540}, {1921, 1083}, 0, 1, 1920, 1080, 2},  // the odd pixels around it stay black
        {{800, 600}, {800, 600}, 0, 0, 800, 600, 1},
        {{640, 480}, {320, 240}, 0, 0, 320, 240, 0},
        {{640, 480}, {320, 200}, 27, 0, 266, 200, 0},   // same shape, centred across
        {{640, 480}, {200, 400}, 0, 125, 200, 150, 0},  // centred down
    };
    for (const Case& c : cases) {
        const auto place = PlaceScreen(c.screen, c.window);
        EXPECT_EQ(place.x, c.x) << c.window.width << "x" << c.window.height;
        EXPECT_EQ(place.y, c.y) << c.window.width << "x" << c.window.height;
        EXPECT_EQ(place.width, c.width) << c.window.width << "x" << c.window.height;
        EXPECT_EQ(place.height, c.height) << c.window.width << "x" << c.window.height;
        EXPECT_EQ(place.scale, c.scale) << c.window.width << "x" << c.window.height;
    }
}

TEST(WindowPicture, EnlargedPixelsAreSharpAndTheRestOfTheWindowBlack) {
    // A 5 x 3 screen of distinct colours in a 11 x 8 window: scale 2 at (0, 1),
    // one black column at the right and one black row above and below.
    TrueScreen screen(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) screen.Set(x, y, 0x102030u * static_cast<uint32_t>(1 + x + 5 * y));
    WindowPicture picture({5, 3}, {11, 8}, PixelFormat{});
    picture.Update(screen.View(), Whole(5, 3));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 11; ++x) {
            const bool inside = x < 10 && y >= 1 && y < 7;
            const uint32_t expected = inside ? screen.At(x / 2, (y - 1) / 2) : 0u;
            ASSERT_EQ(picture.ColorAt(x, y), expected) << "window pixel " << x << "," << y;
        }
    }

    // One changed screen pixel changes exactly its 2 x 2 window pixels.
    screen.Set(3, 2, 0xFFFFFFu);
    const RECT changed = picture.Update(screen.View(), RECT{3, 2, 4, 3});
    EXPECT_EQ(changed.left, 6);
    EXPECT_EQ(changed.top, 5);
    EXPECT_EQ(changed.right, 8);
    EXPECT_EQ(changed.bottom, 7);
    EXPECT_EQ(picture.ColorAt(6, 5), 0xFFFFFFu);
    EXPECT_EQ(picture.ColorAt(7, 6), 0xFFFFFFu);
    EXPECT_EQ(picture.ColorAt(5, 5), screen.At(2, 2));
}

TEST(WindowPicture, ASmallWindowShowsTheAverageOfThePixelsItCovers) {
    // A checkerboard of white and black pixels averages to mid grey at half
    // size; a white 4 x 4 block in the corner stays white, its edge grey.
    TrueScreen screen(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) screen.Set(x, y, (x + y) % 2 ? 0xFFFFFFu : 0u);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) screen.Set(x, y, 0xFFFFFFu);
    WindowPicture picture({640, 480}, {320, 240}, PixelFormat{});
    picture.Update(screen.View(), Whole(640, 480));
    EXPECT_EQ(picture.ColorAt(0, 0), 0xFFFFFFu);
    EXPECT_EQ(picture.ColorAt(1, 1), 0xFFFFFFu);
    for (int y = 2; y < 240; y += 37)
        for (int x = 2; x < 320; x += 41) ASSERT_EQ(picture.ColorAt(x, y), 0x808080u) << x << "," << y;

    // A change in the middle reaches the window pixel that covers it and none far off.
    screen.Set(300, 200, 0xFFFFFFu);
    screen.Set(301, 201, 0xFFFFFFu);
    const RECT changed = picture.Update(screen.View(), RECT{300, 200, 302, 202});
    EXPECT_EQ(picture.ColorAt(150, 100), 0xFFFFFFu);
    EXPECT_LE(changed.left, 150);
    EXPECT_GT(changed.right, 150);
    EXPECT_LE(changed.right - changed.left, 4);
    EXPECT_LE(changed.bottom - changed.top, 4);
}

TEST(WindowPicture, APaletteChangeRedrawsTheWholeScreen) {
    std::vector<uint8_t> bits(4 * 2, 1);  // every pixel is colour 1
    PaletteColor palette[256]{};
    palette[1] = PaletteColor{0x11, 0x22, 0x33};
    ScreenPixels view;
    view.width = 4;
    view.height = 2;
    view.mode = ColorMode::Colors256;
    view.bits = bits.data();
    view.stride = 4;
    view.palette = palette;
    WindowPicture picture({4, 2}, {4, 2}, PixelFormat{});
    picture.Update(view, RECT{0, 0, 1, 1});
    EXPECT_EQ(picture.ColorAt(3, 1), 0x112233u) << "the first picture is drawn whole";
    palette[1] = PaletteColor{0xAA, 0xBB, 0xCC};
    const RECT changed = picture.Update(view, RECT{0, 0, 1, 1});
    EXPECT_EQ(changed.right, 4);
    EXPECT_EQ(changed.bottom, 2);
    EXPECT_EQ(picture.ColorAt(3, 1), 0xAABBCCu);
}

TEST(WindowPicture, SixteenBitWindowsGetTheirOwnPixelLayout) {
    TrueScreen screen(2, 1);
    screen.Set(0, 0, 0xFF0000u);
    screen.Set(1, 0, 0x00FF00u);
    WindowPicture picture({2, 1}, {2, 1}, PixelFormat{2, 0xF800, 0x07E0, 0x001F});
    picture.Update(screen.View(), Whole(2, 1));
    uint16_t pixels[2]{};
    picture.Draw(RECT{0, 0, 2, 1}, reinterpret_cast<uint8_t*>(pixels), sizeof pixels);
    EXPECT_EQ(pixels[0], 0xF800);
    EXPECT_EQ(pixels[1], 0x07E0);
    EXPECT_EQ(picture.ColorAt(0, 0), 0xFF0000u);
    EXPECT_EQ(picture.ColorAt(1, 0), 0x00FF00u);
}

TEST(WindowPicture, ThirtyTwoBitDeepWindowsGetOpaquePixelsEverywhere) {
    // A 2 x 1 screen centred in a 4 x 1 window: the black border, the black
    // screen pixel and the coloured one all carry the alpha bits.
    TrueScreen screen(2, 1);
    screen.Set(1, 0, 0x336699u);
    WindowPicture picture({2, 1}, {4, 1}, PixelFormat{4, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000u});
    picture.Update(screen.View(), Whole(2, 1));
    uint32_t pixels[4]{};
    picture.Draw(RECT{0, 0, 4, 1}, reinterpret_cast<uint8_t*>(pixels), sizeof pixels);
    EXPECT_EQ(pixels[0], 0xFF000000u);
    EXPECT_EQ(pixels[1], 0xFF000000u);
    EXPECT_EQ(pixels[2], 0xFF336699u);
    EXPECT_EQ(pixels[3], 0xFF000000u);
}

// The copy of the screen takes memory only where something not black is:
// black sent over black takes none, and a walker drawn black again leaves none
// behind; what stays lit keeps its colour.
TEST(WindowPicture, WhatIsBlackTakesNoMemory) {
    TrueScreen screen(640, 480);
    WindowPicture picture(Size{640, 480}, Size{1280, 960}, PixelFormat{});
    picture.Update(screen.View(), Whole(640, 480));
    EXPECT_EQ(picture.TakenPages(), 0u) << "a black screen";
    for (int y = 200; y < 260; ++y)
        for (int x = 100; x < 180; ++x) screen.Set(x, y, 0x00FF00);
    screen.Set(500, 20, 0xFF0000);
    picture.Update(screen.View(), Whole(640, 480));
    EXPECT_GT(picture.TakenPages(), 1u);
    for (int y = 200; y < 260; ++y)
        for (int x = 100; x < 180; ++x) screen.Set(x, y, 0);
    for (unsigned update = 2; update < platform::ZeroedPages::TendPeriod; ++update)
        picture.Update(screen.View(), RECT{100, 200, 180, 260});
    EXPECT_EQ(picture.TakenPages(), 1u) << "only the page of the pixel that stays";
    EXPECT_EQ(picture.ColorAt(1001, 41), 0xFF0000u);
    EXPECT_EQ(picture.ColorAt(281, 461), 0u);
}
