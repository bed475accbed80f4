// Input: where mouse and keyboard messages go, double clicks, key states and
// characters, the cursor.
#include "user_fixture.h"

namespace {

using InputTest = UserTest;
using Kind = platform::InputEvent::Kind;

// Where a left press lands: the window and the client coordinates, or none.
struct Landing {
    // Stays 0 when no press was logged, which is the value the cases expecting no receiver compare
    // with.
    HWND hwnd{0};
    int16_t x{0}, y{0};
};

// Walks the whole log and lets each later press overwrite the earlier one, so callers clear the
// log before the press they ask about. Only WM_LBUTTONDOWN counts, not a double click. The
// coordinates are taken as signed 16-bit halves of lParam, x low and y high, since under capture
// they can be negative.
Landing LastPress() {
    Landing landing;
    for (const Logged& l : recorder.log)
        if (l.message == WM_LBUTTONDOWN)
            landing = Landing{l.hwnd, static_cast<int16_t>(LOWORD(l.lParam)), static_cast<int16_t>(HIWORD(l.lParam))};
    return landing;
}

// The windows overlap on purpose. The point 90,90 lies in both the normal window (0 to 100) and
// the topmost one (from 80), and must land in the topmost one at 90 - 80 = 10.
TEST_F(InputTest, MouseGoesToCaptureElseToTheFrontEnabledWindowUnderTheCursor) {
    HWND normal = Popup(0, 0, 100, 100);
    HWND child = Child(normal, 1, 10, 10, 20, 20);
    // Covers x 40 to 60 and y 10 to 30. A press at 45,15 falls on it but is expected in the
    // parent's coordinates, 45,15, not in the child's, 5,5.
    HWND disabledChild = Child(normal, 2, 40, 10, 20, 20, WS_DISABLED);
    HWND topmost = Popup(80, 80, 50, 50, WS_EX_TOPMOST);
    HWND later = Popup(100, 100, 60, 60);  // made and activated after the topmost one
    SetActiveWindow(later);
    HWND disabled = Popup(200, 0, 50, 50);
    EnableWindow(disabled, FALSE);
    Pump();
    struct Case {
        const char* name;
        int16_t x, y;
        bool capture;
        HWND expected;
        int16_t clientX, clientY;
    };
    const Case cases[] = {
        {"plain window", 5, 5, false, normal, 5, 5},
        {"child", 15, 12, false, child, 5, 2},
        {"disabled child goes to its parent", 45, 15, false, normal, 45, 15},
        {"topmost window above the other", 90, 90, false, topmost, 10, 10},
        {"topmost window above a later active one", 125, 125, false, topmost, 45, 45},
        {"the later window beside the topmost one", 140, 140, false, later, 40, 40},
        {"disabled top-level window gets nothing", 210, 10, false, 0, 0, 0},
        {"the desktop gets nothing", 300, 150, false, 0, 0, 0},
        {"capture wins over the topmost window", 90, 90, true, normal, 90, 90},
        {"capture far outside", 300, 150, true, normal, 300, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this a case that expects no window would find the press of the case before it.
        recorder.log.clear();
        if (c.capture) SetCapture(normal);
        Press(c.x, c.y);
        Release(c.x, c.y);
        // Capture must not carry over, or the next case's press would go to the normal window
        // wherever it fell.
        ReleaseCapture();
        Landing landing = LastPress();
        EXPECT_EQ(landing.hwnd, c.expected);
        if (c.expected) {
            EXPECT_EQ(landing.x, c.clientX);
            EXPECT_EQ(landing.y, c.clientY);
        }
    }
    EXPECT_EQ(GetCapture(), 0);
    SetCapture(child);
    EnableWindow(child, FALSE);
    EXPECT_EQ(GetCapture(), 0);  // a disabled window loses the capture
    (void)disabledChild;
}

// Each case gives a series of presses at one spot or two, with a gap in virtual time. The limits
// are tested from both sides: a gap of 500 ms still makes a double click, 501 does not.
TEST_F(InputTest, DoubleClicksOnlyForClassesThatAskForThem) {
    HWND plain = Popup(0, 0, 50, 50);
    HWND clicks = Popup(100, 0, 50, 50, 0, 0, "Clicks");
    Pump();
    struct Case {
        const char* name;
        int16_t x;
        int16_t dx;
        uint64_t gap;
        int presses;
        std::vector<UINT> expected;
    };
    const std::vector<Case> cases = {
        {"CS_DBLCLKS", 110, 0, 100, 2, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}},
        {"without CS_DBLCLKS", 10, 0, 100, 2, {WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
        {"too slow", 110, 0, 501, 2, {WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
        {"just in time", 110, 0, 500, 2, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}},
        {"too far", 110, 3, 100, 2, {WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
        {"third press starts again", 110, 0, 100, 3, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Longer than the 500 ms limit, so the first press of a case cannot pair up with the last
        // press of the case before, which may have been at the same spot.
        Advance(2000);
        recorder.log.clear();
        for (int i = 0; i < c.presses; ++i) {
            // Odd presses are moved by dx and even ones are not: with x 110 and dx 3 the presses
            // fall at 110 and 113.
            int16_t x = static_cast<int16_t>(c.x + (i % 2) * c.dx);
            Press(x, 10);
            Release(x, 10);
            Advance(c.gap);
        }
        // A double click uses up its pair, so a third quick press is a plain WM_LBUTTONDOWN again
        // and not a second double click.
        EXPECT_EQ(Numbers(Sent(0, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK})), c.expected);
    }
    (void)plain;
    (void)clicks;
}

TEST_F(InputTest, KeysGoToTheFocusWindowWithCharactersAndSystemKeys) {
    HWND w = Popup(0, 0, 50, 50);
    HWND edit = Child(w, 1, 0, 0, 10, 10);
    SetFocus(edit);
    Pump();
    recorder.log.clear();
    Tap('A');
    Key(VK_SHIFT, true);
    Tap('A');
    Tap('1');
    Key(VK_SHIFT, false);
    Key(VK_CONTROL, true);
    Tap('C');
    Key(VK_CONTROL, false);
    std::vector<WPARAM> chars;
    for (const Logged& l : Sent(edit, {WM_CHAR})) chars.push_back(l.wParam);
    // Shift turns A into a capital and 1 into an exclamation mark. Ctrl+C gives the control
    // character 3, as C is the third letter.
    EXPECT_EQ(chars, (std::vector<WPARAM>{'a', 'A', '!', 3}));
    std::vector<UINT> aKeys = Numbers(Sent(edit, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    ASSERT_GE(aKeys.size(), 3u);
    // Only the first tap of A is compared. What follows in the list also holds the key-downs and
    // key-ups of Shift and Ctrl.
    EXPECT_EQ((std::vector<UINT>(aKeys.begin(), aKeys.begin() + 3)),
              (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    // The key messages stop at the focused child and are not repeated to its parent.
    EXPECT_TRUE(Sent(w, {WM_KEYDOWN}).empty());

    // Alt with a key, and F10, come as system keys; Alt marks bit 29.
    recorder.log.clear();
    Tap(VK_F10);
    Key(VK_MENU, true);
    Tap(VK_F4);
    Key(VK_MENU, false);
    // Asking for both kinds of key-down makes a key sent as the wrong kind show up. The three are
    // F10, Alt and F4.
    std::vector<Logged> sys = Sent(edit, {WM_SYSKEYDOWN, WM_KEYDOWN});
    ASSERT_EQ(sys.size(), 3u);
    EXPECT_EQ(sys[0].message, WM_SYSKEYDOWN);
    EXPECT_EQ(sys[0].wParam, VK_F10);
    // Bit 29 of lParam is bit 13 of its high word, hence 0x2000. F10 alone is a system key with
    // this bit clear; F4 under Alt has it set.
    EXPECT_FALSE(HIWORD(sys[0].lParam) & 0x2000);
    EXPECT_EQ(sys[1].wParam, VK_MENU);
    EXPECT_EQ(sys[2].message, WM_SYSKEYDOWN);
    EXPECT_EQ(sys[2].wParam, VK_F4);
    EXPECT_TRUE(HIWORD(sys[2].lParam) & 0x2000);
    // Alt+F4 by default asks the top-level window to close.
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(InputTest, WithoutFocusKeysGoToTheActiveWindowAndADisabledWindowGetsNone) {
    HWND w = Popup(0, 0, 50, 50);
    Pump();
    ASSERT_EQ(GetFocus(), w);
    EnableWindow(w, FALSE);
    EXPECT_EQ(GetFocus(), 0);  // disabling took the focus away
    recorder.log.clear();
    Tap('A');
    EXPECT_TRUE(Sent(w, {WM_KEYDOWN, WM_SYSKEYDOWN, WM_CHAR}).empty());
    // Enabling the window does not give the focus back. With no focus window the keys go to the
    // active window, and come as system keys though Alt is not down.
    EnableWindow(w, TRUE);
    Tap('A');
    std::vector<UINT> got = Numbers(Sent(w, {WM_KEYDOWN, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR}));
    EXPECT_EQ(got, (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP}));
}

TEST_F(InputTest, MouseMessagesCarryTheKeyStates) {
    HWND w = Popup(0, 0, 50, 50);
    Pump();
    // Shift goes down before the log is cleared, so that the log starts with the mouse messages.
    Key(VK_SHIFT, true);
    recorder.log.clear();
    Press(5, 5, 1);
    Move(6, 6);
    Release(6, 6, 1);
    Key(VK_SHIFT, false);
    std::vector<Logged> mouse = Sent(w, {WM_RBUTTONDOWN, WM_MOUSEMOVE, WM_RBUTTONUP});
    ASSERT_EQ(mouse.size(), 3u);
    // The state is the one after the event: a button's press already includes the button itself,
    // its release no longer does.
    EXPECT_EQ(mouse[0].wParam, MK_RBUTTON | MK_SHIFT);
    EXPECT_EQ(mouse[1].wParam, MK_RBUTTON | MK_SHIFT);
    EXPECT_EQ(mouse[2].wParam, MK_SHIFT);
    // Bit 0x8000 is set while a key is held, so both checks say that Shift and the right button
    // are up again.
    EXPECT_LT(GetKeyState(VK_SHIFT) & 0x8000, 1);
    EXPECT_EQ(GetKeyState(VK_RBUTTON) & 0x8000, 0);
    EXPECT_EQ(GetMessagePos(), static_cast<DWORD>(MAKELONG(6, 6)));
}

TEST_F(InputTest, SetCursorPosClipsToTheScreenAndTheClipRectangleAndMovesTheMouse) {
    HWND w = Popup(0, 0, 320, 200);
    Pump();
    struct Case {
        int16_t x, y;
        int16_t expectX, expectY;
    };
    // The screen is 320 by 200, so the last reachable pixel is 319,199. Each coordinate is clipped
    // on its own: -5,10000 becomes 0,199.
    const Case onScreen[] = {{10, 20, 10, 20}, {-5, 10000, 0, 199}, {320, 200, 319, 199}};
    for (const Case& c : onScreen) {
        SetCursorPos(c.x, c.y);
        POINT p;
        GetCursorPos(&p);
        EXPECT_EQ(p.x, c.expectX);
        EXPECT_EQ(p.y, c.expectY);
    }
    // The right and bottom edges are outside the rectangle: a move to 300,0 ends at 109,50, not at
    // 110,50.
    RECT clip{100, 50, 110, 60};
    ClipCursor(&clip);
    SetCursorPos(0, 55);
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 55);
    // The calls of SetCursorPos above have not been pumped yet, so their moves are still to come.
    // They arrive as one message that carries the last position.
    recorder.log.clear();
    Pump();
    std::vector<Logged> moves = Sent(w, {WM_MOUSEMOVE});
    ASSERT_EQ(moves.size(), 1u);  // the cursor's moves are seen as one mouse move
    EXPECT_EQ(moves[0].lParam, MAKELONG(100, 55));
    Move(300, 0);  // real mouse input is clipped too
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 109);
    EXPECT_EQ(p.y, 50);
    ClipCursor(nullptr);
    SetCursorPos(300, 0);
    EXPECT_EQ(Backend().CursorPosition().x, 300);  // the backend's pointer followed
}

TEST_F(InputTest, SetCursorMessageSetsTheClassCursorAndLeavesItWithoutOne) {
    HCURSOR arrow = LoadCursor(0, IDC_ARROW());
    HCURSOR cross = LoadCursor(0, IDC_CROSS());
    ASSERT_NE(arrow, 0);
    ASSERT_NE(cross, 0);
    // Without a module there is no cursor resource 1 to find, and the result is 0.
    EXPECT_EQ(LoadCursor(0, MAKEINTRESOURCE(1)), 0);
    ASSERT_NE(Register("Crossed", 0, cross), 0);
    HWND plain = Popup(0, 0, 50, 50);
    HWND crossed = Popup(100, 0, 50, 50, 0, 0, "Crossed");
    Pump();
    // Starting from no cursor makes both outcomes visible: over the plain window it stays 0 and
    // hidden, over the other it becomes the cross.
    SetCursor(0);
    Move(10, 10);
    EXPECT_EQ(GetCursor(), 0);  // no class cursor: unchanged
    EXPECT_FALSE(Backend().CursorVisible());
    Move(110, 10);
    EXPECT_EQ(GetCursor(), cross);
    EXPECT_TRUE(Backend().CursorVisible());
    std::vector<Logged> setCursor = Sent(crossed, {WM_SETCURSOR});
    ASSERT_FALSE(setCursor.empty());
    // The message names the window under the cursor in wParam, the hit-test code in the low word
    // of lParam and the mouse message that caused it in the high word.
    EXPECT_EQ(setCursor.back().wParam, crossed);
    EXPECT_EQ(LOWORD(setCursor.back().lParam), HTCLIENT);
    EXPECT_EQ(HIWORD(setCursor.back().lParam), WM_MOUSEMOVE);

    // ShowCursor keeps a count and returns its new value. The cursor shows while the count is 0 or
    // more, so -1 hides it and the matching call brings it back.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_FALSE(Backend().CursorVisible());
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_TRUE(Backend().CursorVisible());
    (void)plain;
}

TEST_F(InputTest, TextEventsGiveOneCharacterEachWhetherOrNotAKeyGaveIt) {
    HWND w = Popup(0, 0, 50, 50);
    Pump();
    auto text = [](char c) {
        platform::InputEvent e;
        e.kind = Kind::Text;
        e.ch = c;
        Feed(e);
    };
    recorder.log.clear();
    // The code is above 127, where a plain char may be negative. The window must still see 0xE9,
    // without its sign spread into the higher bits.
    text(static_cast<char>(0xE9));  // no key gives it
    // A backend that reports a key press and its text: one character, not two.
    Key('A', true);
    text('a');
    Key('A', false);
    // Return has no text event here, so its '\r' must come from the key alone.
    Key(VK_RETURN, true);
    Key(VK_RETURN, false);
    text('b');  // text after the key-up is text of its own
    std::vector<WPARAM> chars;
    for (const Logged& l : Sent(w, {WM_CHAR})) chars.push_back(l.wParam);
    EXPECT_EQ(chars, (std::vector<WPARAM>{0xE9, 'a', '\r', 'b'}));
}

}  // namespace
