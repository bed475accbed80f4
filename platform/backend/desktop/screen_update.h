// What a desktop window that shows the platform's screen enlarged must send at
// a present: the whole screen the first time and after the window lost what it
// showed, the pixels whose colour changed after a change of the palette (which
// recolours an index screen), otherwise only what changed in the dirty
// rectangle. A window that is black wherever nothing was drawn (its background
// is) is sent nothing for black: a black screen costs nothing at the start.
#pragma once

#include <vector>

#include "backend/desktop/changed_tiles.h"
#include "backend/desktop/enlarge.h"
#include "platform/backend.h"

namespace platform::desktop {

class ScreenUpdate {
public:
    // The window shows black where nothing was drawn: cleared black at its
    // start, exposed parts painted black by its background.
    void AssumeBlackWindow(bool black) { m_blackWindow = black; }
    // The window no longer shows what was sent (a new surface, an exposure):
    // the next present sends the whole screen (what is not black, on a black
    // window).
    void Forget() { m_sentOnce = false; }
    // A new pixel format as well: the palette is mapped again.
    void ForgetFormat() {
        m_sentOnce = false;
        m_paletteMapped = false;
    }

    // The parts of the screen (clipped to it) to enlarge and send for a present
    // of `dirty`, in device pixels of `format`; maps the palette anew when it
    // changed. Empty when nothing is to be sent.
    std::vector<RECT> Parts(const ScreenPixels& screen, const RECT& dirty, const DeviceFormat& format);
    // Whether the parts are the first sent since Forget to a window that is not
    // black of itself: the window around the screen is then to be painted black.
    bool First() const { return !m_sentOnce; }
    // The parts went to the window.
    void Sent() { m_sentOnce = true; }
    const PaletteMap& Palette() const { return m_palette; }

private:
    PaletteMap m_palette;
    PaletteMap m_shownPalette;  // the colours in which the window shows each index
    PaletteColor m_lastPalette[256]{};
    bool m_paletteMapped{false};
    ShownScreen m_shown;  // what the window shows
    bool m_sentOnce{false};
    bool m_blackWindow{false};
};

}  // namespace platform::desktop
