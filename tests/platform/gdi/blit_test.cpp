// BitBlt and StretchBlt: raster operations, monochrome and colour, stretching,
// mirroring with negative extents and the mirror of a bitmap onto itself.
#include "gdi_fixture.h"

namespace gdi_test {
namespace {

// A memory context with a bitmap of the screen's format selected; all released
// by the destructor.
struct MemoryBitmap {
    // The screen context is kept until the destructor, so it counts as live for as long as the
    // bitmap does.
    HDC screen{0};
    HDC dc{0};
    HBITMAP bitmap{0};
    HGDIOBJ previous{0};
    MemoryBitmap(int16_t width, int16_t height) {
        screen = ScreenDC();
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, width, height);
        // The bitmap the context came with is kept, because it has to go back in before the new
        // one can be deleted.
        previous = SelectObject(dc, bitmap);
    }
    ~MemoryBitmap() {
        // The order matters: DeleteObject refuses a bitmap that is still selected, so the old one
        // is selected first.
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseScreenDC(screen);
    }
    // Paints one row of the picture: one ink per pixel.
    void Paint(int y, const char* row) {
        // The row is a zero-terminated string, so its length sets how many pixels are painted;
        // pixels to the right of it keep their colour.
        for (int x = 0; row[x]; ++x) SetPixel(dc, static_cast<int16_t>(x), static_cast<int16_t>(y), InkColor(row[x]));
    }
};

TEST_F(GdiTest, BitBltCopiesFromAMemoryBitmapAndClipsToTheScreen) {
    {
        // The inner block ends the bitmap's life before ExpectNothingLive counts what is left.
        MemoryBitmap source(3, 2);
        source.Paint(0, "rgb");
        source.Paint(1, "ymc");
        HDC hdc = ScreenDC();
        EXPECT_TRUE(BitBlt(hdc, 1, 1, 3, 2, source.dc, 0, 0, SRCCOPY));
        // Of three columns from x = 6 only 6 and 7 exist, and of two rows from y = 7 only row 7,
        // so just "rg" arrives.
        EXPECT_TRUE(BitBlt(hdc, 6, 7, 3, 2, source.dc, 0, 0, SRCCOPY));   // bottom-right corner
        // Columns -2 and -1 are cut off, so source column 2 lands at x = 0: "b" above "c". The
        // source has to be shifted along with the clipped edge.
        EXPECT_TRUE(BitBlt(hdc, -2, 4, 3, 2, source.dc, 0, 0, SRCCOPY));  // left edge
        // From (1, 1) the source has only "m" and "c" left; column 3 and row 2 lie outside it, and
        // their places in the picture are black.
        EXPECT_TRUE(BitBlt(hdc, 4, 4, 3, 2, source.dc, 1, 1, SRCCOPY));   // source past its edge
        EXPECT_EQ(Picture(hdc, 8, 8),
                  Rows({
                      // clang-format off
                                      "........",
                                      ".rgb....",
                                      ".ymc....",
                                      "........",
                                      "b...mc..",
                                      "c.......",
                                      "........",
                                      "......rg",
                      // clang-format on
                  }));
        ReleaseScreenDC(hdc);
    }
    ExpectNothingLive();
}

TEST_F(GdiTest, BitBltRopsCombineSourceAndDestination) {
    struct Row {
        const char* name;
        DWORD rop;
        const char* expected;
    };
    // Source: white, black, white, black; destination: white, white, black, black.
    const Row rows[] = {
        // clang-format off
        {"SRCCOPY", SRCCOPY, "#.#."},   {"SRCPAINT", SRCPAINT, "###."}, {"SRCAND", SRCAND, "#..."},
        {"SRCINVERT", SRCINVERT, ".##."}, {"NOTSRCCOPY", NOTSRCCOPY, ".#.#"}, {"DSTINVERT", DSTINVERT, "..##"},
        {"BLACKNESS", BLACKNESS, "...."}, {"WHITENESS", WHITENESS, "####"}, {"SRCERASE", SRCERASE, "..#."},
        // clang-format on
    };
    // The same table must hold in every mode, whether pixels are stored as palette indices or as
    // RGB.
    for (ColorMode mode : kAllModes) {
        Start(mode);
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(ModeName(mode)) + " " + row.name);
            MemoryBitmap source(4, 1), dest(4, 1);
            // The four pixels meet every pairing of source and destination: both white, only the
            // destination, only the source, neither. Each expected string is therefore the
            // operation's whole truth table; SRCINVERT is white where exactly one is, ".##.".
            source.Paint(0, "#.#.");
            dest.Paint(0, "##..");
            EXPECT_TRUE(BitBlt(dest.dc, 0, 0, 4, 1, source.dc, 0, 0, row.rop));
            EXPECT_EQ(Picture(dest.dc, 4, 1), Rows({row.expected}));
        }
        // Both bitmaps died with the last turn of the inner loop, so nothing may be live before
        // the next Start.
        ExpectNothingLive();
    }
}

TEST_F(GdiTest, MonochromeBitmapsTakeTextAndBackgroundColours) {
    // Mono rows of whole words: 1 bits are white.
    const uint8_t bits[] = {0xA0, 0, 0x50, 0};
    // The high bit is the leftmost pixel: 0xA0 is 1010 0000, giving "#.#.", and 0x50 is 0101 0000,
    // giving ".#.#". The second byte of each row only pads it to a word.
    HBITMAP mono = CreateBitmap(4, 2, 1, 1, bits);
    HDC screen = ScreenDC();
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, mono);
    EXPECT_EQ(Picture(memory, 4, 2), Rows({"#.#.", ".#.#"}));
    SetTextColor(screen, RGB(255, 0, 0));  // black source pixels
    SetBkColor(screen, RGB(0, 0, 255));    // white source pixels
    // The colours come from the destination context: in "#.#." white turns blue and black turns
    // red, which reads "brbr".
    BitBlt(screen, 0, 0, 4, 2, memory, 0, 0, SRCCOPY);
    EXPECT_EQ(Picture(screen, 4, 2), Rows({"brbr", "rbrb"}));
    // Colour to monochrome: the source's background colour becomes white.
    SetBkColor(screen, RGB(255, 0, 0));
    // Only pixels equal to the source context's background, now red, become white. "brbr" gives
    // ".#.#", the inverse of the first bitmap, because red stood for black on the way out.
    BitBlt(memory, 0, 0, 4, 2, screen, 0, 0, SRCCOPY);
    EXPECT_EQ(Picture(memory, 4, 2), Rows({".#.#", "#.#."}));
    SelectObject(memory, old);
    DeleteObject(mono);
    DeleteDC(memory);
    ReleaseScreenDC(screen);
    ExpectNothingLive();
}

TEST_F(GdiTest, StretchBltMirrorOntoItselfGivesTheTrueMirrorImage) {
    // Odd and even widths: the middle column of an odd width stays put.
    const char* pictures[][3] = {
        {"rgbym", "#.c..", "mybgr"},
        {"rgbymc", "#....d", "cmybgr"},
        {"r", "g", "r"},
    };
    for (ColorMode mode : kAllModes) {
        Start(mode);
        for (const auto& p : pictures) {
            SCOPED_TRACE(std::string(ModeName(mode)) + " " + p[0]);
            int16_t w = static_cast<int16_t>(std::strlen(p[0]));
            MemoryBitmap frame(w, 2);
            frame.Paint(0, p[0]);
            frame.Paint(1, p[1]);
            // Starting at x = w with width -w covers the same columns 0 to w - 1 as the source, in
            // reverse. The source must be read as it was before the call: copying pixel by pixel
            // in place would turn "rgbym" into "mybym", not "mybgr".
            ASSERT_TRUE(StretchBlt(frame.dc, w, 0, static_cast<int16_t>(-w), 2, frame.dc, 0, 0, w, 2, SRCCOPY));
            // The second row has its own pattern, so a mix-up of rows would show as well.
            std::string mirrored1(p[1]);
            std::reverse(mirrored1.begin(), mirrored1.end());
            EXPECT_EQ(Picture(frame.dc, w, 2), Rows({p[2], mirrored1.c_str()}));
            // Twice gives back the picture.
            StretchBlt(frame.dc, w, 0, static_cast<int16_t>(-w), 2, frame.dc, 0, 0, w, 2, SRCCOPY);
            EXPECT_EQ(Picture(frame.dc, w, 2), Rows({p[0], p[1]}));
        }
        ExpectNothingLive();
    }
}

TEST_F(GdiTest, StretchBltNegativeExtentsFlipEachWay) {
    MemoryBitmap source(3, 2);
    source.Paint(0, "rgb");
    source.Paint(1, "ymc");
    HDC hdc = ScreenDC();
    struct Row {
        // Destination origin and extent come first, then the source's; the strings are the two
        // rows expected on the screen.
        int16_t x, y, w, h, xs, ys, ws, hs;
        const char* top;
        const char* bottom;
    };
    const Row rows[] = {
        {0, 0, 3, 2, 0, 0, 3, 2, "rgb", "ymc"},   {3, 0, -3, 2, 0, 0, 3, 2, "bgr", "cmy"},  // mirror in x
        {0, 2, 3, -2, 0, 0, 3, 2, "ymc", "rgb"},                                            // mirror in y
        {3, 2, -3, -2, 0, 0, 3, 2, "cmy", "bgr"},                                           // both: turned half round
        {0, 0, 3, 2, 3, 0, -3, 2, "bgr", "cmy"},   // a negative source extent mirrors too
        {3, 0, -3, 2, 3, 0, -3, 2, "rgb", "ymc"},  // and two negatives cancel
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.top) + "/" + r.bottom);
        // The screen is cleared for each case, so pixels left by the case before cannot pass for a
        // correct result.
        PatBlt(hdc, 0, 0, 8, 8, BLACKNESS);
        EXPECT_TRUE(StretchBlt(hdc, r.x, r.y, r.w, r.h, source.dc, r.xs, r.ys, r.ws, r.hs, SRCCOPY));
        EXPECT_EQ(Picture(hdc, 3, 2), Rows({r.top, r.bottom}));
        // Column 3 and row 2 lie just outside the picture. An extent of -3 from 3 covers 0 to 2
        // and leaves the starting edge itself alone; being off by one would paint here.
        EXPECT_EQ(GetPixel(hdc, 3, 0), RGB(0, 0, 0));
        EXPECT_EQ(GetPixel(hdc, 0, 2), RGB(0, 0, 0));
    }
    ReleaseScreenDC(hdc);
}

TEST_F(GdiTest, StretchBltScalesUpAndDown) {
    MemoryBitmap source(2, 2);
    source.Paint(0, "rg");
    source.Paint(1, "by");
    HDC hdc = ScreenDC();
    // Each source pixel becomes a 2 x 2 block, so "rg" fills two lines with "rrgg".
    StretchBlt(hdc, 0, 0, 4, 4, source.dc, 0, 0, 2, 2, SRCCOPY);
    // Width -4 from x = 8 covers columns 4 to 7. The height stays 2, so each source row gives one
    // line: "ggrr", then "yybb".
    StretchBlt(hdc, 8, 0, -4, 2, source.dc, 0, 0, 2, 2, SRCCOPY);  // shorter, mirrored
    EXPECT_EQ(Picture(hdc, 8, 4), Rows({
                                      "rrggggrr",
                                      "rrggyybb",
                                      "bbyy....",
                                      "bbyy....",
                                  }));
    ReleaseScreenDC(hdc);
}

TEST_F(GdiTest, BitBltWithinOneBitmapOverlappingCopiesTheOriginal) {
    MemoryBitmap bitmap(6, 1);
    bitmap.Paint(0, "rgbym.");
    // Moving right by one, a plain left-to-right copy would read pixels it had just written and
    // smear "r" over the whole row.
    BitBlt(bitmap.dc, 1, 0, 5, 1, bitmap.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(Picture(bitmap.dc, 6, 1), Rows({"rrgbym"}));
    // The move left has the opposite hazard, for a right-to-left copy. Column 5 is outside the
    // destination and keeps its "m", hence the double "m" at the end.
    BitBlt(bitmap.dc, 0, 0, 5, 1, bitmap.dc, 1, 0, SRCCOPY);
    EXPECT_EQ(Picture(bitmap.dc, 6, 1), Rows({"rgbymm"}));
}

TEST_F(GdiTest, BlitsWithABadContextFail) {
    HDC hdc = ScreenDC();
    // No context was created with the handle 0x7777; it is tried as source, then as destination,
    // and a zero source is tried with StretchBlt.
    EXPECT_FALSE(BitBlt(hdc, 0, 0, 2, 2, 0x7777, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(0x7777, 0, 0, 2, 2, hdc, 0, 0, SRCCOPY));
    EXPECT_FALSE(StretchBlt(hdc, 0, 0, 2, 2, 0, 0, 0, 2, 2, SRCCOPY));
    ReleaseScreenDC(hdc);
}

}  // namespace
}  // namespace gdi_test
