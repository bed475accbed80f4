// Of a dirty rectangle, only the tiles that differ from what was shown are
// sent: two changes at the two ends of one wide rectangle are two rectangles.
#include <gtest/gtest.h>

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
    EXPECT_TRUE(Same(parts[0], RECT{0, 5, 2 * TileSize, TileSize}));
    EXPECT_TRUE(Same(parts[1], RECT{5 * TileSize, TileSize, Width, TileSize + 2}))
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
    EXPECT_TRUE(Same(parts[0], RECT{0, 0, 20, 20})) << "cut to the area";
    // The change outside the first area was not taken as shown.
    parts = shown.Changed(screen.Pixels(), RECT{0, 0, Width, Height});
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_TRUE(Same(parts[0], RECT{3 * TileSize, TileSize, 4 * TileSize, 2 * TileSize}));
}

}  // namespace
