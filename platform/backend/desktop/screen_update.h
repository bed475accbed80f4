// What a desktop window that shows the platform's screen enlarged must send at
// a present: the whole screen the first time, after the window lost what it
// showed and after a change of the palette (which recolours every pixel of an
// index screen); otherwise only the tiles of the dirty rectangle that changed.
#pragma once

#include <vector>

#include "backend/desktop/changed_tiles.h"
#include "backend/desktop/enlarge.h"
#include "platform/backend.h"

namespace platform::desktop {

class ScreenUpdate {
public:
    // The window no longer shows what was sent (a new surface, an exposure):
    // the next present sends the whole screen.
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
    // Whether the parts are the first sent since Forget: the window around the
    // screen is then to be painted black.
    bool First() const { return !m_sentOnce; }
    // The parts went to the window.
    void Sent() { m_sentOnce = true; }
    const PaletteMap& Palette() const { return m_palette; }

private:
    PaletteMap m_palette;
    PaletteColor m_lastPalette[256]{};
    bool m_paletteMapped{false};
    ShownScreen m_shown;  // what the window shows
    bool m_sentOnce{false};
};

}  // namespace platform::desktop
