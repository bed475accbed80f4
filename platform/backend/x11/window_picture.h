// What the X11 window backend shows: the platform's screen fitted into a window
// of any size. It keeps a copy of the screen, not the window's pixels, and
// draws any part of the window on request (a change, an exposure, a new size)
// into a buffer of the caller's, without asking the platform: the window's
// pixels exist only a buffer at a time. Knows nothing of X: the backend hands
// the pixels to the server.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/backend.h"
#include "platform/zeroed_pages.h"

namespace platform::x11 {

struct Size {
    int width{0};
    int height{0};
};

// The screen that a window of the given size gets: the window divided by the
// integer scale (at most `maxScale`, 0 choosing ChooseDisplayScale's), never
// below `minimum`. A window smaller than `minimum` gets a screen of exactly
// `minimum`.
Size ChooseScreenSize(Size window, int maxScale, Size minimum);

// Where the screen lands in the window: enlarged by a whole number when the
// window holds it at least once (`scale` >= 1), otherwise scaled down smoothly
// to the largest size of the same shape that fits (`scale` 0). Centred; the
// rest of the window is black.
struct Placement {
    int x{0}, y{0}, width{0}, height{0};
    int scale{0};
};
Placement PlaceScreen(Size screen, Size window);

// How one pixel of the window is laid out: 16 or 32 bits, channels given by
// their masks (an X TrueColor visual).
struct PixelFormat {
    int bytesPerPixel{4};
    uint32_t redMask{0xFF0000}, greenMask{0x00FF00}, blueMask{0x0000FF};
    // Bits set in every pixel: the alpha channel of a 32-bit-deep visual, so
    // that a compositor shows the picture opaque (black included).
    uint32_t opaqueBits{0};
};

class WindowPicture {
public:
    WindowPicture(Size screen, Size window, PixelFormat format);

    // A new window size: everything is laid out again (black around the
    // screen), and the whole window must be drawn and shown.
    void Resize(Size window);
    // Copies the changed part of the platform's screen in; returns the part of
    // the window that changed (empty when nothing did), to Draw and show. With
    // `copied`, also the part of the screen that was copied (the whole screen
    // after a change of the palette).
    RECT Update(const ScreenPixels& screen, const RECT& dirty, RECT* copied = nullptr);
    // Writes the window's pixels inside `area` (window pixels, inside the
    // window) to `pixels`, the area's top-left one first, rows `pitch` bytes
    // apart, in the window's pixel format.
    void Draw(const RECT& area, uint8_t* pixels, int pitch) const;

    // Writes the screen's pixels inside `area` (screen pixels, inside the
    // screen) to `pixels` as they are, not enlarged, in the window's pixel
    // format: for a server that enlarges them itself.
    void DrawScreen(const RECT& area, uint8_t* pixels, int pitch) const;

    Size WindowSize() const { return m_window; }
    const Placement& Where() const { return m_place; }
    // The screen's colour at a window pixel, as 0xRRGGBB (tests).
    uint32_t ColorAt(int x, int y) const;
    // Pages of the copy of the screen that hold something drawn (tests).
    size_t TakenPages() const { return m_rgb.MarkedPages(); }

private:
    Size m_screen;
    Size m_window;
    PixelFormat m_format;
    Placement m_place;
    const uint32_t* Rgb() const { return reinterpret_cast<const uint32_t*>(m_rgb.data()); }
    uint32_t* Rgb() { return reinterpret_cast<uint32_t*>(m_rgb.data()); }

    // The screen as 0xRRGGBB, rows of m_screen.width: black (0) but where
    // something was drawn, and taking memory only there.
    ZeroedPages m_rgb;
    PaletteColor m_lastPalette[256]{};
    uint32_t m_paletteRgb[256]{};  // m_lastPalette as 0xRRGGBB
    bool m_havePalette{false};
};

}  // namespace platform::x11
