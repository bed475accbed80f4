// Sending rectangles of pixels to a window, shared by the X11 backends and by
// SDL's window on X11: through a small segment of shared memory where the
// server runs on this machine and offers MIT-SHM (the socket then carries a
// request of a few dozen bytes per rectangle), else in XPutImage requests. The
// X headers stay out of this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "backend/desktop/enlarge.h"

struct _XDisplay;
struct _XGC;

namespace platform::x11 {

class ImageSender {
public:
    ImageSender() = default;
    ~ImageSender();
    ImageSender(const ImageSender&) = delete;
    ImageSender& operator=(const ImageSender&) = delete;

    // Opens for a drawable of `visual` (Xlib's Visual) and `depth`, whose pixels
    // are `bitsPerPixel` (16 or 32) wide, with a buffer of `capacity` bytes:
    // shared memory when the server takes it, plain memory otherwise.
    void Open(_XDisplay* display, unsigned long drawable, void* visual, int depth, int bitsPerPixel, size_t capacity);
    void Close();
    bool IsOpen() const { return m_display != nullptr; }
    // Whether the pixels go through shared memory.
    bool Shared() const { return m_segment != nullptr; }

    // Room for the device rows [top, top + rows) from `left`, `width` wide; rows
    // is cut to what the buffer holds (at least one row). Rows are padded to 32
    // bits, as the server expects them. Before it hands out shared memory that
    // the server may still be reading, it waits until the server has read it.
    desktop::DevicePixels Rows(int left, int top, int width, int rows);
    // Sends what Rows handed out and was drawn, through `gc`, to the drawable
    // of Open or to `drawable` (of the same depth and screen), at the pixels'
    // own place.
    void Put(_XGC* gc, const desktop::DevicePixels& pixels, unsigned long drawable = 0);

private:
    bool Attach(size_t capacity);

    _XDisplay* m_display{nullptr};
    unsigned long m_drawable{0};
    void* m_visual{nullptr};
    int m_depth{0};
    int m_bytesPerPixel{4};
    size_t m_capacity{0};
    std::vector<uint8_t> m_plain;  // without shared memory
    // The shared segment: its id and address, what of it was handed out since
    // the server last caught up.
    int m_segmentId{-1};
    uint8_t* m_segment{nullptr};
    unsigned long m_segmentSeal{0};  // Xlib's shmseg id
    size_t m_used{0};
};

}  // namespace platform::x11
