// Mapping modes: window and viewport origins and extents, and the conversions
// between logical and device coordinates.
#include <algorithm>

#include "gdi/gdi_objects.h"

namespace platform::gdi {

namespace {

// MM_TEXT and the metric modes ignore the extents; they scale 1:1 here.
bool UsesExtents(const DcState& s) { return s.mapMode == MM_ISOTROPIC || s.mapMode == MM_ANISOTROPIC; }

// The product is taken in 64 bits before dividing, and the quotient truncates toward zero: -7 * 1
// / 2 gives -3. A zero denominator leaves the value unscaled.
int Scale(int value, int numerator, int denominator) {
    if (denominator == 0) return value;
    return static_cast<int>(static_cast<int64_t>(value) * numerator / denominator);
}

// x goes in the low word and y in the high word, so (-1, 2) packs to 0x0002FFFF.
DWORD Pack(POINT p) { return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y))); }

}  // namespace

// The window origin comes off before scaling and the viewport origin goes on after it. With window
// origin 10, extents 100 to 200 and viewport origin 5, x = 60 becomes 50, then 100, then 105.
raster::Point LogicalToDevice(const DcState& s, int x, int y) {
    int dx = x - s.windowOrg.x;
    int dy = y - s.windowOrg.y;
    if (UsesExtents(s)) {
        dx = Scale(dx, s.viewportExt.x, s.windowExt.x);
        dy = Scale(dy, s.viewportExt.y, s.windowExt.y);
    }
    return {dx + s.viewportOrg.x, dy + s.viewportOrg.y};
}

// Undoes LogicalToDevice in reverse order with the ratio inverted. Truncation can lose the
// remainder: at window extent 3 to viewport extent 1, logical 5 maps to 1 and comes back as 3.
raster::Point DeviceToLogical(const DcState& s, int x, int y) {
    int lx = x - s.viewportOrg.x;
    int ly = y - s.viewportOrg.y;
    if (UsesExtents(s)) {
        lx = Scale(lx, s.windowExt.x, s.viewportExt.x);
        ly = Scale(ly, s.windowExt.y, s.viewportExt.y);
    }
    return {lx + s.windowOrg.x, ly + s.windowOrg.y};
}

raster::Rect LogicalRectToDevice(const DcState& s, int left, int top, int right, int bottom) {
    raster::Point a = LogicalToDevice(s, left, top);
    raster::Point b = LogicalToDevice(s, right, bottom);
    // Extents of opposite sign flip an axis, so the mapped corners may arrive swapped; min and max
    // put them back in order.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

namespace {

// MM_ISOTROPIC keeps one unit the same size on both axes: the viewport extent
// shrinks on the axis that would stretch more.
void FixIsotropic(DcState& s) {
    if (s.mapMode != MM_ISOTROPIC || s.windowExt.x == 0 || s.windowExt.y == 0) return;
    // Compares the two scales, viewport over window, by cross-multiplying, which avoids fractions.
    // Window 100 x 100 with viewport 200 x 100 gives 20000 against 10000, so x shrinks to 100.
    int64_t sx = static_cast<int64_t>(std::abs(s.viewportExt.x)) * std::abs(s.windowExt.y);
    int64_t sy = static_cast<int64_t>(std::abs(s.viewportExt.y)) * std::abs(s.windowExt.x);
    if (sx > sy) {
        int value = Scale(std::abs(s.viewportExt.y), std::abs(s.windowExt.x), std::abs(s.windowExt.y));
        // The fit works on magnitudes; the sign is restored so that a flipped axis stays flipped.
        s.viewportExt.x = static_cast<int16_t>(s.viewportExt.x < 0 ? -value : value);
    } else if (sy > sx) {
        int value = Scale(std::abs(s.viewportExt.x), std::abs(s.windowExt.y), std::abs(s.windowExt.x));
        s.viewportExt.y = static_cast<int16_t>(s.viewportExt.y < 0 ? -value : value);
    }
}

using PointField = POINT DcState::*;

// Shared by the four setters, with the member pointer choosing the field. Returns the previous
// value packed; 0 also means failure, so it can't be told from an old (0, 0).
DWORD SetPoint(HDC hdc, PointField field, int16_t x, int16_t y, bool extent) {
    DeviceContext* dc = FindContext(hdc);
    if (!dc) return 0;
    DcState& s = dc->state;
    POINT old = s.*field;
    if (extent) {
        // Extents only count in the scalable modes, and never as zero.
        if (!UsesExtents(s)) return Pack(old);
        // Each extent is the divisor in one direction of the conversion.
        if (x == 0 || y == 0) return 0;
    }
    s.*field = {x, y};
    // Must follow the store, since it reads both extents. In MM_ISOTROPIC the order of calls
    // matters: starting from 1 x 1 extents, viewport 200 x 100 and then window 200 x 100 ends with
    // viewport 100 x 50, while setting the window first keeps 200 x 100.
    if (extent) FixIsotropic(s);
    return Pack(old);
}

DWORD GetPoint(HDC hdc, PointField field) {
    DeviceContext* dc = FindContext(hdc);
    return dc ? Pack(dc->state.*field) : 0;
}

}  // namespace

}  // namespace platform::gdi

using namespace platform::gdi;

int16_t SetMapMode(HDC hdc, int16_t mode) {
    DeviceContext* dc = FindContext(hdc);
    if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
    DcState& s = dc->state;
    int16_t old = s.mapMode;
    s.mapMode = mode;
    // Entering a scalable mode keeps the current extents; the isotropic fit waits until an extent
    // is next set.
    if (mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) {
        s.windowExt = {1, 1};
        s.viewportExt = {1, 1};
    }
    return old;
}

int16_t GetMapMode(HDC hdc) {
    DeviceContext* dc = FindContext(hdc);
    return dc ? dc->state.mapMode : 0;
}

DWORD SetWindowOrg(HDC hdc, int16_t x, int16_t y) { return SetPoint(hdc, &DcState::windowOrg, x, y, false); }
DWORD SetWindowExt(HDC hdc, int16_t x, int16_t y) { return SetPoint(hdc, &DcState::windowExt, x, y, true); }
DWORD SetViewportOrg(HDC hdc, int16_t x, int16_t y) { return SetPoint(hdc, &DcState::viewportOrg, x, y, false); }
DWORD SetViewportExt(HDC hdc, int16_t x, int16_t y) { return SetPoint(hdc, &DcState::viewportExt, x, y, true); }
DWORD GetWindowOrg(HDC hdc) { return GetPoint(hdc, &DcState::windowOrg); }
DWORD GetWindowExt(HDC hdc) { return GetPoint(hdc, &DcState::windowExt); }
DWORD GetViewportOrg(HDC hdc) { return GetPoint(hdc, &DcState::viewportOrg); }
DWORD GetViewportExt(HDC hdc) { return GetPoint(hdc, &DcState::viewportExt); }

// Returns the origin from before the move, as SetWindowOrg does; the sum is narrowed to 16 bits.
DWORD OffsetWindowOrg(HDC hdc, int16_t dx, int16_t dy) {
    DeviceContext* dc = FindContext(hdc);
    if (!dc) return 0;
    POINT o = dc->state.windowOrg;
    return SetWindowOrg(hdc, static_cast<int16_t>(o.x + dx), static_cast<int16_t>(o.y + dy));
}

// The viewport origin is added after scaling, so dx and dy are device units whatever the extents.
DWORD OffsetViewportOrg(HDC hdc, int16_t dx, int16_t dy) {
    DeviceContext* dc = FindContext(hdc);
    if (!dc) return 0;
    POINT o = dc->state.viewportOrg;
    return SetViewportOrg(hdc, static_cast<int16_t>(o.x + dx), static_cast<int16_t>(o.y + dy));
}

// Converts in place. A null array is accepted when count is zero or less, and the call then
// succeeds without doing anything.
BOOL LPtoDP(HDC hdc, POINT* points, int16_t count) {
    DeviceContext* dc = FindContext(hdc);
    if (!dc || (!points && count > 0)) return FALSE;
    for (int16_t i = 0; i < count; ++i) {
        raster::Point p = LogicalToDevice(dc->state, points[i].x, points[i].y);
        points[i] = {static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)};
    }
    return TRUE;
}

BOOL DPtoLP(HDC hdc, POINT* points, int16_t count) {
    DeviceContext* dc = FindContext(hdc);
    if (!dc || (!points && count > 0)) return FALSE;
    for (int16_t i = 0; i < count; ++i) {
        raster::Point p = DeviceToLogical(dc->state, points[i].x, points[i].y);
        // The conversion runs in 32 bits, but a POINT takes only the low 16 bits of each result.
        points[i] = {static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)};
    }
    return TRUE;
}
