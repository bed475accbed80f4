// Pixels to the server: a shared segment used front to back, the server caught
// up with (one round trip) only when the segment is full.
#include "backend/x11/image_sender.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>

namespace platform::x11 {
namespace {

// Whether the server refused the attach: the only request whose error is
// looked at while the temporary handler is in place.
bool attachFailed = false;
int OnAttachError(Display*, XErrorEvent*) {
    attachFailed = true;
    return 0;
}

size_t Pitch(int width, int bytesPerPixel) {
    return (static_cast<size_t>(width) * static_cast<size_t>(bytesPerPixel) + 3) / 4 * 4;
}

}  // namespace

ImageSender::~ImageSender() { Close(); }

void ImageSender::Open(Display* display, unsigned long drawable, void* visual, int depth, int bitsPerPixel,
                       size_t capacity) {
    Close();
    m_display = display;
    m_drawable = drawable;
    m_visual = visual;
    m_depth = depth;
    m_bytesPerPixel = bitsPerPixel / 8;
    m_capacity = capacity;
    m_used = 0;
    if (XShmQueryExtension(display) && Attach(capacity)) return;
    m_plain.assign(capacity, 0);
}

bool ImageSender::Attach(size_t capacity) {
    const int id = shmget(IPC_PRIVATE, capacity, IPC_CREAT | 0600);
    if (id < 0) return false;
    void* address = shmat(id, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return false;
    }
    XShmSegmentInfo info{};
    info.shmid = id;
    info.shmaddr = static_cast<char*>(address);
    info.readOnly = True;
    // A server on another machine, or one that may not read our memory, says
    // so with an error; the process's own handler comes back right after.
    XSync(m_display, False);
    attachFailed = false;
    XErrorHandler previous = XSetErrorHandler(OnAttachError);
    const bool sent = XShmAttach(m_display, &info);
    XSync(m_display, False);
    XSetErrorHandler(previous);
    // Removed once both sides have detached, which the end of the process does
    // for us if nothing else does.
    shmctl(id, IPC_RMID, nullptr);
    if (!sent || attachFailed) {
        shmdt(address);
        return false;
    }
    m_segmentId = id;
    m_segment = static_cast<uint8_t*>(address);
    m_segmentSeal = info.shmseg;
    return true;
}

void ImageSender::Close() {
    if (m_display && m_segment) {
        XShmSegmentInfo info{};
        info.shmseg = m_segmentSeal;
        info.shmid = m_segmentId;
        info.shmaddr = reinterpret_cast<char*>(m_segment);
        XShmDetach(m_display, &info);
        XSync(m_display, False);
        shmdt(m_segment);
    }
    m_segment = nullptr;
    m_segmentId = -1;
    m_segmentSeal = 0;
    m_plain.clear();
    m_plain.shrink_to_fit();
    m_display = nullptr;
    m_used = 0;
}

desktop::DevicePixels ImageSender::Rows(int left, int top, int width, int rows) {
    desktop::DevicePixels pixels;
    if (!m_display || width < 1 || rows < 1) return pixels;
    const size_t pitch = Pitch(width, m_bytesPerPixel);
    if (pitch > m_capacity) return pixels;
    rows = static_cast<int>(std::min<size_t>(static_cast<size_t>(rows), m_capacity / pitch));
    uint8_t* base = m_plain.data();
    if (m_segment) {
        if (m_capacity - m_used < pitch) {
            // The server may still read what it was sent: let it catch up.
            XSync(m_display, False);
            m_used = 0;
        }
        rows = static_cast<int>(std::min<size_t>(static_cast<size_t>(rows), (m_capacity - m_used) / pitch));
        base = m_segment + m_used;
    }
    pixels.pixels = base;
    pixels.pitch = static_cast<int>(pitch);
    pixels.width = width;
    pixels.height = rows;
    pixels.left = left;
    pixels.top = top;
    return pixels;
}

void ImageSender::Put(GC gc, const desktop::DevicePixels& pixels, unsigned long drawable) {
    if (!m_display || !pixels.pixels) return;
    if (drawable == 0) drawable = m_drawable;
    auto* visual = static_cast<Visual*>(m_visual);
    const auto width = static_cast<unsigned>(pixels.width), height = static_cast<unsigned>(pixels.height);
    char* data = reinterpret_cast<char*>(pixels.pixels);
    if (m_segment) {
        XShmSegmentInfo info{};
        info.shmseg = m_segmentSeal;
        info.shmid = m_segmentId;
        info.shmaddr = reinterpret_cast<char*>(m_segment);
        // The image only describes the rows: its data lies at an offset into
        // the segment, which the request carries.
        XImage* image =
            XShmCreateImage(m_display, visual, static_cast<unsigned>(m_depth), ZPixmap, data, &info, width, height);
        if (!image) return;
        if (image->bytes_per_line == pixels.pitch)
            XShmPutImage(m_display, drawable, gc, image, 0, 0, pixels.left, pixels.top, width, height, False);
        image->data = nullptr;
        XDestroyImage(image);
        m_used += static_cast<size_t>(pixels.pitch) * height;
        return;
    }
    XImage* image = XCreateImage(m_display, visual, static_cast<unsigned>(m_depth), ZPixmap, 0, data, width, height, 32,
                                 pixels.pitch);
    if (!image) return;
    // The pixels are in this machine's byte order (Xlib swaps them for a server
    // of the other order).
    image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    XPutImage(m_display, drawable, gc, image, 0, 0, pixels.left, pixels.top, width, height);
    image->data = nullptr;  // the buffer is ours, not the image's
    XDestroyImage(image);
}

}  // namespace platform::x11
