// Reading the pixels of the platform's screen (ScreenPixels, backend.h) as
// colours: one pixel as 0x00RRGGBB in any colour mode, and whether any pixel
// of an area is lit. What every consumer of the screen shares: the backends'
// presenters, screenshots, the recorder and the start-up trace.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/backend.h"

namespace platform {

// A palette entry as 0x00RRGGBB.
inline uint32_t RgbOf(const PaletteColor& c) {
    return (static_cast<uint32_t>(c.r) << 16) | (static_cast<uint32_t>(c.g) << 8) | c.b;
}

// The first byte of row y.
inline const uint8_t* ScreenRow(const ScreenPixels& screen, int y) {
    return screen.bits + static_cast<ptrdiff_t>(y) * screen.stride;
}

// Pixel x of a TrueColor row as 0x00RRGGBB (the top byte is not colour).
inline uint32_t TrueColorRgb(const uint8_t* row, int x) {
    uint32_t pixel;
    std::memcpy(&pixel, row + static_cast<ptrdiff_t>(x) * 4, 4);
    return pixel & 0x00FFFFFFu;
}

// Pixel x of `row` (ScreenRow) as 0x00RRGGBB; black in an index mode whose
// screen has no palette.
inline uint32_t PixelRgb(const ScreenPixels& screen, const uint8_t* row, int x) {
    if (screen.mode == ColorMode::TrueColor) return TrueColorRgb(row, x);
    return screen.palette ? RgbOf(screen.palette[row[x]]) : 0;
}

// Whether a pixel inside `area` (clipped to the screen) is not black.
inline bool AnyPixelLit(const ScreenPixels& screen, const RECT& area) {
    const int left = std::max<int>(area.left, 0), right = std::min<int>(area.right, screen.width);
    const int top = std::max<int>(area.top, 0), bottom = std::min<int>(area.bottom, screen.height);
    for (int y = top; y < bottom; ++y) {
        const uint8_t* row = ScreenRow(screen, y);
        for (int x = left; x < right; ++x)
            if (PixelRgb(screen, row, x) != 0) return true;
    }
    return false;
}

}  // namespace platform
