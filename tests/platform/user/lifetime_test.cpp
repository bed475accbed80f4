// Windows that go away while messages for them are on their way: destroyed
// inside their own handling, with posted messages, timers, capture and focus
// still pointing at them.
#include "user_fixture.h"

namespace {

using LifetimeTest = UserTest;

TEST_F(LifetimeTest, WindowDestroyedInsideItsOwnSentMessageIsGoneAfterwards) {
    HWND w = Popup(0, 0, 50, 50);
    HWND child = Child(w, 1, 0, 0, 10, 10);
    Pump();
    recorder.handler = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER && hwnd == child) {
            DestroyWindow(w);  // the parent, and with it the window being handled
            return 7;
        }
        // While it goes, the window still answers what it is sent.
        if (message == WM_DESTROY && hwnd == w) {
            EXPECT_EQ(SendMessage(w, WM_USER + 1, 0, 0), 0);
        }
        return std::nullopt;
    };
    EXPECT_EQ(SendMessage(child, WM_USER, 0, 0), 7);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(SendMessage(child, WM_USER, 0, 0), 0);
    EXPECT_EQ(PostMessage(w, WM_USER, 0, 0), FALSE);
}

TEST_F(LifetimeTest, NothingQueuedForADestroyedWindowReachesIt) {
    HWND w = Popup(0, 0, 50, 50);
    HWND other = Popup(100, 0, 50, 50);
    Pump();
    ASSERT_EQ(SetTimer(w, 9, 10, nullptr), 9);
    PostMessage(w, WM_USER, 1, 0);
    PostMessage(other, WM_USER, 2, 0);
    InvalidateRect(w, nullptr, TRUE);
    SetCapture(w);
    SetFocus(w);
    DestroyWindow(w);
    EXPECT_EQ(GetCapture(), 0);
    EXPECT_NE(GetFocus(), w);
    EXPECT_NE(GetActiveWindow(), w);
    recorder.log.clear();
    Advance(100);
    Pump();
    for (const Logged& l : recorder.log) EXPECT_NE(l.hwnd, w) << "message " << l.message;
    ASSERT_EQ(Sent(other, {WM_USER}).size(), 1u);
    EXPECT_EQ(Sent(other, {WM_USER})[0].wParam, 2);
    EXPECT_FALSE(KillTimer(w, 9));
}

TEST_F(LifetimeTest, WindowThatDestroysItselfDuringCreateIsNotReturned) {
    recorder.handler = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_CREATE) DestroyWindow(hwnd);
        return std::nullopt;
    };
    HWND w = Popup(0, 0, 50, 50);
    EXPECT_FALSE(w != 0 && IsWindow(w));
    Pump();
}

// A control's procedure called on a window that never got its WM_CREATE (a
// procedure taken from the class and called on another window) keeps nothing for
// that window: the font it is given is not remembered. A real control of the
// class remembers it.
TEST_F(LifetimeTest, ControlProcedureKeepsNothingForAWindowThatIsNotItsControl) {
    HFONT font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    ASSERT_NE(font, 0);
    for (const char* className : {"BUTTON", "EDIT", "STATIC"}) {
        SCOPED_TRACE(className);
        WNDCLASS wc;
        ASSERT_TRUE(GetClassInfo(0, className, &wc));
        HWND plain = Popup(0, 0, 40, 20);
        EXPECT_EQ(CallWindowProc(wc.lpfnWndProc, plain, WM_SETFONT, font, 0), 0);
        EXPECT_EQ(CallWindowProc(wc.lpfnWndProc, plain, WM_GETFONT, 0, 0), 0);
        DestroyWindow(plain);
        HWND control = CreateWindow(className, "", WS_CHILD, 0, 0, 40, 20, Popup(0, 0, 50, 50), 1, 0, nullptr);
        ASSERT_NE(control, 0);
        EXPECT_EQ(SendMessage(control, WM_GETFONT, 0, 0), 0);
        SendMessage(control, WM_SETFONT, font, 0);
        EXPECT_EQ(SendMessage(control, WM_GETFONT, 0, 0), font);
    }
    DeleteObject(font);
}

}  // namespace
