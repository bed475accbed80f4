// Device contexts: contexts on the screen (the whole screen's, and those whose
// area the window manager gives) and memory contexts, their selected objects and
// attributes, SaveDC/RestoreDC, and the clip of every drawing.
#include <algorithm>
#include <utility>

#include "gdi/display.h"
#include "gdi/gdi_objects.h"

namespace platform::gdi {

// Builds drawing contexts, keeps what is selected into them, and turns a context into a surface
// plus clip rectangles when something is drawn. Each state, current or saved, holds its own
// selection on its objects, so every Select here needs a matching release when that state is
// dropped. Drawing code calls PrepareTarget, draws through the clip it fills, then calls
// FinishTarget so that the screen learns what changed. The state's clip stays in device
// coordinates and is shifted to the context's origin only for the drawing at hand.
std::unique_ptr<DeviceContext> NewDefaultContext(DcKind kind) {
    auto dc = std::make_unique<DeviceContext>();
    GdiState& s = State();
    dc->kind = kind;
    dc->state.pen = s.stock[BLACK_PEN];
    dc->state.brush = s.stock[WHITE_BRUSH];
    dc->state.font = s.stock[SYSTEM_FONT];
    dc->state.palette = s.stock[DEFAULT_PALETTE];
    if (kind == DcKind::Memory) dc->state.bitmap = s.stockBitmap;
    Select(dc->state.pen);
    Select(dc->state.brush);
    Select(dc->state.font);
    Select(dc->state.palette);
    Select(dc->state.bitmap);
    return dc;
}

// SaveDC selects the objects once more for every saved state, so the saved states are released
// along with the current one. The entry is erased last, as dc is read until then; an unknown
// handle is ignored.
void FreeContext(HDC hdc) {
    DeviceContext* dc = FindContext(hdc);
    if (!dc) return;
    ReleaseContextState(dc->state);
    for (DcState& saved : dc->saved) ReleaseContextState(saved);
    State().contexts.erase(hdc);
}

// A memory context draws into its selected bitmap, every other kind into the one screen surface.
// Null means the bitmap handle finds no bitmap, and PrepareTarget then refuses the drawing.
raster::Surface* TargetSurface(DeviceContext& dc) {
    if (dc.kind != DcKind::Memory) return &State().screen;
    BitmapObject* bitmap = Find<BitmapObject>(dc.state.bitmap, ObjectType::Bitmap);
    return bitmap ? &bitmap->surface : nullptr;
}

namespace {

raster::Rect ToRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace

HDC CreateDisplayContext(DisplayRelease release, HWND window, DisplayAreaSource area, const RECT* clip) {
    if (!State().started) return 0;
    // The kind must be chosen before area is moved from below, as its emptiness could not be
    // relied on afterwards.
    auto dc = NewDefaultContext(area ? DcKind::Window : DcKind::Screen);
    dc->hwnd = window;
    dc->area = std::move(area);
    dc->release = release;
    if (clip) {
        dc->state.hasClip = true;
        dc->state.clip = ToRect(*clip);
    }
    return NewContext(std::move(dc));
}

// The release must match the one given at creation, so a BeginPaint context survives a ReleaseDC.
// A memory context has none set and matches neither.
bool FreeDisplayContext(HDC hdc, DisplayRelease release) {
    DeviceContext* dc = FindContext(hdc);
    if (!dc || dc->release != release) return false;
    FreeContext(hdc);
    return true;
}

// False means there is nothing to draw on. A fully covered or clipped context still gives true,
// with an empty rectangle list, so callers must not take true to mean that pixels will change.
bool PrepareTarget(DeviceContext& dc, DrawTarget& target) {
    target.surface = TargetSurface(dc);
    if (!target.surface) return false;
    target.clip.rects.clear();
    target.clip.touched = {};
    target.originX = 0;
    target.originY = 0;
    if (dc.area) {
        // Asked at every drawing: the window may have moved or been covered.
        DisplayArea area;
        if (!dc.area(area)) return false;
        target.originX = area.origin.x;
        target.originY = area.origin.y;
        for (const RECT& r : area.visible) target.clip.rects.push_back(ToRect(r));
    } else {
        target.clip.rects.push_back(target.surface->Bounds());
    }
    if (dc.state.hasClip) {
        raster::Rect clip = dc.state.clip;
        // With the origin at (100, 50), a clip from 10 to 60 across becomes 110 to 160 on the
        // screen. The shift is made on a copy, so the stored clip follows the window when it
        // moves.
        clip.left += target.originX;
        clip.right += target.originX;
        clip.top += target.originY;
        clip.bottom += target.originY;
        for (raster::Rect& r : target.clip.rects) r = raster::Intersect(r, clip);
    }
    // GetClipBox tells the kind of region from the number of rectangles left, so empty ones must
    // not be counted.
    std::erase_if(target.clip.rects, [](const raster::Rect& r) { return r.Empty(); });
    return true;
}

void FinishTarget(DrawTarget& target) {
    if (target.surface == &State().screen) MarkScreenDirty(target.clip.touched);
}

}  // namespace platform::gdi

using namespace platform::gdi;

// The given context is only checked for existence; nothing is copied from it. The new one starts
// with the stock bitmap selected.
HDC CreateCompatibleDC(HDC hdc) {
    if (!State().started) return 0;
    if (hdc != 0 && !FindContext(hdc)) return 0;
    return NewContext(NewDefaultContext(DcKind::Memory));
}

BOOL DeleteDC(HDC hdc) {
    DeviceContext* dc = FindContext(hdc);
    // Contexts from GetDC and BeginPaint go back through ReleaseDC and EndPaint.
    if (!dc || dc->release) return FALSE;
    FreeContext(hdc);
    return TRUE;
}

// Returns the new depth, 1 for the first save, which is the level RestoreDC accepts; 0 means
// failure.
int16_t SaveDC(HDC hdc) {
    DeviceContext* dc = FindContext(hdc);
    if (!dc) return 0;
    DcState& state = dc->state;
    // A saved state keeps its objects selected until it is restored or dropped.
    Select(state.pen);
    Select(state.brush);
    Select(state.font);
    Select(state.palette);
    Select(state.bitmap);
    dc->saved.push_back(state);
    return static_cast<int16_t>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int16_t level) {
    DeviceContext* dc = FindContext(hdc);
    if (!dc) return FALSE;
    int count = static_cast<int>(dc->saved.size());
    // A negative level counts back from the newest: with three states saved, -1 gives 3 and -3
    // gives 1, while 0 and -4 fall outside and are refused before anything changes.
    int target = level < 0 ? count + 1 + level : level;
    if (target < 1 || target > count) return FALSE;
    // Drop the states above the one restored, then make it current.
    while (static_cast<int>(dc->saved.size()) > target) {
        ReleaseContextState(dc->saved.back());
        dc->saved.pop_back();
    }
    if (dc->kind == DcKind::Memory && dc->saved.back().bitmap != dc->state.bitmap) {
        // The restored bitmap must not have been selected elsewhere meanwhile.
        BitmapObject* bitmap = Find<BitmapObject>(dc->saved.back().bitmap, ObjectType::Bitmap);
        if (bitmap && !bitmap->stock) bitmap->selectedInto = hdc;
    }
    ReleaseContextState(dc->state);
    // No Select here: the selections SaveDC made for the saved copy pass to the current state, and
    // the pop drops only the copy.
    dc->state = dc->saved.back();
    dc->saved.pop_back();
    return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ handle) {
    DeviceContext* dc = FindContext(hdc);
    GdiObject* object = FindObject(handle);
    if (!dc || !object) return 0;
    HGDIOBJ* slot = nullptr;
    switch (object->type) {
    case ObjectType::Pen: slot = &dc->state.pen; break;
    case ObjectType::Brush: slot = &dc->state.brush; break;
    case ObjectType::Font: slot = &dc->state.font; break;
    case ObjectType::Bitmap: {
        if (dc->kind != DcKind::Memory) return 0;
        auto* bitmap = static_cast<BitmapObject*>(object);
        if (dc->state.bitmap == handle) return handle;
        // A bitmap other than a stock one belongs to one context at a time; selecting it again
        // into its own context is allowed.
        if (!bitmap->stock && bitmap->selectedInto != 0 && bitmap->selectedInto != hdc) return 0;
        if (bitmap->surface.format() != raster::Format::Mono && bitmap->surface.format() != DeviceFormat()) return 0;
        slot = &dc->state.bitmap;
        break;
    }
    case ObjectType::Palette: return 0;  // palettes go through SelectPalette
    }
    HGDIOBJ previous = *slot;
    Deselect(previous);
    if (object->type == ObjectType::Bitmap) {
        // A saved state may still hold the old bitmap. Its count is then above zero after the
        // Deselect, and it stays tied to this context so that no other can take it.
        if (BitmapObject* old = Find<BitmapObject>(previous, ObjectType::Bitmap); old && old->selectCount == 0)
            old->selectedInto = 0;
        auto* bitmap = static_cast<BitmapObject*>(object);
        if (!bitmap->stock) bitmap->selectedInto = hdc;
    }
    *slot = handle;
    Select(handle);
    return previous;
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
    DeviceContext* dc = FindContext(hdc);
    if (!dc) return 0;
    return std::exchange(dc->state.textColor, color);
}

COLORREF GetTextColor(HDC hdc) {
    DeviceContext* dc = FindContext(hdc);
    return dc ? dc->state.textColor : 0;
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
    DeviceContext* dc = FindContext(hdc);
    if (!dc) return CLR_INVALID;
    return std::exchange(dc->state.bkColor, color);
}

COLORREF GetBkColor(HDC hdc) {
    DeviceContext* dc = FindContext(hdc);
    return dc ? dc->state.bkColor : 0;
}

namespace {

// Both bounds are inclusive, and a value outside them leaves the field alone. The 0 for failure
// cannot be mistaken for a previous mode, as Windows numbers these modes from 1.
int16_t SetMode(HDC hdc, int16_t DcState::*field, int16_t value, int16_t low, int16_t high) {
    DeviceContext* dc = FindContext(hdc);
    if (!dc || value < low || value > high) return 0;
    return std::exchange(dc->state.*field, value);
}

int16_t GetMode(HDC hdc, int16_t DcState::*field) {
    DeviceContext* dc = FindContext(hdc);
    return dc ? dc->state.*field : 0;
}

}  // namespace

int16_t SetBkMode(HDC hdc, int16_t mode) { return SetMode(hdc, &DcState::bkMode, mode, TRANSPARENT, OPAQUE); }
int16_t GetBkMode(HDC hdc) { return GetMode(hdc, &DcState::bkMode); }
int16_t SetROP2(HDC hdc, int16_t rop2) { return SetMode(hdc, &DcState::rop2, rop2, R2_BLACK, R2_WHITE); }
int16_t GetROP2(HDC hdc) { return GetMode(hdc, &DcState::rop2); }
int16_t SetPolyFillMode(HDC hdc, int16_t mode) {
    return SetMode(hdc, &DcState::polyFillMode, mode, ALTERNATE, WINDING);
}
int16_t GetPolyFillMode(HDC hdc) { return GetMode(hdc, &DcState::polyFillMode); }
int16_t SetStretchBltMode(HDC hdc, int16_t mode) {
    return SetMode(hdc, &DcState::stretchMode, mode, BLACKONWHITE, COLORONCOLOR);
}
int16_t GetStretchBltMode(HDC hdc) { return GetMode(hdc, &DcState::stretchMode); }

// The rectangle is converted now, so a later change of mapping does not move the clip. An empty
// result still counts as a clip and stops all drawing. The answer describes this clip alone, not
// what the window leaves visible.
int16_t IntersectClipRect(HDC hdc, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    DeviceContext* dc = FindContext(hdc);
    if (!dc) return ERROR;
    raster::Rect r = LogicalRectToDevice(dc->state, left, top, right, bottom);
    dc->state.clip = dc->state.hasClip ? raster::Intersect(dc->state.clip, r) : r;
    dc->state.hasClip = true;
    return dc->state.clip.Empty() ? NULLREGION : SIMPLEREGION;
}

int16_t GetClipBox(HDC hdc, RECT* rect) {
    DeviceContext* dc = FindContext(hdc);
    if (!dc || !rect) return ERROR;
    DrawTarget target;
    if (!PrepareTarget(*dc, target)) return ERROR;
    raster::Rect box{};
    for (const raster::Rect& r : target.clip.rects) box = raster::Union(box, r);
    int16_t result = target.clip.rects.empty()       ? NULLREGION
                     : target.clip.rects.size() == 1 ? SIMPLEREGION
                                                     : COMPLEXREGION;
    // Back to device, then logical coordinates.
    raster::Point a = DeviceToLogical(dc->state, box.left - target.originX, box.top - target.originY);
    // The mapping may flip an axis, so either corner can come out as the smaller one; the minimum
    // and maximum below put them in order.
    raster::Point b = DeviceToLogical(dc->state, box.right - target.originX, box.bottom - target.originY);
    // Without this, an empty box would come back as a point displaced by the origin.
    if (box.Empty()) a = b = {0, 0};
    *rect = {static_cast<int16_t>(std::min(a.x, b.x)), static_cast<int16_t>(std::min(a.y, b.y)),
             static_cast<int16_t>(std::max(a.x, b.x)), static_cast<int16_t>(std::max(a.y, b.y))};
    return result;
}
