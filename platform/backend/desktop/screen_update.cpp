// The parts of a present.
#include "backend/desktop/screen_update.h"

#include <algorithm>
#include <cstring>

namespace platform::desktop {

// Narrows a present to the rectangles the window needs. A changed palette or an unsent window
// widens the area to the whole screen, and m_shown then compares it with what the window shows, by
// colour when the indexes were recoloured.
std::vector<RECT> ScreenUpdate::Parts(const ScreenPixels& screen, const RECT& dirty, const DeviceFormat& format) {
    RECT area = dirty;
    const RECT whole{0, 0, screen.width, screen.height};
    const bool index = screen.mode != ColorMode::TrueColor && screen.palette;
    bool recoloured = false;
    if (index && (!m_paletteMapped || std::memcmp(screen.palette, m_lastPalette, sizeof m_lastPalette) != 0)) {
        std::memcpy(m_lastPalette, screen.palette, sizeof m_lastPalette);
        m_palette.Build(m_lastPalette, format);
        // Every pixel may have a new colour, changed or not.
        if (m_paletteMapped)
            recoloured = true;
        else
            m_shown.Reset();
        m_paletteMapped = true;
        area = whole;
    }
    if (!m_sentOnce) {
        area = whole;
        if (m_blackWindow) {
            // Black all over, which is what the window shows: nothing to clear.
            m_shown.ShowBlack(screen);
            const uint32_t black = format.Map(0, 0, 0);
            std::fill(std::begin(m_shownPalette.device), std::end(m_shownPalette.device), black);
            // With each index recorded as shown black, the colour comparison picks out only pixels
            // whose new colour is not black. A true-colour screen has no indexes to recolour and
            // takes the plain comparison.
            recoloured = index;
            m_sentOnce = true;
        } else {
            m_shown.Reset();
        }
    }
    area.left = std::max(area.left, whole.left);
    area.top = std::max(area.top, whole.top);
    area.right = std::min(area.right, whole.right);
    area.bottom = std::min(area.bottom, whole.bottom);
    if (area.left >= area.right || area.top >= area.bottom) return {};
    std::vector<RECT> parts = recoloured ? m_shown.Changed(screen, area, m_shownPalette.device, m_palette.device)
                                         : m_shown.Changed(screen, area);
    // Only after the comparison, which needs the old colours beside the new ones.
    if (index) m_shownPalette = m_palette;
    return parts;
}

}  // namespace platform::desktop
