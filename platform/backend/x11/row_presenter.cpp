// Drawing rows into a window.
#include "backend/x11/row_presenter.h"

#include "backend/x11/image_sender.h"
#include "backend/x11/server_scaler.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <vector>

namespace platform::x11 {
namespace {

// The row buffer: 256 KB, 34 rows of a 1920-pixel window. A step of the
// animation at scale 2 fills it about once; a full present of a 1080-line
// desktop is 32 of them.
constexpr size_t RowBufferBytes = 256 * 1024;

// Counts the zero bits below the lowest set bit: 0xFF00 gives 8. A zero mask gives 0 instead of
// looping forever.
int ShiftOf(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

}  // namespace

struct RowPresenter::Connection {
    desktop::DeviceFormat format;
    ImageSender sender;
    Display* display{nullptr};
    Window window{0};
    Visual* visual{nullptr};
    int depth{0};
    GC gc{nullptr};
    int windowWidth{0};
    int windowHeight{0};
    // The server's enlargement, where it has one for this screen and scale;
    // the screen and scale last tried, so that a refusal is not asked again
    // at every present.
    ServerScaler scaler;
    int triedWidth{0}, triedHeight{0}, triedScale{0};
};

RowPresenter::RowPresenter() = default;
// Defined here because the unique_ptr member needs the complete Connection type to delete it.
RowPresenter::~RowPresenter() { Close(); }

bool RowPresenter::Open(Display* display, Window window) {
    Close();
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || !attributes.visual) return false;
    Visual* visual = attributes.visual;
    // SDL gives a DirectColor window an identity colour ramp, so that its pixels
    // mean what a TrueColor window's do.
    bool direct = visual->c_class == TrueColor || visual->c_class == DirectColor;
    if (!direct || (attributes.depth != 24 && attributes.depth != 32)) return false;
    // The pixels of that depth must be 32 bits wide, with 8-bit channels.
    int formats = 0;
    XPixmapFormatValues* list = XListPixmapFormats(display, &formats);
    int bitsPerPixel = 0;
    for (int i = 0; i < formats; ++i)
        if (list[i].depth == attributes.depth) bitsPerPixel = list[i].bits_per_pixel;
    if (list) XFree(list);
    if (bitsPerPixel != 32 || visual->red_mask >> ShiftOf(visual->red_mask) != 0xFF ||
        visual->green_mask >> ShiftOf(visual->green_mask) != 0xFF ||
        visual->blue_mask >> ShiftOf(visual->blue_mask) != 0xFF)
        return false;

    auto connection = std::make_unique<Connection>();
    connection->display = display;
    connection->window = window;
    connection->visual = visual;
    connection->depth = attributes.depth;
    connection->windowWidth = attributes.width;
    connection->windowHeight = attributes.height;
    connection->gc = XCreateGC(display, window, 0, nullptr);
    if (!connection->gc) return false;
    desktop::DeviceFormat& f = connection->format;
    f.bytesPerPixel = 4;
    f.redShift = static_cast<uint8_t>(ShiftOf(visual->red_mask));
    f.greenShift = static_cast<uint8_t>(ShiftOf(visual->green_mask));
    f.blueShift = static_cast<uint8_t>(ShiftOf(visual->blue_mask));
    f.opaque = attributes.depth == 32 ? 0xFFFFFFFFu & ~(visual->red_mask | visual->green_mask | visual->blue_mask) : 0;
    connection->sender.Open(display, window, visual, attributes.depth, bitsPerPixel, RowBufferBytes);
    m_connection = std::move(connection);
    // Black from the start (the module draws only once its calibration is
    // done), and black wherever the server uncovers the window.
    XSetWindowBackground(display, window, BlackPixel(display, DefaultScreen(display)));
    Clear();
    XFlush(display);
    return true;
}

void RowPresenter::Close() {
    // The display is the caller's; only the graphics context, the buffer and
    // the server's pixmap are ours.
    if (m_connection) m_connection->scaler.Close();
    if (m_connection) m_connection->sender.Close();
    if (m_connection && m_connection->gc) XFreeGC(m_connection->display, m_connection->gc);
    m_connection.reset();
}

bool RowPresenter::IsOpen() const { return m_connection != nullptr; }

// Valid only while open: there is no null check, and the reference dies with Close.
const desktop::DeviceFormat& RowPresenter::Format() const { return m_connection->format; }

desktop::DevicePixels RowPresenter::Rows(int left, int top, int width, int rows) {
    if (!m_connection) return desktop::DevicePixels{};
    return m_connection->sender.Rows(left, top, width, rows);
}

void RowPresenter::Put(const desktop::DevicePixels& pixels) {
    if (m_connection) m_connection->sender.Put(m_connection->gc, pixels);
}

bool RowPresenter::Shared() const { return m_connection && m_connection->sender.Shared(); }

bool RowPresenter::ServerScales(int width, int height, int scale) {
    Connection& c = *m_connection;
    if (c.scaler.IsOpen() && c.scaler.Width() == width && c.scaler.Height() == height && c.scaler.Scale() == scale)
        return true;
    if (c.triedWidth == width && c.triedHeight == height && c.triedScale == scale) return false;
    c.triedWidth = width;
    c.triedHeight = height;
    c.triedScale = scale;
    return c.scaler.Open(c.display, c.window, c.visual, c.depth, width, height, scale);
}

void RowPresenter::Send(const ScreenPixels& screen, const std::vector<RECT>& parts, int scale,
                        const desktop::PaletteMap& palette, bool clearFirst) {
    if (!m_connection) return;
    if (clearFirst) Clear();
    if (ServerScales(screen.width, screen.height, scale)) {
        // The parts' pixels as they are, in the window's format, to the
        // pixmap; the server enlarges them into the window.
        Connection& c = *m_connection;
        for (const RECT& part : parts) {
            for (int top = part.top; top < part.bottom;) {
                desktop::DevicePixels rows = Rows(part.left, top, part.right - part.left, part.bottom - top);
                if (!rows.pixels) return;
                desktop::EnlargeArea(screen, part, 1, c.format, palette, rows);
                c.sender.Put(c.gc, rows, c.scaler.Pixmap());
                top += rows.height;
            }
            c.scaler.Show(part, 0, 0);
        }
        Flush();
        return;
    }
    for (const RECT& part : parts) {
        const int left = part.left * scale;
        const int width = (part.right - part.left) * scale;
        const int bottom = part.bottom * scale;
        for (int top = part.top * scale; top < bottom;) {
            desktop::DevicePixels rows = Rows(left, top, width, bottom - top);
            if (!rows.pixels) return;
            desktop::EnlargeArea(screen, part, scale, m_connection->format, palette, rows);
            Put(rows);
            top += rows.height;
        }
    }
    Flush();
}

void RowPresenter::Clear() {
    if (!m_connection) return;
    Connection& c = *m_connection;
    XWindowAttributes attributes{};
    // The size is asked for again because the window may have been resized since Open; if the
    // query fails, the last known size is used.
    if (XGetWindowAttributes(c.display, c.window, &attributes)) {
        c.windowWidth = attributes.width;
        c.windowHeight = attributes.height;
    }
    XSetForeground(c.display, c.gc, BlackPixel(c.display, DefaultScreen(c.display)));
    XFillRectangle(c.display, c.window, c.gc, 0, 0, static_cast<unsigned>(c.windowWidth),
                   static_cast<unsigned>(c.windowHeight));
}

void RowPresenter::Flush() {
    if (m_connection) XFlush(m_connection->display);
}

void RowPresenter::Sync() {
    // False leaves events that have arrived in the queue for the caller's loop; True would discard
    // them.
    if (m_connection) XSync(m_connection->display, False);
}

}  // namespace platform::x11
