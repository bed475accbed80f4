// Filled and framed rectangles, inversion, pattern blits and the clipping of
// each at the edges of the target.
#include "gdi_fixture.h"

namespace gdi_test {
namespace {

// Runs each test once per colour mode. Most expected pictures are shared by all modes, so they use
// colours that each mode holds exactly; a test with other colours has to branch on GetParam().
class FillTest : public GdiTest, public ::testing::WithParamInterface<ColorMode> {
protected:
    // Replaces the base SetUp instead of calling it, so only the mode of the parameter is started.
    // The inherited TearDown shuts it down.
    void SetUp() override { Start(GetParam()); }
};

TEST_P(FillTest, FillRectCoversLeftTopUpToRightBottom) {
    HDC hdc = ScreenDC();
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // Right and bottom are exclusive: this covers x 1..3 and y 2..4, nine pixels.
    RECT r{1, 2, 4, 5};
    EXPECT_NE(FillRect(hdc, &r, red), 0);
    EXPECT_EQ(Picture(hdc, 8, 8), Rows({
                                      "........",
                                      "........",
                                      ".rrr....",
                                      ".rrr....",
                                      ".rrr....",
                                      "........",
                                      "........",
                                      "........",
                                  }));
    // One has no width, the other has its edges swapped, and neither may paint. If the swapped
    // edges were sorted, the fill would cover 2..5 both ways and reach both pixels checked below.
    RECT empty{5, 5, 5, 7}, inverted{6, 6, 2, 2};
    FillRect(hdc, &empty, red);
    FillRect(hdc, &inverted, red);
    EXPECT_EQ(GetPixel(hdc, 5, 5), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(hdc, 4, 4), RGB(0, 0, 0));
    DeleteObject(red);
    ReleaseScreenDC(hdc);
    ExpectNothingLive();
}

TEST_P(FillTest, EveryOperationClipsAtEdgesAndCorners) {
    HDC hdc = ScreenDC();
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    // On the 8 by 8 screen topLeft leaves x and y 0..1, bottomRight leaves 6..7, and right leaves
    // the single pixel (7, 3).
    RECT topLeft{-3, -3, 2, 2}, bottomRight{6, 6, 30, 30}, right{7, 3, 100, 4};
    FillRect(hdc, &topLeft, white);
    FillRect(hdc, &bottomRight, white);
    FillRect(hdc, &right, white);
    // x -5 with width 7 ends at x 1, and of the five rows from y 7 only the first is on the
    // screen, so just (0, 7) and (1, 7) turn white.
    PatBlt(hdc, -5, 7, 7, 5, WHITENESS);
    EXPECT_EQ(Picture(hdc, 8, 8), Rows({
                                      "##......",
                                      "##......",
                                      "........",
                                      ".......#",
                                      "........",
                                      "........",
                                      "......##",
                                      "##....##",
                                  }));
    // Nothing outside the screen can be read either.
    EXPECT_EQ(GetPixel(hdc, 8, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(hdc, -1, 0), CLR_INVALID);
    // Row 8 is the first below the screen. A write there reports CLR_INVALID in place of a colour.
    EXPECT_EQ(SetPixel(hdc, 0, 8, RGB(255, 255, 255)), CLR_INVALID);
    ReleaseScreenDC(hdc);
}

TEST_P(FillTest, FrameRectDrawsOnePixelInsideTheRectangle) {
    HDC hdc = ScreenDC();
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    // The frame of r runs along x 1 and 6 and y 1 and 4. thin is one pixel wide, so its left and
    // right sides share column 3. offEdge shows only its top and left sides, since the others lie
    // at 11.
    RECT r{1, 1, 7, 5}, thin{3, 6, 4, 8}, offEdge{5, 5, 12, 12};
    FrameRect(hdc, &r, green);
    FrameRect(hdc, &thin, green);
    FrameRect(hdc, &offEdge, green);
    EXPECT_EQ(Picture(hdc, 8, 8), Rows({
                                      "........",
                                      ".gggggg.",
                                      ".g....g.",
                                      ".g....g.",
                                      ".gggggg.",
                                      ".....ggg",
                                      "...g.g..",
                                      "...g.g..",
                                  }));
    DeleteObject(green);
    ReleaseScreenDC(hdc);
}

TEST_P(FillTest, InvertRectTwiceRestoresThePicture) {
    HDC hdc = ScreenDC();
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    // Red takes the left half and blue the upper right quarter, the rest stays black. The middle
    // square, 2..5 both ways, overlaps all three.
    RECT left{0, 0, 4, 8}, right{4, 0, 8, 4};
    FillRect(hdc, &left, red);
    FillRect(hdc, &right, blue);
    std::string before = Picture(hdc, 8, 8);
    RECT middle{2, 2, 6, 6};
    InvertRect(hdc, &middle);
    std::string inverted = Picture(hdc, 8, 8);
    EXPECT_NE(inverted, before);
    // Black turns white wherever it is inverted, in every mode.
    EXPECT_EQ(GetPixel(hdc, 5, 5), RGB(255, 255, 255));
    // Inverted red is only required to have changed; unlike black, it has no exact colour set for
    // it here.
    EXPECT_NE(GetPixel(hdc, 2, 2), RGB(255, 0, 0));
    InvertRect(hdc, &middle);
    EXPECT_EQ(Picture(hdc, 8, 8), before);
    DeleteObject(red);
    DeleteObject(blue);
    ReleaseScreenDC(hdc);
}

TEST_P(FillTest, PatBltRopsCombinePatternAndDestination) {
    HDC hdc = ScreenDC();
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    // Each screen row below belongs to one case. All start as four white and four black pixels, so
    // a row shows the effect on both kinds of destination.
    RECT half{0, 0, 4, 8};
    FillRect(hdc, &half, white);
    // PatBlt takes its pattern from the brush selected in the context, while FillRect is handed
    // one.
    SelectObject(hdc, white);
    PatBlt(hdc, 0, 0, 8, 1, PATCOPY);    // row 0 all white
    PatBlt(hdc, 0, 1, 8, 1, DSTINVERT);  // row 1 swaps
    PatBlt(hdc, 0, 2, 8, 1, BLACKNESS);
    PatBlt(hdc, 0, 3, 8, 1, WHITENESS);
    PatBlt(hdc, 0, 4, 8, 1, PATINVERT);              // white pattern XOR: swaps too
    // Only x 4 is left black in this row, because x 0..3 was white from the start.
    PatBlt(hdc, 8, 5, -3, 1, PATCOPY);               // a negative extent covers x 5..7
    // The refused call must leave row 6 as it was, still half white.
    EXPECT_FALSE(PatBlt(hdc, 0, 6, 8, 1, SRCCOPY));  // needs a source
    SelectObject(hdc, GetStockObject(NULL_BRUSH));
    EXPECT_TRUE(PatBlt(hdc, 0, 7, 8, 1, PATCOPY));    // the null brush paints nothing
    EXPECT_TRUE(PatBlt(hdc, 0, 7, 8, 1, DSTINVERT));  // but the pattern-free rops still work
    EXPECT_EQ(Picture(hdc, 8, 8), Rows({
                                      "########",
                                      "....####",
                                      "........",
                                      "########",
                                      "....####",
                                      "####.###",
                                      "####....",
                                      "....####",
                                  }));
    // A new context holds the white brush, so this puts back its initial state.
    SelectObject(hdc, GetStockObject(WHITE_BRUSH));
    ReleaseScreenDC(hdc);
}

TEST_P(FillTest, RectangleFillsWithTheBrushAndOutlinesWithThePen) {
    HDC hdc = ScreenDC();
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ oldBrush = SelectObject(hdc, blue);
    HGDIOBJ oldPen = SelectObject(hdc, red);
    // Right and bottom are exclusive here too: the pen runs along x 0 and 4 and y 0 and 3, which
    // leaves x 1..3 and y 1..2 to the brush.
    Rectangle(hdc, 0, 0, 5, 4);
    // Without a brush the second rectangle keeps what is inside it. Its corner (4, 3) falls on the
    // corner of the first, its right side at x 8 is off the screen, and its bottom side is on the
    // last row, y 7.
    SelectObject(hdc, GetStockObject(NULL_BRUSH));
    Rectangle(hdc, 4, 3, 9, 8);  // hollow, clipped on the right
    // Brush and pen must be out of the context before they are deleted below.
    SelectObject(hdc, oldBrush);
    SelectObject(hdc, oldPen);
    EXPECT_EQ(Picture(hdc, 8, 8), Rows({
                                      "rrrrr...",
                                      "rbbbr...",
                                      "rbbbr...",
                                      "rrrrrrrr",
                                      "....r...",
                                      "....r...",
                                      "....r...",
                                      "....rrrr",
                                  }));
    DeleteObject(blue);
    DeleteObject(red);
    ReleaseScreenDC(hdc);
    ExpectNothingLive();
}

TEST_P(FillTest, SetPixelReturnsTheColourThatLanded) {
    HDC hdc = ScreenDC();
    EXPECT_EQ(SetPixel(hdc, 3, 4, RGB(255, 255, 0)), RGB(255, 255, 0));
    EXPECT_EQ(GetPixel(hdc, 3, 4), RGB(255, 255, 0));
    // No palette mode has this colour. SetPixel must return the colour that was stored and not the
    // one asked for.
    COLORREF odd = SetPixel(hdc, 0, 0, RGB(250, 10, 5));
    if (GetParam() == ColorMode::TrueColor) {
        EXPECT_EQ(odd, RGB(250, 10, 5));
    } else
        EXPECT_EQ(odd, RGB(255, 0, 0));  // the nearest colour the device has
    ReleaseScreenDC(hdc);
}

// The last argument names the instances. Test names may hold only letters, digits and underscores,
// so the texts of ModeName, which contain spaces, cannot be used.
INSTANTIATE_TEST_SUITE_P(Modes, FillTest, ::testing::ValuesIn(kAllModes), [](const auto& info) {
    switch (info.param) {
    case ColorMode::Colors16: return std::string("Colors16");
    case ColorMode::Colors256: return std::string("Colors256");
    default: return std::string("TrueColor");
    }
});

}  // namespace
}  // namespace gdi_test
