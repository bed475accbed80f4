// Enlarging on the X server: the screen's pixels go to a pixmap of the
// screen's own size, unenlarged, and RENDER copies each changed part from there
// into the window, every screen pixel a square of scale x scale window pixels
// (the nearest filter, sampling each window pixel's centre). A scale of 2 sends
// a quarter of the pixels that enlarging them here would, and the segment that
// carries them fills four times less often. The X headers stay out of this
// header.
#pragma once

#include "platform/backend.h"

struct _XDisplay;

namespace platform::x11 {

// Whether a transform of 16.16 fixed-point numbers enlarges exactly by `scale`
// across `extent` window pixels: the nearest screen pixel of every window
// pixel's centre is the one that the pixel lies in, despite the rounding of
// 1/scale. True for scales 2, 4 and 8 over any extent, 3 and 5 up to 32,000
// pixels and 6 and 7 up to 16,000; false below 2 and above 8.
bool ExactServerScale(int scale, int extent);

class ServerScaler {
public:
    ServerScaler() = default;
    ~ServerScaler();
    ServerScaler(const ServerScaler&) = delete;
    ServerScaler& operator=(const ServerScaler&) = delete;

    // Opens for `window` (of `visual`, Xlib's Visual, and `depth`) and a screen
    // of width x height shown `scale` times enlarged; false, and nothing kept,
    // where the server has no RENDER, RENDER has no format for the visual, or
    // the scale is not exact (ExactServerScale).
    bool Open(_XDisplay* display, unsigned long window, void* visual, int depth, int width, int height, int scale);
    void Close();
    bool IsOpen() const { return m_display != nullptr; }
    int Scale() const { return m_scale; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Where the screen's pixels go before Show: a pixmap of the window's depth,
    // its pixel (x, y) the screen's.
    unsigned long Pixmap() const { return m_pixmap; }
    // Copies the screen rectangle `part` (clipped to the screen), already in the
    // pixmap, into the window enlarged, the screen's top-left pixel shown at
    // window pixel (x, y).
    void Show(const RECT& part, int x, int y);

private:
    _XDisplay* m_display{nullptr};
    unsigned long m_pixmap{0};
    unsigned long m_source{0};  // RENDER pictures: of the pixmap and of the window
    unsigned long m_target{0};
    int m_width{0};
    int m_height{0};
    int m_scale{0};
};

}  // namespace platform::x11
