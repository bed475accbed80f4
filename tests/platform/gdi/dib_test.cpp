// CreateDIBitmap from 1-, 4- and 8-bit DIBs in each mode: rows bottom-up and
// padded to four bytes, colours exact in true colour, the nearest of the 16 on
// the 16-colour screen, the nearest of the realised palette on the palette screen.
#include <cstring>

#include "gdi_fixture.h"

namespace gdi_test {
namespace {

// A packed DIB: header, colour table and rows, built in the test.
struct Dib {
    // One contiguous block, so info() and bits() both point into the same storage. A copied Dib
    // copies the whole block, which lets a test damage a copy and keep the source intact.
    std::vector<uint8_t> bytes;
    // Reads the front of the block as header plus colour table. The pointer is good only while
    // bytes is neither resized nor destroyed.
    BITMAPINFO* info() { return reinterpret_cast<BITMAPINFO*>(bytes.data()); }
    const uint8_t* bits() const { return bytes.data() + bitsOffset; }
    // An offset and not a pointer, so that a copied Dib finds the rows in its own bytes. With the
    // 40-byte header and four colours of four bytes it is 56.
    size_t bitsOffset{0};

    // rows: top row first, one table index per character ('0'-'9', 'a'-'f', or a
    // value given in indexOf); stored bottom-up with each row padded to 4 bytes.
    Dib(int bitCount, const std::vector<RGBQUAD>& colors, const std::vector<std::vector<uint8_t>>& rows) {
        // The first row sets the width for the whole DIB. There must be at least one row, and none
        // may be shorter than the first, because the elements are read unchecked below.
        int width = static_cast<int>(rows[0].size());
        int height = static_cast<int>(rows.size());
        // Rounds the bits of a row up to whole 32-bit units. For 5 pixels: 1 bit gives (5 + 31) /
        // 32 = 1 unit or 4 bytes, 4 bits give 51 / 32 = 1 unit, 8 bits give 71 / 32 = 2 units or 8
        // bytes.
        int stride = ((width * bitCount + 31) / 32) * 4;
        BITMAPINFOHEADER h{};
        h.biSize = sizeof h;
        h.biWidth = width;
        // A positive height declares the rows as bottom-up, which must agree with the order the
        // loop below stores them in.
        h.biHeight = height;
        h.biPlanes = 1;
        h.biBitCount = static_cast<uint16_t>(bitCount);
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<uint32_t>(stride * height);
        // The table is often shorter than the depth allows. A count of 0 would announce a full
        // table, 256 entries for 8 bits, while here the rows begin right after the colours given.
        h.biClrUsed = static_cast<uint32_t>(colors.size());
        h.biClrImportant = h.biClrUsed;
        // None of the filler survives: the header, the table and each full row, padding included,
        // are written below. A 0xEE left in the block means the sizes no longer add up.
        bytes.resize(sizeof h + colors.size() * 4 + static_cast<size_t>(stride) * height, 0xEE);
        std::memcpy(bytes.data(), &h, sizeof h);
        std::memcpy(bytes.data() + sizeof h, colors.data(), colors.size() * 4);
        bitsOffset = sizeof h + colors.size() * 4;
        for (int y = 0; y < height; ++y) {
            // Picture row y goes to slot height - 1 - y: of three rows, row 0 lands in slot 2, the
            // last in memory.
            uint8_t* row = bytes.data() + bitsOffset + static_cast<size_t>(height - 1 - y) * stride;
            // The 1- and 4-bit cases OR their pixels into the row, so it has to be zero first.
            // This also clears the padding.
            std::memset(row, 0, static_cast<size_t>(stride));
            for (int x = 0; x < width; ++x) {
                uint8_t v = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
                switch (bitCount) {
                // The leftmost pixel is the highest bit: {1, 0, 0, 0, 1} gives 0x80 | 0x08 = 0x88.
                case 1: row[x / 8] |= static_cast<uint8_t>((v & 1) << (7 - x % 8)); break;
                // The even pixel takes the high half of the byte: {1, 2, 3, 0, 1} gives 0x12,
                // 0x30, 0x10.
                case 4: row[x / 2] |= static_cast<uint8_t>((v & 0xF) << ((x % 2) ? 0 : 4)); break;
                default: row[x] = v; break;
                }
            }
        }
    }
};

// Takes the components in the order of RGB() and swaps them, because RGBQUAD stores blue first.
// The last byte is reserved and stays 0.
RGBQUAD Quad(BYTE r, BYTE g, BYTE b) { return {b, g, r, 0}; }

// The bitmap's pixels through a memory context, as colours.
std::vector<COLORREF> Pixels(HBITMAP bitmap, int width, int height) {
    // GetPixel reads a context and not a bitmap, so the bitmap is selected into a temporary one.
    HDC memory = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    std::vector<COLORREF> out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.push_back(GetPixel(memory, static_cast<int16_t>(x), static_cast<int16_t>(y)));
    // The old bitmap goes back before the context is deleted, so the caller may delete its own
    // bitmap as soon as this returns.
    SelectObject(memory, old);
    DeleteDC(memory);
    return out;
}

// The four colours exist exactly in each mode, so one expected picture serves all three. The
// pictures differ from top to bottom, so rows read in the wrong order would show.
TEST_F(GdiTest, DibRowsAreBottomUpAndPaddedInEveryDepth) {
    const std::vector<RGBQUAD> colors{Quad(0, 0, 0), Quad(255, 0, 0), Quad(0, 255, 0), Quad(0, 0, 255)};
    // 5 pixels wide: the 1-bit rows (1 byte) and 4-bit rows (3 bytes) pad to 4, the 8-bit rows (5) to 8.
    const std::vector<std::vector<uint8_t>> oneBit{{1, 0, 0, 0, 1}, {0, 1, 0, 1, 0}, {0, 0, 1, 0, 0}};
    const std::vector<std::vector<uint8_t>> wide{{1, 2, 3, 0, 1}, {0, 0, 0, 0, 2}, {3, 3, 2, 2, 1}};
    struct Row {
        int bitCount;
        const std::vector<std::vector<uint8_t>>* rows;
        const char* expected;
    };
    // The 4- and 8-bit entries share rows and picture: the packing is the only difference between
    // them.
    const Row rows[] = {
        {1, &oneBit, "r...r\n.r.r.\n..r..\n"},
        {4, &wide, "rgb.r\n....g\nbbggr\n"},
        {8, &wide, "rgb.r\n....g\nbbggr\n"},
    };
    for (ColorMode mode : kAllModes) {
        // Starts over the screen that SetUp or the previous round made, with no Shutdown between.
        // The previous round has released its objects by then.
        Start(mode);
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(ModeName(mode)) + " " + std::to_string(row.bitCount) + " bits");
            // A 1-bit index reaches only entries 0 and 1, so the table is cut to black and red.
            Dib dib(row.bitCount, row.bitCount == 1 ? std::vector<RGBQUAD>{colors[0], colors[1]} : colors, *row.rows);
            HDC screen = ScreenDC();
            // The header argument gives the size of the new bitmap, the later info argument
            // describes the data in bits, and CBM_INIT asks for that data to be converted into it.
            HBITMAP bitmap =
                CreateDIBitmap(screen, &dib.info()->bmiHeader, CBM_INIT, dib.bits(), dib.info(), DIB_RGB_COLORS);
            ASSERT_NE(bitmap, 0);
            HDC memory = CreateCompatibleDC(screen);
            HGDIOBJ old = SelectObject(memory, bitmap);
            EXPECT_EQ(Picture(memory, 5, 3), row.expected);
            BITMAP bm{};
            GetObject(bitmap, sizeof bm, &bm);
            EXPECT_EQ(bm.bmWidth, 5);
            EXPECT_EQ(bm.bmHeight, 3);
            // The bitmap takes its depth from the screen and not from the DIB: 8 bits in both
            // palette modes, even for 16 colours, and 32 in true colour.
            EXPECT_EQ(bm.bmBitsPixel, mode == ColorMode::TrueColor ? 32 : 8);
            // The bitmap leaves the context before either is deleted. The check below runs in each
            // round, so a leak is reported under the mode and depth that caused it.
            SelectObject(memory, old);
            DeleteDC(memory);
            DeleteObject(bitmap);
            ReleaseScreenDC(screen);
            ExpectNothingLive();
        }
    }
}

// On 16 colours (100, 120, 140) becomes the grey (128, 128, 128), off by 28, 8 and 12, and not (0,
// 128, 128), which is off by 100 in red alone.
TEST_F(GdiTest, DibColoursAreExactInTrueColourAndNearestOfTheSixteenOnSixteenColours) {
    const std::vector<RGBQUAD> colors{Quad(10, 20, 30), Quad(250, 5, 5), Quad(200, 190, 185), Quad(100, 120, 140),
                                      Quad(0, 0, 140)};
    // One pixel per table entry, so pixel n shows what became of colour n.
    const std::vector<std::vector<uint8_t>> rows{{0, 1, 2, 3, 4}};
    struct Row {
        ColorMode mode;
        std::vector<COLORREF> expected;
    };
    const Row table[] = {
        {ColorMode::TrueColor,
         {RGB(10, 20, 30), RGB(250, 5, 5), RGB(200, 190, 185), RGB(100, 120, 140), RGB(0, 0, 140)}},
        {ColorMode::Colors16, {RGB(0, 0, 0), RGB(255, 0, 0), RGB(192, 192, 192), RGB(128, 128, 128), RGB(0, 0, 128)}},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(ModeName(row.mode));
        Start(row.mode);
        Dib dib(8, colors, rows);
        HDC screen = ScreenDC();
        HBITMAP bitmap =
            CreateDIBitmap(screen, &dib.info()->bmiHeader, CBM_INIT, dib.bits(), dib.info(), DIB_RGB_COLORS);
        EXPECT_EQ(Pixels(bitmap, 5, 1), row.expected);
        DeleteObject(bitmap);
        ReleaseScreenDC(screen);
    }
}

// Colours are matched inside CreateDIBitmap against the palette the context has at that moment.
// The same DIB is therefore converted twice, before and after RealizePalette, and gives different
// pixels.
TEST_F(GdiTest, DibColoursTakeTheRealisedPaletteOnThePaletteScreen) {
    // Without a palette of its own the context matches the 20 static colours.
    const std::vector<RGBQUAD> colors{Quad(10, 20, 30), Quad(250, 5, 5), Quad(100, 50, 25), Quad(160, 200, 240)};
    const std::vector<std::vector<uint8_t>> rows{{0, 1, 2, 3}};
    Dib dib(8, colors, rows);
    HDC screen = ScreenDC();
    HBITMAP plain = CreateDIBitmap(screen, &dib.info()->bmiHeader, CBM_INIT, dib.bits(), dib.info(), DIB_RGB_COLORS);
    // (100, 50, 25) goes to (128, 0, 0), off by 28, 50 and 25. (166, 202, 240) is one of the
    // static colours beyond the basic 16.
    EXPECT_EQ(Pixels(plain, 4, 1),
              (std::vector<COLORREF>{RGB(0, 0, 0), RGB(255, 0, 0), RGB(128, 0, 0), RGB(166, 202, 240)}));
    // With a realised palette of the DIB's own colours they are exact.
    std::vector<uint8_t> storage(sizeof(LOGPALETTE) + 4 * sizeof(PALETTEENTRY));
    // The structure ends in an array whose length palNumEntries tells, so it is laid over a byte
    // buffer sized by hand. The buffer has room for more than the three entries used.
    auto* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = 3;
    // Palette entries store red first, unlike RGBQUAD, so Quad would swap red and blue here.
    logical->palPalEntry[0] = {10, 20, 30, 0};
    logical->palPalEntry[1] = {250, 5, 5, 0};
    logical->palPalEntry[2] = {100, 50, 25, 0};
    HPALETTE palette = CreatePalette(logical);
    ASSERT_NE(palette, 0);
    // The old palette is kept because it must be back in the context before the new one can be
    // deleted.
    HPALETTE old = SelectPalette(screen, palette, FALSE);
    EXPECT_EQ(old, GetStockObject(DEFAULT_PALETTE));
    // The result counts the entries that got a new place in the system palette: all three, as none
    // of them is a static colour.
    EXPECT_EQ(RealizePalette(screen), 3u);
    HBITMAP matched = CreateDIBitmap(screen, &dib.info()->bmiHeader, CBM_INIT, dib.bits(), dib.info(), DIB_RGB_COLORS);
    // The fourth colour is not in the logical palette: its nearest entry there.
    EXPECT_EQ(Pixels(matched, 4, 1),
              (std::vector<COLORREF>{RGB(10, 20, 30), RGB(250, 5, 5), RGB(100, 50, 25), RGB(100, 50, 25)}));
    // The logical palette leaves the context before the blit, so the colours read below come from
    // the indices stored in the bitmap.
    SelectPalette(screen, old, FALSE);
    // Drawn on the screen, the bitmap's indices show those colours.
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ oldBitmap = SelectObject(memory, matched);
    // Pixels 0..3 land on x 2..5 of row 3, so table entry 0 is read back at x 2 and entry 2 at x
    // 4.
    BitBlt(screen, 2, 3, 4, 1, memory, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(screen, 2, 3), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(screen, 4, 3), RGB(100, 50, 25));
    SelectObject(memory, oldBitmap);
    DeleteDC(memory);
    DeleteObject(matched);
    DeleteObject(plain);
    DeleteObject(palette);
    ReleaseScreenDC(screen);
    ExpectNothingLive();
}

// Starts from one valid DIB and damages a fresh copy for each row, so no damage carries over to
// the next.
TEST_F(GdiTest, CreateDIBitmapRefusesBadHeaders) {
    const std::vector<RGBQUAD> colors{Quad(0, 0, 0), Quad(255, 255, 255)};
    Dib dib(8, colors, {{0, 1}});
    HDC screen = ScreenDC();
    struct Row {
        const char* name;
        // Changes the header in place. The lambdas below capture nothing, so they convert to this
        // plain function pointer.
        void (*damage)(BITMAPINFOHEADER&);
    };
    const Row rows[] = {
        {"size", [](BITMAPINFOHEADER& h) { h.biSize = 20; }},
        {"bit count", [](BITMAPINFOHEADER& h) { h.biBitCount = 7; }},
        {"compression", [](BITMAPINFOHEADER& h) { h.biCompression = 1; }},
        {"width", [](BITMAPINFOHEADER& h) { h.biWidth = 0; }},
        {"height", [](BITMAPINFOHEADER& h) { h.biHeight = 0; }},
        {"huge", [](BITMAPINFOHEADER& h) { h.biWidth = 40000; }},
        // More colours than the depth indexes: the table given is not that long.
        {"colours past the depth", [](BITMAPINFOHEADER& h) { h.biClrUsed = 257; }},
        {"colour count of 65536", [](BITMAPINFOHEADER& h) { h.biClrUsed = 65536; }},
        {"colours past a 1-bit depth",
         [](BITMAPINFOHEADER& h) {
             // Both changes are needed: the two colours of the DIB would still fit a 1-bit depth,
             // three do not.
             h.biBitCount = 1;
             h.biClrUsed = 3;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Dib copy = dib;
        row.damage(copy.info()->bmiHeader);
        EXPECT_EQ(CreateDIBitmap(screen, &copy.info()->bmiHeader, CBM_INIT, copy.bits(), copy.info(), DIB_RGB_COLORS),
                  0);
    }
    // Here the DIB is whole and one argument is wrong: no header, no bits although CBM_INIT asks
    // for them, or a colour usage that is neither RGB nor palette indices.
    EXPECT_EQ(CreateDIBitmap(screen, nullptr, CBM_INIT, dib.bits(), dib.info(), DIB_RGB_COLORS), 0);
    EXPECT_EQ(CreateDIBitmap(screen, &dib.info()->bmiHeader, CBM_INIT, nullptr, dib.info(), DIB_RGB_COLORS), 0);
    EXPECT_EQ(CreateDIBitmap(screen, &dib.info()->bmiHeader, CBM_INIT, dib.bits(), dib.info(), 7), 0);
    ReleaseScreenDC(screen);
    // A refusal must not leave a half-made bitmap behind.
    ExpectNothingLive();
}

TEST_F(GdiTest, GetDIBitsReadsBackWhatSetDIBitsWrote) {
    // True colour keeps values such as (1, 2, 3) as they are. On a palette screen they would come
    // back as the nearest colour.
    Start(ColorMode::TrueColor);
    const std::vector<RGBQUAD> colors{Quad(1, 2, 3), Quad(40, 50, 60), Quad(200, 100, 0)};
    Dib dib(4, colors, {{0, 1, 2}, {2, 1, 0}});
    HDC screen = ScreenDC();
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 3, 2);
    EXPECT_EQ(SetDIBits(screen, bitmap, 0, 2, dib.bits(), dib.info(), DIB_RGB_COLORS), 2);
    BITMAPINFO info{};
    // Width and height stay 0, so the row length of the result has to come from the bitmap.
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biBitCount = 24;
    // Three pixels of three bytes make 9, padded to 12 for each of the two rows.
    uint8_t bits[2 * 12] = {};
    EXPECT_EQ(GetDIBits(screen, bitmap, 0, 2, bits, &info, DIB_RGB_COLORS), 2);
    // Bottom row first: 2 1 0, then 0 1 2; blue, green, red.
    const uint8_t expected[] = {0, 100, 200, 60, 50, 40, 3, 2, 1, 0, 0, 0, 3, 2, 1, 60, 50, 40, 0, 100, 200, 0, 0, 0};
    // Compares the three padding bytes at the end of each row as well, which must be zero.
    EXPECT_EQ(std::memcmp(bits, expected, sizeof expected), 0);
    DeleteObject(bitmap);
    ReleaseScreenDC(screen);
}

}  // namespace
}  // namespace gdi_test
