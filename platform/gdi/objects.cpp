// The handle table, stock objects, DeleteObject and GetObject, and the live counts.
#include <algorithm>
#include <cstring>

#include "gdi/font.h"
#include "gdi/gdi_internal.h"
#include "gdi/gdi_objects.h"
#include "platform/testing.h"

namespace platform::gdi {

// Holds the GDI's single state and gives out the handles under which its objects and contexts are
// stored. The maps own what NewHandle and NewContext receive; the find functions only lend
// pointers, which end when the entry is erased. Select and Deselect keep the count that makes
// DeleteObject refuse an object still in use. Stock objects go through the same table, so the
// started flag must be set before MakeStockObjects runs.
GdiState& State() {
    static GdiState state;
    return state;
}

namespace {

// Looks in both maps because objects and contexts draw their numbers from one space.
bool HandleInUse(HANDLE h) {
    GdiState& s = State();
    return s.objects.count(h) != 0 || s.contexts.count(h) != 0;
}

// Continues after the last number given instead of taking the lowest free one, so a deleted handle
// is not reused until the counter comes round. After 0xFFFF the 16-bit counter wraps to 0 and is
// lifted to 0x0100. That leaves 65,280 usable values, fewer than the 65,536 tries, so a full table
// ends in 0 rather than an endless loop.
HANDLE TakeHandle() {
    GdiState& s = State();
    // 16-bit handles run out only after 65 000 live objects; the search wraps.
    for (int tries = 0; tries < 0x10000; ++tries) {
        if (s.nextHandle < FirstHandle) s.nextHandle = FirstHandle;
        HANDLE h = s.nextHandle++;
        if (!HandleInUse(h)) return h;
    }
    return 0;
}

}  // namespace

// Takes ownership in every case: when it returns 0 (not started, or no handle left), the object is
// destroyed with the parameter.
HANDLE NewHandle(std::unique_ptr<GdiObject> object) {
    if (!State().started) return 0;
    HANDLE h = TakeHandle();
    if (h) State().objects[h] = std::move(object);
    return h;
}

HDC NewContext(std::unique_ptr<DeviceContext> context) {
    if (!State().started) return 0;
    HANDLE h = TakeHandle();
    if (h) State().contexts[h] = std::move(context);
    return h;
}

GdiObject* FindObject(HGDIOBJ handle) {
    auto& objects = State().objects;
    auto it = objects.find(handle);
    return it == objects.end() ? nullptr : it->second.get();
}

DeviceContext* FindContext(HDC hdc) {
    auto& contexts = State().contexts;
    auto it = contexts.find(hdc);
    return it == contexts.end() ? nullptr : it->second.get();
}

void Select(HGDIOBJ handle) {
    if (GdiObject* object = FindObject(handle)) ++object->selectCount;
}

void Deselect(HGDIOBJ handle) {
    // Stops at zero, so an unmatched call cannot make the count negative and hide a later
    // selection from DeleteObject.
    if (GdiObject* object = FindObject(handle); object && object->selectCount > 0) --object->selectCount;
}

// Leaves the handles in the state as they are, so it must run once per state; a second call would
// take away counts that other holders own.
void ReleaseContextState(DcState& state) {
    Deselect(state.pen);
    Deselect(state.brush);
    Deselect(state.font);
    Deselect(state.palette);
    if (state.bitmap) {
        Deselect(state.bitmap);
        BitmapObject* bitmap = Find<BitmapObject>(state.bitmap, ObjectType::Bitmap);
        // Saved states count as holders too, so the bitmap becomes free for another context only
        // when the last of them lets go.
        if (bitmap && bitmap->selectCount == 0) bitmap->selectedInto = 0;
    }
}

namespace {

void AddStock(int16_t index, std::unique_ptr<GdiObject> object) {
    object->stock = true;
    State().stock[static_cast<size_t>(index)] = NewHandle(std::move(object));
}

std::unique_ptr<GdiObject> StockBrush(UINT style, COLORREF color) {
    auto brush = std::make_unique<BrushObject>();
    brush->style = style;
    brush->color = color;
    return brush;
}

std::unique_ptr<GdiObject> StockPen(int16_t style, COLORREF color) {
    auto pen = std::make_unique<PenObject>();
    pen->style = style;
    pen->color = color;
    return pen;
}

}  // namespace

void MakeStockObjects() {
    GdiState& s = State();
    AddStock(WHITE_BRUSH, StockBrush(BS_SOLID, RGB(255, 255, 255)));
    AddStock(LTGRAY_BRUSH, StockBrush(BS_SOLID, RGB(192, 192, 192)));
    AddStock(GRAY_BRUSH, StockBrush(BS_SOLID, RGB(128, 128, 128)));
    AddStock(DKGRAY_BRUSH, StockBrush(BS_SOLID, RGB(64, 64, 64)));
    AddStock(BLACK_BRUSH, StockBrush(BS_SOLID, RGB(0, 0, 0)));
    AddStock(NULL_BRUSH, StockBrush(BS_NULL, 0));
    AddStock(WHITE_PEN, StockPen(PS_SOLID, RGB(255, 255, 255)));
    AddStock(BLACK_PEN, StockPen(PS_SOLID, RGB(0, 0, 0)));
    AddStock(NULL_PEN, StockPen(PS_NULL, 0));
    for (int16_t font :
         {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT, DEVICE_DEFAULT_FONT, SYSTEM_FIXED_FONT}) {
        auto object = std::make_unique<FontObject>();
        object->logFont = StockLogFont(font);
        // The face is chosen when text is first measured or drawn (FaceOfHandle).
        AddStock(font, std::move(object));
    }
    auto palette = std::make_unique<PaletteObject>();
    // Entries and mapping are filled in the same order: logical colour k is kStaticColors[k] and
    // stands for system index kStaticIndices[k]. The palette can therefore start out as realized.
    for (const PaletteColor& c : kStaticColors) palette->entries.push_back({c.r, c.g, c.b, 0});
    palette->mapping.assign(kStaticIndices.begin(), kStaticIndices.end());
    palette->realized = true;
    AddStock(DEFAULT_PALETTE, std::move(palette));
    auto bitmap = std::make_unique<BitmapObject>();
    bitmap->surface = raster::Surface(raster::Format::Mono, 1, 1, 1);
    // Marked by hand because this bitmap has no slot in the stock array and bypasses AddStock; the
    // mark keeps DeleteObject from erasing it and LiveGdiObjects from counting it.
    bitmap->stock = true;
    s.stockBitmap = NewHandle(std::move(bitmap));
}

bool IsStarted() { return State().started; }

}  // namespace platform::gdi

using namespace platform::gdi;

HGDIOBJ GetStockObject(int16_t index) {
    GdiState& s = State();
    // Valid indices are 0 to 16; a slot that was never filled also yields 0.
    if (index < 0 || index >= static_cast<int16_t>(s.stock.size())) return 0;
    return s.stock[static_cast<size_t>(index)];
}

BOOL DeleteObject(HGDIOBJ handle) {
    GdiObject* object = FindObject(handle);
    if (!object) return FALSE;
    if (object->stock) return TRUE;  // stock objects stay; deleting one is harmless
    if (object->selectCount > 0) return FALSE;
    // Done before the erase because system entries name their owner by handle, and a later palette
    // given the same number would otherwise appear to own them.
    if (object->type == ObjectType::Palette) ForgetPaletteOwner(handle);
    State().objects.erase(handle);
    return TRUE;
}

// Copies at most `size` bytes of the structure for the object's type and returns the number
// copied, so a short buffer receives a truncated structure. 0 means a bad handle, size or pointer.
int16_t GetObject(HGDIOBJ handle, int16_t size, void* out) {
    GdiObject* object = FindObject(handle);
    if (!object || size <= 0 || !out) return 0;
    auto copyOut = [&](const void* data, size_t bytes) -> int16_t {
        size_t n = std::min(bytes, static_cast<size_t>(size));
        std::memcpy(out, data, n);
        return static_cast<int16_t>(n);
    };
    switch (object->type) {
    case ObjectType::Bitmap: {
        const raster::Surface& surface = static_cast<BitmapObject*>(object)->surface;
        BITMAP bm;
        bm.bmType = 0;
        bm.bmWidth = static_cast<int16_t>(surface.width());
        bm.bmHeight = static_cast<int16_t>(surface.height());
        bm.bmPlanes = 1;
        // The depth set here also decides the row size: a mono bitmap 33 pixels wide takes (33 +
        // 15) / 16 = 3 words, or 6 bytes.
        switch (surface.format()) {
        case raster::Format::Mono: bm.bmBitsPixel = 1; break;
        case raster::Format::Index8: bm.bmBitsPixel = 8; break;
        case raster::Format::Rgb32: bm.bmBitsPixel = 32; break;
        }
        // Rows of the bitmap's bits are padded to a whole number of words.
        bm.bmWidthBytes = static_cast<int16_t>(((surface.width() * bm.bmBitsPixel + 15) / 16) * 2);
        bm.bmBits = nullptr;
        return copyOut(&bm, sizeof bm);
    }
    case ObjectType::Pen: {
        const auto* pen = static_cast<PenObject*>(object);
        LOGPEN lp;
        lp.lopnStyle = static_cast<UINT>(pen->style);
        lp.lopnWidth = {pen->width, 0};
        lp.lopnColor = pen->color;
        return copyOut(&lp, sizeof lp);
    }
    case ObjectType::Brush: {
        const auto* brush = static_cast<BrushObject*>(object);
        LOGBRUSH lb;
        lb.lbStyle = brush->style;
        lb.lbColor = brush->color;
        lb.lbHatch = 0;
        return copyOut(&lb, sizeof lb);
    }
    case ObjectType::Palette: {
        // A palette reports only its number of entries, not their colours.
        WORD count = static_cast<WORD>(static_cast<PaletteObject*>(object)->entries.size());
        return copyOut(&count, sizeof count);
    }
    case ObjectType::Font: return copyOut(&static_cast<FontObject*>(object)->logFont, sizeof(LOGFONT));
    }
    return 0;
}

// Succeeds for any existing object, but only a palette that is not stock changes; the stock
// palette keeps its fixed mapping.
BOOL UnrealizeObject(HGDIOBJ handle) {
    GdiObject* object = FindObject(handle);
    if (!object) return FALSE;
    if (object->type == ObjectType::Palette && !object->stock) {
        auto* palette = static_cast<PaletteObject*>(object);
        palette->realized = false;  // the next RealizePalette maps it afresh
    }
    return TRUE;
}

namespace platform::testing {

ScreenPixels CurrentScreen() { return gdi::IsStarted() ? gdi::Screen() : ScreenPixels{}; }

// Stock objects are left out, so a program that has deleted everything it made brings this to
// zero.
int LiveGdiObjects() {
    int count = 0;
    for (const auto& [handle, object] : State().objects)
        if (!object->stock) ++count;
    return count;
}

int LiveDeviceContexts() { return static_cast<int>(State().contexts.size()); }

}  // namespace platform::testing
