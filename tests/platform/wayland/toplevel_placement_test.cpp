// The moves that keep the configuration's windows apart on the platform's
// screen, so that no window shows another's pixels in its toplevel.
#include <gtest/gtest.h>

#include <vector>

#include "backend/wayland/toplevel_windows.h"

namespace platform::wayland {
namespace {

// Checks the moves that MovesKeepingApart returns for windows listed front to back. Each test
// builds its windows from a position and size. Where moves are expected, Moved applies them to a
// copy of the list, and Overlap then judges the resulting rectangles pair by pair.
TopLevelWindow Window(HWND hwnd, int16_t left, int16_t top, int16_t width, int16_t height) {
    TopLevelWindow w;
    w.hwnd = hwnd;
    w.rect = RECT{left, top, static_cast<int16_t>(left + width), static_cast<int16_t>(top + height)};
    return w;
}

// Right and bottom edges are exclusive, so windows that only touch do not overlap: one ending at
// 292 and one starting at 292 are apart.
bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The windows after the moves.
std::vector<TopLevelWindow> Moved(std::vector<TopLevelWindow> windows, const std::vector<InputEvent>& moves) {
    for (const InputEvent& move : moves)
        for (TopLevelWindow& w : windows)
            if (w.hwnd == move.hwnd) {
                // A move carries only a position, so the size must be taken from the old rectangle
                // before it is overwritten.
                const int16_t width = w.rect.right - w.rect.left, height = w.rect.bottom - w.rect.top;
                w.rect =
                    RECT{move.x, move.y, static_cast<int16_t>(move.x + width), static_cast<int16_t>(move.y + height)};
            }
    return windows;
}

TEST(MovesKeepingApart, ApartWindowsStayWhereTheyAre) {
    // Both windows share rows 0 to 99, but the first starts at column 300, past the other's right
    // edge of 292.
    const std::vector<TopLevelWindow> windows = {Window(2, 300, 0, 200, 100), Window(1, 0, 0, 292, 261)};
    EXPECT_TRUE(MovesKeepingApart(windows, 640, 480).empty());
}

TEST(MovesKeepingApart, TheWindowInFrontMovesOffTheOneBehind) {
    // Change Password opened over the configuration dialog.
    const std::vector<TopLevelWindow> windows = {Window(2, 8, 16, 270, 150), Window(1, 0, 0, 292, 261)};
    const std::vector<InputEvent> moves = MovesKeepingApart(windows, 640, 480);
    // Stops the test here on a wrong count, as moves[0] is read next.
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].kind, InputEvent::Kind::WindowMoved);
    EXPECT_EQ(moves[0].hwnd, 2);
    const std::vector<TopLevelWindow> after = Moved(windows, moves);
    EXPECT_FALSE(Overlap(after[0].rect, after[1].rect));
    EXPECT_GE(after[0].rect.left, 0);
    EXPECT_LE(after[0].rect.right, 640);
    EXPECT_LE(after[0].rect.bottom, 480);
    EXPECT_TRUE(MovesKeepingApart(after, 640, 480).empty()) << "the moves are stable";
}

TEST(MovesKeepingApart, ThreeStackedWindowsAllEndApart) {
    const std::vector<TopLevelWindow> windows = {Window(3, 20, 20, 200, 120), Window(2, 10, 10, 270, 150),
                                                 Window(1, 0, 0, 292, 261)};
    const std::vector<TopLevelWindow> after = Moved(windows, MovesKeepingApart(windows, 1280, 720));
    // Starting j at i + 1 checks each pair once, three pairs for three windows.
    for (size_t i = 0; i < after.size(); ++i)
        for (size_t j = i + 1; j < after.size(); ++j) {
            SCOPED_TRACE(testing::Message() << "windows " << after[i].hwnd << " and " << after[j].hwnd);
            EXPECT_FALSE(Overlap(after[i].rect, after[j].rect));
        }
}

TEST(MovesKeepingApart, AWindowThatFitsNowhereStays) {
    // The window behind fills the whole 320 x 240 screen, so no position is free and the overlap
    // is left as it is.
    const std::vector<TopLevelWindow> windows = {Window(2, 0, 0, 300, 200), Window(1, 0, 0, 320, 240)};
    EXPECT_TRUE(MovesKeepingApart(windows, 320, 240).empty());
}

}  // namespace
}  // namespace platform::wayland
