// Drawing device pixels into a window without GL, shared by the X11 desktop
// backend and by SDL's window on X11. The X headers stay out of this header.
#pragma once

#include <memory>
#include <vector>

#include "backend/desktop/enlarge.h"

struct _XDisplay;

namespace platform::x11 {

// Draws device pixels into a window through a small buffer of whole rows
// (ImageSender: shared memory where the server takes it, else XPutImage): no
// image of the whole window stays in memory.
class RowPresenter {
public:
    RowPresenter();
    ~RowPresenter();
    RowPresenter(const RowPresenter&) = delete;
    RowPresenter& operator=(const RowPresenter&) = delete;

    // Opens over `window` when it has a true-colour visual of 32-bit pixels
    // with 8-bit channels (or a DirectColor one with an identity ramp); false
    // otherwise. The window's background becomes black, and it is cleared.
    bool Open(_XDisplay* display, unsigned long window);
    void Close();
    bool IsOpen() const;

    const desktop::DeviceFormat& Format() const;
    // The buffer for the device rows [top, top + rows) from `left`, `width` wide;
    // rows is cut to what the buffer holds (at least one row).
    desktop::DevicePixels Rows(int left, int top, int width, int rows);
    // Sends what Rows handed out and was drawn.
    void Put(const desktop::DevicePixels& pixels);
    // Whether the pixels go through shared memory.
    bool Shared() const;
    // Enlarges the parts of the screen (screen pixels) `scale` times into the
    // window, row buffer after row buffer, and flushes; with `clearFirst` the
    // window is painted black first (what lies beyond the enlarged screen).
    // Where the server can enlarge exactly (RENDER, ServerScaler), the rows
    // carry the screen's pixels as they are and the server enlarges them.
    void Send(const ScreenPixels& screen, const std::vector<RECT>& parts, int scale, const desktop::PaletteMap& palette,
              bool clearFirst);
    // Paints the whole window black.
    void Clear();
    // Sends every request still buffered.
    void Flush();
    // Sends them and waits until the server has handled them.
    void Sync();

private:
    // Whether the server enlarges a screen of this size by `scale`.
    bool ServerScales(int width, int height, int scale);

    struct Connection;
    std::unique_ptr<Connection> m_connection;
};

}  // namespace platform::x11
