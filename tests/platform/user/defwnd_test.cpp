// The default window procedure: closing, painting with the class brush, and the
// cursor nudge that the saver makes at a button press.
#include "user_fixture.h"

namespace {

using DefWindowProcTest = UserTest;

TEST_F(DefWindowProcTest, CloseCommandsEndInDestruction) {
    HWND byClose = Popup(0, 0, 10, 10);
    HWND byCommand = Popup(20, 0, 10, 10);
    EXPECT_EQ(SendMessage(byClose, WM_CLOSE, 0, 0), 0);
    EXPECT_FALSE(IsWindow(byClose));
    recorder.log.clear();
    SendMessage(byCommand, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(byCommand));
    EXPECT_EQ(Numbers(Sent(0, {WM_CLOSE, WM_DESTROY})), (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
    HWND w = Popup(40, 0, 10, 10);
    EXPECT_EQ(SendMessage(w, WM_NCACTIVATE, FALSE, 0), TRUE);
    EXPECT_EQ(SendMessage(w, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
    EXPECT_TRUE(IsWindow(w));
}

TEST_F(DefWindowProcTest, ErasingFillsTheClientAreaWithTheClassBrushAndOnlyThere) {
    WNDCLASS wc;
    wc.lpfnWndProc = RECORDINGPROC;
    wc.lpszClassName = "White";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND w = CreateWindow("White", "", WS_POPUP | WS_BORDER | WS_VISIBLE, 10, 10, 6, 5, 0, 0, 0, nullptr);
    ASSERT_NE(w, 0);
    Pump();
    HDC screen = GetDC(0);
    COLORREF desktop = GetPixel(screen, 0, 0);
    EXPECT_NE(desktop, RGB(255, 255, 255));
    // The client area is 4 x 3 inside a one-pixel border (?: not checked here).
    const std::vector<std::string> expected{
        // clang-format off
        "........",
        ".??????.",
        ".?####?.",
        ".?####?.",
        ".?####?.",
        ".??????.",
        "........",
        // clang-format on
    };
    for (int16_t y = 9; y < 16; ++y) {
        for (int16_t x = 9; x < 17; ++x) {
            char want = expected[y - 9][x - 9];
            if (want == '?') continue;
            COLORREF got = GetPixel(screen, x, y);
            EXPECT_EQ(got, want == '#' ? RGB(255, 255, 255) : desktop) << x << "," << y;
        }
    }
    ReleaseDC(0, screen);

    // Hidden, what it covered is the desktop again.
    ShowWindow(w, SW_HIDE);
    Pump();
    screen = GetDC(0);
    EXPECT_EQ(GetPixel(screen, 12, 12), desktop);
    ReleaseDC(0, screen);
}

TEST_F(DefWindowProcTest, FrameAndCaptionAreDrawnAndFollowActivation) {
    HWND w = CreateWindow("Plain", "", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 40, 30, 0, 0, 0, nullptr);
    Pump();
    HDC screen = GetDC(0);
    auto color = [screen](int16_t index) { return GetNearestColor(screen, GetSysColor(index)); };
    EXPECT_EQ(GetPixel(screen, 10, 10), color(COLOR_WINDOWFRAME));
    EXPECT_EQ(GetPixel(screen, 49, 39), color(COLOR_WINDOWFRAME));
    EXPECT_EQ(GetPixel(screen, 20, 15), color(COLOR_ACTIVECAPTION));
    EXPECT_EQ(GetPixel(screen, 20, 29), color(COLOR_WINDOWFRAME));  // the line under the caption
    HWND other = Popup(100, 100, 10, 10);
    Pump();
    EXPECT_EQ(GetPixel(screen, 20, 15), color(COLOR_INACTIVECAPTION));
    // Uncovered after a white window lay over it, the frame is drawn again.
    WNDCLASS wc;
    wc.lpfnWndProc = RECORDINGPROC;
    wc.lpszClassName = "White";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND cover = CreateWindow("White", "", WS_POPUP | WS_VISIBLE, 0, 0, 60, 60, 0, 0, 0, nullptr);
    Pump();
    EXPECT_EQ(GetPixel(screen, 20, 15), RGB(255, 255, 255));
    DestroyWindow(cover);
    Pump();
    EXPECT_EQ(GetPixel(screen, 20, 15), color(COLOR_INACTIVECAPTION));
    ReleaseDC(0, screen);

    HDC dc = GetDC(w);
    EXPECT_EQ(SendMessage(w, WM_CTLCOLOR, dc, MAKELONG(other, 1)), COLOR_WINDOW + 1);
    ReleaseDC(w, dc);
}

// The saver's cursor nudge at a button press: one right and one up, or one left
// and one up when the first move is clipped both ways.
POINT NudgeFrom(int16_t x, int16_t y) {
    SetCursorPos(x, y);
    POINT p;
    GetCursorPos(&p);
    p.x = static_cast<int16_t>(p.x + 1);
    p.y = static_cast<int16_t>(p.y + 1);
    SetCursorPos(p.x, p.y);
    POINT q;
    GetCursorPos(&q);
    if (q.x != p.x && q.y != p.y) p.x = static_cast<int16_t>(p.x - 2);
    p.y = static_cast<int16_t>(p.y - 2);
    SetCursorPos(p.x, p.y);
    GetCursorPos(&p);
    return p;
}

TEST_F(DefWindowProcTest, CursorNudgeIsClippedAtTheScreenCorner) {
    struct Case {
        int16_t x, y, expectX, expectY;
    };
    const Case cases[] = {
        {100, 100, 101, 99},
        {ScreenWidth - 1, ScreenHeight - 1, ScreenWidth - 2, ScreenHeight - 2},
        {ScreenWidth - 1, 50, ScreenWidth - 1, 49},  // clipped one way only: x stays at the edge
        {0, 0, 1, 0},                                // moving up from the top row is clipped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        POINT p = NudgeFrom(c.x, c.y);
        EXPECT_EQ(p.x, c.expectX);
        EXPECT_EQ(p.y, c.expectY);
    }
}

}  // namespace

namespace {

TEST_F(DefWindowProcTest, GreyedCloseInTheSystemMenuStopsAltF4) {
    HWND w = CreateWindow("Plain", "", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0, 50, 50, 0, 0, 0, nullptr);
    HWND plain = Popup(100, 0, 10, 10);
    EXPECT_EQ(GetSystemMenu(plain, FALSE), 0);  // no WS_SYSMENU
    HMENU menu = GetSystemMenu(w, FALSE);
    ASSERT_NE(menu, 0);
    EXPECT_EQ(GetSystemMenu(w, FALSE), menu);
    EXPECT_EQ(EnableMenuItem(menu, SC_CLOSE, MF_GRAYED | MF_DISABLED), MF_ENABLED);
    EXPECT_EQ(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND), MF_GRAYED | MF_DISABLED);
    EXPECT_EQ(EnableMenuItem(menu, 0x1234, MF_GRAYED), -1);
    SetActiveWindow(w);
    Pump();
    Key(VK_MENU, true);
    Tap(VK_F4);
    Key(VK_MENU, false);
    EXPECT_TRUE(IsWindow(w));
    // Put back, the standard menu closes again.
    EXPECT_EQ(GetSystemMenu(w, TRUE), 0);
    EXPECT_EQ(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND), -1);
    Key(VK_MENU, true);
    Tap(VK_F4);
    Key(VK_MENU, false);
    EXPECT_FALSE(IsWindow(w));
}

}  // namespace
