// Integer enlargement into device memory: every device pixel inside the target
// and the area is its screen pixel's colour, and nothing outside is touched.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "backend/desktop/enlarge.h"

namespace {

using platform::ColorMode;
using platform::PaletteColor;
using platform::ScreenPixels;
using platform::desktop::DeviceFormat;
using platform::desktop::DevicePixels;
using platform::desktop::EnlargeArea;
using platform::desktop::PaletteMap;

constexpr uint32_t Untouched = 0xA5A5A5A5u;

struct Case {
    const char* name;
    int scale;
    int bytesPerPixel;
    ColorMode mode;
    RECT area;                     // screen pixels
    int left, top, width, height;  // the target, device pixels
};

// A 7 x 5 screen whose every pixel differs: index = 1 + x + 7y, or its RGB.
struct Screen {
    std::vector<uint8_t> bits;
    PaletteColor palette[256]{};
    ScreenPixels pixels;
    Screen(ColorMode mode) {
        int bpp = mode == ColorMode::TrueColor ? 4 : 1;
        bits.assign(static_cast<size_t>(7 * 5 * bpp), 0);
        for (int i = 0; i < 256; ++i)
            palette[i] =
                PaletteColor{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7)};
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                uint8_t index = static_cast<uint8_t>(1 + x + 7 * y);
                if (bpp == 1) {
                    bits[static_cast<size_t>(y * 7 + x)] = index;
                } else {
                    uint32_t rgb = 0x00010203u * index;
                    std::memcpy(&bits[static_cast<size_t>((y * 7 + x) * 4)], &rgb, 4);
                }
            }
        pixels = ScreenPixels{7, 5, mode, bits.data(), 7 * bpp, mode == ColorMode::TrueColor ? nullptr : palette};
    }
    // The colour of screen pixel (x, y).
    PaletteColor Color(int x, int y) const {
        if (pixels.mode != ColorMode::TrueColor) return palette[bits[static_cast<size_t>(y * 7 + x)]];
        uint32_t rgb;
        std::memcpy(&rgb, &bits[static_cast<size_t>((y * 7 + x) * 4)], 4);
        return PaletteColor{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb)};
    }
};

DeviceFormat FormatOf(int bytesPerPixel) {
    DeviceFormat f;
    f.bytesPerPixel = bytesPerPixel;
    if (bytesPerPixel == 2) {  // RGB565
        f.redShift = 11;
        f.greenShift = 5;
        f.blueShift = 0;
        f.redLoss = 3;
        f.greenLoss = 2;
        f.blueLoss = 3;
    } else if (bytesPerPixel == 4) {  // ABGR with opaque alpha: not the plain 0x00RRGGBB
        f.redShift = 0;
        f.greenShift = 8;
        f.blueShift = 16;
        f.opaque = 0xFF000000u;
    }
    return f;
}

class Enlarge : public ::testing::TestWithParam<Case> {};

TEST_P(Enlarge, WritesExactlyTheCoveredDevicePixels) {
    const Case& c = GetParam();
    Screen screen(c.mode);
    DeviceFormat format = FormatOf(c.bytesPerPixel);
    PaletteMap palette;
    palette.Build(screen.palette, format);
    const int pitch = c.width * c.bytesPerPixel + 5;  // rows with padding, as real surfaces have
    std::vector<uint8_t> memory(static_cast<size_t>(pitch * c.height), 0xA5);
    DevicePixels target{memory.data(), pitch, c.width, c.height, c.left, c.top};
    EnlargeArea(screen.pixels, c.area, c.scale, format, palette, target);

    for (int dy = 0; dy < c.height; ++dy) {
        for (int dx = 0; dx < pitch; ++dx) {
            const uint8_t* at = &memory[static_cast<size_t>(dy * pitch + dx)];
            if (dx >= c.width * c.bytesPerPixel) {
                ASSERT_EQ(*at, 0xA5) << "padding written at row " << dy;
                continue;
            }
            if (dx % c.bytesPerPixel != 0) continue;
            uint32_t value = 0;
            std::memcpy(&value, at, static_cast<size_t>(c.bytesPerPixel));
            const int deviceX = c.left + dx / c.bytesPerPixel, deviceY = c.top + dy;
            const int x = deviceX / c.scale, y = deviceY / c.scale;
            const bool inside =
                x >= c.area.left && x < c.area.right && y >= c.area.top && y < c.area.bottom && x < 7 && y < 5;
            uint32_t expected = Untouched;
            if (inside) {
                PaletteColor color = screen.Color(x, y);
                expected = format.Map(color.r, color.g, color.b);
            }
            if (c.bytesPerPixel < 4) expected &= (1u << (8 * c.bytesPerPixel)) - 1;
            ASSERT_EQ(value, expected) << "device pixel " << deviceX << "," << deviceY;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Enlarge,
    ::testing::Values(Case{"WholeScreenScale1", 1, 4, ColorMode::Colors256, {0, 0, 7, 5}, 0, 0, 7, 5},
                      // Unenlarged, for a server that enlarges: a part, and a band cut at its edges.
                      Case{"TrueColourScale1", 1, 4, ColorMode::TrueColor, {1, 1, 6, 4}, 0, 0, 7, 5},
                      Case{"BandOfRowsScale1", 1, 4, ColorMode::Colors16, {1, 0, 6, 5}, 2, 1, 3, 3},
                      Case{"WholeScreenScale2", 2, 4, ColorMode::Colors256, {0, 0, 7, 5}, 0, 0, 14, 10},
                      Case{"DirtyPartScale3", 3, 4, ColorMode::Colors16, {2, 1, 5, 3}, 0, 0, 21, 15},
                      Case{"TrueColourScale2", 2, 4, ColorMode::TrueColor, {1, 1, 6, 4}, 0, 0, 14, 10},
                      Case{"Rgb565Scale2", 2, 2, ColorMode::Colors256, {0, 0, 7, 5}, 0, 0, 14, 10},
                      Case{"ThreeBytePixelsScale3", 3, 3, ColorMode::TrueColor, {0, 2, 7, 5}, 0, 0, 21, 15},
                      // A band of rows with its own origin, as the X presenter sends them.
                      Case{"BandOfRowsScale2", 2, 4, ColorMode::Colors256, {1, 0, 6, 5}, 2, 3, 10, 4},
                      // A target that cuts screen pixels in the middle at every edge.
                      Case{"TargetCutsPixelsScale3", 3, 4, ColorMode::Colors256, {0, 0, 7, 5}, 4, 2, 10, 7},
                      // A window larger than the enlarged screen: the rest stays as it was.
                      Case{"WindowBeyondTheScreen", 2, 4, ColorMode::TrueColor, {0, 0, 7, 5}, 0, 0, 17, 12},
                      Case{"AreaOutsideTheTarget", 2, 4, ColorMode::Colors256, {0, 0, 2, 2}, 6, 6, 4, 4}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
