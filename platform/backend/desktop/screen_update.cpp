// The parts of a present.
#include "backend/desktop/screen_update.h"

#include <algorithm>
#include <cstring>

namespace platform::desktop {

// Widens the dirty rectangle to the whole screen when the palette changed or nothing was sent yet,
// and resets the shown copy so that equal pixels are reported too. ShownScreen then narrows the
// area to what differs. Until Sent is called, each call starts again with the whole screen.
std::vector<RECT> ScreenUpdate::Parts(const ScreenPixels& screen, const RECT& dirty, const DeviceFormat& format) {
    RECT area = dirty;
    const RECT whole{0, 0, screen.width, screen.height};
    if (screen.mode != ColorMode::TrueColor && screen.palette &&
        (!m_paletteMapped || std::memcmp(screen.palette, m_lastPalette, sizeof m_lastPalette) != 0)) {
        // Keeps the colours themselves, so that a palette edited in place is noticed at the next
        // present.
        std::memcpy(m_lastPalette, screen.palette, sizeof m_lastPalette);
        m_palette.Build(m_lastPalette, format);
        m_paletteMapped = true;
        area = whole;
        m_shown.Reset();  // every pixel has a new colour, changed or not
    }
    if (!m_sentOnce) {
        area = whole;
        m_shown.Reset();
    }
    area.left = std::max(area.left, whole.left);
    area.top = std::max(area.top, whole.top);
    area.right = std::min(area.right, whole.right);
    area.bottom = std::min(area.bottom, whole.bottom);
    if (area.left >= area.right || area.top >= area.bottom) return {};
    return m_shown.Changed(screen, area);
}

}  // namespace platform::desktop
