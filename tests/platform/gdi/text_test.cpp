// Fonts and text output: the dialog font's metrics, where glyphs land, opaque and
// transparent backgrounds, clipping, extents, and the system colours.
#include "gdi/font.h"
#include "gdi_fixture.h"
#include "win16/user.h"

namespace gdi_test {
namespace {

class TextTest : public GdiTest, public ::testing::WithParamInterface<ColorMode> {
protected:
    // The screen is 64 by 32, the same size that InkBox and CountColor scan by default.
    void SetUp() override { Start(GetParam(), 64, 32); }
    // The pixels of the context that are not the given colour, as a bounding box.
    static RECT InkBox(HDC hdc, COLORREF paper, int width = 64, int height = 32) {
        // The box starts inside out, so the first pixel found sets all four sides. If none is
        // found it stays that way, and right - left is negative, which fails a test for a minimum
        // size.
        RECT box{32767, 32767, -1, -1};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (GetPixel(hdc, static_cast<int16_t>(x), static_cast<int16_t>(y)) != paper) {
                    box.left = std::min<int16_t>(box.left, static_cast<int16_t>(x));
                    box.top = std::min<int16_t>(box.top, static_cast<int16_t>(y));
                    // The right and bottom sides are exclusive, as in any RECT: ink in column 5
                    // alone gives left 5 and right 6.
                    box.right = std::max<int16_t>(box.right, static_cast<int16_t>(x + 1));
                    box.bottom = std::max<int16_t>(box.bottom, static_cast<int16_t>(y + 1));
                }
        return box;
    }
    // Only exact matches count. This holds in the 16-colour mode as well because the tests draw
    // with colours that are among the 16.
    static int CountColor(HDC hdc, COLORREF color, int width = 64, int height = 32) {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (GetPixel(hdc, static_cast<int16_t>(x), static_cast<int16_t>(y)) == color) ++n;
        return n;
    }
};

TEST_P(TextTest, DialogFontHasWindowsDialogMetrics) {
    HDC hdc = ScreenDC();
    for (const char* face : {"MS Sans Serif", "Helv"}) {
        SCOPED_TRACE(face);
        // "MS Sans Serif" 8 at 96 dpi, as a dialog template asks for it.
        HFONT font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, face);
        ASSERT_NE(font, 0);
        HGDIOBJ old = SelectObject(hdc, font);
        TEXTMETRIC tm;
        ASSERT_TRUE(GetTextMetrics(hdc, &tm));
        EXPECT_EQ(tm.tmHeight, 13);
        EXPECT_GE(tm.tmAveCharWidth, 6);
        EXPECT_LE(tm.tmAveCharWidth, 7);
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
        // GetTextExtent packs the height in the high word and the width in the low word.
        EXPECT_EQ(HIWORD(GetTextExtent(hdc, "Cancel", 6)), 13);
        // A wider text is wider; the extent of nothing is nothing wide.
        EXPECT_GT(LOWORD(GetTextExtent(hdc, "WWW", 3)), LOWORD(GetTextExtent(hdc, "iii", 3)));
        EXPECT_EQ(LOWORD(GetTextExtent(hdc, "", 0)), 0);
        SelectObject(hdc, old);
        DeleteObject(font);
    }
    LOGFONT bold{};
    // Only the weight is set, and the zero height leaves the size to the default, so the test
    // looks at nothing but the weight in the metrics.
    bold.lfWeight = FW_BOLD;
    HFONT boldFont = CreateFontIndirect(&bold);
    HGDIOBJ old = SelectObject(hdc, boldFont);
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    SelectObject(hdc, old);
    DeleteObject(boldFont);
    ReleaseScreenDC(hdc);
    ExpectNothingLive();
}

TEST_P(TextTest, FixedPitchFontsGiveEveryCharacterOneWidth) {
    HDC hdc = ScreenDC();
    // Measures four narrow and four wide letters: equal widths mean fixed pitch, a smaller first
    // one means proportional. The old font goes back in each time, so the caller is free to delete
    // the one measured.
    auto widths = [&](HGDIOBJ font) {
        HGDIOBJ old = SelectObject(hdc, font);
        std::pair<int, int> w{LOWORD(GetTextExtent(hdc, "iiii", 4)), LOWORD(GetTextExtent(hdc, "WWWW", 4))};
        SelectObject(hdc, old);
        return w;
    };
    auto fixedStock = widths(GetStockObject(ANSI_FIXED_FONT));
    EXPECT_EQ(fixedStock.first, fixedStock.second);
    HFONT courier = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Courier");
    // Here the family FF_MODERN is what asks for fixed pitch, where the font above gives no family
    // and goes by its face name.
    HFONT modern = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_MODERN, "");
    HFONT sans = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    EXPECT_EQ(widths(courier).first, widths(courier).second);
    EXPECT_EQ(widths(modern).first, widths(modern).second);
    EXPECT_LT(widths(sans).first, widths(sans).second);
    auto varStock = widths(GetStockObject(ANSI_VAR_FONT));
    EXPECT_LT(varStock.first, varStock.second);
    DeleteObject(courier);
    DeleteObject(modern);
    DeleteObject(sans);
    ReleaseScreenDC(hdc);
}

TEST_P(TextTest, TextOutDrawsInkInsideItsCellsInTheTextColour) {
    HDC hdc = ScreenDC();
    Clear(hdc, RGB(255, 255, 255), 64, 32);
    SelectObject(hdc, GetStockObject(ANSI_VAR_FONT));
    SetTextColor(hdc, RGB(0, 0, 0));
    // With a transparent background the call changes ink pixels only, so the box found below is
    // that of the letters and not of their cells.
    SetBkMode(hdc, TRANSPARENT);
    ASSERT_TRUE(TextOut(hdc, 5, 4, "Hello", 5));
    DWORD extent = GetTextExtent(hdc, "Hello", 5);
    RECT box = InkBox(hdc, RGB(255, 255, 255));
    // "H" starts in the first column or one after; nothing above the cell or
    // below it, nothing right of its extent.
    EXPECT_GE(box.left, 5);
    EXPECT_LE(box.left, 6);
    EXPECT_GE(box.top, 4);
    // Both sides are exclusive, so ink in the last column of the extent still passes and one
    // column further fails.
    EXPECT_LE(box.right, 5 + LOWORD(extent));
    EXPECT_LE(box.bottom, 4 + HIWORD(extent));
    // Capitals stand at least 8 pixels tall.
    EXPECT_GE(box.bottom - box.top, 8);
    // The two counts must add up to the 2048 pixels of the screen; a smoothed edge in some shade
    // of grey would leave them short.
    EXPECT_EQ(CountColor(hdc, RGB(0, 0, 0)) + CountColor(hdc, RGB(255, 255, 255)), 64 * 32) << "only two colours";
    ReleaseScreenDC(hdc);
}

TEST_P(TextTest, OpaqueModeFillsEachCellWithTheBackgroundColour) {
    HDC hdc = ScreenDC();
    Clear(hdc, RGB(0, 0, 0), 64, 32);
    SetTextColor(hdc, RGB(255, 255, 255));
    SetBkColor(hdc, RGB(0, 0, 255));
    SetBkMode(hdc, OPAQUE);
    TextOut(hdc, 2, 3, "ab", 2);
    DWORD extent = GetTextExtent(hdc, "ab", 2);
    // The filled area must be exactly the extent, width times height. A gap between the two cells
    // would make the sum smaller, and a fill past them would make it larger.
    int cell = LOWORD(extent) * HIWORD(extent);
    EXPECT_EQ(CountColor(hdc, RGB(0, 0, 255)) + CountColor(hdc, RGB(255, 255, 255)), cell);
    EXPECT_GT(CountColor(hdc, RGB(255, 255, 255)), 10);
    // The corner of the first cell is background, and the column just left of it keeps its black,
    // so the fill begins exactly at the given point.
    EXPECT_EQ(GetPixel(hdc, 2, 3), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(hdc, 1, 3), RGB(0, 0, 0));
    ReleaseScreenDC(hdc);
}

TEST_P(TextTest, ExtTextOutOpaqueFillsTheRectangleAndClippedKeepsInkInside) {
    HDC hdc = ScreenDC();
    Clear(hdc, RGB(0, 0, 0), 64, 32);
    SetTextColor(hdc, RGB(255, 255, 255));
    SetBkColor(hdc, RGB(255, 0, 0));
    // ETO_OPAQUE fills the rectangle whatever the background mode is, so red must appear even in
    // this mode.
    SetBkMode(hdc, TRANSPARENT);
    RECT r{10, 5, 20, 25};
    // The text starts at x 4, left of the rectangle, and four wide letters reach past its right
    // side, so both edges have to cut ink.
    ASSERT_TRUE(ExtTextOut(hdc, 4, 8, ETO_OPAQUE | ETO_CLIPPED, &r, "WWWW", 4, nullptr));
    // Red and white both differ from the black paper, so the box spans the fill and the ink
    // together. It equals the rectangle only if the fill is complete and no letter leaves it.
    RECT box = InkBox(hdc, RGB(0, 0, 0));
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.top, 5);
    EXPECT_EQ(box.right, 20);
    EXPECT_EQ(box.bottom, 25);
    // White pixels left over show that the fill came before the text and did not cover it.
    EXPECT_GT(CountColor(hdc, RGB(255, 255, 255)), 5);
    ReleaseScreenDC(hdc);
}

TEST_P(TextTest, WindowsCodePageLettersHaveTheirGlyphsAndMissingOnesABox) {
    HDC hdc = ScreenDC();
    SelectObject(hdc, GetStockObject(ANSI_VAR_FONT));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, RGB(0, 0, 0));
    // The screen is cleared for each text, or the ink of the one before would widen the box.
    auto inkOf = [&](const char* text) {
        Clear(hdc, RGB(255, 255, 255), 64, 32);
        TextOut(hdc, 2, 2, text, static_cast<int16_t>(std::strlen(text)));
        return InkBox(hdc, RGB(255, 255, 255));
    };
    RECT e = inkOf("e"), eAcute = inkOf("\xE9");  // é
    EXPECT_LT(eAcute.top, e.top) << "the accent stands above the e";
    // Equal bottoms mean that both letters stand on the same baseline, so the accent has not
    // pushed the letter down.
    EXPECT_EQ(eAcute.bottom, e.bottom);
    // The euro sign (0x80) is not in the face: a box is drawn, never nothing.
    RECT euro = inkOf("\x80");
    // An empty drawing would give a negative width here, so the check also tells a missing glyph
    // from a small one.
    EXPECT_GT(euro.right - euro.left, 2);
    EXPECT_GT(euro.bottom - euro.top, 4);
    EXPECT_GT(LOWORD(GetTextExtent(hdc, "\x80", 1)), 0);
    ReleaseScreenDC(hdc);
}

TEST_P(TextTest, SystemColoursFollowTheSchemeAndSetSysColors) {
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(128, 128, 128));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_ACTIVECAPTION), RGB(0, 0, 128));
    EXPECT_EQ(GetSysColor(COLOR_GRAYTEXT), RGB(128, 128, 128));
    int16_t index = COLOR_BTNFACE;
    COLORREF teal = RGB(0, 128, 128);
    // The call takes a count and two parallel arrays, indices and colours; here each array is a
    // single variable.
    SetSysColors(1, &index, &teal);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), teal);
    // The system colour brush paints the new colour.
    HDC hdc = ScreenDC();
    RECT r{0, 0, 4, 4};
    // A system colour stands in for a brush handle as its index plus one, which keeps index 0
    // apart from a null handle.
    FillRect(hdc, &r, static_cast<HBRUSH>(COLOR_BTNFACE + 1));
    EXPECT_EQ(GetPixel(hdc, 1, 1), teal);
    ReleaseScreenDC(hdc);
}

TEST_P(TextTest, FocusRectDotsTheBorderAndTwiceRestoresIt) {
    HDC hdc = ScreenDC();
    Clear(hdc, RGB(255, 255, 255), 64, 32);
    RECT r{2, 2, 9, 7};
    DrawFocusRect(hdc, &r);
    // The border runs over columns 2 to 8 and rows 2 to 6, and a pixel is inverted where x + y is
    // even. So row 2 has dots at 2, 4, 6 and 8, row 4 at 2 and 8, and row 3 has none, as its
    // border pixels (2, 3) and (8, 3) have odd sums.
    EXPECT_EQ(Picture(hdc, 10, 8), Rows({
                                       // clang-format off
                                           "##########",
                                           "##########",
                                           "##.#.#.#.#",
                                           "##########",
                                           "##.#####.#",
                                           "##########",
                                           "##.#.#.#.#",
                                           "##########",
                                       // clang-format on
                                   }));
    // Drawing inverts pixels, so the same rectangle a second time brings back all 2048 white ones.
    DrawFocusRect(hdc, &r);
    EXPECT_EQ(CountColor(hdc, RGB(255, 255, 255)), 64 * 32);
    ReleaseScreenDC(hdc);
}

// The names become part of the test names, where googletest accepts only letters, digits and
// underscores and wants each one unique.
INSTANTIATE_TEST_SUITE_P(Modes, TextTest, ::testing::ValuesIn(kAllModes), [](const auto& info) {
    switch (info.param) {
    case ColorMode::Colors16: return std::string("Colors16");
    case ColorMode::Colors256: return std::string("Colors256");
    default: return std::string("TrueColor");
    }
});

// No two characters of the faces that dialogs, captions and help draw with touch
// at 1x: every row keeps a blank column between one character's ink and the
// next one's ("turn" never reads "tum"), whatever the two characters are. A
// character whose ink reaches left of its cell (the tail of "j") is meant to
// reach under the one before it. The faces keep the dialog font's 6 x 13.
class FaceSpacingTest : public GdiTest {
protected:
    void SetUp() override { Start(ColorMode::Colors256, 64, 32); }
    // Takes a place in the character's cell and shifts it by left and top into the glyph's own
    // mask, one byte per pixel. With left 1 and top 3, cell (2, 5) is mask column 1 of row 2.
    // Places outside the mask count as blank, so the caller may probe beyond either side.
    static bool Ink(const platform::gdi::Glyph& g, int x, int y) {
        const int gx = x - g.left, gy = y - g.top;
        if (gx < 0 || gy < 0 || gx >= g.width || gy >= g.height) return false;
        return g.mask[static_cast<size_t>(gy) * g.width + gx] != 0;
    }
};

TEST_F(FaceSpacingTest, NoTwoCharactersTouch) {
    struct Font {
        const char* name;
        int16_t height;
        int16_t weight;
    };
    // clang-format off
    const Font fonts[] = {
        {"dialog text", -11, FW_NORMAL}, {"dialog text, bold", -11, FW_BOLD},
        {"help text", -11, FW_NORMAL},   {"help title", -13, FW_BOLD},
        {"system font", 16, FW_BOLD},
    };
    // clang-format on
    for (const Font& font : fonts) {
        SCOPED_TRACE(font.name);
        LOGFONT lf{};
        lf.lfHeight = font.height;
        lf.lfWeight = font.weight;
        std::strcpy(lf.lfFaceName, "MS Sans Serif");
        const platform::gdi::FontFace* face = platform::gdi::FaceForFont(lf);
        std::string touching;
        // Both loops start after the space and run to 0xFF, which makes 223 * 223 = 49729 ordered
        // pairs per font. Order matters, since the right side of one character meets the left side
        // of the next.
        for (int a = 0x21; a < 0x100; ++a)
            for (int b = 0x21; b < 0x100; ++b) {
                const platform::gdi::Glyph& first = face->Of(static_cast<unsigned char>(a));
                const platform::gdi::Glyph& second = face->Of(static_cast<unsigned char>(b));
                if (second.left < 0) continue;
                bool touch = false;
                // The second character begins at first.advance, so column x is its own column x -
                // advance. A pair touches when the first has ink at x and the second at x or x + 1
                // in the same row: with advance 6, ink in column 5 followed by ink in the second's
                // column 0 fails. Diagonal neighbours do not count. The scan goes two columns past
                // the advance to catch ink that overhangs the cell.
                for (int y = 0; y < face->Height() && !touch; ++y)
                    for (int x = 0; x < first.advance + 2 && !touch; ++x)
                        touch = Ink(first, x, y) &&
                                (Ink(second, x - first.advance, y) || Ink(second, x + 1 - first.advance, y));
                // The list stops growing at about 60 characters to keep the failure message short;
                // a single pair is enough to fail.
                if (touch && touching.size() < 60)
                    touching += std::string{static_cast<char>(a), static_cast<char>(b), ' '};
            }
        EXPECT_EQ(touching, "");
    }
    LOGFONT dialog{};
    dialog.lfHeight = -11;
    dialog.lfWeight = FW_BOLD;
    std::strcpy(dialog.lfFaceName, "MS Sans Serif");
    // The blank column must not be bought with wider cells: the bold dialog face is held to an
    // average width of 6 and a height of 13.
    EXPECT_EQ(platform::gdi::FaceForFont(dialog)->aveCharWidth, 6);
    EXPECT_EQ(platform::gdi::FaceForFont(dialog)->Height(), 13);
}

}  // namespace
}  // namespace gdi_test
