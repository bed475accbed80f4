// Enlarging the saver's screen to the desktop's size.
#include "enlarged_screen.h"

#include <algorithm>
#include <cstring>

namespace record {

// Returns the caller's own screen when it already fits, otherwise an enlarged copy built in m_bits
// and described by m_pixels. Later calls reuse both members, so a returned copy lasts only until
// the next one is built.
const platform::ScreenPixels& EnlargedScreen::Show(const platform::ScreenPixels& screen, int scale, int width,
                                                   int height) {
    if (scale == 1 && screen.width == width && screen.height == height) return screen;
    const int bytes = screen.mode == platform::ColorMode::TrueColor ? 4 : 1;
    const size_t stride = static_cast<size_t>(width) * bytes;
    // Zeroing everything keeps the area beyond the picture black and clears the previous picture.
    m_bits.assign(stride * static_cast<size_t>(height), 0);
    // At scale 3, a 320-pixel row fills 960 of 1024 pixels; a wider result is cut off at the edge.
    const int shownWidth = std::min(width, screen.width * scale);
    const int shownHeight = std::min(height, screen.height * scale);
    for (int y = 0; y < shownHeight; ++y) {
        uint8_t* out = m_bits.data() + static_cast<size_t>(y) * stride;
        // Row 0 is always expanded from the source, so out - stride stays inside the buffer.
        if (y % scale != 0) {  // a copy of the row above
            std::memcpy(out, out - stride, static_cast<size_t>(shownWidth) * bytes);
            continue;
        }
        const uint8_t* row = screen.bits + static_cast<ptrdiff_t>(y / scale) * screen.stride;
        for (int x = 0; x < shownWidth; ++x)
            std::memcpy(out + static_cast<size_t>(x) * bytes, row + static_cast<size_t>(x / scale) * bytes,
                        static_cast<size_t>(bytes));
    }
    // Carries over mode and palette; size, bits and stride must then describe m_bits.
    m_pixels = screen;
    m_pixels.width = static_cast<int16_t>(width);
    m_pixels.height = static_cast<int16_t>(height);
    m_pixels.bits = m_bits.data();
    m_pixels.stride = static_cast<int32_t>(stride);
    return m_pixels;
}

}  // namespace record
