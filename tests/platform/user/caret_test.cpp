// The caret: hidden until shown, nested hiding, blinking on the platform's timers
// in virtual time, and the pixels it leaves behind.
#include "controls_fixture.h"

namespace controls_test {
namespace {

// Watches the caret through the pixels of the parent window, whose brush paints the client area
// white, so a drawn caret reads as black. Nothing blinks by itself: a test advances the virtual
// clock and then pumps messages before it looks again. Each test creates a caret, places it, and
// only then shows it.
constexpr COLORREF Black = RGB(0, 0, 0);
constexpr COLORREF White = RGB(255, 255, 255);

using CaretTest = ControlsTest;

TEST_F(CaretTest, ShowHideNestAndDestroyRestoresThePixels) {
    ASSERT_TRUE(CreateCaret(parent, 0, 2, 10));
    SetCaretPos(30, 40);
    EXPECT_EQ(Pixel(parent, 30, 40), White) << "a new caret is hidden";
    ShowCaret(parent);
    EXPECT_EQ(Pixel(parent, 30, 40), Black);
    EXPECT_EQ(Pixel(parent, 31, 49), Black);
    EXPECT_EQ(Pixel(parent, 32, 40), White) << "two pixels wide";
    EXPECT_EQ(Pixel(parent, 30, 50), White) << "ten high";
    HideCaret(parent);
    // Hides are counted, and a new caret starts with one. The first show brought the count to 0,
    // these two hides make it 2, the next show leaves 1 and only the one after that draws the
    // caret.
    HideCaret(parent);
    ShowCaret(parent);
    EXPECT_EQ(Pixel(parent, 30, 40), White) << "hidden twice, shown once";
    ShowCaret(parent);
    EXPECT_EQ(Pixel(parent, 30, 40), Black);
    SetCaretPos(50, 40);
    EXPECT_EQ(Pixel(parent, 30, 40), White);
    EXPECT_EQ(Pixel(parent, 50, 40), Black);
    POINT p;
    GetCaretPos(&p);
    EXPECT_EQ(p.x, 50);
    EXPECT_EQ(p.y, 40);
    DestroyCaret();
    EXPECT_EQ(Pixel(parent, 50, 40), White);
    // All 320 x 240 = 76800 pixels must be white, so a trace left at either caret position fails
    // here.
    EXPECT_EQ(CountColor(parent, White), SheetWidth * SheetHeight);
}

TEST_F(CaretTest, BlinksEveryBlinkTimeOfVirtualTime) {
    EXPECT_EQ(GetCaretBlinkTime(), 530u);
    SetCaretBlinkTime(200);
    EXPECT_EQ(GetCaretBlinkTime(), 200u);
    CreateCaret(parent, 0, 1, 8);
    SetCaretPos(10, 10);
    ShowCaret(parent);
    std::vector<bool> seen;
    for (int i = 0; i < 4; ++i) {
        // Each step is exactly one blink period, so the caret toggles once per pass: off at 200
        // ms, on at 400, off at 600, on at 800.
        Backend().Virtual().Advance(200);
        Pump();
        seen.push_back(Pixel(parent, 10, 10) == Black);
    }
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true}));
    // Hidden, it stays off whatever the time.
    HideCaret(parent);
    // Five periods is an odd number, so a blink that still toggled the hidden caret would leave it
    // drawn.
    Backend().Virtual().Advance(1000);
    Pump();
    EXPECT_EQ(Pixel(parent, 10, 10), White);
    DestroyCaret();
}

TEST_F(CaretTest, OnlyTheCaretsWindowShowsItAndNoWindowNoCaret) {
    HWND other = Make("STATIC", "", SS_WHITERECT, 100, 100, 20, 20);
    EXPECT_FALSE(CreateCaret(0x7777, 0, 1, 8));
    CreateCaret(parent, 0, 1, 8);
    SetCaretPos(5, 5);
    ShowCaret(other);
    EXPECT_EQ(Pixel(parent, 5, 5), White);
    // Window 0 stands for whichever window owns the caret, so this show counts where the one for
    // another window did not.
    ShowCaret(0);
    EXPECT_EQ(Pixel(parent, 5, 5), Black);
    ShowCaret(0);
    DestroyWindow(parent);
    parent = 0;
    // The caret of a window that is gone goes at its next blink, with its timer.
    Backend().Virtual().Advance(GetCaretBlinkTime());
    Pump();
    EXPECT_FALSE(CreateCaret(0, 0, 1, 1));
    MSG msg;
    Backend().Virtual().Advance(10 * GetCaretBlinkTime());
    EXPECT_FALSE(PeekMessage(&msg, 0, WM_TIMER, WM_TIMER, PM_NOREMOVE)) << "no blink timer left";
}

}  // namespace
}  // namespace controls_test
