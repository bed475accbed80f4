// Window contexts over the window manager: origins at the client area, drawing
// only where the window is visible, BeginPaint's update area and erasing, and
// the WM_PALETTECHANGED broadcast of a palette realisation.
#include <filesystem>
#include <functional>
#include <optional>

#include "platform/gdi/gdi_fixture.h"
#include "platform/headless.h"
#include "platform/screenshot.h"
#include "win16/styles.h"
#include "win16/user.h"

namespace gdi_test {
namespace {

// One logged message. wParam is kept because the tests read it back: in WM_PALETTECHANGED it names
// the window that realised its palette.
struct Message {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
};

// What the window procedure shares with the running test. A handler that returns a value answers
// the message with it; one that returns nullopt lets the message go on to DefWindowProc.
struct WindowLog {
    std::vector<Message> messages;
    std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> handler;
};
// Global because a window procedure is a plain function that cannot carry a test's state. SetUp
// and TearDown both replace it, so no log or handler passes from one test to the next.
WindowLog windowLog;

LRESULT GDITESTPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Logged before the handler runs, so a message that the handler answers itself is recorded as
    // well.
    windowLog.messages.push_back({hwnd, message, wParam});
    if (windowLog.handler)
        if (auto result = windowLog.handler(hwnd, message, wParam, lParam)) return *result;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class WindowDcTest : public ::testing::Test {
protected:
    void SetUp() override {
        windowLog = WindowLog{};
        platform::HeadlessOptions options;
        options.screen = platform::ScreenSpec{40, 30, platform::ColorMode::Colors256};
        options.calendarReadQuantumMicros = 0;
        std::string error;
        ASSERT_TRUE(platform::StartHeadless(options, "", error)) << error;
        WNDCLASS wc;
        wc.lpfnWndProc = GDITESTPROC;
        wc.hInstance = 0;
        // Erasing with the class brush leaves black, which ScreenPicture shows as '.', so erased
        // areas stand out from anything painted white or red.
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        wc.lpszClassName = "GdiTestWindow";
        ASSERT_NE(RegisterClass(&wc), 0);
        // A known screen under the windows.
        HDC screen = GetDC(0);
        PatBlt(screen, 0, 0, 40, 30, BLACKNESS);
        ReleaseDC(0, screen);
    }
    void TearDown() override {
        platform::Stop();
        windowLog = WindowLog{};
    }
    static HWND Popup(int16_t x, int16_t y, int16_t cx, int16_t cy) {
        return CreateWindowEx(0, "GdiTestWindow", "", WS_POPUP | WS_VISIBLE, x, y, cx, cy, 0, 0, 0, nullptr);
    }
    static void Pump() {
        MSG msg;
        // The bound keeps the loop finite: a window that never validates its update area would go
        // on getting WM_PAINT from PeekMessage.
        for (int i = 0; i < 1000 && PeekMessage(&msg, 0, 0, 0, PM_REMOVE); ++i) DispatchMessage(&msg);
    }
    // Reads screen pixels back as text, one character from Legend for each pixel and a newline
    // after each row, ready to compare with Rows. A colour that Legend lacks becomes '?', so it
    // shows up in the failure message. Coordinates are the screen's, not a window's.
    static std::string ScreenPicture(int16_t left, int16_t top, int16_t width, int16_t height) {
        HDC screen = GetDC(0);
        std::string out;
        for (int16_t y = top; y < top + height; ++y) {
            for (int16_t x = left; x < left + width; ++x) {
                COLORREF c = GetPixel(screen, x, y);
                char ch = '?';
                for (const Ink& ink : Legend())
                    if (ink.color == c) ch = ink.ch;
                out += ch;
            }
            out += '\n';
        }
        ReleaseDC(0, screen);
        return out;
    }
};

TEST_F(WindowDcTest, WindowContextDrawsAtItsClientAndNeverOverTheWindowAbove) {
    HWND below = Popup(2, 2, 10, 6);
    HWND above = Popup(6, 4, 4, 2);
    ASSERT_NE(below, 0);
    ASSERT_NE(above, 0);
    // The first paint messages are handled before the screen is blackened, so the picture below
    // holds only what this test draws.
    Pump();
    HDC screen = GetDC(0);
    PatBlt(screen, 0, 0, 40, 30, BLACKNESS);
    ReleaseDC(0, screen);
    // The animation behind draws everywhere in its window.
    HDC hdc = GetDC(below);
    ASSERT_NE(hdc, 0);
    // In client coordinates this runs from -5 to 25 both ways, past each side of the 10 x 6 client
    // area, so clipping alone decides where white appears.
    PatBlt(hdc, -5, -5, 30, 30, WHITENESS);
    SetPixel(hdc, 0, 0, RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(hdc, 0, 0), RGB(255, 0, 0));  // client coordinates
    // Client (5, 3) of a window at (2, 2) is screen (7, 5), inside the window above, which covers
    // columns 6 to 9 and rows 4 and 5.
    EXPECT_EQ(GetPixel(hdc, 5, 3), CLR_INVALID);     // under the window above
    ReleaseDC(below, hdc);
    EXPECT_EQ(ScreenPicture(0, 0, 14, 10), Rows({
                                               "..............",
                                               "..............",
                                               "..r#########..",
                                               "..##########..",
                                               "..####....##..",
                                               "..####....##..",
                                               "..##########..",
                                               "..##########..",
                                               "..............",
                                               "..............",
                                           }));
    // Moved away, the window above uncovers what the next drawing reaches.
    MoveWindow(above, 30, 20, 4, 2, TRUE);
    hdc = GetDC(below);
    PatBlt(hdc, 0, 0, 10, 6, WHITENESS);
    ReleaseDC(below, hdc);
    // This is the same 4 x 2 patch that was the hole in the picture above.
    EXPECT_EQ(ScreenPicture(6, 4, 4, 2), Rows({"####", "####"}));
    DestroyWindow(above);
    DestroyWindow(below);
    // Counted after the contexts are released and the windows destroyed, so a context that a
    // window or a call kept back shows as a number above 0.
    EXPECT_EQ(platform::testing::LiveDeviceContexts(), 0);
    EXPECT_EQ(platform::testing::LiveGdiObjects(), 0);
}

TEST_F(WindowDcTest, WindowDCStartsAtTheWindowsTopLeftAndCoversItsFrame) {
    HWND hwnd = CreateWindowEx(0, "GdiTestWindow", "", WS_POPUP | WS_VISIBLE | WS_BORDER, 4, 4, 8, 8, 0, 0, 0, nullptr);
    ASSERT_NE(hwnd, 0);
    Pump();
    HDC screen = GetDC(0);
    PatBlt(screen, 0, 0, 40, 30, BLACKNESS);
    ReleaseDC(0, screen);
    RECT window, client;
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    // Without a border the window and client origins would coincide, and the green pixel would
    // overwrite the red one.
    ASSERT_GT(window.right - window.left, client.right);  // the border takes room
    HDC whole = GetWindowDC(hwnd);
    SetPixel(whole, 0, 0, RGB(255, 0, 0));
    EXPECT_EQ(ReleaseDC(hwnd, whole), 1);
    HDC inner = GetDC(hwnd);
    SetPixel(inner, 0, 0, RGB(0, 255, 0));
    ReleaseDC(hwnd, inner);
    // The client origin is asked for rather than computed, so the test does not depend on how wide
    // the border is.
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    EXPECT_EQ(ScreenPicture(window.left, window.top, 1, 1), Rows({"r"}));
    EXPECT_EQ(ScreenPicture(origin.x, origin.y, 1, 1), Rows({"g"}));
    DestroyWindow(hwnd);
}

TEST_F(WindowDcTest, ContextsOfHiddenOrDestroyedWindowsDrawNothing) {
    HWND hwnd = Popup(0, 0, 10, 10);
    Pump();
    // The context is taken while the window is visible and held across hiding and destruction. It
    // has to notice both changes at drawing time, and it still has to be released afterwards.
    HDC hdc = GetDC(hwnd);
    ShowWindow(hwnd, SW_HIDE);
    PatBlt(hdc, 0, 0, 10, 10, WHITENESS);
    DestroyWindow(hwnd);
    PatBlt(hdc, 0, 0, 10, 10, WHITENESS);
    EXPECT_EQ(ReleaseDC(hwnd, hdc), 1);
    // The screen was black beforehand, so either of the two white fills would show here as '#'.
    EXPECT_EQ(ScreenPicture(0, 0, 3, 3), Rows({"...", "...", "..."}));
    EXPECT_EQ(GetDC(hwnd), 0);
}

TEST_F(WindowDcTest, BeginPaintErasesThenClipsToTheUpdateArea) {
    HWND hwnd = Popup(10, 10, 8, 6);
    // Handling the first paint empties the update area, so the rectangle invalidated below is the
    // only thing BeginPaint has to report.
    Pump();
    std::vector<HDC> eraseContexts;
    windowLog.handler = [&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        // For WM_ERASEBKGND wParam is the device context to erase in. Returning nullopt afterwards
        // leaves the erasing itself to DefWindowProc.
        if (message == WM_ERASEBKGND) eraseContexts.push_back(wParam);
        return std::nullopt;
    };
    HDC screen = GetDC(0);
    // White under the window makes the extent of the erase visible: black outside the update area
    // would break the picture below.
    PatBlt(screen, 0, 0, 40, 30, WHITENESS);
    ReleaseDC(0, screen);
    RECT part{1, 1, 4, 3};
    InvalidateRect(hwnd, &part, TRUE);
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    ASSERT_NE(hdc, 0);
    EXPECT_EQ(ps.hdc, hdc);
    ASSERT_EQ(eraseContexts.size(), 1u);
    EXPECT_EQ(eraseContexts[0], hdc);
    EXPECT_EQ(ps.fErase, FALSE);  // DefWindowProc erased with the class brush
    EXPECT_EQ(ps.rcPaint.left, 1);
    EXPECT_EQ(ps.rcPaint.top, 1);
    EXPECT_EQ(ps.rcPaint.right, 4);
    EXPECT_EQ(ps.rcPaint.bottom, 3);
    // Painting the whole client area reaches only the update area.
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all{0, 0, 8, 6};
    FillRect(hdc, &all, red);
    DeleteObject(red);
    EndPaint(hwnd, &ps);
    // The window starts at (10, 10), so the update area from (1, 1) to (4, 3) is three columns by
    // two rows, one pixel in from the picture's corner. The red brush covers the black erase
    // there.
    EXPECT_EQ(ScreenPicture(10, 10, 6, 4), Rows({"######", "#rrr##", "#rrr##", "######"}));
    // A window that does not erase in WM_ERASEBKGND is told to in fErase.
    windowLog.handler = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // An answer of 0 means the background was not erased, and BeginPaint passes that on to the
        // painter.
        if (message == WM_ERASEBKGND) return 0;
        return std::nullopt;
    };
    InvalidateRect(hwnd, nullptr, TRUE);
    BeginPaint(hwnd, &ps);
    EXPECT_EQ(ps.fErase, TRUE);
    EndPaint(hwnd, &ps);
    // Without erasing, no WM_ERASEBKGND at all.
    eraseContexts.clear();
    windowLog.handler = [&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_ERASEBKGND) eraseContexts.push_back(wParam);
        return std::nullopt;
    };
    InvalidateRect(hwnd, nullptr, FALSE);
    BeginPaint(hwnd, &ps);
    EXPECT_TRUE(eraseContexts.empty());
    EXPECT_EQ(ps.fErase, FALSE);
    EndPaint(hwnd, &ps);
    EXPECT_EQ(platform::testing::LiveDeviceContexts(), 0);
    EXPECT_EQ(platform::testing::LiveGdiObjects(), 0);
    DestroyWindow(hwnd);
}

TEST_F(WindowDcTest, RealisingANewPaletteTellsTheOtherTopLevelWindows) {
    HWND saver = Popup(0, 0, 40, 30);
    HWND other = Popup(0, 0, 5, 5);
    HWND third = Popup(5, 5, 5, 5);
    Pump();
    windowLog.messages.clear();
    // LOGPALETTE already contains one entry, so adding two more leaves room to spare for the two
    // that are filled in.
    std::vector<uint8_t> storage(sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = 2;
    logical->palPalEntry[0] = {11, 22, 33, 0};
    logical->palPalEntry[1] = {44, 55, 66, 0};
    HPALETTE palette = CreatePalette(logical);
    HDC hdc = GetDC(saver);
    HPALETTE old = SelectPalette(hdc, palette, FALSE);
    EXPECT_EQ(RealizePalette(hdc), 2u);
    // Reads the log without pumping, so the broadcast must have been sent during RealizePalette
    // and not posted for later.
    auto changes = [&] {
        std::vector<Message> out;
        for (const Message& m : windowLog.messages)
            if (m.message == WM_PALETTECHANGED) out.push_back(m);
        return out;
    };
    std::vector<Message> sent = changes();
    ASSERT_EQ(sent.size(), 2u);
    for (const Message& m : sent) {
        EXPECT_NE(m.hwnd, saver);
        EXPECT_EQ(m.wParam, saver);
    }
    // Either order of delivery is accepted; what matters is that each of the two other windows is
    // told once.
    EXPECT_TRUE((sent[0].hwnd == other && sent[1].hwnd == third) || (sent[0].hwnd == third && sent[1].hwnd == other));
    // Nothing changes the second time, and nobody hears of it.
    windowLog.messages.clear();
    EXPECT_EQ(RealizePalette(hdc), 0u);
    EXPECT_TRUE(changes().empty());
    // The old palette goes back in before the context is released, so that palette is no longer
    // selected anywhere when DeleteObject is called on it.
    SelectPalette(hdc, old, FALSE);
    ReleaseDC(saver, hdc);
    // On the screen's context the realiser is the active window.
    SetActiveWindow(third);
    // Only entry 0 changes. Entry 1 keeps {44, 55, 66}, which the first palette already put into
    // the system palette, so the realisation below counts 1 new colour and not 2.
    logical->palPalEntry[0] = {99, 98, 97, 0};
    HPALETTE second = CreatePalette(logical);
    HDC screen = GetDC(0);
    old = SelectPalette(screen, second, FALSE);
    windowLog.messages.clear();
    EXPECT_EQ(RealizePalette(screen), 1u);
    sent = changes();
    ASSERT_EQ(sent.size(), 2u);
    for (const Message& m : sent) {
        EXPECT_NE(m.hwnd, third);
        EXPECT_EQ(m.wParam, third);
    }
    SelectPalette(screen, old, FALSE);
    ReleaseDC(0, screen);
    DeleteObject(palette);
    DeleteObject(second);
    EXPECT_EQ(platform::testing::LiveGdiObjects(), 0);
}

TEST_F(WindowDcTest, ScreenshotOfWindowsInEachMode) {
    // Windows of three colours overlapping, drawn through their own contexts.
    for (ColorMode mode : kAllModes) {
        SCOPED_TRACE(ModeName(mode));
        // SetUp has already started a platform in 256 colours. It is stopped and started again for
        // each mode, and the class is registered anew before Popup uses it.
        platform::Stop();
        platform::HeadlessOptions options;
        options.screen = platform::ScreenSpec{80, 60, mode};
        std::string error;
        ASSERT_TRUE(platform::StartHeadless(options, "", error)) << error;
        WNDCLASS wc;
        wc.lpfnWndProc = GDITESTPROC;
        wc.lpszClassName = "GdiTestWindow";
        RegisterClass(&wc);
        HWND back = Popup(0, 0, 80, 60);
        HWND front = Popup(20, 15, 40, 30);
        Pump();
        HDC hdc = GetDC(back);
        PatBlt(hdc, 0, 0, 80, 60, BLACKNESS);
        HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
        HGDIOBJ oldBrush = SelectObject(hdc, green);
        Ellipse(hdc, 5, 5, 75, 55);  // behind: must not show over the front window
        // The green brush must be out of the context before it is deleted, since a selected object
        // must not be destroyed.
        SelectObject(hdc, oldBrush);
        DeleteObject(green);
        ReleaseDC(back, hdc);
        hdc = GetDC(front);
        RECT all{0, 0, 40, 30};
        // A system colour index plus one stands in for a brush handle; the one is added so that
        // index 0 is not taken for no brush.
        FillRect(hdc, &all, static_cast<HBRUSH>(COLOR_BTNFACE + 1));
        FrameRect(hdc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ReleaseDC(front, hdc);
        EXPECT_EQ(ScreenPicture(20, 15, 1, 1), Rows({"."}));  // the front window's frame
        // (40, 30) is the centre of the ellipse and also lies inside the front window, which spans
        // 20 to 60 across and 15 to 45 down. Green here would mean that the back window drew
        // through it.
        EXPECT_EQ(ScreenPicture(40, 30, 1, 1), Rows({"l"}));  // its face, not the ellipse
        EXPECT_EQ(ScreenPicture(10, 30, 1, 1), Rows({"g"}));  // the ellipse around it
        // The mode is part of the name, as in gdi_windows_16.png, so the pictures of the three
        // modes do not overwrite each other.
        std::string name = std::string("gdi_windows_") +
                           (mode == ColorMode::Colors16    ? "16"
                            : mode == ColorMode::Colors256 ? "256"
                                                           : "true") +
                           ".png";
        std::filesystem::create_directories(std::string(TARVO_BINARY_DIR) + "/screenshots");
        EXPECT_TRUE(platform::SaveScreenshot((std::string(TARVO_BINARY_DIR) + "/screenshots/" + name).c_str()));
        DestroyWindow(front);
        DestroyWindow(back);
    }
}

}  // namespace
}  // namespace gdi_test
