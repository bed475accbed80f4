// The screen's capabilities in each mode, stock objects, object and context
// lifetimes, and the changed-area bookkeeping.
#include "gdi/gdi_objects.h"
#include "gdi_fixture.h"

namespace gdi_test {
namespace {

TEST_F(GdiTest, DeviceCapsDescribeEachMode) {
    struct Row {
        ColorMode mode;
        int16_t numColors, bitsPixel, planes, sizePalette, reserved;
        bool palette;
    };
    // Four planes of one bit make the 16 colours. The 256-colour mode counts only its 20 reserved
    // colours in NUMCOLORS, while the palette holds 256 entries. True colour has too many to count
    // and answers -1.
    const Row rows[] = {
        {ColorMode::Colors16, 16, 1, 4, 0, 0, false},
        {ColorMode::Colors256, 20, 8, 1, 256, 20, true},
        {ColorMode::TrueColor, -1, 32, 1, 0, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(ModeName(row.mode));
        // A size other than the fixture's usual one shows that HORZRES and VERTRES follow what
        // Start was given.
        Start(row.mode, 640, 480);
        HDC hdc = ScreenDC();
        ASSERT_NE(hdc, 0);
        EXPECT_EQ(GetDeviceCaps(hdc, HORZRES), 640);
        EXPECT_EQ(GetDeviceCaps(hdc, VERTRES), 480);
        EXPECT_EQ(GetDeviceCaps(hdc, NUMCOLORS), row.numColors);
        EXPECT_EQ(GetDeviceCaps(hdc, BITSPIXEL), row.bitsPixel);
        EXPECT_EQ(GetDeviceCaps(hdc, PLANES), row.planes);
        EXPECT_EQ(GetDeviceCaps(hdc, SIZEPALETTE), row.sizePalette);
        EXPECT_EQ(GetDeviceCaps(hdc, NUMRESERVED), row.reserved);
        int16_t raster = GetDeviceCaps(hdc, RASTERCAPS);
        EXPECT_EQ((raster & RC_PALETTE) != 0, row.palette);
        EXPECT_NE(raster & RC_BITBLT, 0);
        EXPECT_NE(raster & RC_STRETCHBLT, 0);
        // A memory context answers for the same device.
        HDC memory = CreateCompatibleDC(hdc);
        EXPECT_EQ(GetDeviceCaps(memory, NUMCOLORS), row.numColors);
        DeleteDC(memory);
        // The release answers 1 for a context given back, and the live count must be zero before
        // the next mode starts.
        EXPECT_EQ(ReleaseScreenDC(hdc), 1);
        ExpectNothingLive();
    }
}

TEST_F(GdiTest, StockObjectsAreNotCountedAndNeverDeleted) {
    for (int16_t index : {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN,
                          BLACK_PEN, NULL_PEN, SYSTEM_FONT, DEFAULT_PALETTE}) {
        SCOPED_TRACE(index);
        HGDIOBJ stock = GetStockObject(index);
        ASSERT_NE(stock, 0);
        // Deleting a stock object reports success but does nothing: the next line gets the same
        // handle again.
        EXPECT_TRUE(DeleteObject(stock));
        EXPECT_EQ(GetStockObject(index), stock);
    }
    // 9 is a gap in the numbering of stock objects and -1 lies below it; both give the null
    // handle.
    EXPECT_EQ(GetStockObject(9), 0);
    EXPECT_EQ(GetStockObject(-1), 0);
    ExpectNothingLive();
    LOGBRUSH lb{};
    // GetObject returns the number of bytes it filled in, so the full size means the whole
    // structure was written.
    EXPECT_EQ(GetObject(GetStockObject(GRAY_BRUSH), sizeof lb, &lb), static_cast<int16_t>(sizeof lb));
    EXPECT_EQ(lb.lbColor, RGB(128, 128, 128));
}

TEST_F(GdiTest, SelectObjectReturnsThePreviousAndSelectedObjectsResistDeletion) {
    HDC hdc = ScreenDC();
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(4, 5, 6));
    // Only the created brush and pen count; the stock objects that a new context holds do not.
    EXPECT_EQ(platform::testing::LiveGdiObjects(), 2);
    // A new context starts with the white brush and the black pen, so these are what the first
    // selections hand back.
    EXPECT_EQ(SelectObject(hdc, brush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(hdc, pen), GetStockObject(BLACK_PEN));
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(pen));
    // Selecting the stock object returns the created one, and also frees it from the context so
    // that DeleteObject can succeed below.
    EXPECT_EQ(SelectObject(hdc, GetStockObject(WHITE_BRUSH)), brush);
    EXPECT_EQ(SelectObject(hdc, GetStockObject(BLACK_PEN)), pen);
    LOGPEN lp{};
    GetObject(pen, sizeof lp, &lp);
    // The pen's width is a POINT of which x carries the value.
    EXPECT_EQ(lp.lopnWidth.x, 2);
    EXPECT_EQ(lp.lopnColor, RGB(4, 5, 6));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(pen));  // gone
    // A handle that has been deleted is refused with 0, and the context keeps the pen it had.
    EXPECT_EQ(SelectObject(hdc, pen), 0);
    ReleaseScreenDC(hdc);
    ExpectNothingLive();
}

TEST_F(GdiTest, ContextsAreCountedUntilReleasedAndEachGoesBackItsOwnWay) {
    HDC screen = ScreenDC();
    HDC memory = CreateCompatibleDC(screen);
    // A null context is allowed here and still makes a context that counts as live, hence three
    // below.
    HDC memory2 = CreateCompatibleDC(0);
    EXPECT_EQ(platform::testing::LiveDeviceContexts(), 3);
    EXPECT_FALSE(DeleteDC(screen));         // GetDC contexts go back through ReleaseDC
    EXPECT_EQ(ReleaseScreenDC(memory), 0);  // and memory contexts through DeleteDC
    EXPECT_TRUE(DeleteDC(memory));
    EXPECT_TRUE(DeleteDC(memory2));
    EXPECT_EQ(ReleaseScreenDC(screen), 1);
    // The handle died with the first release, so a second one answers 0, and a capability query on
    // it gives 0 too.
    EXPECT_EQ(ReleaseScreenDC(screen), 0);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 0);
    ExpectNothingLive();
}

TEST_F(GdiTest, DeleteDCLeavesTheSelectedBitmapAliveAndFreeToSelectElsewhere) {
    HDC screen = ScreenDC();
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
    HDC a = CreateCompatibleDC(screen);
    HDC b = CreateCompatibleDC(screen);
    // What comes back is the bitmap a new memory context starts with; it is kept for putting into
    // the other context later.
    HBITMAP stock = static_cast<HBITMAP>(SelectObject(a, bitmap));
    EXPECT_NE(stock, 0);
    EXPECT_EQ(SelectObject(b, bitmap), 0);       // one context at a time
    EXPECT_EQ(SelectObject(screen, bitmap), 0);  // and only memory contexts
    EXPECT_FALSE(DeleteObject(bitmap));
    // Deleting the context drops its hold on the bitmap without an explicit deselect, so the other
    // context can take it next.
    DeleteDC(a);
    EXPECT_NE(SelectObject(b, bitmap), 0);
    // The starting bitmap came from the deleted context, yet it can still be selected here. That
    // frees the created bitmap for deletion.
    SelectObject(b, stock);
    EXPECT_TRUE(DeleteObject(bitmap));
    DeleteDC(b);
    ReleaseScreenDC(screen);
    ExpectNothingLive();
}

TEST_F(GdiTest, ShutdownFreesEverythingAndStartsAfresh) {
    HDC hdc = ScreenDC();
    // Neither this brush nor the context after it is released, so that Shutdown has something to
    // free.
    CreateSolidBrush(RGB(1, 1, 1));
    CreateCompatibleDC(hdc);
    EXPECT_EQ(platform::testing::LiveGdiObjects(), 1);
    // The two are the screen context and the memory context, both still open.
    EXPECT_EQ(platform::testing::LiveDeviceContexts(), 2);
    platform::gdi::Shutdown();
    ExpectNothingLive();
    EXPECT_EQ(ScreenDC(), 0);  // not running
    // After Shutdown no context can be had until Start runs again, so the test restarts before
    // asking for one.
    Start(ColorMode::Colors256);
    EXPECT_NE(ScreenDC(), 0);
}

TEST_F(GdiTest, NewMemoryContextHoldsOneMonochromePixelAndMakesMonochromeBitmaps) {
    HDC memory = CreateCompatibleDC(0);
    // A compatible bitmap takes its format from the bitmap the context holds. A new memory context
    // holds a monochrome one, so this is monochrome even though the screen has colours.
    HBITMAP mono = CreateCompatibleBitmap(memory, 10, 3);
    BITMAP bm{};
    ASSERT_EQ(GetObject(mono, sizeof bm, &bm), static_cast<int16_t>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 10);
    EXPECT_EQ(bm.bmHeight, 3);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(bm.bmPlanes, 1);
    // Ten pixels of one bit need 10 bits, and rows are whole 16-bit words, so 2 bytes.
    EXPECT_EQ(bm.bmWidthBytes, 2);
    // The swap brings out the starting bitmap, so that its size and depth can be measured.
    HBITMAP stock = static_cast<HBITMAP>(SelectObject(memory, mono));
    ASSERT_EQ(GetObject(stock, sizeof bm, &bm), static_cast<int16_t>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    SelectObject(memory, stock);
    DeleteObject(mono);
    HDC screen = ScreenDC();
    HBITMAP colour = CreateCompatibleBitmap(screen, 3, 2);
    ASSERT_EQ(GetObject(colour, sizeof bm, &bm), static_cast<int16_t>(sizeof bm));
    EXPECT_EQ(bm.bmBitsPixel, 8);
    // Three pixels of 8 bits take 3 bytes, rounded up to a whole word: 4.
    EXPECT_EQ(bm.bmWidthBytes, 4);
    DeleteObject(colour);
    ReleaseScreenDC(screen);
    DeleteDC(memory);
    ExpectNothingLive();
}

TEST_F(GdiTest, CreateBitmapMakesMonochromeOrTheDevicesOwnFormat) {
    for (ColorMode mode : kAllModes) {
        SCOPED_TRACE(ModeName(mode));
        Start(mode);
        HDC hdc = ScreenDC();
        // Planes and bits are asked of the device, so one call suits every mode: 4 x 1 for 16
        // colours, 1 x 8 for 256 and 1 x 32 for true colour.
        HBITMAP device = CreateBitmap(4, 4, static_cast<UINT>(GetDeviceCaps(hdc, PLANES)),
                                      static_cast<UINT>(GetDeviceCaps(hdc, BITSPIXEL)), nullptr);
        ASSERT_NE(device, 0);
        HDC memory = CreateCompatibleDC(hdc);
        HGDIOBJ old = SelectObject(memory, device);
        ASSERT_NE(old, 0);
        SetPixel(memory, 1, 1, RGB(0, 0, 255));
        EXPECT_EQ(GetPixel(memory, 1, 1), RGB(0, 0, 255));
        // With no bits given, the bitmap starts black.
        EXPECT_EQ(GetPixel(memory, 0, 0), RGB(0, 0, 0));
        SelectObject(memory, old);
        DeleteObject(device);
        // Five bits per pixel is neither monochrome nor the format of any mode, so it is refused.
        EXPECT_EQ(CreateBitmap(4, 4, 1, 5, nullptr), 0);
        EXPECT_EQ(CreateBitmap(0, 4, 1, 1, nullptr), 0);
        EXPECT_EQ(CreateBitmap(-3, 4, 1, 1, nullptr), 0);
        // At one bit per pixel a row takes 3750 bytes and 30000 rows take 112,500,000, more than a
        // bitmap may have here.
        EXPECT_EQ(CreateBitmap(30000, 30000, 1, 1, nullptr), 0);  // out of memory
        DeleteDC(memory);
        ReleaseScreenDC(hdc);
        ExpectNothingLive();
    }
}

TEST_F(GdiTest, DirtyRectCoversWhatWasDrawnSinceLastTaken) {
    Start(ColorMode::Colors256, 40, 30);
    RECT dirty;
    // A new screen counts as changed, so this first take clears the slate; the second finds
    // nothing.
    ASSERT_TRUE(platform::gdi::TakeDirtyRect(dirty));  // the new screen
    EXPECT_FALSE(platform::gdi::TakeDirtyRect(dirty));
    HDC hdc = ScreenDC();
    RECT a{2, 3, 5, 6}, b{30, 20, 50, 40};
    FillRect(hdc, &a, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FillRect(hdc, &b, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // One rectangle spans both fills: from (2, 3) of the first to (50, 40) of the second, which
    // the 40 x 30 screen cuts to (40, 30).
    ASSERT_TRUE(platform::gdi::TakeDirtyRect(dirty));
    EXPECT_EQ(dirty.left, 2);
    EXPECT_EQ(dirty.top, 3);
    EXPECT_EQ(dirty.right, 40);  // clipped to the screen
    EXPECT_EQ(dirty.bottom, 30);
    // Drawing into a bitmap leaves the screen alone.
    HDC memory = CreateCompatibleDC(hdc);
    HBITMAP bitmap = CreateCompatibleBitmap(hdc, 4, 4);
    HGDIOBJ old = SelectObject(memory, bitmap);
    PatBlt(memory, 0, 0, 4, 4, WHITENESS);
    EXPECT_FALSE(platform::gdi::TakeDirtyRect(dirty));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseScreenDC(hdc);
}

// The screen takes memory only where something is drawn: what is drawn
// black again is given back within a round of presents, in every mode, and
// what stays keeps its pixels.
TEST_F(GdiTest, ScreenGivesBackWhatIsBlackAgainAtThePresents) {
    for (ColorMode mode : kAllModes) {
        SCOPED_TRACE(ModeName(mode));
        Start(mode, 640, 480);
        RECT dirty;
        platform::gdi::TakeDirtyRect(dirty);
        // The reference is taken after Start and reads the live surface, so every DrawnPages call
        // below sees the present count.
        const platform::gdi::raster::Surface& screen = platform::gdi::State().screen;
        EXPECT_EQ(screen.DrawnPages(), 0u) << "the new black screen";
        HDC hdc = ScreenDC();
        // Right and bottom edges are exclusive, so the second rectangle is the single pixel (500,
        // 20).
        RECT walker{100, 200, 180, 260}, stays{500, 20, 501, 21};
        FillRect(hdc, &walker, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        FillRect(hdc, &stays, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        ASSERT_TRUE(platform::gdi::TakeDirtyRect(dirty));
        const size_t drawn = screen.DrawnPages();
        // The white rectangle covers 60 rows and must take more than one page; otherwise the later
        // drop to one would prove nothing.
        EXPECT_GT(drawn, 1u);
        FillRect(hdc, &walker, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        // Drawing black does not promise the pages back at once. They are looked for as dirty
        // rectangles are taken, so a full TendPeriod of takes is made before counting.
        for (unsigned present = 0; present < platform::ZeroedPages::TendPeriod; ++present)
            platform::gdi::TakeDirtyRect(dirty);
        EXPECT_EQ(screen.DrawnPages(), 1u) << "only the page of the pixel that stays";
        EXPECT_EQ(GetPixel(hdc, 500, 20), RGB(255, 255, 255));
        // This point was white inside the large rectangle; it must read as black even though its
        // page was given back.
        EXPECT_EQ(GetPixel(hdc, 140, 230), RGB(0, 0, 0));
        EXPECT_EQ(GetPixel(hdc, 501, 20), RGB(0, 0, 0));
        ReleaseScreenDC(hdc);
    }
}

TEST_F(GdiTest, SysColorsFollowTheDefaultScheme) {
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(128, 128, 128));
    EXPECT_EQ(GetSysColor(COLOR_BTNTEXT), RGB(0, 0, 0));
    EXPECT_EQ(GetSysColor(COLOR_ACTIVECAPTION), RGB(0, 0, 128));
    // A class-background brush given as a colour number + 1 paints that colour.
    HDC hdc = ScreenDC();
    RECT all{0, 0, 8, 8};
    // The added 1 keeps colour number 0 apart from a null brush handle.
    FillRect(hdc, &all, static_cast<HBRUSH>(COLOR_BTNFACE + 1));
    EXPECT_EQ(GetPixel(hdc, 3, 3), RGB(192, 192, 192));
    ReleaseScreenDC(hdc);
}

TEST_F(GdiTest, SaveDCAndRestoreDCBringBackObjectsAndAttributes) {
    HDC hdc = ScreenDC();
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(hdc, red);
    SetTextColor(hdc, RGB(1, 2, 3));
    int16_t level = SaveDC(hdc);
    // The level counts the saved states, so the first save gives 1.
    EXPECT_EQ(level, 1);
    // Everything saved is changed after the save: brush, text colour and mapping mode. The restore
    // then has something to undo in each.
    SelectObject(hdc, GetStockObject(BLACK_BRUSH));
    SetTextColor(hdc, RGB(9, 9, 9));
    SetMapMode(hdc, MM_ANISOTROPIC);
    EXPECT_FALSE(DeleteObject(red));  // still held by the saved state
    // -1 means the most recent save. Restoring also removes it, so the same call fails further
    // down, where nothing is saved.
    EXPECT_TRUE(RestoreDC(hdc, -1));
    EXPECT_EQ(GetTextColor(hdc), RGB(1, 2, 3));
    EXPECT_EQ(GetMapMode(hdc), MM_TEXT);
    // Getting the red brush back proves that it was selected again, and taking it out lets the
    // deletion below succeed.
    EXPECT_EQ(SelectObject(hdc, GetStockObject(WHITE_BRUSH)), red);
    EXPECT_FALSE(RestoreDC(hdc, -1));
    EXPECT_TRUE(DeleteObject(red));
    ReleaseScreenDC(hdc);
    ExpectNothingLive();
}

}  // namespace
}  // namespace gdi_test
