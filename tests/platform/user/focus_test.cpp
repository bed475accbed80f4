// Focus and activation: the order of the messages, a refused deactivation, and
// where activation goes when the active window leaves.
#include "user_fixture.h"

namespace {

using FocusTest = UserTest;

// Describe names four of these and takes whatever is left for WM_KILLFOCUS, so a message added
// here needs a name there too.
const std::initializer_list<UINT> ActivationMessages = {WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP, WM_SETFOCUS,
                                                        WM_KILLFOCUS};

// Turns each logged message into "window NAME argument", so that a whole sequence compares as
// plain text. WM_ACTIVATE sent to b with wParam 1 and a in lParam becomes "b ACTIVATE 1,a".
std::vector<std::string> Describe(const std::vector<Logged>& log, HWND a, HWND b) {
    std::vector<std::string> out;
    for (const Logged& l : log) {
        std::string name = l.message == WM_NCACTIVATE    ? "NCACTIVATE"
                           : l.message == WM_ACTIVATE    ? "ACTIVATE"
                           : l.message == WM_ACTIVATEAPP ? "ACTIVATEAPP"
                           : l.message == WM_SETFOCUS    ? "SETFOCUS"
                                                         : "KILLFOCUS";
        std::string who = l.hwnd == a ? "a" : l.hwnd == b ? "b" : "?";
        // WM_ACTIVATE carries the other window in the low word of lParam, the focus messages carry
        // it in wParam. For the remaining two wParam is a flag, and this value goes unused.
        HWND other = l.message == WM_ACTIVATE ? static_cast<HWND>(LOWORD(l.lParam)) : l.wParam;
        std::string arg = l.message == WM_NCACTIVATE || l.message == WM_ACTIVATEAPP ? std::to_string(l.wParam)
                          : l.message == WM_ACTIVATE ? std::to_string(l.wParam) + (other == a   ? ",a"
                                                                                   : other == b ? ",b"
                                                                                                : ",0")
                                                     : (other == a   ? "a"
                                                        : other == b ? "b"
                                                                     : "0");
        out.push_back(who + " " + name + " " + arg);
    }
    return out;
}

TEST_F(FocusTest, ActivationFollowsThePlatformsOrder) {
    HWND a = CreateWindow("Plain", "", WS_POPUP, 0, 0, 50, 50, 0, 0, 0, nullptr);
    HWND b = CreateWindow("Plain", "", WS_POPUP, 100, 0, 50, 50, 0, 0, 0, nullptr);
    // Both windows are created hidden. Clearing the log here leaves only what showing a brings
    // about.
    recorder.log.clear();
    ShowWindow(a, SW_SHOWNORMAL);
    // The first activation makes the task active.
    EXPECT_EQ(Describe(Sent(0, ActivationMessages), a, b),
              (std::vector<std::string>{"a ACTIVATEAPP 1", "b ACTIVATEAPP 1", "a NCACTIVATE 1", "a ACTIVATE 1,0",
                                        "a SETFOCUS 0"}));
    recorder.log.clear();
    // Activation moves within the task, so no WM_ACTIVATEAPP is expected. The old window is told
    // first, and the focus moves only after both windows have had WM_ACTIVATE.
    EXPECT_EQ(SetActiveWindow(b), a);
    EXPECT_EQ(Describe(Sent(0, ActivationMessages), a, b),
              (std::vector<std::string>{"a NCACTIVATE 0", "a ACTIVATE 0,b", "b NCACTIVATE 1", "b ACTIVATE 1,a",
                                        "a KILLFOCUS b", "b SETFOCUS a"}));
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(GetFocus(), b);
    EXPECT_EQ(GetTopWindow(0), b);
}

TEST_F(FocusTest, AWindowThatRefusesDeactivationStaysActive) {
    HWND a = Popup(0, 0, 50, 50);
    HWND b = CreateWindow("Plain", "", WS_POPUP | WS_VISIBLE, 100, 0, 50, 50, 0, 0, 0, nullptr);
    SetActiveWindow(a);
    // Answering 0 to WM_NCACTIVATE with FALSE is the refusal. Only a refuses, and only when losing
    // activation.
    recorder.handler = [a](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (hwnd == a && message == WM_NCACTIVATE && wParam == FALSE) return 0;
        return std::nullopt;
    };
    recorder.log.clear();
    EXPECT_EQ(SetActiveWindow(b), 0);
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetFocus(), a);
    // The refusal ends the sequence at its first message: a gets no WM_ACTIVATE and b hears
    // nothing.
    EXPECT_EQ(Describe(Sent(0, ActivationMessages), a, b), (std::vector<std::string>{"a NCACTIVATE 0"}));
    // Neither a click on the other window nor SetFocus on it takes activation away.
    Pump();
    // The point lies in b, which spans 100 to 150 across, and outside a, which ends at 50.
    Press(110, 10);
    Release(110, 10);
    EXPECT_EQ(GetActiveWindow(), a);
    // Focusing b would mean activating it first, so the same refusal makes SetFocus fail and
    // return 0.
    EXPECT_EQ(SetFocus(b), 0);
    EXPECT_EQ(GetFocus(), a);
    // Going away, the window cannot refuse: the other window takes over.
    DestroyWindow(a);
    EXPECT_EQ(GetActiveWindow(), b);
}

TEST_F(FocusTest, WhenTheActiveWindowGoesItsOwnerOrTheFrontWindowTakesOver) {
    HWND other = Popup(200, 0, 50, 50);
    HWND owner = Popup(0, 0, 100, 100);
    HWND dialog = Popup(10, 10, 50, 50, 0, owner);
    HWND field = Child(dialog, 1, 0, 0, 10, 10);
    SetFocus(field);
    ASSERT_EQ(GetActiveWindow(), dialog);
    // Puts other in front of owner. Without this, choosing the front window could give the same
    // answer as choosing the owner.
    BringWindowToTop(other);
    SetActiveWindow(dialog);
    DestroyWindow(dialog);
    EXPECT_EQ(GetActiveWindow(), owner);  // the owner, though another window is in front
    // The focus was on field, a child that went with the dialog, so it has to move to the new
    // active window as well.
    EXPECT_EQ(GetFocus(), owner);

    // The owner disabled (as under a modal dialog): the front window instead.
    HWND second = Popup(10, 10, 50, 50, 0, owner);
    EnableWindow(owner, FALSE);
    // Hiding the active window hands activation on just as destroying it does.
    ShowWindow(second, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), other);
    EnableWindow(owner, TRUE);

    // The last window gone, the task is inactive.
    DestroyWindow(owner);
    // An owned window is destroyed with its owner, so second is gone too and other is the last one
    // left.
    recorder.log.clear();
    DestroyWindow(other);
    EXPECT_EQ(GetActiveWindow(), 0);
    EXPECT_EQ(GetFocus(), 0);
    // The handle still serves to pick entries out of the log after its window is destroyed.
    std::vector<Logged> app = Sent(other, {WM_ACTIVATEAPP});
    ASSERT_EQ(app.size(), 1u);
    EXPECT_EQ(app[0].wParam, FALSE);
}

TEST_F(FocusTest, SetFocusActivatesTheTopLevelWindowFirst) {
    HWND a = Popup(0, 0, 50, 50);
    HWND b = Popup(100, 0, 50, 50);
    HWND field = Child(a, 1, 0, 0, 10, 10);
    ASSERT_EQ(GetActiveWindow(), b);
    recorder.log.clear();
    EXPECT_EQ(SetFocus(field), a);  // the active window's DefWindowProc focused a first
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetFocus(), field);
    std::vector<Logged> focus = Sent(0, {WM_SETFOCUS, WM_KILLFOCUS});
    // The focus moves twice, from b to a and from a to field, with a WM_KILLFOCUS and a
    // WM_SETFOCUS each time. The last names a as the window that lost it.
    ASSERT_EQ(focus.size(), 4u);
    EXPECT_EQ(focus.back().hwnd, field);
    EXPECT_EQ(focus.back().wParam, a);
    // A handle that names no window returns 0 and leaves the focus where it was.
    EXPECT_EQ(SetFocus(0x7777), 0);
    EXPECT_EQ(GetFocus(), field);
}

}  // namespace
