// Rectangles, lines, polygons, ellipses and single pixels.
#include <algorithm>

#include "gdi/gdi_objects.h"

namespace platform::gdi {

namespace {

// One drawing operation on a context: its target, and the pen and brush as
// pixel values with the context's binary raster operation.
struct Drawing {
    // Set by Begin; the helpers below dereference it and the target's surface, so they may be
    // called only after Begin returned true.
    DeviceContext* dc{nullptr};
    DrawTarget target;
    // 0xF0 yields the pattern value alone, a plain overwrite.
    uint8_t rop{0xF0};
    bool Begin(HDC hdc) {
        dc = FindContext(hdc);
        if (!dc || !PrepareTarget(*dc, target)) return false;
        rop = raster::Rop2ToRop3(dc->state.rop2);
        return true;
    }
    // Finishes the target on every way out of a drawing function, early returns included, so
    // callers need no cleanup of their own.
    ~Drawing() {
        if (target.surface) FinishTarget(target);
    }
    // Logical coordinates become device ones first; the target's origin then places them on the
    // surface the raster functions draw into.
    raster::Point ToSurface(int x, int y) const {
        raster::Point p = LogicalToDevice(dc->state, x, y);
        return {p.x + target.originX, p.y + target.originY};
    }
    raster::Rect RectToSurface(int left, int top, int right, int bottom) const {
        raster::Rect r = LogicalRectToDevice(dc->state, left, top, right, bottom);
        return {r.left + target.originX, r.top + target.originY, r.right + target.originX, r.bottom + target.originY};
    }
    // False means there is no outline to draw, for a missing pen as well as PS_NULL; callers skip
    // the outline and still report success.
    bool Pen(uint32_t& pixel, int& width) const {
        const PenObject* pen = Find<PenObject>(dc->state.pen, ObjectType::Pen);
        if (!pen || pen->style == PS_NULL) return false;
        pixel = ColorToPixel(*dc, *target.surface, pen->color);
        width = pen->width;
        return true;
    }
    // False leaves pixel unset. FillRect and FrameRect report that as failure, while the shapes
    // filled with the context's own brush just leave out the interior.
    bool Brush(HBRUSH handle, uint32_t& pixel) const {
        COLORREF color = 0;
        if (!BrushColor(handle, color)) return false;
        pixel = ColorToPixel(*dc, *target.surface, color);
        return true;
    }
    void Rect(const raster::Rect& r, uint8_t code, uint32_t pixel) {
        raster::PatRect(*target.surface, target.clip, r, code, pixel);
    }
};

// The border of r, width pixels wide, inside r.
void FrameInside(Drawing& d, const raster::Rect& r, int width, uint8_t code, uint32_t pixel) {
    // The width is capped at half of each side, rounded up. A 10 x 4 rectangle with width 10 gets
    // w = 2: the top and bottom strips cover all four rows and the side strips are empty. An empty
    // rectangle gives 0 or less.
    int w = std::min({width, (r.right - r.left + 1) / 2, (r.bottom - r.top + 1) / 2});
    if (w <= 0) return;
    d.Rect({r.left, r.top, r.right, r.top + w}, code, pixel);
    d.Rect({r.left, r.bottom - w, r.right, r.bottom}, code, pixel);
    // The side strips lie between the top and bottom ones, so corners are not drawn twice, which
    // would undo an XOR operation.
    d.Rect({r.left, r.top + w, r.left + w, r.bottom - w}, code, pixel);
    d.Rect({r.right - w, r.top + w, r.right, r.bottom - w}, code, pixel);
}

bool ValidRect(const RECT* rect) { return rect != nullptr; }

}  // namespace

}  // namespace platform::gdi

using namespace platform::gdi;

// Ignores the context's raster operation and always overwrites. An empty rectangle counts as
// success, but only once the context and the brush have proved usable.
int16_t FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    Drawing d;
    if (!ValidRect(rect) || !d.Begin(hdc)) return 0;
    uint32_t pixel = 0;
    if (!d.Brush(brush, pixel)) return 0;
    if (rect->right <= rect->left || rect->bottom <= rect->top) return 1;
    d.Rect(d.RectToSurface(rect->left, rect->top, rect->right, rect->bottom), 0xF0, pixel);
    return 1;
}

// The border is one surface pixel wide whatever the mapping, and takes its colour from the brush,
// not from the context's pen.
int16_t FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    Drawing d;
    if (!ValidRect(rect) || !d.Begin(hdc)) return 0;
    uint32_t pixel = 0;
    if (!d.Brush(brush, pixel)) return 0;
    if (rect->right <= rect->left || rect->bottom <= rect->top) return 1;
    FrameInside(d, d.RectToSurface(rect->left, rect->top, rect->right, rect->bottom), 1, 0xF0, pixel);
    return 1;
}

void InvertRect(HDC hdc, const RECT* rect) {
    Drawing d;
    if (!ValidRect(rect) || !d.Begin(hdc)) return;
    if (rect->right <= rect->left || rect->bottom <= rect->top) return;
    // 0x55 is NOT of the destination, so the pattern value is unused and a second call restores
    // the pixels.
    d.Rect(d.RectToSurface(rect->left, rect->top, rect->right, rect->bottom), 0x55, 0);
}

// The pen is looked up before the fill because its width decides how far the interior shrinks.
// With width 2, a rectangle from 0 to 10 is filled from 2 to 8 and the frame takes the rest, so
// under an XOR operation the two do not cancel each other.
BOOL Rectangle(HDC hdc, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    Drawing d;
    if (!d.Begin(hdc)) return FALSE;
    raster::Rect r = d.RectToSurface(left, top, right, bottom);
    uint32_t pen = 0, brush = 0;
    int width = 0;
    bool hasPen = d.Pen(pen, width);
    if (d.Brush(d.dc->state.brush, brush)) {
        int inset = hasPen ? width : 0;
        d.Rect({r.left + inset, r.top + inset, r.right - inset, r.bottom - inset}, d.rop, brush);
    }
    if (hasPen) FrameInside(d, r, width, d.rop, pen);
    return TRUE;
}

BOOL Ellipse(HDC hdc, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    Drawing d;
    if (!d.Begin(hdc)) return FALSE;
    raster::Rect r = d.RectToSurface(left, top, right, bottom);
    uint32_t pen = 0, brush = 0;
    int width = 0;
    bool hasPen = d.Pen(pen, width);
    if (d.Brush(d.dc->state.brush, brush)) {
        // As in Rectangle, the fill is inscribed in a box smaller by the pen's width on each side,
        // leaving room for the outline.
        int inset = hasPen ? width : 0;
        raster::FillEllipse(*d.target.surface, d.target.clip,
                            {r.left + inset, r.top + inset, r.right - inset, r.bottom - inset}, d.rop, brush);
    }
    if (hasPen) raster::FrameEllipse(*d.target.surface, d.target.clip, r, width, d.rop, pen);
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int16_t count) {
    Drawing d;
    if (!points || count < 2 || !d.Begin(hdc)) return FALSE;
    std::vector<raster::Point> surfacePoints;
    for (int16_t i = 0; i < count; ++i) surfacePoints.push_back(d.ToSurface(points[i].x, points[i].y));
    uint32_t brush = 0, pen = 0;
    int width = 0;
    if (d.Brush(d.dc->state.brush, brush))
        raster::FillPolygon(*d.target.surface, d.target.clip, surfacePoints, d.dc->state.polyFillMode == WINDING, d.rop,
                            brush);
    if (d.Pen(pen, width)) {
        // The outline is closed, so every vertex is drawn as the start of an edge.
        for (size_t i = 0; i < surfacePoints.size(); ++i) {
            const raster::Point& a = surfacePoints[i];
            // The remainder closes the figure: three points give the edges 0-1, 1-2 and 2-0.
            const raster::Point& b = surfacePoints[(i + 1) % surfacePoints.size()];
            // Line leaves out its end point, so an edge of no length would draw nothing; the
            // vertex is plotted as a single pixel instead.
            if (a.x == b.x && a.y == b.y) {
                raster::Plot(*d.target.surface, d.target.clip, a.x, a.y, d.rop, pen);
                continue;
            }
            raster::Line(*d.target.surface, d.target.clip, a.x, a.y, b.x, b.y, width, d.rop, pen);
        }
    }
    return TRUE;
}

// The figure stays open and Line excludes each end, so the last point itself is not drawn. The
// context's current position is neither used nor moved.
BOOL Polyline(HDC hdc, const POINT* points, int16_t count) {
    Drawing d;
    if (!points || count < 2 || !d.Begin(hdc)) return FALSE;
    uint32_t pen = 0;
    int width = 0;
    if (!d.Pen(pen, width)) return TRUE;
    for (int16_t i = 0; i + 1 < count; ++i) {
        raster::Point a = d.ToSurface(points[i].x, points[i].y);
        raster::Point b = d.ToSurface(points[i + 1].x, points[i + 1].y);
        raster::Line(*d.target.surface, d.target.clip, a.x, a.y, b.x, b.y, width, d.rop, pen);
    }
    return TRUE;
}

// Stores the position in logical units and returns the previous one with x in the low word and y
// in the high word. The WORD casts stop a negative x from spilling into y: (-1, 2) packs to
// 0x0002FFFF.
DWORD MoveTo(HDC hdc, int16_t x, int16_t y) {
    DeviceContext* dc = FindContext(hdc);
    if (!dc) return 0;
    POINT old = dc->state.position;
    dc->state.position = {x, y};
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(old.x), static_cast<WORD>(old.y)));
}

DWORD GetCurrentPosition(HDC hdc) {
    DeviceContext* dc = FindContext(hdc);
    if (!dc) return 0;
    POINT p = dc->state.position;
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

BOOL LineTo(HDC hdc, int16_t x, int16_t y) {
    Drawing d;
    if (!d.Begin(hdc)) return FALSE;
    POINT from = d.dc->state.position;
    // Moved before the pen is looked up, so a null pen draws nothing but still advances the
    // position.
    d.dc->state.position = {x, y};
    uint32_t pen = 0;
    int width = 0;
    if (!d.Pen(pen, width)) return TRUE;
    raster::Point a = d.ToSurface(from.x, from.y);
    raster::Point b = d.ToSurface(x, y);
    // The end point is excluded; a following LineTo starts there, so a chain of lines draws each
    // joint from one side only.
    raster::Line(*d.target.surface, d.target.clip, a.x, a.y, b.x, b.y, width, d.rop, pen);
    return TRUE;
}

namespace {

// The surface test comes first because Surface::Get does not check its coordinates. Right and
// bottom edges are exclusive, and an empty clip list admits no point.
bool InClip(const DrawTarget& target, const raster::Point& p) {
    if (p.x < 0 || p.y < 0 || p.x >= target.surface->width() || p.y >= target.surface->height()) return false;
    for (const raster::Rect& r : target.clip.rects)
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return true;
    return false;
}

}  // namespace

COLORREF SetPixel(HDC hdc, int16_t x, int16_t y, COLORREF color) {
    Drawing d;
    if (!d.Begin(hdc)) return CLR_INVALID;
    raster::Point p = d.ToSurface(x, y);
    if (!InClip(d.target, p)) return CLR_INVALID;
    uint32_t pixel = ColorToPixel(*d.dc, *d.target.surface, color);
    raster::Plot(*d.target.surface, d.target.clip, p.x, p.y, 0xF0, pixel);
    // Returns the colour actually stored, which can differ from the one asked for when the surface
    // has fewer colours.
    return PixelToColor(*d.target.surface, d.target.surface->Get(p.x, p.y));
}

// Prepares the target without a Drawing, so FinishTarget is not run after this pure read.
COLORREF GetPixel(HDC hdc, int16_t x, int16_t y) {
    DeviceContext* dc = FindContext(hdc);
    DrawTarget target;
    if (!dc || !PrepareTarget(*dc, target)) return CLR_INVALID;
    raster::Point p = LogicalToDevice(dc->state, x, y);
    p = {p.x + target.originX, p.y + target.originY};
    if (!InClip(target, p)) return CLR_INVALID;
    return PixelToColor(*target.surface, target.surface->Get(p.x, p.y));
}
