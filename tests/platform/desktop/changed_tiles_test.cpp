// Of a dirty rectangle, only what differs from what was shown is sent: two
// changes at the two ends of one wide rectangle are two rectangles, each cut to
// the pixels that differ; a black window is sent nothing for black.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "backend/desktop/changed_tiles.h"

namespace {

using platform::ColorMode;
using platform::ScreenPixels;
using platform::desktop::ShownScreen;
using platform::desktop::TileSize;

constexpr int Width = 5 * TileSize + 7, Height = 2 * TileSize + 3;

struct Screen {
    std::vector<uint8_t> bits = std::vector<uint8_t>(static_cast<size_t>(Width) * Height, 0);
    ScreenPixels Pixels() { return ScreenPixels{Width, Height, ColorMode::Colors256, bits.data(), Width, nullptr}; }
    void Set(int x, int y, uint8_t value) { bits[static_cast<size_t>(y * Width + x)] = value; }
};

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(ShownScreen, FirstAndAfterResetTheWholeAreaCounts) {
    Screen screen;
    ShownScreen shown;
    const RECT area{3, 4, 50, 20};
    std::vector<RECT> parts = shown.Changed(screen.Pixels(), area);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_TRUE(Same(parts[0], area));
    EXPECT_TRUE(shown.Changed(screen.Pixels(), area).empty()) << "nothing differs any more";
    shown.Reset();
    EXPECT_EQ(shown.Changed(screen.Pixels(), area).size(), 1u);
}

TEST(ShownScreen, ChangesFarApartInOneRectangleAreSeparateRuns) {
    Screen screen;
    ShownScreen shown;
    const RECT whole{0, 0, Width, Height};
    shown.Changed(screen.Pixels(), whole);
    // Two walkers at the two edges: one wide dirty rectangle.
    screen.Set(1, 5, 9);
    screen.Set(TileSize + 2, 6, 9);  // the tile next to the first: one run with it
    screen.Set(Width - 1, TileSize + 1, 9);
    const RECT dirty{0, 5, Width, TileSize + 2};
    std::vector<RECT> parts = shown.Changed(screen.Pixels(), dirty);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_TRUE(Same(parts[0], RECT{1, 5, TileSize + 3, 7})) << "the two pixels' bounds, not their tiles";
    EXPECT_TRUE(Same(parts[1], RECT{Width - 1, TileSize + 1, Width, TileSize + 2}))
        << parts[1].left << "," << parts[1].top << "," << parts[1].right << "," << parts[1].bottom;
    EXPECT_TRUE(shown.Changed(screen.Pixels(), dirty).empty()) << "what was sent is remembered";
}

TEST(ShownScreen, OnlyTheAreaIsComparedAndRemembered) {
    Screen screen;
    ShownScreen shown;
    shown.Changed(screen.Pixels(), RECT{0, 0, Width, Height});
    screen.Set(10, 10, 4);
    screen.Set(100, 40, 4);
    std::vector<RECT> parts = shown.Changed(screen.Pixels(), RECT{0, 0, 20, 20});
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_TRUE(Same(parts[0], RECT{10, 10, 11, 11})) << "inside the area";
    // The change outside the first area was not taken as shown.
    parts = shown.Changed(screen.Pixels(), RECT{0, 0, Width, Height});
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_TRUE(Same(parts[0], RECT{100, 40, 101, 41}));
}

// The bounds of a changed shape: a 3 x 2 block across a tile's corner, with an
// unchanged pixel inside it, is one rectangle per row of tiles, each exactly
// the block's part in it.
TEST(ShownScreen, ARunIsCutToThePixelsThatDiffer) {
    Screen screen;
    ShownScreen shown;
    shown.Changed(screen.Pixels(), RECT{0, 0, Width, Height});
    for (int y = TileSize - 1; y <= TileSize; ++y)
        for (int x = TileSize - 2; x <= TileSize; ++x) screen.Set(x, y, 7);
    screen.Set(TileSize - 1, TileSize - 1, 0);
    std::vector<RECT> parts = shown.Changed(screen.Pixels(), RECT{0, 0, Width, Height});
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_TRUE(Same(parts[0], RECT{TileSize - 2, TileSize - 1, TileSize + 1, TileSize}));
    EXPECT_TRUE(Same(parts[1], RECT{TileSize - 2, TileSize, TileSize + 1, TileSize + 1}));
}

// A window that is black of itself: a black screen needs nothing, a lit pixel
// just itself, in either kind of screen.
TEST(ShownScreen, OnABlackWindowOnlyWhatIsNotBlackIsSent) {
    Screen screen;
    ShownScreen shown;
    shown.ShowBlack(screen.Pixels());
    const RECT whole{0, 0, Width, Height};
    EXPECT_TRUE(shown.Changed(screen.Pixels(), whole).empty()) << "a black screen";
    screen.Set(40, 3, 1);
    std::vector<RECT> parts = shown.Changed(screen.Pixels(), whole);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_TRUE(Same(parts[0], RECT{40, 3, 41, 4}));

    std::vector<uint32_t> rgb(static_cast<size_t>(Width) * Height, 0);
    const ScreenPixels trueColor{Width,     Height, ColorMode::TrueColor, reinterpret_cast<uint8_t*>(rgb.data()),
                                 Width * 4, nullptr};
    shown.ShowBlack(trueColor);
    EXPECT_TRUE(shown.Changed(trueColor, whole).empty());
    rgb[static_cast<size_t>(2 * Width + 7)] = 0x000100;
    parts = shown.Changed(trueColor, whole);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_TRUE(Same(parts[0], RECT{7, 2, 8, 3}));
}

// After a change of the palette only the pixels whose colour changed count:
// compared through the colours shown and the colours now, not the indices.
TEST(ShownScreen, AfterARecolouringOnlyPixelsOfANewColourDiffer) {
    Screen screen;
    ShownScreen shown;
    screen.Set(5, 5, 1);
    screen.Set(60, 20, 2);
    screen.Set(120, 40, 3);
    const RECT whole{0, 0, Width, Height};
    shown.Changed(screen.Pixels(), whole);
    uint32_t before[256]{}, after[256]{};
    for (int i = 0; i < 256; ++i) before[i] = after[i] = static_cast<uint32_t>(i) * 0x010101u;
    after[2] = 0xFF0000;     // index 2 turns red
    screen.Set(120, 40, 4);  // another index ...
    after[4] = before[3];    // ... in the colour the pixel had
    std::vector<RECT> parts = shown.Changed(screen.Pixels(), whole, before, after);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_TRUE(Same(parts[0], RECT{60, 20, 61, 21}));
    EXPECT_TRUE(shown.Changed(screen.Pixels(), whole).empty()) << "the new indices are remembered";
}

// Many random changes to screens of both pixel sizes, compared a word at a
// time: every pixel of the area that differs from what was shown lies in
// exactly one rectangle, each rectangle lies in the area, within one row of
// tiles, and is tight (a differing pixel on each of its four edges), and what
// was reported is then shown. A pixel of four bytes differs when any one
// byte does, so single bytes are changed as well as whole pixels.
TEST(ShownScreen, RandomChangesAreFoundExactly) {
    for (const int bytes : {1, 4}) {
        SCOPED_TRACE(bytes);
        std::mt19937 random(bytes);
        const int width = 3 * TileSize + 13, height = 2 * TileSize + 5;
        const int stride = width * bytes + 4;  // rows need not be packed
        std::vector<uint8_t> now(static_cast<size_t>(stride) * height, 0), was = now;
        const ScreenPixels screen{static_cast<int16_t>(width),
                                  static_cast<int16_t>(height),
                                  bytes == 1 ? ColorMode::Colors256 : ColorMode::TrueColor,
                                  now.data(),
                                  stride,
                                  nullptr};
        ShownScreen shown;
        shown.ShowBlack(screen);
        auto pick = [&random](int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); };
        for (int round = 0; round < 300; ++round) {
            // A few blocks or scattered bytes of new values.
            const int blocks = pick(4);
            for (int b = 0; b < blocks; ++b) {
                const int x0 = pick(width), y0 = pick(height);
                const int x1 = std::min(width, x0 + 1 + pick(40)), y1 = std::min(height, y0 + 1 + pick(20));
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x)
                        if (pick(3) != 0) now[static_cast<size_t>(y * stride + x * bytes + pick(bytes))] ^= 0x5A;
            }
            const int left = pick(width), top = pick(height);
            const RECT area{static_cast<int16_t>(left), static_cast<int16_t>(top),
                            static_cast<int16_t>(left + 1 + pick(width - left)),
                            static_cast<int16_t>(top + 1 + pick(height - top))};
            auto differs = [&](int x, int y) {
                const size_t at = static_cast<size_t>(y * stride + x * bytes);
                return std::memcmp(&now[at], &was[at], static_cast<size_t>(bytes)) != 0;
            };
            const std::vector<RECT> parts = shown.Changed(screen, area);
            std::vector<int> cover(static_cast<size_t>(width) * height, 0);
            for (const RECT& r : parts) {
                ASSERT_TRUE(r.left >= area.left && r.right <= area.right && r.top >= area.top &&
                            r.bottom <= area.bottom && r.left < r.right && r.top < r.bottom);
                ASSERT_EQ(r.top / TileSize, (r.bottom - 1) / TileSize) << "one row of tiles";
                bool leftEdge = false, rightEdge = false, topEdge = false, bottomEdge = false;
                for (int y = r.top; y < r.bottom; ++y)
                    for (int x = r.left; x < r.right; ++x) {
                        ++cover[static_cast<size_t>(y * width + x)];
                        if (!differs(x, y)) continue;
                        leftEdge |= x == r.left;
                        rightEdge |= x == r.right - 1;
                        topEdge |= y == r.top;
                        bottomEdge |= y == r.bottom - 1;
                    }
                EXPECT_TRUE(leftEdge && rightEdge && topEdge && bottomEdge)
                    << "round " << round << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
            }
            for (int y = area.top; y < area.bottom; ++y)
                for (int x = area.left; x < area.right; ++x) {
                    const int times = cover[static_cast<size_t>(y * width + x)];
                    ASSERT_LE(times, 1) << x << "," << y;
                    if (differs(x, y)) {
                        ASSERT_EQ(times, 1) << "round " << round << ": " << x << "," << y;
                    }
                }
            // What was reported is shown; the rest of the screen is not.
            for (int y = area.top; y < area.bottom; ++y)
                std::memcpy(&was[static_cast<size_t>(y * stride + area.left * bytes)],
                            &now[static_cast<size_t>(y * stride + area.left * bytes)],
                            static_cast<size_t>((area.right - area.left) * bytes));
        }
    }
}

// The copy of what was shown takes memory only where something not black was
// shown: a walker that went on leaves nothing taken behind it.
TEST(ShownScreen, WhatIsShownBlackAgainTakesNoMemory) {
    constexpr int W = 640, H = 480;
    std::vector<uint8_t> bits(static_cast<size_t>(W) * H, 0);
    const ScreenPixels pixels{W, H, ColorMode::Colors256, bits.data(), W, nullptr};
    ShownScreen shown;
    shown.ShowBlack(pixels);
    EXPECT_EQ(shown.TakenPages(), 0u);
    const RECT walker{100, 200, 180, 260};
    for (int y = walker.top; y < walker.bottom; ++y)
        for (int x = walker.left; x < walker.right; ++x) bits[static_cast<size_t>(y) * W + x] = 7;
    EXPECT_FALSE(shown.Changed(pixels, walker).empty());
    EXPECT_GT(shown.TakenPages(), 1u);
    std::fill(bits.begin(), bits.end(), 0);
    EXPECT_FALSE(shown.Changed(pixels, walker).empty()) << "the black is sent";
    // Given back within a round of presents, each of which finds nothing new.
    for (unsigned present = 2; present < platform::ZeroedPages::TendPeriod; ++present)
        EXPECT_TRUE(shown.Changed(pixels, walker).empty()) << "and remembered as shown";
    EXPECT_EQ(shown.TakenPages(), 0u);
}

}  // namespace
