// The STATIC class: alignment and wrapping, prefixes, rectangles, icons, and
// the repaint on a new text.
#include "controls_fixture.h"

namespace controls_test {
namespace {

constexpr COLORREF Black = RGB(0, 0, 0);
constexpr COLORREF White = RGB(255, 255, 255);

using StaticTest = ControlsTest;

// BoxOf is judged against each control's own width, not its place in the parent: nowrap sits at x
// 70, yet its ink is expected to end at 50. The first two controls share text and size, so only
// the style can change the height.
TEST_F(StaticTest, AlignmentAndWordWrapFollowTheStyle) {
    const char* text = "aaa bbb ccc ddd";
    HWND left = Make("STATIC", text, SS_LEFT, 10, 10, 50, 60, 1);
    HWND nowrap = Make("STATIC", text, SS_LEFTNOWORDWRAP, 70, 10, 50, 60, 2);
    HWND centre = Make("STATIC", "ab", SS_CENTER, 10, 80, 100, 14, 3);
    HWND right = Make("STATIC", "ab", SS_RIGHT, 10, 100, 100, 14, 4);
    RECT l = BoxOf(left, Black), n = BoxOf(nowrap, Black), c = BoxOf(centre, Black), r = BoxOf(right, Black);
    EXPECT_GT(l.bottom - l.top, 13) << "wrapped onto a second line";
    EXPECT_LE(l.right, 50);
    EXPECT_LT(n.bottom - n.top, 13) << "one line";
    EXPECT_EQ(n.right, 50) << "cut at the edge";
    // The left gap is c.left and the right gap is 100 - c.right. Ink from 44 to 55 would leave 44
    // and 45, so the allowance of 2 takes in an odd spare pixel and a blank column beside a
    // letter.
    EXPECT_LE(std::abs((c.left - 0) - (100 - c.right)), 2) << "centred";
    EXPECT_GE(r.right, 97) << "at the right edge";
    EXPECT_GT(r.left, 80);
    EXPECT_LE(l.left, 1);
}

TEST_F(StaticTest, AmpersandUnderlinesTheNextCharacterUnlessNoPrefix) {
    HWND prefix = Make("STATIC", "&Old", SS_LEFT, 10, 10, 80, 14, 1);
    HWND plain = Make("STATIC", "&Old", SS_LEFT | SS_NOPREFIX, 10, 30, 80, 14, 2);
    HWND doubled = Make("STATIC", "a&&b", SS_LEFT, 10, 50, 80, 14, 3);
    HDC hdc = GetDC(prefix);
    // A context from GetDC starts with the system font, so the controls' font must be selected
    // before measuring, or the widths and the ascent would belong to other letters.
    SelectObject(hdc, font);
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    int16_t oWidth = LOWORD(GetTextExtent(hdc, "O", 1));
    // GetTextExtent does not treat & as a prefix, so this is the width that "a&&b" should take
    // once the control has folded the pair into one.
    int16_t ampWidth = LOWORD(GetTextExtent(hdc, "a&b", 3));
    ReleaseDC(prefix, hdc);
    // The underline sits a row below the baseline, under "O" only.
    int16_t row = static_cast<int16_t>(tm.tmAscent + 1);
    // The rectangle is one row high, its bottom being exclusive. "Old" has no descender, so black
    // pixels in this row belong to the underline and their count is its length.
    EXPECT_EQ(CountColor(prefix, Black, RECT{0, row, 80, static_cast<int16_t>(row + 1)}), oWidth);
    EXPECT_EQ(CountColor(plain, Black, RECT{0, row, 80, static_cast<int16_t>(row + 1)}), 0);
    EXPECT_GT(BoxOf(plain, Black).right, BoxOf(prefix, Black).right) << "the ampersand is shown";
    RECT d = BoxOf(doubled, Black);
    EXPECT_LE(d.right, ampWidth);
    // The two bounds work together: a second ampersand would break the upper one, a missing
    // ampersand the lower. The slack of 2 allows for a blank column after "b".
    EXPECT_GE(d.right, ampWidth - 2) << "one ampersand between a and b";
}

TEST_F(StaticTest, SetTextRepaintsAtOnceAndDisabledTextIsGrey) {
    HWND h = Make("STATIC", "short", SS_LEFT, 10, 10, 100, 14);
    int before = CountColor(h, Black);
    SetWindowText(h, "a much longer text");
    // No messages are pumped between the call and the count, so the repaint has to happen inside
    // SetWindowText.
    EXPECT_GT(CountColor(h, Black), before + 20);
    SetWindowText(h, "");
    EXPECT_EQ(CountColor(h, Black), 0);
    SetWindowText(h, "grey");
    // The text was painted black while the control was enabled, so EnableWindow itself has to
    // cause a repaint for the black to disappear.
    EnableWindow(h, FALSE);
    EXPECT_EQ(CountColor(h, Black), 0);
    EXPECT_GT(CountColor(h, RGB(128, 128, 128)), 10);
}

TEST_F(StaticTest, RectanglesAndFramesPaintTheSchemeColours) {
    struct Row {
        DWORD style;
        COLORREF inside;
        COLORREF edge;
    };
    const Row rows[] = {
        {SS_BLACKRECT, Black, Black},
        {SS_GRAYRECT, RGB(192, 192, 192), RGB(192, 192, 192)},
        {SS_WHITERECT, White, White},
        {SS_BLACKFRAME, White, Black},
        {SS_GRAYFRAME, White, RGB(192, 192, 192)},
    };
    int16_t x = 4;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.style);
        HWND h = Make("STATIC", "", row.style, x, 4, 12, 12);
        EXPECT_EQ(Pixel(h, 5, 5), row.inside);
        // The two edge samples are the left column and the last pixel of the 12 x 12 control, so a
        // frame that stops one pixel short is noticed.
        EXPECT_EQ(Pixel(h, 0, 5), row.edge);
        EXPECT_EQ(Pixel(h, 11, 11), row.edge);
        x = static_cast<int16_t>(x + 16);
    }
}

TEST_F(StaticTest, IconControlSizesItselfToItsIconAndShowsIt) {
    HWND h = Make("STATIC", "", SS_ICON, 10, 10, 0, 0);
    EXPECT_EQ(SendMessage(h, STM_GETICON, 0, 0), 0);
    HICON stop = LoadIcon(0, IDI_HAND());
    ASSERT_NE(stop, 0);
    // STM_SETICON answers the icon it replaces: 0 here, and stop when bang is set below. The
    // client area is read only after this call, because the control was created 0 x 0 and takes
    // its size from the icon.
    EXPECT_EQ(SendMessage(h, STM_SETICON, stop, 0), 0);
    EXPECT_EQ(static_cast<HICON>(SendMessage(h, STM_GETICON, 0, 0)), stop);
    RECT r;
    GetClientRect(h, &r);
    EXPECT_EQ(r.right, 32);
    EXPECT_EQ(r.bottom, 32);
    EXPECT_GT(CountColor(h, RGB(255, 0, 0)), 300) << "a red stop sign";
    EXPECT_GT(CountColor(h, White), 30) << "with a white mark";
    HICON bang = LoadIcon(0, IDI_EXCLAMATION());
    EXPECT_EQ(static_cast<HICON>(SendMessage(h, STM_SETICON, bang, 0)), stop);
    EXPECT_EQ(CountColor(h, RGB(255, 0, 0)), 0);
    EXPECT_GT(CountColor(h, RGB(255, 255, 0)), 150) << "a yellow disc";
}

TEST_F(StaticTest, EveryStandardIconDrawsAndLeavesItsCornersAlone) {
    HDC hdc = GetDC(parent);
    int16_t x = 0;
    for (LPCSTR name : {IDI_HAND(), IDI_EXCLAMATION(), IDI_ASTERISK(), IDI_QUESTION(), IDI_APPLICATION()}) {
        HICON icon = LoadIcon(0, name);
        ASSERT_NE(icon, 0);
        RECT back{x, 0, static_cast<int16_t>(x + 32), 32};
        // On a black square a pixel that is not Black must have been drawn, and a corner still
        // Black was left alone. Black parts of the picture are therefore not counted in drawn.
        FillRect(hdc, &back, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ASSERT_TRUE(DrawIcon(hdc, x, 0, icon));
        int drawn = 0;
        for (int16_t y = 0; y < 32; ++y)
            for (int16_t i = 0; i < 32; ++i) drawn += GetPixel(hdc, static_cast<int16_t>(x + i), y) != Black;
        EXPECT_GT(drawn, 200);
        EXPECT_EQ(GetPixel(hdc, x, 0), Black) << "transparent corner";
        x = static_cast<int16_t>(x + 40);
    }
    EXPECT_FALSE(DrawIcon(hdc, 0, 0, 0));
    ReleaseDC(parent, hdc);
}

TEST_F(StaticTest, EveryControlAsksItsParentForColoursAndPaintsWithThem) {
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    parentLog.ctlColorBrush = red;
    parentLog.ctlTextColor = RGB(0, 0, 255);
    struct Row {
        const char* cls;
        DWORD style;
        WORD type;
    };
    const Row rows[] = {
        {"STATIC", SS_LEFT, CTLCOLOR_STATIC},
        {"BUTTON", BS_AUTOCHECKBOX, CTLCOLOR_BTN},
        {"EDIT", WS_BORDER, CTLCOLOR_EDIT},
    };
    int16_t y = 4;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cls);
        // Cleared for each row, so that the last logged type belongs to this control and not to
        // the one before.
        parentLog.ctlColorTypes.clear();
        HWND h = Make(row.cls, "Text", row.style, 4, y, 100, 20);
        ASSERT_FALSE(parentLog.ctlColorTypes.empty());
        EXPECT_EQ(parentLog.ctlColorTypes.back(), row.type);
        // The control has 100 x 20 = 2000 pixels, so more than half must show the brush. Filling
        // only the cells behind the four letters would not be enough.
        EXPECT_GT(CountColor(h, RGB(255, 0, 0)), 1000) << "the brush";
        EXPECT_GT(CountColor(h, RGB(0, 0, 255)), 10) << "the text colour";
        EXPECT_EQ(static_cast<HFONT>(SendMessage(h, WM_GETFONT, 0, 0)), font);
        DestroyWindow(h);
        y = static_cast<int16_t>(y + 24);
    }
    // A push button asks too, but only its corners take the brush: the face and
    // its text keep the button colours.
    parentLog.ctlColorTypes.clear();
    HWND push = Make("BUTTON", "OK", BS_PUSHBUTTON, 4, y, 60, 22);
    EXPECT_EQ(parentLog.ctlColorTypes.back(), CTLCOLOR_BTN);
    EXPECT_EQ(CountColor(push, RGB(255, 0, 0)), 4);
    EXPECT_EQ(CountColor(push, RGB(0, 0, 255)), 0);
    // The rectangle keeps 3 pixels in from each side of the 60 x 22 button (60 - 3 = 57, 22 - 3 =
    // 19), so a black outline is not counted as text.
    EXPECT_GT(CountColor(push, RGB(0, 0, 0), RECT{3, 3, 57, 19}), 10);
    DeleteObject(red);
}

// The standard icons as Windows 3.1 drew them: points of each picture, drawn
// over black so that what the icon leaves alone shows.
TEST_F(StaticTest, TheStandardIconsAreThoseOfWindows31) {
    struct Point {
        int16_t x, y;
        COLORREF color;
        const char* what;
    };
    struct Case {
        LPCSTR name;
        std::vector<Point> points;
    };
    const COLORREF red = RGB(255, 0, 0), yellow = RGB(255, 255, 0), blue = RGB(0, 0, 255), navy = RGB(0, 0, 128);
    const Case cases[] = {
        {IDI_HAND(),
         {{5, 5, Black, "a corner cut off: an octagon"},
          {10, 2, White, "the white rim inside the black edge"},
          {16, 1, Black, "the black edge"},
          {16, 26, red, "the red face"},
          {5, 12, White, "the S of STOP"},
          {12, 12, White, "the T"},
          {23, 18, red, "beside the P's foot"}}},
        {IDI_EXCLAMATION(),
         {{16, 3, yellow, "a yellow disc"},
          {16, 8, Black, "the mark's bar"},
          {16, 20, Black, "its dot"},
          {16, 30, Black, "the outline"}}},
        {IDI_ASTERISK(), {{16, 27, White, "a white disc"}, {14, 6, blue, "the i's dot"}, {15, 16, blue, "its stem"}}},
        {IDI_QUESTION(), {{16, 27, White, "a white disc"}, {12, 7, blue, "the question mark"}}},
        {IDI_APPLICATION(),
         {{16, 5, navy, "the title bar"}, {16, 20, White, "the window"}, {1, 20, Black, "its frame"}}},
    };
    HDC hdc = GetDC(parent);
    for (const Case& c : cases) {
        RECT back{0, 0, 32, 32};
        // The icons are all drawn at the same place, so without this fill the previous picture
        // would show through the transparent parts of the next.
        FillRect(hdc, &back, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ASSERT_TRUE(DrawIcon(hdc, 0, 0, LoadIcon(0, c.name)));
        for (const Point& p : c.points) EXPECT_EQ(GetPixel(hdc, p.x, p.y), p.color) << p.what;
    }
    ReleaseDC(parent, hdc);
}

}  // namespace
}  // namespace controls_test
