// Integer enlargement of a part of the platform's screen into a window's pixel
// memory: each screen pixel becomes scale x scale device pixels. Plain memory in,
// plain memory out, so that it is tested and measured without a display.
#pragma once

#include <cstdint>

#include "platform/backend.h"

namespace platform::desktop {

// Where the 8-bit channels of a device pixel go: value = (c >> loss) << shift for
// each of red, green and blue, or'ed with `opaque` (the alpha bits, when the
// format has any). Device pixels are 2, 3 or 4 bytes in the machine's order.
struct DeviceFormat {
    int bytesPerPixel{4};
    uint8_t redShift{16}, greenShift{8}, blueShift{0};
    uint8_t redLoss{0}, greenLoss{0}, blueLoss{0};
    uint32_t opaque{0};

    uint32_t Map(uint8_t r, uint8_t g, uint8_t b) const {
        return (static_cast<uint32_t>(r >> redLoss) << redShift) |
               (static_cast<uint32_t>(g >> greenLoss) << greenShift) |
               (static_cast<uint32_t>(b >> blueLoss) << blueShift) | opaque;
    }
    // A true-colour screen pixel (0x00RRGGBB) is then the device pixel as it is.
    bool IsXrgb32() const {
        return bytesPerPixel == 4 && redShift == 16 && greenShift == 8 && blueShift == 0 && redLoss == 0 &&
               greenLoss == 0 && blueLoss == 0;
    }
};

// Device pixel memory covering the device rectangle (left, top, width, height)
// of the window: pixels[0] is the device pixel (left, top).
struct DevicePixels {
    uint8_t* pixels{nullptr};
    int pitch{0};  // bytes per row
    int width{0};
    int height{0};
    int left{0};
    int top{0};
};

// The device pixel of every palette entry of an index screen.
struct PaletteMap {
    uint32_t device[256]{};
    void Build(const PaletteColor* palette, const DeviceFormat& format) {
        for (int i = 0; i < 256; ++i) device[i] = format.Map(palette[i].r, palette[i].g, palette[i].b);
    }
};

// Enlarges the screen's pixels inside `area` (screen pixels) into the device
// pixels they cover, screen pixel (x, y) becoming the device square at
// (x * scale, y * scale); only what lies inside `target` (and inside the screen)
// is written. `palette` maps index pixels (unused on a true-colour screen).
void EnlargeArea(const ScreenPixels& screen, const RECT& area, int scale, const DeviceFormat& format,
                 const PaletteMap& palette, DevicePixels& target);

}  // namespace platform::desktop
