// Top-level windows for a backend that shows each as a window of the desktop:
// the visible ones, front first, with their caption, reported when they change;
// the desktop moving one (WindowMoved) and asking one to close.
#include "user_fixture.h"

namespace {

// Tests a headless backend that is told about top-level windows, as a desktop would be. SetUp lets
// the base start first, then stops the platform and starts it again with that reporting switched
// on, which is why the window class is registered once more. Changes to windows reach the
// backend's list during Pump, so each test pumps before it reads Reported. In the other direction,
// Feed hands in events that name a window, and the tests check the effect on it.
class DesktopWindowsTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        platform::Stop();
        platform::HeadlessOptions options;
        options.screen = platform::ScreenSpec{ScreenWidth, ScreenHeight, platform::ColorMode::Colors256};
        options.showsTopLevelWindows = true;
        std::string error;
        ASSERT_TRUE(platform::StartHeadless(options, "", error)) << error;
        ASSERT_NE(Register("Plain", 0), 0);
    }
    static HWND Framed(const char* title, int16_t x, int16_t y, HWND owner = 0) {
        return CreateWindowEx(WS_EX_DLGMODALFRAME, "Plain", title, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU, x,
                              y, 100, 60, owner, 0, 0, nullptr);
    }
    static const std::vector<platform::TopLevelWindow>& Reported() { return Backend().TopLevels(); }
};

TEST_F(DesktopWindowsTest, VisibleTopLevelWindowsAreReportedFrontFirstWhenTheyChange) {
    HWND a = Framed("First", 10, 10);
    HWND b = Framed("Second", 50, 40);
    Pump();
    ASSERT_EQ(Reported().size(), 2u);
    EXPECT_EQ(Reported()[0].hwnd, b);
    EXPECT_EQ(Reported()[1].hwnd, a);
    EXPECT_EQ(Reported()[0].title, "Second");
    // This refers into the backend's own list, so it is read before a later Pump can replace the
    // entries.
    const RECT& r = Reported()[0].rect;
    // Screen coordinates, right and bottom exclusive: a 100 x 60 window at (50, 40) ends at (150,
    // 100).
    EXPECT_EQ(std::vector<int16_t>({r.left, r.top, r.right, r.bottom}), std::vector<int16_t>({50, 40, 150, 100}));
    // The caption drags: from after the system-menu box to the right frame, above the client area.
    const RECT& c = Reported()[0].caption;
    int16_t frame = GetSystemMetrics(SM_CXDLGFRAME);
    EXPECT_EQ(c.top, frame);
    // The caption is relative to the window and not the screen: its right edge is counted from the
    // width of 100, although the window stands at x = 50.
    EXPECT_EQ(c.right, 100 - frame);
    EXPECT_GT(c.left, frame);
    EXPECT_EQ(c.bottom, frame + GetSystemMetrics(SM_CYCAPTION) - 2);

    int reports = Backend().TopLevelReports();
    Pump();
    EXPECT_EQ(Backend().TopLevelReports(), reports) << "nothing changed, nothing reported";
    // SWP_NOZORDER and SWP_NOACTIVATE keep this window behind the other, so it is still entry 1
    // below.
    SetWindowPos(a, 0, 20, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowText(b, "Renamed");
    Pump();
    EXPECT_EQ(Reported()[1].rect.left, 20);
    EXPECT_EQ(Reported()[0].title, "Renamed");
    ShowWindow(b, SW_HIDE);
    Pump();
    ASSERT_EQ(Reported().size(), 1u);
    EXPECT_EQ(Reported()[0].hwnd, a);
    DestroyWindow(a);
    Pump();
    EXPECT_TRUE(Reported().empty());
}

TEST_F(DesktopWindowsTest, TheDesktopMovesAWindowAndAsksOneToClose) {
    HWND a = Framed("First", 10, 10);
    HWND b = Framed("Second", 50, 40);
    Pump();
    platform::InputEvent moved;
    moved.kind = platform::InputEvent::Kind::WindowMoved;
    moved.hwnd = a;
    moved.x = 70;
    moved.y = 80;
    Feed(moved);
    RECT r;
    GetWindowRect(a, &r);
    EXPECT_EQ(r.left, 70);
    EXPECT_EQ(r.top, 80);
    EXPECT_EQ(GetActiveWindow(), b) << "a move by the desktop does not activate";
    // Cleared so that the count below covers only what the close request causes.
    recorder.log.clear();
    platform::InputEvent close;
    close.kind = platform::InputEvent::Kind::CloseRequest;
    close.hwnd = a;
    Feed(close);
    EXPECT_FALSE(IsWindow(a)) << "SC_CLOSE reached the window the desktop named";
    EXPECT_TRUE(IsWindow(b));
    auto commands = Sent(a, {WM_SYSCOMMAND});
    // The log keeps the handle's value, so messages can still be looked up by it after the window
    // is destroyed.
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, static_cast<WPARAM>(SC_CLOSE));
}

}  // namespace
