// Which parts of a dirty rectangle really changed. The platform reports one
// rectangle per present, the union of everything drawn: two walkers at the two
// edges of the screen make it as wide as the screen. Compared with a copy of
// what was last shown, only the runs of tiles that differ count, each cut to
// the bounds of the pixels that differ in it: that much is enlarged and sent.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/backend.h"
#include "platform/zeroed_pages.h"

namespace platform::desktop {

// Tiles are TileSize x TileSize screen pixels, aligned to the screen's origin.
constexpr int TileSize = 32;

class ShownScreen {
public:
    // Forgets what was shown: the next Changed call reports its whole area.
    void Reset() { m_valid = false; }
    // The window shows black all over (pixel value 0 of the screen's mode, whose
    // colours Changed is then told): only what is not black is to be sent.
    void ShowBlack(const ScreenPixels& screen);

    // The rectangles inside `area` (clipped to the screen) whose pixels differ
    // from those shown last: per row of tiles, each run of tiles that differ,
    // cut to the bounding box of the pixels that differ in it. Remembers them as
    // shown. Everything in `area` after a Reset or a change of the screen's size
    // or mode. On an index screen whose colours changed, `shownColours` (the
    // colour each index was shown in) and `colours` (its colour now) make the
    // comparison one of colours: a pixel differs when its colour does.
    std::vector<RECT> Changed(const ScreenPixels& screen, const RECT& area, const uint32_t* shownColours = nullptr,
                              const uint32_t* colours = nullptr);

    // Pages of the copy that hold something shown (tests): what was shown
    // black again is given back within ZeroedPages::TendPeriod calls of Changed.
    size_t TakenPages() const { return m_bits.MarkedPages(); }

private:
    bool Fits(const ScreenPixels& screen) const;

    // Rows of width * bytes per pixel, black but where something was shown:
    // its pages take memory only there.
    ZeroedPages m_bits;
    int m_width{0};
    int m_height{0};
    int m_bytes{1};
    bool m_valid{false};
};

}  // namespace platform::desktop
