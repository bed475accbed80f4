// Polygon fills by scan line, by the even-odd or the winding rule.
#include <algorithm>
#include <cmath>

#include "gdi/raster/surface.h"

namespace platform::gdi::raster {

void FillPolygon(Surface& dst, Clip& clip, const std::vector<Point>& points, bool winding, uint8_t rop,
                 uint32_t pattern) {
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
        std::sort(crossings.begin(), crossings.end(), [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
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

}  // namespace platform::gdi::raster
