// Ellipses inscribed in a rectangle: interior fills and outlines.
#include <algorithm>
#include <cmath>

#include "gdi/raster/surface.h"

namespace platform::gdi::raster {

namespace {

// The ellipse inscribed in rect, row by row: the pixels whose centres lie inside.
// Returns false when the row has none.
bool EllipseRow(const Rect& rect, int y, int& left, int& right) {
    double a = (rect.right - rect.left) / 2.0;
    double b = (rect.bottom - rect.top) / 2.0;
    if (a <= 0 || b <= 0) return false;
    double cx = rect.left + a;
    double cy = rect.top + b;
    double v = (y + 0.5 - cy) / b;
    double t = 1.0 - v * v;
    if (t < 0) return false;
    double half = a * std::sqrt(t);
    left = static_cast<int>(std::ceil(cx - half - 0.5));
    right = static_cast<int>(std::floor(cx + half - 0.5)) + 1;
    return left < right;
}

}  // namespace

void FillEllipse(Surface& dst, Clip& clip, const Rect& rect, uint8_t rop, uint32_t pattern) {
    for (int y = std::max(rect.top, 0); y < std::min(rect.bottom, dst.height()); ++y) {
        int left = 0, right = 0;
        if (EllipseRow(rect, y, left, right)) FillSpan(dst, clip, y, left, right, rop, pattern);
    }
}

void FrameEllipse(Surface& dst, Clip& clip, const Rect& rect, int width, uint8_t rop, uint32_t pen) {
    // The outline: pixels of the ellipse that are not inside the ellipse shrunk
    // by the pen width on every side.
    Rect inner{rect.left + width, rect.top + width, rect.right - width, rect.bottom - width};
    for (int y = std::max(rect.top, 0); y < std::min(rect.bottom, dst.height()); ++y) {
        int left = 0, right = 0;
        if (!EllipseRow(rect, y, left, right)) continue;
        int innerLeft = 0, innerRight = 0;
        if (!inner.Empty() && EllipseRow(inner, y, innerLeft, innerRight)) {
            FillSpan(dst, clip, y, left, std::min(innerLeft, right), rop, pen);
            FillSpan(dst, clip, y, std::max(innerRight, left), right, rop, pen);
        } else {
            FillSpan(dst, clip, y, left, right, rop, pen);
        }
    }
}

}  // namespace platform::gdi::raster
