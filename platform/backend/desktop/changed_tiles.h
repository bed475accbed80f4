// Which parts of a dirty rectangle really changed. The platform reports one
// rectangle per present, the union of everything drawn: two walkers at the two
// edges of the screen make it as wide as the screen. Compared with a copy of
// what was last shown, only the tiles that differ are enlarged and sent.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/backend.h"

namespace platform::desktop {

// Tiles are TileSize x TileSize screen pixels, aligned to the screen's origin.
constexpr int TileSize = 32;

class ShownScreen {
public:
    // Forgets what was shown: the next Changed call reports its whole area.
    void Reset() { m_valid = false; }

    // The rectangles inside `area` (clipped to the screen) whose pixels differ
    // from those shown last, as runs of whole tiles along each row of tiles,
    // clipped to `area`; remembers them as shown. Everything in `area` after a
    // Reset or a change of the screen's size or mode.
    std::vector<RECT> Changed(const ScreenPixels& screen, const RECT& area);

private:
    std::vector<uint8_t> m_bits;  // rows of width * bytes per pixel
    int m_width{0};
    int m_height{0};
    int m_bytes{1};
    bool m_valid{false};
};

}  // namespace platform::desktop
