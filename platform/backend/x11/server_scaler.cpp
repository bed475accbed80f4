// The server's enlargement.
#include "backend/x11/server_scaler.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrender.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform::x11 {
namespace {

constexpr int64_t FixedOne = 65536;

// 1/scale in 16.16, rounded to the nearest.
int64_t FixedInverse(int scale) { return (FixedOne + scale / 2) / scale; }

// Whether the server refused one of the requests of Open.
bool openFailed = false;
int OnOpenError(Display*, XErrorEvent*) {
    openFailed = true;
    return 0;
}

}  // namespace

bool ExactServerScale(int scale, int extent) {
    if (scale < 2 || scale > 8 || extent < 1) return false;
    // Window pixel w samples the screen at (w + 1/2) / scale, which lies at
    // least 1/(2 scale) inside its screen pixel; the rounded inverse may stray
    // by its error per pixel across the extent, and by a unit or two of
    // rounding where the server steps from pixel to pixel.
    const double error = std::abs(static_cast<double>(FixedInverse(scale)) / FixedOne - 1.0 / scale);
    const double margin = 1.0 / (2.0 * scale) - 4.0 / FixedOne;
    return error * (static_cast<double>(extent) + 1.0) < margin;
}

ServerScaler::~ServerScaler() { Close(); }

bool ServerScaler::Open(Display* display, unsigned long window, void* visual, int depth, int width, int height,
                        int scale) {
    Close();
    if (width < 1 || height < 1 || !ExactServerScale(scale, std::max(width, height) * scale)) return false;
    int eventBase = 0, errorBase = 0;
    if (!XRenderQueryExtension(display, &eventBase, &errorBase)) return false;
    XRenderPictFormat* format = XRenderFindVisualFormat(display, static_cast<Visual*>(visual));
    if (!format) return false;

    // A server that cannot make the pixmap says so with an error, looked at
    // only here; the process's own handler comes back right after.
    XSync(display, False);
    openFailed = false;
    XErrorHandler previous = XSetErrorHandler(OnOpenError);
    m_display = display;
    m_pixmap = XCreatePixmap(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height),
                             static_cast<unsigned>(depth));
    m_source = XRenderCreatePicture(display, m_pixmap, format, 0, nullptr);
    m_target = XRenderCreatePicture(display, window, format, 0, nullptr);
    XTransform enlarge{};
    enlarge.matrix[0][0] = static_cast<XFixed>(FixedInverse(scale));
    enlarge.matrix[1][1] = static_cast<XFixed>(FixedInverse(scale));
    enlarge.matrix[2][2] = static_cast<XFixed>(FixedOne);
    XRenderSetPictureTransform(display, m_source, &enlarge);
    XRenderSetPictureFilter(display, m_source, FilterNearest, nullptr, 0);
    XSync(display, False);
    XSetErrorHandler(previous);
    m_width = width;
    m_height = height;
    m_scale = scale;
    if (openFailed) {
        Close();
        return false;
    }
    return true;
}

void ServerScaler::Close() {
    if (m_display) {
        if (m_target) XRenderFreePicture(m_display, m_target);
        if (m_source) XRenderFreePicture(m_display, m_source);
        if (m_pixmap) XFreePixmap(m_display, m_pixmap);
    }
    m_display = nullptr;
    m_pixmap = m_source = m_target = 0;
    m_width = m_height = m_scale = 0;
}

void ServerScaler::Show(const RECT& part, int x, int y) {
    if (!m_display) return;
    const int left = std::max<int>(part.left, 0), top = std::max<int>(part.top, 0);
    const int right = std::min<int>(part.right, m_width), bottom = std::min<int>(part.bottom, m_height);
    if (left >= right || top >= bottom) return;
    // The source's coordinates are the window's before the transform: window
    // pixel (x + s, y + t) shows the screen at (s, t) / scale.
    XRenderComposite(m_display, PictOpSrc, m_source, 0, m_target, left * m_scale, top * m_scale, 0, 0,
                     x + left * m_scale, y + top * m_scale, static_cast<unsigned>((right - left) * m_scale),
                     static_cast<unsigned>((bottom - top) * m_scale));
}

}  // namespace platform::x11
