// Integer enlargement, one device row built per screen row and copied to the
// other scale - 1 rows.
#include "backend/desktop/enlarge.h"

#include <algorithm>
#include <cstring>

namespace platform::desktop {
namespace {

inline void StorePixel(uint8_t* at, uint32_t value, int bytesPerPixel) {
    switch (bytesPerPixel) {
    case 4: std::memcpy(at, &value, 4); break;
    case 2: {
        auto v16 = static_cast<uint16_t>(value);
        std::memcpy(at, &v16, 2);
        break;
    }
    default:
        at[0] = static_cast<uint8_t>(value);
        at[1] = static_cast<uint8_t>(value >> 8);
        at[2] = static_cast<uint8_t>(value >> 16);
        break;
    }
}

// The device value of screen pixel x of a row.
inline uint32_t DeviceValue(const ScreenPixels& screen, const uint8_t* row, int x, const DeviceFormat& format,
                            const PaletteMap& palette, bool xrgb) {
    if (screen.mode != ColorMode::TrueColor) return palette.device[row[x]];
    uint32_t rgb;
    std::memcpy(&rgb, row + static_cast<ptrdiff_t>(x) * 4, 4);
    if (xrgb) return (rgb & 0x00FFFFFFu) | format.opaque;
    return format.Map(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb));
}

}  // namespace

void EnlargeArea(const ScreenPixels& screen, const RECT& area, int scale, const DeviceFormat& format,
                 const PaletteMap& palette, DevicePixels& target) {
    if (scale < 1 || !target.pixels || !screen.bits || target.width < 1 || target.height < 1) return;
    // The device rectangle to write: the area's, within the target.
    const int deviceLeft = std::max(std::max<int>(area.left, 0) * scale, target.left);
    const int deviceTop = std::max(std::max<int>(area.top, 0) * scale, target.top);
    const int deviceRight = std::min(std::min<int>(area.right, screen.width) * scale, target.left + target.width);
    const int deviceBottom = std::min(std::min<int>(area.bottom, screen.height) * scale, target.top + target.height);
    if (deviceLeft >= deviceRight || deviceTop >= deviceBottom) return;
    // The screen pixels that cover it; the first and last may be cut.
    const int left = deviceLeft / scale;
    const int right = (deviceRight + scale - 1) / scale;
    const int bpp = format.bytesPerPixel;
    const bool xrgb = format.IsXrgb32();
    const bool wholePairs = bpp == 4 && scale == 2 && deviceLeft % 2 == 0 && deviceRight % 2 == 0;
    const size_t rowBytes = static_cast<size_t>(deviceRight - deviceLeft) * static_cast<size_t>(bpp);

    int deviceY = deviceTop;
    while (deviceY < deviceBottom) {
        const int y = deviceY / scale;
        const int rowEnd = std::min((y + 1) * scale, deviceBottom);
        const uint8_t* row = screen.bits + static_cast<ptrdiff_t>(y) * screen.stride;
        uint8_t* first = target.pixels + static_cast<ptrdiff_t>(deviceY - target.top) * target.pitch +
                         static_cast<ptrdiff_t>(deviceLeft - target.left) * bpp;
        uint8_t* out = first;
        if (bpp == 4 && scale == 1) {
            // Not enlarged (the server enlarges): one device pixel each.
            if (screen.mode != ColorMode::TrueColor) {
                for (int x = left; x < right; ++x, out += 4) std::memcpy(out, &palette.device[row[x]], 4);
            } else {
                for (int x = left; x < right; ++x, out += 4) {
                    const uint32_t v = DeviceValue(screen, row, x, format, palette, xrgb);
                    std::memcpy(out, &v, 4);
                }
            }
        } else if (wholePairs) {
            // The common case (a 1080-line desktop): two device pixels per screen pixel.
            for (int x = left; x < right; ++x, out += 8) {
                uint32_t v = DeviceValue(screen, row, x, format, palette, xrgb);
                uint32_t pair[2] = {v, v};
                std::memcpy(out, pair, 8);
            }
        } else {
            for (int x = left; x < right; ++x) {
                uint32_t v = DeviceValue(screen, row, x, format, palette, xrgb);
                int copies = std::min((x + 1) * scale, deviceRight) - std::max(x * scale, deviceLeft);
                for (int i = 0; i < copies; ++i, out += bpp) StorePixel(out, v, bpp);
            }
        }
        // The other device rows of this screen row are copies of the first.
        for (int dy = deviceY + 1; dy < rowEnd; ++dy)
            std::memcpy(first + static_cast<ptrdiff_t>(dy - deviceY) * target.pitch, first, rowBytes);
        deviceY = rowEnd;
    }
}

}  // namespace platform::desktop
