// Logical palettes and the system palette of the 256-colour screen.
#include "gdi_fixture.h"

namespace gdi_test {
namespace {

// A logical palette of the given colours.
HPALETTE MakePalette(const std::vector<PALETTEENTRY>& entries) {
    // LOGPALETTE has room for one entry already, so the block is one entry larger than needed and
    // stays big enough for an empty list. The further entries lie directly behind the first one.
    std::vector<uint8_t> storage(sizeof(LOGPALETTE) + entries.size() * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = static_cast<WORD>(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) logical->palPalEntry[i] = entries[i];
    return CreatePalette(logical);
}

// Red climbs by 7 and wraps at 256: with seed 3, entry 37 has red 262 - 256 = 6. As 7 shares no
// factor with 256, red does not repeat within 256 entries, so a ramp of 50 holds 50 different
// colours, the count its caller expects to claim.
std::vector<PALETTEENTRY> Ramp(int count, int seed) {
    std::vector<PALETTEENTRY> out;
    for (int i = 0; i < count; ++i)
        out.push_back({static_cast<BYTE>(i * 7 + seed), static_cast<BYTE>(200 - i / 2), static_cast<BYTE>(seed), 0});
    return out;
}

std::vector<PALETTEENTRY> SystemPalette(HDC hdc) {
    std::vector<PALETTEENTRY> out(256);
    GetSystemPaletteEntries(hdc, 0, 256, out.data());
    return out;
}

// Ten statics sit at the bottom, 0 to 9, and ten at the top, 246 to 255, leaving 10 to 245 for
// logical palettes. The test samples both blocks, the inner edges 9 and 246 included.
TEST_F(GdiTest, SystemPaletteStartsWithTheTwentyStaticColours) {
    HDC hdc = ScreenDC();
    std::vector<PALETTEENTRY> system = SystemPalette(hdc);
    // The flags byte is dropped so that the colours alone are compared.
    auto rgb = [](const PALETTEENTRY& e) { return RGB(e.peRed, e.peGreen, e.peBlue); };
    EXPECT_EQ(rgb(system[0]), RGB(0, 0, 0));
    EXPECT_EQ(rgb(system[7]), RGB(192, 192, 192));
    EXPECT_EQ(rgb(system[8]), RGB(192, 220, 192));
    EXPECT_EQ(rgb(system[9]), RGB(166, 202, 240));
    EXPECT_EQ(rgb(system[246]), RGB(255, 251, 240));
    EXPECT_EQ(rgb(system[247]), RGB(160, 160, 164));
    EXPECT_EQ(rgb(system[248]), RGB(128, 128, 128));
    EXPECT_EQ(rgb(system[249]), RGB(255, 0, 0));
    EXPECT_EQ(rgb(system[255]), RGB(255, 255, 255));
    ReleaseScreenDC(hdc);
}

// RealizePalette returns how many system entries it changed. Colours that are present already
// share the existing entry, while new ones fill the free entries upwards from 10, so logical
// entries 1, 3 and 4 land at 10, 11 and 12.
TEST_F(GdiTest, ForegroundRealisationClaimsFreeEntriesOnce) {
    HDC hdc = ScreenDC();
    // Two colours are statics already (black and white), three are new.
    HPALETTE palette =
        MakePalette({{0, 0, 0, 0}, {10, 20, 30, 0}, {255, 255, 255, 0}, {40, 50, 60, 0}, {70, 80, 90, 0}});
    HPALETTE old = SelectPalette(hdc, palette, FALSE);
    EXPECT_EQ(RealizePalette(hdc), 3u);
    std::vector<PALETTEENTRY> system = SystemPalette(hdc);
    EXPECT_EQ(system[10].peRed, 10);
    EXPECT_EQ(system[11].peRed, 40);
    EXPECT_EQ(system[12].peRed, 70);
    EXPECT_EQ(RealizePalette(hdc), 0u);  // nothing new the second time
    // PALETTEINDEX draws with the entry's system colour.
    SetPixel(hdc, 0, 0, PALETTEINDEX(3));
    // The index counts in the logical palette, not the system one: entry 3 is (40, 50, 60), which
    // sits at system entry 11.
    EXPECT_EQ(GetPixel(hdc, 0, 0), RGB(40, 50, 60));
    // PALETTERGB looks for the closest colour in the selected palette; (69, 81, 90) is one off in
    // red and green from its last entry.
    SetPixel(hdc, 1, 0, PALETTERGB(69, 81, 90));
    EXPECT_EQ(GetPixel(hdc, 1, 0), RGB(70, 80, 90));
    // A plain RGB colour takes the nearest static colour all the same.
    SetPixel(hdc, 2, 0, RGB(10, 20, 30));
    // Black comes out although system entry 10 now holds exactly (10, 20, 30).
    EXPECT_EQ(GetPixel(hdc, 2, 0), RGB(0, 0, 0));
    EXPECT_FALSE(DeleteObject(palette));  // selected
    // A palette that is selected into a context cannot be deleted, so the old one has to go back
    // in first.
    SelectPalette(hdc, old, FALSE);
    EXPECT_TRUE(DeleteObject(palette));
    ReleaseScreenDC(hdc);
    ExpectNothingLive();
}

// Passing TRUE to SelectPalette makes it a background palette. Its entries are then matched to
// colours the system palette already has, and no entry is changed.
TEST_F(GdiTest, BackgroundRealisationClaimsNothing) {
    HDC hdc = ScreenDC();
    HPALETTE palette = MakePalette({{10, 20, 30, 0}, {250, 0, 0, 0}});
    HPALETTE old = SelectPalette(hdc, palette, TRUE);
    // Taken after the selection and before the realisation, so that a difference could come only
    // from RealizePalette.
    std::vector<PALETTEENTRY> before = SystemPalette(hdc);
    EXPECT_EQ(RealizePalette(hdc), 0u);
    std::vector<PALETTEENTRY> after = SystemPalette(hdc);
    EXPECT_EQ(std::memcmp(before.data(), after.data(), 256 * sizeof(PALETTEENTRY)), 0);
    SetPixel(hdc, 0, 0, PALETTEINDEX(1));
    EXPECT_EQ(GetPixel(hdc, 0, 0), RGB(255, 0, 0));  // mapped to the nearest existing entry
    SelectPalette(hdc, old, FALSE);
    DeleteObject(palette);
    ReleaseScreenDC(hdc);
}

// None of the 256 colours equals a static, so each wants an entry of its own, and 256 less the 20
// statics leaves room for 236.
TEST_F(GdiTest, AtMost236EntriesAreClaimedAndTheRestMapToTheNearest) {
    HDC hdc = ScreenDC();
    std::vector<PALETTEENTRY> entries;
    for (int i = 0; i < 256; ++i) entries.push_back({static_cast<BYTE>(i), 1, 2, 0});
    HPALETTE palette = MakePalette(entries);
    HPALETTE old = SelectPalette(hdc, palette, FALSE);
    EXPECT_EQ(RealizePalette(hdc), 236u);
    // The statics are untouched.
    std::vector<PALETTEENTRY> system = SystemPalette(hdc);
    EXPECT_EQ(system[255].peGreen, 255);
    EXPECT_EQ(system[9].peBlue, 240);
    // Another palette's new colours find no room now.
    HDC second = ScreenDC();
    HPALETTE other = MakePalette({{7, 200, 100, 0}});
    HPALETTE oldOther = SelectPalette(second, other, FALSE);
    // Zero here means that no entry was free to take. The same palette is tried again further
    // down, once there is room.
    EXPECT_EQ(RealizePalette(second), 0u);
    SelectPalette(second, oldOther, FALSE);
    ReleaseScreenDC(second);
    // Deleting the big palette frees its entries for the next one.
    SelectPalette(hdc, old, FALSE);
    // The palette must be out of the context before this, or the deletion would be refused and its
    // entries would stay taken.
    EXPECT_TRUE(DeleteObject(palette));
    second = ScreenDC();
    SelectPalette(second, other, FALSE);
    EXPECT_EQ(RealizePalette(second), 1u);
    // The handle returned by the second selection was not kept, so the stock palette takes the
    // place of the other one, which can then be deleted.
    SelectPalette(second, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    ReleaseScreenDC(second);
    DeleteObject(other);
    ReleaseScreenDC(hdc);
    ExpectNothingLive();
}

TEST_F(GdiTest, ANewPaletteOfTheSameColoursGetsTheSameEntriesBack) {
    // The saver rebuilds its palette from the same colours: the system palette
    // must not change (and so not announce a change) the second time.
    HDC hdc = ScreenDC();
    HPALETTE first = MakePalette(Ramp(50, 3));
    SelectPalette(hdc, first, FALSE);
    EXPECT_EQ(RealizePalette(hdc), 50u);
    std::vector<PALETTEENTRY> before = SystemPalette(hdc);
    SelectPalette(hdc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    // The first palette is gone before the second is made, so the match below has to come from the
    // colours still standing in the system palette, not from a shared handle.
    DeleteObject(first);
    HPALETTE second = MakePalette(Ramp(50, 3));
    SelectPalette(hdc, second, FALSE);
    // Zero changes, against 50 for the first palette: each colour was found in place and claimed
    // again without being written.
    EXPECT_EQ(RealizePalette(hdc), 0u);
    std::vector<PALETTEENTRY> after = SystemPalette(hdc);
    EXPECT_EQ(std::memcmp(before.data(), after.data(), 256 * sizeof(PALETTEENTRY)), 0);
    SelectPalette(hdc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteObject(second);
    ReleaseScreenDC(hdc);
}

TEST_F(GdiTest, RealisingChangesWhatTheScreenShowsAndMarksItChanged) {
    HDC hdc = ScreenDC();
    RECT dirty;
    // This first result is thrown away, so that the rectangle read after the realisation does not
    // include what was marked earlier.
    platform::gdi::TakeDirtyRect(dirty);
    HPALETTE palette = MakePalette({{1, 2, 3, 0}});
    HPALETTE old = SelectPalette(hdc, palette, FALSE);
    RealizePalette(hdc);
    ASSERT_TRUE(platform::gdi::TakeDirtyRect(dirty));
    // Nothing was drawn, yet the rectangle reaches 8 by 8: a changed palette entry can alter the
    // look of pixels anywhere on the screen.
    EXPECT_EQ(dirty.right, 8);
    EXPECT_EQ(dirty.bottom, 8);
    platform::ScreenPixels screen = platform::gdi::Screen();
    // Entry 10 is the first one free for palettes, so the one new colour is there, in the pixel
    // data handed to the display as well.
    EXPECT_EQ(screen.palette[10].r, 1);
    EXPECT_EQ(screen.palette[10].b, 3);
    SelectPalette(hdc, old, FALSE);
    DeleteObject(palette);
    ReleaseScreenDC(hdc);
}

TEST_F(GdiTest, PaletteQueries) {
    HPALETTE palette = MakePalette({{0, 0, 0, 0}, {200, 10, 10, 0}, {10, 200, 10, 0}});
    // (180, 30, 0) differs from entry 1 by 20, 20 and 10, far less than from the black or the
    // green entry.
    EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(180, 30, 0)), 1u);
    EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(0, 255, 0)), 2u);
    EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(5, 5, 5)), 0u);
    WORD count = 0;
    // For a palette GetObject writes the number of entries as one WORD and returns the bytes
    // written, 2, not the count.
    EXPECT_EQ(GetObject(palette, sizeof count, &count), 2);
    EXPECT_EQ(count, 3);
    PALETTEENTRY out[4] = {};
    // Four entries are asked for from index 1, but the palette ends at index 2, so two are copied
    // and the rest of the buffer is left alone.
    EXPECT_EQ(GetPaletteEntries(palette, 1, 4, out), 2u);
    EXPECT_EQ(out[0].peRed, 200);
    EXPECT_EQ(out[1].peGreen, 200);
    EXPECT_TRUE(DeleteObject(palette));
    // Only version 0x300 with 1 to 256 entries.
    LOGPALETTE bad{0x200, 1, {{0, 0, 0, 0}}};
    EXPECT_EQ(CreatePalette(&bad), 0);
    bad.palVersion = 0x300;
    bad.palNumEntries = 0;
    EXPECT_EQ(CreatePalette(&bad), 0);
    EXPECT_EQ(CreatePalette(nullptr), 0);
    ExpectNothingLive();
}

// Palette indices still work as a way to name colours where there is no system palette: the entry
// is looked up in the logical palette and drawn exactly in true colour, or as the nearest of the
// 16 colours.
TEST_F(GdiTest, PalettesDoNothingToTheSystemOnOtherModes) {
    for (ColorMode mode : {ColorMode::Colors16, ColorMode::TrueColor}) {
        SCOPED_TRACE(ModeName(mode));
        Start(mode);
        HDC hdc = ScreenDC();
        HPALETTE palette = MakePalette({{10, 20, 30, 0}, {250, 5, 5, 0}});
        HPALETTE old = SelectPalette(hdc, palette, FALSE);
        EXPECT_EQ(RealizePalette(hdc), 0u);
        // The count is 0 in these modes, so there is nothing to copy and a null buffer will do.
        EXPECT_EQ(GetSystemPaletteEntries(hdc, 0, 256, nullptr), 0u);
        SetPixel(hdc, 0, 0, PALETTEINDEX(1));
        EXPECT_EQ(GetPixel(hdc, 0, 0), mode == ColorMode::TrueColor ? RGB(250, 5, 5) : RGB(255, 0, 0));
        SelectPalette(hdc, old, FALSE);
        DeleteObject(palette);
        ReleaseScreenDC(hdc);
        ExpectNothingLive();
    }
}

}  // namespace
}  // namespace gdi_test
