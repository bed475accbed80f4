// Screenshots: a test picture in each mode saved as PNG, read back pixel by pixel.
#include <png.h>

#include <cstdio>
#include <filesystem>

#include "gdi_fixture.h"
#include "platform/screenshot.h"

namespace gdi_test {
namespace {

// The pixels are packed three bytes each, with no padding between rows. In a picture 160 wide,
// (15, 10) starts at byte (10 * 160 + 15) * 3 = 4845. At does not check its arguments, so they
// must lie inside the picture.
struct Png {
    int width{0}, height{0};
    std::vector<uint8_t> rgb;
    COLORREF At(int x, int y) const {
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return RGB(p[0], p[1], p[2]);
    }
};

// libpng's simplified reader works in two steps: the first call reads the header and gives the
// size, the second decodes into a buffer the caller has sized in between. A false result means
// that one of them failed.
bool ReadPng(const std::string& path, Png& out) {
    png_image image{};
    // libpng checks this field in the first call and refuses a structure without it.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // The format has to be set before PNG_IMAGE_SIZE, which computes the buffer from it. It also
    // makes libpng expand a palette image to RGB, so the checks see colours in each mode.
    image.format = PNG_FORMAT_RGB;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, the layout that At counts on.
    return png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
}

// The directory is created on demand, and one that already exists is no error, so calls can be
// repeated.
std::string OutputPath(const char* name) {
    std::filesystem::path dir = std::filesystem::path(TARVO_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// The test picture: the 16 standard colours as bars, a ramp through a realised
// palette, a filled triangle and ellipse, and a small bitmap beside its mirror.
void DrawTestPicture(HDC hdc) {
    static const COLORREF kBars[16] = {RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
                                       RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
                                       RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
                                       RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
    // Sixteen bars of 10 pixels fill the 160 columns. Bar 1 covers 10 to 19, so a sample at x 15
    // falls in its middle.
    for (int i = 0; i < 16; ++i) {
        HBRUSH brush = CreateSolidBrush(kBars[i]);
        RECT bar{static_cast<int16_t>(i * 10), 0, static_cast<int16_t>(i * 10 + 10), 20};
        FillRect(hdc, &bar, brush);
        DeleteObject(brush);
    }
    // A 64-step orange ramp through a realised palette.
    std::vector<uint8_t> storage(sizeof(LOGPALETTE) + 64 * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = 64;
    // The largest entry is (252, 126, 0), so the casts to BYTE lose nothing.
    for (int i = 0; i < 64; ++i) logical->palPalEntry[i] = {static_cast<BYTE>(i * 4), static_cast<BYTE>(i * 2), 0, 0};
    HPALETTE palette = CreatePalette(logical);
    HPALETTE old = SelectPalette(hdc, palette, FALSE);
    // PALETTEINDEX refers to the palette selected in the context, so it stays selected until the
    // last step is drawn. Realising it gives the ramp its exact colours on the 256-colour screen.
    RealizePalette(hdc);
    for (int i = 0; i < 64; ++i) {
        HBRUSH brush = CreateSolidBrush(PALETTEINDEX(static_cast<WORD>(i)));
        // Step i is two pixels wide and starts at 16 + 2 * i, so step 40 covers columns 96 and 97.
        RECT step{static_cast<int16_t>(i * 2 + 16), 24, static_cast<int16_t>(i * 2 + 18), 40};
        FillRect(hdc, &step, brush);
        DeleteObject(brush);
    }
    SelectPalette(hdc, old, FALSE);
    // Shapes.
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HPEN yellow = CreatePen(PS_SOLID, 1, RGB(255, 255, 0));
    HGDIOBJ oldBrush = SelectObject(hdc, blue);
    HGDIOBJ oldPen = SelectObject(hdc, yellow);
    const POINT triangle[] = {{10, 110}, {40, 50}, {70, 110}};
    Polygon(hdc, triangle, 3);
    // This selection also takes the blue brush out of the context; the yellow pen stays in and
    // outlines the ellipse.
    SelectObject(hdc, GetStockObject(LTGRAY_BRUSH));
    Ellipse(hdc, 80, 50, 150, 80);
    // Brush and pen are swapped back before the deletions, since an object still selected must not
    // be deleted.
    SelectObject(hdc, oldBrush);
    SelectObject(hdc, oldPen);
    DeleteObject(blue);
    DeleteObject(yellow);
    // An "L" in a bitmap, drawn as it is and mirrored in place.
    HDC memory = CreateCompatibleDC(hdc);
    HBITMAP bitmap = CreateCompatibleBitmap(hdc, 20, 20);
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    // Gives the bitmap a known black background, which shows around the L and is what the mirrored
    // copy is checked against.
    PatBlt(memory, 0, 0, 20, 20, BLACKNESS);
    RECT stem{2, 2, 6, 18}, foot{2, 14, 16, 18};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(memory, &stem, red);
    FillRect(memory, &foot, red);
    DeleteObject(red);
    // This copy has to come before the mirroring, which overwrites the only original.
    BitBlt(hdc, 90, 90, 20, 20, memory, 0, 0, SRCCOPY);
    // Source and destination are the same 20 columns, and column x goes to 19 - x, so the stem
    // moves from 2 to 5 over to 14 to 17.
    StretchBlt(memory, 20, 0, -20, 20, memory, 0, 0, 20, 20, SRCCOPY);
    BitBlt(hdc, 120, 90, 20, 20, memory, 0, 0, SRCCOPY);
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
    // The ramp's pixels are on the screen already and must outlast this: the 256-colour check
    // expects entry 40 unchanged after the palette is gone.
    DeleteObject(palette);
}

// The picture is drawn, saved and read back for each mode, and the samples are taken well inside
// the shapes, away from the outlines. By the time of saving the context is released and the
// objects are deleted, so the file comes from the screen alone.
TEST_F(GdiTest, ScreenshotShowsTheTestPictureInEachMode) {
    for (ColorMode mode : kAllModes) {
        SCOPED_TRACE(ModeName(mode));
        Start(mode, 160, 120);
        HDC hdc = ScreenDC();
        DrawTestPicture(hdc);
        ReleaseScreenDC(hdc);
        ExpectNothingLive();
        std::string name = std::string("gdi_") +
                           (mode == ColorMode::Colors16    ? "16"
                            : mode == ColorMode::Colors256 ? "256"
                                                           : "true") +
                           ".png";
        std::string path = OutputPath(name.c_str());
        ASSERT_TRUE(platform::SaveScreenshot(path.c_str()));
        Png png;
        ASSERT_TRUE(ReadPng(path, png));
        EXPECT_EQ(png.width, 160);
        EXPECT_EQ(png.height, 120);
        // The bars show the 16 colours in every mode.
        EXPECT_EQ(png.At(15, 10), RGB(128, 0, 0));
        EXPECT_EQ(png.At(75, 10), RGB(192, 192, 192));
        EXPECT_EQ(png.At(155, 10), RGB(255, 255, 255));
        // The ramp: exact with a palette or true colour, the nearest of 16 otherwise.
        COLORREF ramp = png.At(16 + 40 * 2, 30);  // entry 40: (160, 80, 0)
        // Of the 16 colours (128, 128, 0) is closest to (160, 80, 0): it is off by 32 and 48,
        // where (128, 0, 0) is off by 32 and 80.
        EXPECT_EQ(ramp, mode == ColorMode::Colors16 ? RGB(128, 128, 0) : RGB(160, 80, 0));
        // The triangle's inside, the ellipse, and the mirrored L's foot.
        EXPECT_EQ(png.At(40, 100), RGB(0, 0, 255));
        EXPECT_EQ(png.At(115, 65), RGB(192, 192, 192));
        // Row 5 of the bitmap is above the foot, which begins at row 14, so these samples meet the
        // stem or the background and can tell left from right.
        EXPECT_EQ(png.At(90 + 3, 90 + 5), RGB(255, 0, 0));    // stem on the left
        EXPECT_EQ(png.At(120 + 16, 90 + 5), RGB(255, 0, 0));  // mirrored: stem on the right
        EXPECT_EQ(png.At(120 + 3, 90 + 5), RGB(0, 0, 0));
    }
}

// Three failures, each reported by a false result: a directory that does not exist, no running
// screen, and pixels without a picture. The first needs the fixture's screen still up, so it comes
// before Shutdown.
TEST_F(GdiTest, SaveScreenshotFailsWithoutAScreenOrAPlaceToWrite) {
    EXPECT_FALSE(platform::SaveScreenshot("/nonexistent-dir/x.png"));
    platform::gdi::Shutdown();
    EXPECT_FALSE(platform::SaveScreenshot(OutputPath("never.png").c_str()));
    platform::ScreenPixels empty;
    EXPECT_FALSE(platform::SavePixelsPng(empty, OutputPath("never.png").c_str()));
}

}  // namespace
}  // namespace gdi_test
