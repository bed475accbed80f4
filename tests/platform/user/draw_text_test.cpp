// DrawText: line feeds, word breaks, alignment, DT_CALCRECT, tabs and clipping.
#include "controls_fixture.h"

namespace controls_test {
namespace {

constexpr COLORREF Black = RGB(0, 0, 0);

// Draws straight onto parent through one DC that is held from SetUp to TearDown, so the selected
// font and tm stay valid for the whole test.
class DrawTextTest : public ControlsTest {
protected:
    // The base SetUp runs first because parent and font come from it. The font must be selected
    // before GetTextMetrics, or tm would describe the DC's default font.
    void SetUp() override {
        ControlsTest::SetUp();
        hdc = GetDC(parent);
        SelectObject(hdc, font);
        GetTextMetrics(hdc, &tm);
    }
    void TearDown() override {
        ReleaseDC(parent, hdc);
        ControlsTest::TearDown();
    }
    int16_t Width(const char* text) {
        return LOWORD(GetTextExtent(hdc, text, static_cast<int16_t>(std::strlen(text))));
    }
    // DT_CALCRECT draws nothing. The width goes in as the limit for word breaks, and since left
    // and top are 0, right and bottom come back as the measured width and height.
    RECT Calc(const char* text, int16_t width, UINT format) {
        RECT r{0, 0, width, 0};
        DrawText(hdc, text, -1, &r, format | DT_CALCRECT);
        return r;
    }
    HDC hdc{0};
    TEXTMETRIC tm{};
};

TEST_F(DrawTextTest, CalcRectMeasuresLinesWordBreaksAndPrefixes) {
    struct Row {
        const char* name;
        const char* text;
        UINT format;
        int lines;
    };
    const Row rows[] = {
        {"one line", "Password:", DT_LEFT, 1},
        {"line feeds break lines", "Incorrect password;\n\nCheck it.", DT_LEFT, 3},
        {"carriage return and line feed are one break", "a\r\nb", DT_LEFT, 2},
        {"single line ignores line feeds", "a\nb", DT_SINGLELINE, 1},
        {"word breaks, two words to a line", "aaaa aaaa aaaa aaaa aaaa", DT_WORDBREAK, 3},
        {"no word breaks without the flag", "aaaa aaaa aaaa aaaa aaaa", DT_LEFT, 1},
        {"a word wider than the line is broken", "aaaaaaaaaaaaaa", DT_WORDBREAK, 2},
        {"a closing line feed opens no line", "a\n", DT_LEFT, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Room for "aaaa aaaa" and a little more.
        RECT r = Calc(row.text, static_cast<int16_t>(Width("aaaa aaaa") + 2), row.format);
        // Five words of "aaaa" at two to a line break as 2 + 2 + 1, so the height is three times
        // tmHeight.
        EXPECT_EQ(r.bottom, row.lines * tm.tmHeight);
        // This call really draws, into the rectangle just measured. The text must break into the
        // same lines there, and the return value is their height.
        EXPECT_EQ(DrawText(hdc, row.text, -1, &r, row.format), row.lines * tm.tmHeight);
    }
    EXPECT_EQ(Calc("&Old", 200, DT_LEFT).right, Width("Old"));
    EXPECT_EQ(Calc("&Old", 200, DT_LEFT | DT_NOPREFIX).right, Width("&Old"));
    EXPECT_EQ(Calc("a&&b", 200, DT_LEFT).right, Width("a&b"));
    // Tabs stop every eight average characters.
    EXPECT_EQ(Calc("a\tb", 200, DT_EXPANDTABS).right, 8 * tm.tmAveCharWidth + Width("b"));
}

TEST_F(DrawTextTest, AlignsAndCentresVerticallyAndClipsToTheRectangle) {
    // The box is 100 wide and 30 high. If "Hi" were 12 wide, its left edge would be at 10 + (100 -
    // 12) / 2 = 54.
    RECT box{10, 10, 110, 40};
    DrawText(hdc, "Hi", -1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    RECT ink = BoxOf(parent, Black);
    int16_t w = Width("Hi");
    EXPECT_NEAR(ink.left, 10 + (100 - w) / 2, 1);
    // Letters need not fill the height of their line, so the ink is only held within the centred
    // line.
    EXPECT_GE(ink.top, 10 + (30 - tm.tmHeight) / 2);
    EXPECT_LE(ink.bottom, 10 + (30 - tm.tmHeight) / 2 + tm.tmHeight);
    RECT wipe{0, 0, SheetWidth, SheetHeight};
    // BoxOf searches the whole parent, so ink from the previous drawing has to be wiped before the
    // next is measured.
    FillRect(hdc, &wipe, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RECT right{10, 50, 110, 70};
    DrawText(hdc, "Hi", -1, &right, DT_SINGLELINE | DT_RIGHT);
    EXPECT_LE(BoxOf(parent, Black).right, 110);
    EXPECT_GE(BoxOf(parent, Black).right, 108);
    FillRect(hdc, &wipe, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RECT narrow{10, 80, 20, 95};
    DrawText(hdc, "WWWWWW", -1, &narrow, DT_SINGLELINE);
    // Cut at the rectangle's edge (the last column may be a letter's blank).
    EXPECT_LE(BoxOf(parent, Black).right, 20) << "clipped";
    EXPECT_GE(BoxOf(parent, Black).right, 19) << "clipped, not left out";
    FillRect(hdc, &wipe, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawText(hdc, "WWWWWW", -1, &narrow, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(BoxOf(parent, Black).right, 20) << "not clipped with DT_NOCLIP";
}

}  // namespace
}  // namespace controls_test
