// Finding the changed tiles of a dirty rectangle.
#include "backend/desktop/changed_tiles.h"

#include <algorithm>
#include <cstring>

namespace platform::desktop {

// Compares the screen with a copy of what was last shown and returns the rectangles that differ,
// bringing the copy up to date for the rectangles it returns. The area is clipped first, and when
// there is no valid copy it is copied and returned in one piece. Otherwise each row of tiles is
// walked from left to right, differing neighbours are joined into a run, and an equal tile or the
// end of the row closes the run. The caller must show what it gets, because the next call counts
// it as shown.
std::vector<RECT> ShownScreen::Changed(const ScreenPixels& screen, const RECT& area) {
    std::vector<RECT> changed;
    const int bytes = screen.mode == ColorMode::TrueColor ? 4 : 1;
    const int left = std::max<int>(area.left, 0), top = std::max<int>(area.top, 0);
    const int right = std::min<int>(area.right, screen.width), bottom = std::min<int>(area.bottom, screen.height);
    if (!screen.bits || left >= right || top >= bottom) return changed;
    const size_t stride = static_cast<size_t>(screen.width) * bytes;
    const bool whole = !m_valid || screen.width != m_width || screen.height != m_height || bytes != m_bytes;
    // After a mere Reset the buffer already has the right size and is kept; another size or pixel
    // width needs a new one, or the stride would not match its rows.
    if (whole && (screen.width != m_width || screen.height != m_height || bytes != m_bytes || m_bits.empty())) {
        m_width = screen.width;
        m_height = screen.height;
        m_bytes = bytes;
        m_bits.assign(stride * static_cast<size_t>(m_height), 0);
    }
    auto shownRow = [&](int y) { return m_bits.data() + static_cast<size_t>(y) * stride; };
    auto screenRow = [&](int y) { return screen.bits + static_cast<ptrdiff_t>(y) * screen.stride; };
    auto remember = [&](const RECT& r) {
        for (int y = r.top; y < r.bottom; ++y)
            std::memcpy(shownRow(y) + static_cast<size_t>(r.left) * bytes,
                        screenRow(y) + static_cast<ptrdiff_t>(r.left) * bytes,
                        static_cast<size_t>(r.right - r.left) * bytes);
    };
    if (whole) {
        RECT all{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
                 static_cast<int16_t>(bottom)};
        remember(all);
        m_valid = true;
        changed.push_back(all);
        return changed;
    }
    // Starts at the tile boundary at or above the area: for rows 50 to 70 the tiles begin at 32
    // and 64, and the cut gives 50 to 64 and 64 to 70.
    for (int tileTop = top / TileSize * TileSize; tileTop < bottom; tileTop += TileSize) {
        const int rowsTop = std::max(tileTop, top), rowsBottom = std::min(tileTop + TileSize, bottom);
        int runLeft = -1;
        int runRight = -1;
        auto flush = [&] {
            if (runLeft < 0) return;
            RECT r{static_cast<int16_t>(runLeft), static_cast<int16_t>(rowsTop), static_cast<int16_t>(runRight),
                   static_cast<int16_t>(rowsBottom)};
            remember(r);
            changed.push_back(r);
            runLeft = -1;
        };
        for (int tileLeft = left / TileSize * TileSize; tileLeft < right; tileLeft += TileSize) {
            const int colsLeft = std::max(tileLeft, left), colsRight = std::min(tileLeft + TileSize, right);
            const size_t offset = static_cast<size_t>(colsLeft) * bytes;
            const size_t length = static_cast<size_t>(colsRight - colsLeft) * bytes;
            bool differs = false;
            for (int y = rowsTop; y < rowsBottom && !differs; ++y)
                differs = std::memcmp(shownRow(y) + offset, screenRow(y) + offset, length) != 0;
            if (differs) {
                if (runLeft < 0) runLeft = colsLeft;
                runRight = colsRight;
            } else {
                flush();
            }
        }
        flush();
    }
    return changed;
}

}  // namespace platform::desktop
