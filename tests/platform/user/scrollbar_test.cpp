// The SCROLLBAR class: its range and position, what a click on each part, a held
// button, a dragged thumb and the keys ask of the parent, and how it looks.
#include "user_fixture.h"

namespace {

// A vertical bar 17 x 100 at (100, 10) of its parent: arrows 17 high at each end,
// the trough from 17 to 83 and a square thumb.
class ScrollBarTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        parent = Popup(0, 0, 200, 150);
        bar = Child(parent, 7, 100, 10, 17, 100, SBS_VERT, "SCROLLBAR");
        ASSERT_NE(bar, 0);
        SetScrollRange(bar, SB_CTL, 0, 10, TRUE);
        Pump();
        recorder.log.clear();
    }

    // The codes the parent heard since the last call, with the positions of the
    // thumb's own codes.
    std::vector<std::pair<UINT, int16_t>> Heard() {
        std::vector<std::pair<UINT, int16_t>> out;
        for (const Logged& l : Sent(parent, {WM_VSCROLL, WM_HSCROLL})) {
            EXPECT_EQ(l.message, WM_VSCROLL);
            EXPECT_EQ(static_cast<HWND>(HIWORD(l.lParam)), bar);
            bool thumb = l.wParam == SB_THUMBTRACK || l.wParam == SB_THUMBPOSITION;
            out.emplace_back(l.wParam, thumb ? static_cast<int16_t>(LOWORD(l.lParam)) : 0);
        }
        recorder.log.clear();
        return out;
    }
    using Codes = std::vector<std::pair<UINT, int16_t>>;

    // A click at a point of the bar (its own coordinates).
    void ClickAt(int16_t x, int16_t y) {
        Press(static_cast<int16_t>(100 + x), static_cast<int16_t>(10 + y));
        Release(static_cast<int16_t>(100 + x), static_cast<int16_t>(10 + y));
    }

    HWND parent{0};
    HWND bar{0};
};

TEST_F(ScrollBarTest, RangeAndPositionAreKeptInsideEachOther) {
    int16_t low = -1, high = -1;
    GetScrollRange(bar, SB_CTL, &low, &high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 10);
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 4, TRUE), 0);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 4);
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 30, TRUE), 4);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 10) << "held at the top of the range";
    SetScrollRange(bar, SB_CTL, -5, 3, FALSE);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 3) << "the position follows a smaller range";
    SetScrollRange(bar, SB_CTL, 8, 2, FALSE);
    GetScrollRange(bar, SB_CTL, &low, &high);
    EXPECT_EQ(low, 8);
    EXPECT_EQ(high, 8) << "an upside-down range is empty";
    // Only the bar itself answers: a window's own bars do not exist here, and
    // neither does a window that is no scroll bar.
    EXPECT_EQ(GetScrollPos(bar, SB_VERT), 0);
    EXPECT_EQ(SetScrollPos(parent, SB_CTL, 3, FALSE), 0);
    GetScrollRange(parent, SB_CTL, &low, &high);
    EXPECT_EQ(high, 0);
    // The bar does not move its thumb by itself.
    ClickAt(8, 95);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 8);
    EXPECT_TRUE(Heard().size() == 2);
}

TEST_F(ScrollBarTest, EachPartAsksForItsOwnScroll) {
    struct Case {
        const char* name;
        int16_t pos;
        int16_t y;
        UINT code;
    };
    const Case cases[] = {
        {"up arrow", 5, 5, SB_LINEUP},
        {"down arrow", 5, 95, SB_LINEDOWN},
        {"trough above the thumb", 10, 30, SB_PAGEUP},
        {"trough below the thumb", 0, 60, SB_PAGEDOWN},
        {"down arrow's last row", 0, 99, SB_LINEDOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetScrollPos(bar, SB_CTL, c.pos, TRUE);
        Pump();
        recorder.log.clear();
        ClickAt(8, c.y);
        EXPECT_EQ(Heard(), (Codes{{c.code, 0}, {SB_ENDSCROLL, 0}}));
    }
    // The thumb, clicked without moving, gives its own position back.
    SetScrollPos(bar, SB_CTL, 0, TRUE);
    ClickAt(8, 25);
    EXPECT_EQ(Heard(), (Codes{{SB_THUMBPOSITION, 0}, {SB_ENDSCROLL, 0}}));
    // Without WS_TABSTOP the bar leaves the focus where it was.
    EXPECT_NE(GetFocus(), bar);
}

TEST_F(ScrollBarTest, AHeldArrowRepeatsWhileTheCursorStaysOnIt) {
    Press(108, 100);
    EXPECT_EQ(Heard(), (Codes{{SB_LINEDOWN, 0}}));
    Advance(199);
    Pump();
    EXPECT_TRUE(Heard().empty()) << "the first repeat waits 200 ms";
    Advance(1);
    Pump();
    for (int i = 0; i < 3; ++i) {
        Advance(50);
        Pump();
    }
    EXPECT_EQ(Heard(), (Codes{{SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}}));
    // Off the arrow it waits; back on it, it goes on.
    Move(108, 60);
    Advance(200);
    Pump();
    EXPECT_TRUE(Heard().empty());
    Move(108, 100);
    Advance(50);
    Pump();
    EXPECT_EQ(Heard(), (Codes{{SB_LINEDOWN, 0}}));
    Release(108, 100);
    EXPECT_EQ(Heard(), (Codes{{SB_ENDSCROLL, 0}}));
    Advance(500);
    Pump();
    EXPECT_TRUE(Heard().empty()) << "nothing after the release";
}

TEST_F(ScrollBarTest, TheDraggedThumbTracksAndEndsWhereItWasLetGo) {
    // The thumb of position 0 spans 17 to 34; its travel is 49 pixels for 10 steps.
    Press(108, 35);
    Move(108, 35 + 33);  // start 50: (33 * 10 + 24) / 49 = 7
    Move(108, 35 + 34);  // still 7: no new notification
    Move(108, 400);      // held at the end of the trough
    Move(108, 400);
    Release(108, 400);
    EXPECT_EQ(Heard(), (Codes{{SB_THUMBTRACK, 7}, {SB_THUMBTRACK, 10}, {SB_THUMBPOSITION, 10}, {SB_ENDSCROLL, 0}}));
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0) << "the parent moves the thumb";
}

TEST_F(ScrollBarTest, TheKeysOfABarWithTheFocus) {
    SetFocus(bar);
    const std::pair<UINT, UINT> keys[] = {{VK_UP, SB_LINEUP},      {VK_LEFT, SB_LINEUP},  {VK_DOWN, SB_LINEDOWN},
                                          {VK_RIGHT, SB_LINEDOWN}, {VK_PRIOR, SB_PAGEUP}, {VK_NEXT, SB_PAGEDOWN},
                                          {VK_HOME, SB_TOP},       {VK_END, SB_BOTTOM}};
    for (const auto& [key, code] : keys) {
        SCOPED_TRACE(key);
        Tap(key);
        EXPECT_EQ(Heard(), (Codes{{code, 0}, {SB_ENDSCROLL, 0}}));
    }
    Tap(VK_SPACE);
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(SendMessage(bar, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
}

TEST_F(ScrollBarTest, AHorizontalBarTellsWmHScroll) {
    HWND across = Child(parent, 8, 10, 120, 100, 17, SBS_HORZ, "SCROLLBAR");
    Pump();
    recorder.log.clear();
    Press(14, 128);
    Release(14, 128);
    std::vector<Logged> heard = Sent(parent, {WM_VSCROLL, WM_HSCROLL});
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].message, WM_HSCROLL);
    EXPECT_EQ(heard[0].wParam, SB_LINEUP);
    EXPECT_EQ(static_cast<HWND>(HIWORD(heard[0].lParam)), across);
}

TEST_F(ScrollBarTest, LooksAsOnWindows) {
    SetScrollPos(bar, SB_CTL, 5, TRUE);
    Pump();
    HDC hdc = GetDC(0);
    auto at = [&](int x, int y) { return GetPixel(hdc, 100 + x, 10 + y); };
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255), face = RGB(192, 192, 192),
                   shadow = RGB(128, 128, 128);
    EXPECT_EQ(at(0, 0), black) << "the frame";
    EXPECT_EQ(at(16, 50), black) << "the trough's side";
    EXPECT_EQ(at(1, 1), white) << "the arrow's highlight";
    EXPECT_EQ(at(15, 15), shadow) << "the arrow's shadow";
    EXPECT_EQ(at(4, 8), face) << "the arrow's face";
    EXPECT_EQ(at(8, 6), black) << "the up arrow's point";
    EXPECT_EQ(at(8, 100 - 7), black) << "the down arrow's point";
    EXPECT_EQ(at(8, 20), GetSysColor(COLOR_SCROLLBAR)) << "the trough";
    // Position 5 of 10: the thumb's start 17 + (49 * 5 + 5) / 10 = 42.
    EXPECT_EQ(at(8, 42), black) << "the thumb's top";
    EXPECT_EQ(at(8, 43), white) << "the thumb's highlight";
    EXPECT_EQ(at(8, 50), face) << "the thumb's face";
    EXPECT_EQ(at(8, 40), GetSysColor(COLOR_SCROLLBAR)) << "the trough above the thumb";
    ReleaseDC(0, hdc);
    // A held page shows inverted.
    Press(108, 10 + 75);
    HDC again = GetDC(0);
    EXPECT_NE(GetPixel(again, 108, 10 + 75), GetSysColor(COLOR_SCROLLBAR));
    ReleaseDC(0, again);
    Release(108, 10 + 75);
    HDC after = GetDC(0);
    EXPECT_EQ(GetPixel(after, 108, 10 + 75), GetSysColor(COLOR_SCROLLBAR));
    ReleaseDC(0, after);
}

}  // namespace
