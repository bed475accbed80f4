// Enlarging the saver's screen to the desktop's size, again only where the
// saver's screen changed since the last picture.
#include "enlarged_screen.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace record {
namespace {

// Copies `count` pixels of `bytes` bytes, each `scale` times.
void Replicate(uint8_t* out, const uint8_t* in, int count, int scale, int bytes) {
    if (bytes == 1) {
        for (int x = 0; x < count; ++x, out += scale) std::memset(out, in[x], static_cast<size_t>(scale));
        return;
    }
    for (int x = 0; x < count; ++x)
        for (int i = 0; i < scale; ++i, out += bytes) std::memcpy(out, in + static_cast<ptrdiff_t>(x) * bytes, 4);
}

}  // namespace

const platform::ScreenPixels& EnlargedScreen::Show(const platform::ScreenPixels& screen, int scale, int width,
                                                   int height) {
    m_itself = scale == 1 && screen.width == width && screen.height == height;
    if (m_itself) return screen;
    const int bytes = screen.mode == platform::ColorMode::TrueColor ? 4 : 1;
    const size_t stride = static_cast<size_t>(width) * bytes;
    const int shownWidth = std::min(width, screen.width * scale);
    const int shownHeight = std::min(height, screen.height * scale);
    // The screen pixels that the picture shows, whole or cut at its edge.
    const int columns = (shownWidth + scale - 1) / scale;
    const int rows = (shownHeight + scale - 1) / scale;
    const size_t sourceRowBytes = static_cast<size_t>(columns) * bytes;
    const bool fresh = m_bits.size() != stride * static_cast<size_t>(height) || m_mode != screen.mode ||
                       m_scale != scale || m_columns != columns || m_rows != rows;
    if (fresh) {
        m_bits.assign(stride * static_cast<size_t>(height), 0);
        m_source.assign(sourceRowBytes * static_cast<size_t>(rows), 0);
        m_mode = screen.mode;
        m_scale = scale;
        m_columns = columns;
        m_rows = rows;
        m_changedTop = 0;
        m_changedBottom = height;
    }
    for (int sy = 0; sy < rows; ++sy) {
        const uint8_t* row = screen.bits + static_cast<ptrdiff_t>(sy) * screen.stride;
        uint8_t* kept = m_source.data() + static_cast<size_t>(sy) * sourceRowBytes;
        // The span of the row that differs from the picture's; all of it at first.
        int first = 0, last = columns;
        if (!fresh) {
            if (std::memcmp(row, kept, sourceRowBytes) == 0) continue;
            while (first < last && std::memcmp(row + first * bytes, kept + first * bytes, bytes) == 0) ++first;
            while (last > first && std::memcmp(row + (last - 1) * bytes, kept + (last - 1) * bytes, bytes) == 0) --last;
        }
        std::memcpy(kept + first * bytes, row + first * bytes, static_cast<size_t>(last - first) * bytes);
        // The span enlarged into the picture's first row of the screen row, then
        // copied to the others; the last screen pixel may be cut at the edge.
        const int top = sy * scale;
        const int bottom = std::min(top + scale, shownHeight);
        if (m_changedTop >= m_changedBottom) m_changedTop = top;
        m_changedTop = std::min(m_changedTop, top);
        m_changedBottom = std::max(m_changedBottom, bottom);
        const int left = first * scale;
        const int right = std::min(last * scale, shownWidth);
        uint8_t* out = m_bits.data() + static_cast<size_t>(top) * stride;
        const int whole = std::min(last, shownWidth / scale);
        if (whole > first)
            Replicate(out + static_cast<size_t>(left) * bytes, row + first * bytes, whole - first, scale, bytes);
        for (int x = std::max(whole, first) * scale; x < right; ++x)
            std::memcpy(out + static_cast<size_t>(x) * bytes, row + static_cast<size_t>(x / scale) * bytes,
                        static_cast<size_t>(bytes));
        for (int y = top + 1; y < bottom; ++y)
            std::memcpy(m_bits.data() + static_cast<size_t>(y) * stride + static_cast<size_t>(left) * bytes,
                        out + static_cast<size_t>(left) * bytes, static_cast<size_t>(right - left) * bytes);
    }
    m_pixels = screen;
    m_pixels.width = static_cast<int16_t>(width);
    m_pixels.height = static_cast<int16_t>(height);
    m_pixels.bits = m_bits.data();
    m_pixels.stride = static_cast<int32_t>(stride);
    return m_pixels;
}

void EnlargedScreen::TakeChanged(int& top, int& bottom) {
    if (m_itself) {
        top = 0;
        bottom = INT_MAX;
        return;
    }
    top = m_changedTop;
    bottom = m_changedBottom;
    m_changedTop = m_changedBottom = 0;
}

}  // namespace record
