// Lines, polygons and ellipses, pixel by pixel.
#include "gdi_fixture.h"

namespace gdi_test {
namespace {

TEST_F(GdiTest, LineToDrawsBresenhamWithoutTheLastPixel) {
    HDC hdc = ScreenDC();
    HPEN white = static_cast<HPEN>(GetStockObject(WHITE_PEN));
    SelectObject(hdc, white);
    MoveTo(hdc, 0, 0);
    LineTo(hdc, 4, 0);  // x 0..3
    MoveTo(hdc, 7, 0);
    LineTo(hdc, 7, 3);  // y 0..2
    MoveTo(hdc, 0, 2);
    // Six steps across and three down, so y moves on after every second pixel: x 0..1 on row 2,
    // 2..3 on row 3, 4..5 on row 4. The end (6, 5) stays black.
    LineTo(hdc, 6, 5);  // shallow slope
    MoveTo(hdc, 3, 7);
    // Draws (3, 7), (2, 6) and (1, 5) and leaves out (0, 4): the end is the point left out,
    // whichever way the line runs.
    LineTo(hdc, 0, 4);  // backwards diagonal
    // The end point becomes the current position although it was not drawn, so a chain of LineTo
    // calls draws each joint once. x is in the low word, y in the high word.
    EXPECT_EQ(GetCurrentPosition(hdc), static_cast<DWORD>(MAKELONG(0, 4)));
    EXPECT_EQ(Picture(hdc, 8, 8), Rows({
                                      "####...#",
                                      ".......#",
                                      "##.....#",
                                      "..##....",
                                      "....##..",
                                      ".#......",
                                      "..#.....",
                                      "...#....",
                                  }));
    // MoveTo returns where the pen was.
    EXPECT_EQ(MoveTo(hdc, 5, 6), static_cast<DWORD>(MAKELONG(0, 4)));
    // A new context holds the black pen, so this puts back its initial state.
    SelectObject(hdc, GetStockObject(BLACK_PEN));
    ReleaseScreenDC(hdc);
}

TEST_F(GdiTest, LinesClipAtTheScreenEdgesAndNullPenDrawsNothing) {
    HDC hdc = ScreenDC();
    SelectObject(hdc, GetStockObject(WHITE_PEN));
    // The points before (0, 0) are dropped without moving the rest. (0, 0), (1, 1) and (2, 2)
    // remain, as (3, 3) is the undrawn end.
    MoveTo(hdc, -3, -3);
    LineTo(hdc, 3, 3);  // enters at the corner
    MoveTo(hdc, 5, 7);
    LineTo(hdc, 12, 7);  // runs off the right edge
    // With this pen row 5 must stay black, yet LineTo still has to move the current position to
    // its end, even though x 8 is outside the screen.
    SelectObject(hdc, GetStockObject(NULL_PEN));
    MoveTo(hdc, 0, 5);
    LineTo(hdc, 8, 5);
    EXPECT_EQ(GetCurrentPosition(hdc), static_cast<DWORD>(MAKELONG(8, 5)));
    EXPECT_EQ(Picture(hdc, 8, 8), Rows({
                                      "#.......",
                                      ".#......",
                                      "..#.....",
                                      "........",
                                      "........",
                                      "........",
                                      "........",
                                      ".....###",
                                  }));
    SelectObject(hdc, GetStockObject(BLACK_PEN));
    ReleaseScreenDC(hdc);
}

TEST_F(GdiTest, PolygonFillsWithTheBrushAndOutlinesWithThePen) {
    HDC hdc = ScreenDC();
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ oldBrush = SelectObject(hdc, blue);
    HGDIOBJ oldPen = SelectObject(hdc, red);
    // The points lie on the outline itself, so the shape covers 1..6 inclusive, where Rectangle
    // would stop at 5. Polygon joins the last point to the first by itself.
    const POINT square[] = {{1, 1}, {6, 1}, {6, 6}, {1, 6}};
    EXPECT_TRUE(Polygon(hdc, square, 4));
    EXPECT_EQ(Picture(hdc, 8, 8), Rows({
                                      "........",
                                      ".rrrrrr.",
                                      ".rbbbbr.",
                                      ".rbbbbr.",
                                      ".rbbbbr.",
                                      ".rbbbbr.",
                                      ".rrrrrr.",
                                      "........",
                                  }));
    // A triangle pointing up, as the arrow control draws them, clipped at the top.
    PatBlt(hdc, 0, 0, 8, 8, BLACKNESS);
    // The sides move one pixel for every two rows. From the tip at (4, -2) they have reached x 3
    // and x 5 at y 0, so the first visible row is already three wide. The base lies on y 6, with
    // its end at x 8 cut off.
    const POINT up[] = {{4, -2}, {8, 6}, {0, 6}};
    Polygon(hdc, up, 3);
    EXPECT_EQ(Picture(hdc, 8, 8), Rows({
                                      "...rbr..",
                                      "..rbbr..",
                                      "..rbbbr.",
                                      ".rbbbbr.",
                                      ".rbbbbbr",
                                      "rbbbbbbr",
                                      "rrrrrrrr",
                                      "........",
                                  }));
    // The brush and pen made here must leave the context before they are deleted.
    SelectObject(hdc, oldBrush);
    SelectObject(hdc, oldPen);
    DeleteObject(blue);
    DeleteObject(red);
    ReleaseScreenDC(hdc);
    ExpectNothingLive();
}

TEST_F(GdiTest, PolygonFillModeDecidesTheCentreOfAStar) {
    // A five-pointed star drawn in one stroke: the even-odd rule leaves the centre
    // empty, winding fills it.
    Start(ColorMode::Colors256, 21, 21);
    HDC hdc = ScreenDC();
    SelectObject(hdc, GetStockObject(WHITE_BRUSH));
    // Without an outline the pixels checked below can be coloured by the fill alone.
    SelectObject(hdc, GetStockObject(NULL_PEN));
    // Each point is joined to the next but one, so the edges cross and go round the centre twice
    // in the same direction. Two is even, which ALTERNATE leaves out, and not zero, which WINDING
    // fills.
    const POINT star[] = {{10, 0}, {16, 20}, {0, 7}, {20, 7}, {4, 20}};
    EXPECT_EQ(GetPolyFillMode(hdc), ALTERNATE);
    Polygon(hdc, star, 5);
    EXPECT_EQ(GetPixel(hdc, 10, 11), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(hdc, 10, 3), RGB(255, 255, 255));  // a point of the star
    // The setter returns the previous mode. The second star is drawn over the first without
    // clearing, so the centre turns white through the mode alone.
    EXPECT_EQ(SetPolyFillMode(hdc, WINDING), ALTERNATE);
    Polygon(hdc, star, 5);
    EXPECT_EQ(GetPixel(hdc, 10, 11), RGB(255, 255, 255));
    SelectObject(hdc, GetStockObject(BLACK_PEN));
    ReleaseScreenDC(hdc);
}

TEST_F(GdiTest, EllipseStaysInsideItsRectangle) {
    HDC hdc = ScreenDC();
    SelectObject(hdc, GetStockObject(WHITE_BRUSH));
    SelectObject(hdc, GetStockObject(NULL_PEN));
    // Right and bottom are exclusive, so the shape spans 0..7 both ways. Even with the null pen,
    // the fill must reach the last row and column.
    Ellipse(hdc, 0, 0, 8, 8);
    EXPECT_EQ(Picture(hdc, 8, 8), Rows({
                                      "..####..",
                                      ".######.",
                                      "########",
                                      "########",
                                      "########",
                                      "########",
                                      ".######.",
                                      "..####..",
                                  }));
    SelectObject(hdc, GetStockObject(BLACK_PEN));
    ReleaseScreenDC(hdc);
}

TEST_F(GdiTest, Rop2XorPenDrawnTwiceRestores) {
    HDC hdc = ScreenDC();
    // Half white and half black, so the line crosses both kinds of pixel.
    RECT r{0, 0, 4, 8};
    FillRect(hdc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    std::string before = Picture(hdc, 8, 8);
    SelectObject(hdc, GetStockObject(WHITE_PEN));
    // With a white pen XOR flips each pixel it meets, white to black and black to white. The value
    // returned is the previous mode, the default R2_COPYPEN.
    EXPECT_EQ(SetROP2(hdc, R2_XORPEN), R2_COPYPEN);
    MoveTo(hdc, 0, 3);
    LineTo(hdc, 8, 3);
    // A row of the picture takes nine characters, eight pixels and the line end, so row 3 starts
    // at 3 * 9 = 27.
    EXPECT_EQ(Picture(hdc, 8, 1 + 3).substr(27, 8), "....####");
    // The first line left the position at (8, 3), so the pen has to return to the start to cover
    // the same pixels again.
    MoveTo(hdc, 0, 3);
    LineTo(hdc, 8, 3);
    EXPECT_EQ(Picture(hdc, 8, 8), before);
    SelectObject(hdc, GetStockObject(BLACK_PEN));
    ReleaseScreenDC(hdc);
}

}  // namespace
}  // namespace gdi_test
