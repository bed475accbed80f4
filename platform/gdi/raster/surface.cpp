// Surfaces, clipping rectangles, pattern fills, lines, polygons and ellipses.
#include "gdi/raster/surface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace platform::gdi::raster {

Rect Intersect(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.Empty()) return {};
    return r;
}

Rect Union(const Rect& a, const Rect& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

Surface::Surface(Format format, int width, int height, uint32_t mask)
    : m_format(format), m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_mask(mask) {
    m_stride = m_width * (format == Format::Rgb32 ? 4 : 1);
    m_pixels.assign(static_cast<size_t>(m_stride) * m_height, 0);
}

void Surface::Fill(uint32_t value) {
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) Set(x, y, value);
}

uint8_t Rop2ToRop3(int rop2) {
    if (rop2 < 1 || rop2 > 16) rop2 = 13;   // R2_COPYPEN
    unsigned table = static_cast<unsigned>(rop2 - 1);
    uint8_t rop = 0;
    for (int i = 0; i < 8; ++i) {
        int p = (i >> 2) & 1;
        int d = i & 1;
        if ((table >> (p * 2 + d)) & 1) rop |= static_cast<uint8_t>(1 << i);
    }
    return rop;
}

void PatRect(Surface& dst, Clip& clip, const Rect& rect, uint8_t rop, uint32_t pattern) {
    Rect bounded = Intersect(rect, dst.Bounds());
    if (bounded.Empty()) return;
    for (const Rect& c : clip.rects) {
        Rect r = Intersect(bounded, c);
        if (r.Empty()) continue;
        clip.Touch(r);
        if (rop == 0xF0 && dst.format() != Format::Rgb32) {
            for (int y = r.top; y < r.bottom; ++y)
                std::memset(dst.Row(y) + r.left, static_cast<int>(pattern & dst.mask()), r.right - r.left);
            continue;
        }
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) dst.Set(x, y, Rop3(rop, pattern, 0, dst.Get(x, y)));
    }
}

void Plot(Surface& dst, Clip& clip, int x, int y, uint8_t rop, uint32_t pattern) {
    if (x < 0 || y < 0 || x >= dst.width() || y >= dst.height()) return;
    for (const Rect& c : clip.rects) {
        if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) {
            dst.Set(x, y, Rop3(rop, pattern, 0, dst.Get(x, y)));
            clip.Touch({x, y, x + 1, y + 1});
            return;
        }
    }
}

void Line(Surface& dst, Clip& clip, int x0, int y0, int x1, int y1, int width, uint8_t rop,
          uint32_t pen) {
    int dx = std::abs(x1 - x0);
    int dy = std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1;
    int sy = y0 < y1 ? 1 : -1;
    int err = dx - dy;
    int x = x0;
    int y = y0;
    int half = (width - 1) / 2;
    while (x != x1 || y != y1) {
        if (width <= 1) Plot(dst, clip, x, y, rop, pen);
        else PatRect(dst, clip, {x - half, y - half, x - half + width, y - half + width}, rop, pen);
        int e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
}

namespace {

// Spans of one row: pixels x with left <= x < right.
void FillSpan(Surface& dst, Clip& clip, int y, int left, int right, uint8_t rop, uint32_t pattern) {
    if (left < right) PatRect(dst, clip, {left, y, right, y + 1}, rop, pattern);
}

}  // namespace

void FillPolygon(Surface& dst, Clip& clip, const std::vector<Point>& points, bool winding,
                 uint8_t rop, uint32_t pattern) {
    if (points.size() < 3) return;
    int top = points[0].y, bottom = points[0].y;
    for (const Point& p : points) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    top = std::max(top, 0);
    bottom = std::min(bottom, dst.height());
    struct Crossing {
        double x;
        int direction;
    };
    std::vector<Crossing> crossings;
    size_t n = points.size();
    // A pixel's centre is its integer coordinate, as for lines: the fill then meets
    // an outline drawn along the same edges without a gap, and a rectangle's fill
    // still stops before its right and bottom edges.
    for (int y = top; y < bottom; ++y) {
        double cy = y;
        crossings.clear();
        for (size_t i = 0; i < n; ++i) {
            const Point& a = points[i];
            const Point& b = points[(i + 1) % n];
            if (a.y == b.y) continue;
            bool down = a.y < b.y;
            double ya = down ? a.y : b.y;
            double yb = down ? b.y : a.y;
            if (cy < ya || cy >= yb) continue;
            double xa = down ? a.x : b.x;
            double xb = down ? b.x : a.x;
            crossings.push_back({xa + (cy - ya) * (xb - xa) / (yb - ya), down ? 1 : -1});
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
        // A pixel is inside when its x lies in [from, to).
        auto firstPixel = [](double x) { return static_cast<int>(std::ceil(x)); };
        if (!winding) {
            for (size_t i = 0; i + 1 < crossings.size(); i += 2)
                FillSpan(dst, clip, y, firstPixel(crossings[i].x), firstPixel(crossings[i + 1].x), rop, pattern);
        } else {
            int count = 0;
            for (size_t i = 0; i + 1 < crossings.size(); ++i) {
                count += crossings[i].direction;
                if (count != 0)
                    FillSpan(dst, clip, y, firstPixel(crossings[i].x), firstPixel(crossings[i + 1].x), rop, pattern);
            }
        }
    }
}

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
