// The arrow control "cpArrow": its rows and halves, the codes a press sends and
// when, the highlight, the Shift and double-click jumps, the stepping of a value,
// the paint, and what a press leaves allocated.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/arrow_control.h"
#include "host/exports.h"
#include "host/module_entry.h"
#include "platform/headless.h"
#include "platform/testing.h"
#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16/user.h"

namespace {

// Drives the control with made-up mouse and keyboard input on a headless screen whose clock moves
// only in virtual time. The fixture starts the platform, registers the classes and makes a parent
// window, whose procedure writes down what the control sends in one shared log. Press restarts
// that log's clock, Wait moves time on, and the tests then compare codes, times, screen pixels,
// tracking state and counts of live objects. StepArrowValue is tested apart from this, with plain
// values and no platform running.
struct Code {
    uint64_t at;  // virtual milliseconds since the press
    UINT code;
};

// The two vectors grow together, one entry for each message. Tests that clear only codes leave
// lParams growing, so its last entry is still the newest message.
struct ParentLog {
    std::vector<Code> codes;
    std::vector<LPARAM> lParams;
    uint64_t start{0};
};
// Global because a window procedure has no way to the fixture object. SetUp replaces it whole, so
// nothing carries over from one test to the next.
ParentLog parentLog;

uint64_t Now() { return platform::CurrentHeadless()->Virtual().Milliseconds(); }

LRESULT PARENTPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_VSCROLL) {
        // The time is counted from the latest Press, since start is set there and nowhere else.
        parentLog.codes.push_back(Code{Now() - parentLog.start, wParam});
        parentLog.lParams.push_back(lParam);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class ArrowControl : public ::testing::Test {
protected:
    static constexpr int16_t ControlX = 40;
    static constexpr int16_t ControlY = 30;
    static constexpr WORD ControlId = 77;

    void SetUp() override {
        parentLog = ParentLog{};
        StartInstanceData();
        platform::HeadlessOptions options;
        options.screen = platform::ScreenSpec{200, 120, platform::ColorMode::Colors256};
        options.calendarReadQuantumMicros = 0;
        std::string error;
        ASSERT_TRUE(platform::StartHeadless(options, "", error)) << error;
        ASSERT_NE(RegisterArrowControl(0), 0);
        WNDCLASS wc{};
        wc.lpfnWndProc = PARENTPROC;
        wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "ArrowParent";
        ASSERT_NE(RegisterClass(&wc), 0);
        // A borderless popup at 0, 0 that covers the whole 200 by 120 screen, so a child's
        // position in the parent is also its position on the screen. Feeding input and reading
        // pixels at ControlX, ControlY rely on this.
        parent = CreateWindow("ArrowParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 120, 0, 0, 0, nullptr);
        ASSERT_NE(parent, 0);
        // Counted after the classes and the parent exist, so a later difference comes from the
        // control and not from this setup.
        baseObjects = platform::testing::LiveGdiObjects();
        baseInstances = platform::testing::LiveProcInstances();
    }

    void TearDown() override {
        platform::Stop();
        StartInstanceData();
    }

    HWND MakeControl(int16_t width, int16_t height, const char* cls = ArrowClassName) {
        HWND control = CreateWindow(cls, "", WS_CHILD | WS_VISIBLE, ControlX, ControlY, width, height, parent,
                                    ControlId, 0, nullptr);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_NE(control, 0);
        // Lets the first paint run, so that Picture can be read straight after this call.
        Pump();
        return control;
    }

    static void Pump() {
        MSG msg;
        int guard = 0;
        // The guard ends the loop after 9999 dispatched messages, so a window that never stops
        // producing messages cannot hang the test.
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE) && ++guard < 10000) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    static void Feed(platform::InputEvent e) {
        // Stamped with the present virtual time, so the event is already due when Pump looks for
        // it.
        platform::CurrentHeadless()->AddInput(Now(), e);
        Pump();
    }
    static platform::InputEvent Mouse(platform::InputEvent::Kind kind, int16_t x, int16_t y, uint8_t button) {
        platform::InputEvent e;
        e.kind = kind;
        e.x = x;
        e.y = y;
        e.button = button;
        return e;
    }
    // Positions relative to the control's top left, on the screen.
    static void MoveOver(int16_t x, int16_t y) {
        Feed(Mouse(platform::InputEvent::Kind::MouseMove, ControlX + x, ControlY + y, 0));
    }
    static void Press(int16_t x, int16_t y, uint8_t button = 0) {
        MoveOver(x, y);
        // Set after the move and just before the button goes down, so a code sent by the press
        // itself is logged at 0. Button 0 is the left one, 1 the right one.
        parentLog.start = Now();
        Feed(Mouse(platform::InputEvent::Kind::ButtonDown, ControlX + x, ControlY + y, button));
    }
    static void Release(int16_t x, int16_t y, uint8_t button = 0) {
        Feed(Mouse(platform::InputEvent::Kind::ButtonUp, ControlX + x, ControlY + y, button));
    }
    static void Shift(bool down) {
        platform::InputEvent e;
        e.kind = down ? platform::InputEvent::Kind::KeyDown : platform::InputEvent::Kind::KeyUp;
        e.vk = VK_SHIFT;
        Feed(e);
    }
    // Moves virtual time on one millisecond at a time, running what falls due.
    static void Wait(uint64_t millis) {
        // One Advance(330) followed by one Pump would stamp whatever that Pump dispatched with
        // 330. Steps of one millisecond let repeats show their own times, such as 200 and 250.
        for (uint64_t i = 0; i < millis; ++i) {
            platform::CurrentHeadless()->Virtual().Advance(1);
            Pump();
        }
    }
    static std::vector<UINT> Codes() {
        std::vector<UINT> out;
        for (const Code& c : parentLog.codes) out.push_back(c.code);
        return out;
    }

    // The control's pixels: '.' button face, '#' button text, 'i' anything else
    // (an inverted pixel).
    static std::string Picture(int16_t width, int16_t height) {
        HDC dc = GetDC(0);
        std::string out;
        for (int16_t y = 0; y < height; ++y) {
            for (int16_t x = 0; x < width; ++x) {
                COLORREF c = GetPixel(dc, static_cast<int16_t>(ControlX + x), static_cast<int16_t>(ControlY + y));
                char ch = 'i';
                if (c == GetSysColor(COLOR_BTNFACE)) ch = '.';
                // Tested last, so the text colour wins if a colour scheme gives both the same
                // value.
                if (c == GetSysColor(COLOR_BTNTEXT)) ch = '#';
                out += ch;
            }
            // The line end makes each row width + 1 characters long: in a 15 pixel control, row 8
            // starts at 8 * 16.
            out += '\n';
        }
        // PressAndPaintLeaveNothingAllocated expects no live device context at all, so this one
        // has to be given back too.
        ReleaseDC(0, dc);
        return out;
    }

    HWND parent{0};
    int baseObjects{0};
    int baseInstances{0};
};

TEST(StepArrowValue, StepsJumpsAndHoldsWithinTheLimits) {
    struct Case {
        const char* name;
        UINT code;
        int16_t value;
        // Maximum before minimum, as in the record. Reaching a limit exactly is still in range (a
        // jump to 10 with maximum 10); only a result beyond it is held. With maximum 5 and minimum
        // 6, a 7 becomes 5 and is not then raised to 6, so the two tests exclude each other.
        int16_t maxValue, minValue;
        int16_t expected;
        uint8_t status;
    };
    const Case cases[] = {
        {"line up at the top is held", SB_LINEUP, 10, 10, 0, 10, ArrowHeldAtMax},
        {"line up inside", SB_LINEUP, 3, 10, 0, 4, ArrowInRange},
        {"line down", SB_LINEDOWN, 3, 10, 0, 1, ArrowInRange},
        {"line down at the bottom is held", SB_LINEDOWN, 1, 10, 0, 0, ArrowHeldAtMin},
        {"page up", SB_PAGEUP, 3, 10, 0, 8, ArrowInRange},
        {"page down past the bottom", SB_PAGEDOWN, 3, 10, 0, 0, ArrowHeldAtMin},
        {"upper preset", SB_THUMBPOSITION, 3, 10, 0, 9, ArrowInRange},
        {"lower preset", SB_THUMBTRACK, 3, 10, 0, 2, ArrowInRange},
        {"jump to the top", SB_TOP, 3, 10, 0, 10, ArrowInRange},
        {"jump to the bottom", SB_BOTTOM, 3, 10, 0, 0, ArrowInRange},
        {"end keeps the value", SB_ENDSCROLL, 3, 10, 0, 3, ArrowInRange},
        {"end outside the limits holds it", SB_ENDSCROLL, 12, 10, 0, 10, ArrowHeldAtMax},
        {"an unknown code keeps the value", 9, 5, 10, 0, 5, ArrowInRange},
        {"an unknown code still holds", 200, -3, 10, 0, 0, ArrowHeldAtMin},
        {"a preset outside the limits is held", SB_THUMBPOSITION, 3, 8, 0, 8, ArrowHeldAtMax},
        {"minimum above maximum: the maximum is tested first", SB_ENDSCROLL, 7, 5, 6, 5, ArrowHeldAtMax},
        {"minimum above maximum: below both", SB_ENDSCROLL, 2, 5, 6, 6, ArrowHeldAtMin},
        {"16-bit wrap of a step", SB_LINEUP, 32767, 32767, -32768, -32768, ArrowInRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Steps of 1 and -2, pages of 5 and -5, then the limits, then the presets 9 and 2. From 1,
        // a line down gives -1, which is held at the minimum 0. The status starts as 0xEE so that
        // a call which fails to set it shows up.
        ArrowStepRecord record{1, -2, 5, -5, c.maxValue, c.minValue, 9, 2, 0xEE};
        EXPECT_EQ(StepArrowValue(c.code, c.value, &record), c.expected);
        EXPECT_EQ(record.stepStatus, c.status);
    }
}

TEST_F(ArrowControl, FifteenPixelControlHasItsLineOnRowSeven) {
    // Rows 0 to 6 are the upper half, 7 is neither, 8 to 14 the lower half.
    HWND control = MakeControl(15, 15);
    struct Case {
        int16_t row;
        std::vector<UINT> codes;
    };
    // The outer edge of each half and the rows on both sides of the middle one, where an error of
    // one row would show.
    const Case cases[] = {{0, {SB_LINEUP}}, {6, {SB_LINEUP}}, {7, {}}, {8, {SB_LINEDOWN}}, {14, {SB_LINEDOWN}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row));
        parentLog.codes.clear();
        Press(7, c.row);
        // Read before the release, so the end code is not in the list; the next round clears it.
        EXPECT_EQ(Codes(), c.codes);
        Release(7, c.row);
        EXPECT_EQ(arrowTracking.pressedButton, 0u);
    }
    // The low word is the control's id, the high word its window handle.
    EXPECT_EQ(parentLog.lParams.back(), MAKELONG(ControlId, control));
    // A press on the middle row leaves no timer and no highlight behind.
    parentLog.codes.clear();
    Press(7, 7);
    // Longer than the 200 ms before a first repeat, so a timer left running would have sent
    // something.
    Wait(300);
    Release(7, 7);
    EXPECT_TRUE(Codes().empty());
}

TEST_F(ArrowControl, HeldLeftPressRepeatsAfter200ThenEvery50Milliseconds) {
    MakeControl(15, 15);
    Press(7, 3);
    // Repeats fall at 200, 250 and 300. The next would come at 350, so the entry at 330 can only
    // be the release's end code.
    Wait(330);
    Release(7, 3);
    std::vector<uint64_t> times;
    for (const Code& c : parentLog.codes) times.push_back(c.at);
    EXPECT_EQ(times, (std::vector<uint64_t>{0, 200, 250, 300, 330}));
    EXPECT_EQ(Codes(), (std::vector<UINT>{SB_LINEUP, SB_LINEUP, SB_LINEUP, SB_LINEUP, SB_ENDSCROLL}));
    // Nothing more once released.
    Wait(200);
    EXPECT_EQ(parentLog.codes.size(), 5u);
}

TEST_F(ArrowControl, RightPressOnTheLowerHalfPagesDown) {
    MakeControl(15, 15);
    Press(7, 11, 1);
    // Wait pumps after its last step, so the repeat due at exactly 200 is included.
    Wait(200);
    Release(7, 11, 1);
    EXPECT_EQ(Codes(), (std::vector<UINT>{SB_PAGEDOWN, SB_PAGEDOWN, SB_ENDSCROLL}));
}

TEST_F(ArrowControl, HighlightFollowsTheHeldCursorAndRepeatsFollowTheHalf) {
    MakeControl(15, 15);
    const std::string plain = Picture(15, 15);
    Press(7, 3);
    const std::string upperLit = Picture(15, 15);
    EXPECT_NE(upperLit, plain);
    // The upper half is inverted, the lower one is not.
    EXPECT_EQ(upperLit.substr(8 * 16), plain.substr(8 * 16));
    EXPECT_EQ(upperLit[0], 'i');

    // Still inside the parent, so the control learns of this move only because it holds the mouse
    // capture.
    MoveOver(30, 40);  // off the control
    EXPECT_EQ(Picture(15, 15), plain);
    EXPECT_EQ(arrowTracking.highlightedHalf, nullptr);
    parentLog.codes.clear();
    Wait(400);
    EXPECT_TRUE(parentLog.codes.empty()) << "no steps while over neither half";

    MoveOver(7, 11);  // back, over the lower half
    const std::string lowerLit = Picture(15, 15);
    EXPECT_EQ(lowerLit.substr(0, 7 * 16), plain.substr(0, 7 * 16));
    EXPECT_NE(lowerLit, plain);
    // The repeat timer has kept running off the control: 400 ms have passed since the press, so
    // the next tick is at 450. The move back sends nothing itself; this one tick takes its code
    // from the half now under the cursor.
    Wait(50);
    EXPECT_EQ(Codes(), (std::vector<UINT>{SB_LINEDOWN}));
    MoveOver(7, 2);  // over the upper half: the lower one goes dark again
    EXPECT_EQ(Picture(15, 15), upperLit);
    Release(7, 2);
    EXPECT_EQ(Picture(15, 15), plain);
}

TEST_F(ArrowControl, ShiftPressJumpsAndItsReleaseSendsNothing) {
    MakeControl(15, 15);
    struct Case {
        const char* name;
        int16_t row;
        uint8_t button;
        std::vector<UINT> codes;
    };
    // The end code follows the jump at once, so the 300 ms wait adds no repeat and the release no
    // second end code. The right button's two codes are the presets, 9 and 2 in the StepArrowValue
    // cases.
    const Case cases[] = {
        {"left, lower half", 11, 0, {SB_BOTTOM, SB_ENDSCROLL}},
        {"left, upper half", 2, 0, {SB_TOP, SB_ENDSCROLL}},
        {"right, upper half", 2, 1, {SB_THUMBPOSITION, SB_ENDSCROLL}},
        {"right, lower half", 11, 1, {SB_THUMBTRACK, SB_ENDSCROLL}},
    };
    Shift(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parentLog.codes.clear();
        Press(7, c.row, c.button);
        Wait(300);
        Release(7, c.row, c.button);
        EXPECT_EQ(Codes(), c.codes);
    }
    Shift(false);
}

TEST_F(ArrowControl, ReleaseOfTheOtherButtonIsIgnored) {
    MakeControl(15, 15);
    Press(7, 3);
    // Fed directly, because Press would also move the mouse and restart the log's clock in the
    // middle of the held press.
    Feed(Mouse(platform::InputEvent::Kind::ButtonDown, ControlX + 7, ControlY + 3, 1));
    Release(7, 3, 1);
    // Holds the message that began the press, and 0 when there is none. The wait that follows
    // shows that the left button's repeat is still alive too.
    EXPECT_EQ(arrowTracking.pressedButton, WM_LBUTTONDOWN);
    Wait(200);
    Release(7, 3);
    EXPECT_EQ(Codes(), (std::vector<UINT>{SB_LINEUP, SB_LINEUP, SB_ENDSCROLL}));
}

TEST_F(ArrowControl, LostCaptureEndsThePressAsItsReleaseWould) {
    HWND control = MakeControl(15, 15);
    const std::string plain = Picture(15, 15);
    Press(7, 3);
    // SendMessage returns only when the control has handled it, so the results can be checked
    // without pumping.
    SendMessage(control, WM_CANCELMODE, 0, 0);
    EXPECT_EQ(Codes(), (std::vector<UINT>{SB_LINEUP, SB_ENDSCROLL}));
    EXPECT_EQ(Picture(15, 15), plain);
    EXPECT_EQ(GetCapture(), 0);

    // Another window taking the capture: the next repeat finds the press over.
    parentLog.codes.clear();
    Press(7, 11);
    SetCapture(parent);
    Wait(400);
    // The tick at 200 sends the end code in place of a second step, and nothing follows in the
    // remaining 200 ms.
    EXPECT_EQ(Codes(), (std::vector<UINT>{SB_LINEDOWN, SB_ENDSCROLL}));
    // The parent still has the capture here; without this the next press would go to it and not to
    // the control.
    ReleaseCapture();
    // And the control can be pressed again.
    parentLog.codes.clear();
    Press(7, 3);
    Release(7, 3);
    EXPECT_EQ(Codes(), (std::vector<UINT>{SB_LINEUP, SB_ENDSCROLL}));
    EXPECT_EQ(platform::testing::LiveProcInstances(), baseInstances);
}

TEST_F(ArrowControl, DoubleClickJumpsWhenTheClassAsksForDoubleClicks) {
    WNDCLASS wc{};
    // Windows sends a double-click message only to classes with this style; without it the second
    // press is an ordinary button down.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ARROWCONTROLPROC;
    wc.lpszClassName = "cpArrowClicks";
    ASSERT_NE(RegisterClass(&wc), 0);
    MakeControl(15, 15, "cpArrowClicks");
    Press(7, 11);
    Release(7, 11);
    parentLog.codes.clear();
    // No virtual time has passed since the first click and the place is the same, so this counts
    // as its second half. The first click's own codes were cleared just above.
    Feed(Mouse(platform::InputEvent::Kind::ButtonDown, ControlX + 7, ControlY + 11, 0));
    Release(7, 11);
    EXPECT_EQ(Codes(), (std::vector<UINT>{SB_BOTTOM, SB_ENDSCROLL}));
    EXPECT_EQ(GetCapture(), 0);
}

TEST_F(ArrowControl, MakeArrowWidthOddWidensAnEvenControlByOnePixel) {
    HWND even = MakeControl(20, 15);
    // The result tells whether the width was already odd: 0 when the control had to be widened
    // from 20 to 21, 1 when it was left alone. The left edge and the height stay as they were.
    EXPECT_EQ(MakeArrowWidthOdd(even), 0);
    RECT r;
    GetWindowRect(even, &r);
    EXPECT_EQ(r.left, ControlX);
    EXPECT_EQ(r.right - r.left, 21);
    EXPECT_EQ(r.bottom - r.top, 15);
    EXPECT_EQ(MakeArrowWidthOdd(even), 1);
    GetWindowRect(even, &r);
    EXPECT_EQ(r.right - r.left, 21);
}

TEST_F(ArrowControl, PaintsTwoArrowsAndALineOnTheButtonFace) {
    MakeControl(15, 15);
    EXPECT_EQ(Picture(15, 15),
              "...............\n"
              ".......#.......\n"
              "......###......\n"
              ".....#####.....\n"
              "....#######....\n"
              "...#########...\n"
              "...............\n"
              "###############\n"
              "...............\n"
              "...#########...\n"
              "....#######....\n"
              ".....#####.....\n"
              "......###......\n"
              ".......#.......\n"
              "...............\n");
}

TEST_F(ArrowControl, PaintScalesTheGridToALargerControl) {
    MakeControl(30, 45);
    const std::string picture = Picture(30, 45);
    // 31 is the width of 30 plus the line end.
    auto at = [&](int x, int y) { return picture[static_cast<size_t>(y * 31 + x)]; };
    EXPECT_EQ(at(0, 0), '.');
    EXPECT_EQ(at(29, 44), '.');
    for (int x = 0; x < 30; ++x) EXPECT_EQ(at(x, 21), '#') << "the line at 7 / 15 of 45 rows, column " << x;
    // Each grid cell is 2 pixels wide and 3 high here, so 14, 10 is cell 7, 3 and 14, 33 is cell
    // 7, 11, both in the middle of an arrow. The face pixels below, 2, 10 and 27, 33, are cells 1,
    // 3 and 13, 11, outside the slopes.
    EXPECT_EQ(at(14, 10), '#') << "inside the up arrow";
    EXPECT_EQ(at(14, 33), '#') << "inside the down arrow";
    EXPECT_EQ(at(2, 10), '.');
    EXPECT_EQ(at(27, 33), '.');
}

TEST_F(ArrowControl, PressAndPaintLeaveNothingAllocated) {
    HWND control = MakeControl(15, 15);
    InvalidateRect(control, nullptr, TRUE);
    Pump();
    Press(7, 3);
    // Covers the repeats at 200 and 250, so the timer's work is counted as well as the press.
    Wait(260);
    Release(7, 3);
    Press(7, 11, 1);
    // No release will ever come for this right press, so destroying the window must itself end the
    // tracking, free the procedure instance and give up the capture.
    DestroyWindow(control);  // destroyed while held
    Pump();
    EXPECT_EQ(platform::testing::LiveGdiObjects(), baseObjects);
    EXPECT_EQ(platform::testing::LiveDeviceContexts(), 0);
    EXPECT_EQ(platform::testing::LiveProcInstances(), baseInstances);
    EXPECT_EQ(arrowTracking.pressedButton, 0u);
    EXPECT_EQ(GetCapture(), 0);
}

}  // namespace
