// Mapping modes: the arithmetic of window and viewport origins and extents, and
// drawing through them.
#include "gdi_fixture.h"

namespace gdi_test {
namespace {

// SetWindowOrg, SetWindowExt, SetViewportOrg and SetViewportExt each return the pair they replace,
// packed with x in the low word and y in the high word. The calls are chained so that a later one
// reports what an earlier one stored, which proves the store as well as the return value.
TEST_F(GdiTest, SetCallsReturnTheOldValueAsADword) {
    HDC hdc = ScreenDC();
    EXPECT_EQ(SetMapMode(hdc, MM_ANISOTROPIC), MM_TEXT);
    EXPECT_EQ(SetWindowOrg(hdc, 3, -4), static_cast<DWORD>(MAKELONG(0, 0)));
    // The high word of -4 is 0xFFFC, so the expected value is 0xFFFC0003.
    EXPECT_EQ(SetWindowOrg(hdc, 5, 6), static_cast<DWORD>(MAKELONG(3, static_cast<WORD>(-4))));
    EXPECT_EQ(SetWindowExt(hdc, 15, 15), static_cast<DWORD>(MAKELONG(1, 1)));
    EXPECT_EQ(SetViewportExt(hdc, 30, 45), static_cast<DWORD>(MAKELONG(1, 1)));
    EXPECT_EQ(GetViewportExt(hdc), static_cast<DWORD>(MAKELONG(30, 45)));
    EXPECT_EQ(SetViewportOrg(hdc, 7, 8), 0u);
    EXPECT_EQ(GetWindowOrg(hdc), static_cast<DWORD>(MAKELONG(5, 6)));
    // MM_TEXT ignores extents and puts them back to one to one.
    EXPECT_EQ(SetMapMode(hdc, MM_TEXT), MM_ANISOTROPIC);
    EXPECT_EQ(GetWindowExt(hdc), static_cast<DWORD>(MAKELONG(1, 1)));
    // In MM_TEXT the call is accepted but changes nothing, so the extent still reads (1, 1).
    SetWindowExt(hdc, 10, 10);
    EXPECT_EQ(GetWindowExt(hdc), static_cast<DWORD>(MAKELONG(1, 1)));
    // An unknown mode is refused with 0, which is no mapping mode itself, MM_TEXT being 1.
    EXPECT_EQ(SetMapMode(hdc, 99), 0);
    ReleaseScreenDC(hdc);
}

// For the client {3, 5, 17, 31} the logical point (7, 7) goes to 3 + 119 / 15 = 10 and 5 + 217 /
// 15 = 19. The sizes 17, 31, 9 and 40 do not divide evenly by the grid, which brings the rounding
// into play.
TEST_F(GdiTest, FifteenByFifteenGridMapsOntoAClientRectangle) {
    // The arrow control's grid: logical (x, y) lands at left + x * width / 15,
    // top + y * height / 15, divisions truncated.
    struct Client {
        int16_t left, top, width, height;
    };
    const Client clients[] = {{0, 0, 15, 15}, {3, 5, 17, 31}, {10, 2, 9, 40}, {0, 0, 640, 480}};
    for (const Client& c : clients) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        HDC hdc = ScreenDC();
        SetMapMode(hdc, MM_ANISOTROPIC);
        SetViewportOrg(hdc, c.left, c.top);
        SetViewportExt(hdc, c.width, c.height);
        SetWindowOrg(hdc, 0, 0);
        SetWindowExt(hdc, 15, 15);
        // The loops include 15, so the far edge at left + width and top + height is checked too.
        for (int16_t y = 0; y <= 15; ++y) {
            for (int16_t x = 0; x <= 15; ++x) {
                POINT p{x, y};
                LPtoDP(hdc, &p, 1);
                ASSERT_EQ(p.x, c.left + x * c.width / 15) << x << "," << y;
                ASSERT_EQ(p.y, c.top + y * c.height / 15) << x << "," << y;
            }
        }
        // At the far corner the way back is exact whatever the rounding: for {10, 2, 9, 40} device
        // (19, 42) gives 9 * 15 / 9 and 40 * 15 / 40, both 15.
        POINT back{static_cast<int16_t>(c.left + c.width), static_cast<int16_t>(c.top + c.height)};
        DPtoLP(hdc, &back, 1);
        EXPECT_EQ(back.x, 15);
        EXPECT_EQ(back.y, 15);
        ReleaseScreenDC(hdc);
    }
}

TEST_F(GdiTest, DrawingGoesThroughTheMapping) {
    Start(ColorMode::Colors256, 30, 30);
    HDC hdc = ScreenDC();
    SetMapMode(hdc, MM_ANISOTROPIC);
    SetViewportOrg(hdc, 0, 0);
    SetViewportExt(hdc, 30, 30);
    SetWindowExt(hdc, 15, 15);
    // Logical (0, 7) to (15, 7) is the device row 14 from x 0 to 29.
    SelectObject(hdc, GetStockObject(WHITE_PEN));
    MoveTo(hdc, 0, 7);
    // LineTo leaves out its end point. Logical 15 is device 30, so pixel 29 is the last one drawn.
    LineTo(hdc, 15, 7);
    RECT r{1, 1, 2, 2};
    FillRect(hdc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));  // device 2..3
    // GetPixel and Picture take logical coordinates, so the mapping goes back to one to one before
    // device pixels are read.
    SetMapMode(hdc, MM_TEXT);
    SetViewportOrg(hdc, 0, 0);
    SetWindowOrg(hdc, 0, 0);
    for (int16_t x = 0; x < 30; ++x) ASSERT_EQ(GetPixel(hdc, x, 14), RGB(255, 255, 255)) << x;
    // The scale of two does not widen the stock pen: the rows on either side of 14 stay black.
    EXPECT_EQ(GetPixel(hdc, 0, 13), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(hdc, 0, 15), RGB(0, 0, 0));
    EXPECT_EQ(Picture(hdc, 5, 5), Rows({".....", ".....", "..##.", "..##.", "....."}));
    SelectObject(hdc, GetStockObject(BLACK_PEN));
    ReleaseScreenDC(hdc);
}

TEST_F(GdiTest, WindowOriginShiftsDrawingInTextMode) {
    HDC hdc = ScreenDC();
    // Device is logical minus the window origin, 0 - (-2) = 2 and 0 - (-1) = 1, so the rectangle
    // below covers device columns 2 and 3 of row 1.
    SetWindowOrg(hdc, -2, -1);  // logical (0, 0) is device (2, 1)
    RECT r{0, 0, 2, 1};
    FillRect(hdc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(GetPixel(hdc, 0, 0), RGB(255, 255, 255));  // logical coordinates again
    // Without this reset Picture would read through the shifted origin and show the bar at its
    // logical place.
    SetWindowOrg(hdc, 0, 0);
    EXPECT_EQ(Picture(hdc, 5, 2), Rows({".....", "..##."}));
    ReleaseScreenDC(hdc);
}

}  // namespace
}  // namespace gdi_test
