// Logical palettes and the system palette of the 256-colour screen.
//
// The system palette has 20 static entries (0-9 and 246-255) and 236 free ones.
// Realising a palette in the foreground maps each entry to a system entry of the
// exact colour when there is one, else claims a free entry for it, else takes the
// nearest; in the background it never claims. A foreground realisation first
// gives up the entries that other palettes realised from the same window had
// claimed (their colours stay until they are reused), so a window that replaces
// its palette gets the same entries back for the same colours. Deleting a
// palette frees the entries it claimed, again keeping their colours. Contexts
// without a window (the screen's, with no window active) share no such claim.
#include <algorithm>

#include "gdi/gdi_objects.h"
#include "gdi/user_link.h"

namespace platform::gdi {

void ForgetPaletteOwner(HPALETTE palette) {
    for (SystemEntry& e : State().system)
        if (e.owner == palette) {
            e.owner = 0;
            e.ownerWindow = 0;
        }
}

namespace {

bool SameColor(const PaletteColor& c, const PALETTEENTRY& e) {
    return c.r == e.peRed && c.g == e.peGreen && c.b == e.peBlue;
}

// A system entry in use (static or claimed) with exactly this colour, or -1.
int ExactInUse(const PALETTEENTRY& e) {
    const auto& system = State().system;
    for (size_t i = 0; i < system.size(); ++i)
        if ((system[i].isStatic || system[i].owner != 0) && SameColor(system[i].color, e)) return static_cast<int>(i);
    return -1;
}

// A free entry, preferring one that already shows this colour; -1 when full.
int FreeEntry(const PALETTEENTRY& e, bool& recolor) {
    const auto& system = State().system;
    int firstFree = -1;
    for (size_t i = 0; i < system.size(); ++i) {
        if (system[i].isStatic || system[i].owner != 0) continue;
        if (SameColor(system[i].color, e)) {
            recolor = false;
            return static_cast<int>(i);
        }
        if (firstFree < 0) firstFree = static_cast<int>(i);
    }
    recolor = true;
    return firstFree;
}

// The window a context realises for: its own window, or for the screen and
// memory contexts the active window.
HWND RealizingWindow(const DeviceContext& dc) {
    if (dc.kind == DcKind::Window) return dc.hwnd;
    return ActiveWindowForPalette();
}

}  // namespace

UINT Realize(HDC hdc, DeviceContext& dc) {
    GdiState& s = State();
    HPALETTE handle = dc.state.palette;
    PaletteObject* palette = Find<PaletteObject>(handle, ObjectType::Palette);
    if (!palette || palette->stock) return 0;  // the default palette is the statics
    size_t n = palette->entries.size();
    palette->mapping.assign(n, 0);
    palette->realized = true;
    if (s.mode != ColorMode::Colors256) {
        // Without a system palette the entries match the screen's colours directly.
        for (size_t i = 0; i < n; ++i) {
            const PALETTEENTRY& e = palette->entries[i];
            palette->mapping[i] = static_cast<uint8_t>(NearestStandardColor(e.peRed, e.peGreen, e.peBlue));
        }
        return 0;
    }
    HWND window = RealizingWindow(dc);
    bool foreground = !dc.state.paletteBackground;
    if (foreground && window != 0) {
        for (SystemEntry& e : s.system)
            if (e.owner != 0 && e.owner != handle && e.ownerWindow == window) {
                e.owner = 0;
                e.ownerWindow = 0;
            }
    }
    UINT changed = 0;
    for (size_t i = 0; i < n; ++i) {
        const PALETTEENTRY& e = palette->entries[i];
        if (e.peFlags & PC_EXPLICIT) {  // the entry names a system index in its low word
            palette->mapping[i] = e.peRed;
            continue;
        }
        bool collapse = !(e.peFlags & (PC_NOCOLLAPSE | PC_RESERVED));
        int index = collapse ? ExactInUse(e) : -1;
        if (index < 0 && foreground) {
            bool recolor = false;
            index = FreeEntry(e, recolor);
            if (index >= 0) {
                SystemEntry& entry = s.system[static_cast<size_t>(index)];
                entry.owner = handle;
                entry.ownerWindow = window;
                if (recolor) {
                    entry.color = {e.peRed, e.peGreen, e.peBlue};
                    ++changed;
                }
            }
        }
        if (index < 0) index = NearestSystemEntry(e.peRed, e.peGreen, e.peBlue);
        palette->mapping[i] = static_cast<uint8_t>(index);
    }
    if (changed > 0) {
        SystemPaletteChanged();
        NotifyPaletteChanged(window);
    }
    return changed;
}

}  // namespace platform::gdi

using namespace platform::gdi;

HPALETTE CreatePalette(const LOGPALETTE* logical) {
    if (!logical || logical->palVersion != 0x300 || logical->palNumEntries == 0 || logical->palNumEntries > 256)
        return 0;
    auto palette = std::make_unique<PaletteObject>();
    palette->entries.assign(logical->palPalEntry, logical->palPalEntry + logical->palNumEntries);
    return NewHandle(std::move(palette));
}

HPALETTE SelectPalette(HDC hdc, HPALETTE handle, BOOL forceBackground) {
    DeviceContext* dc = FindContext(hdc);
    if (!dc || !Find<PaletteObject>(handle, ObjectType::Palette)) return 0;
    HPALETTE previous = dc->state.palette;
    Deselect(previous);
    dc->state.palette = handle;
    dc->state.paletteBackground = forceBackground != 0;
    Select(handle);
    return previous;
}

UINT RealizePalette(HDC hdc) {
    DeviceContext* dc = FindContext(hdc);
    if (!dc) return 0;
    return Realize(hdc, *dc);
}

UINT GetNearestPaletteIndex(HPALETTE handle, COLORREF color) {
    PaletteObject* palette = Find<PaletteObject>(handle, ObjectType::Palette);
    if (!palette || palette->entries.empty()) return 0;
    return static_cast<UINT>(NearestPaletteEntry(*palette, GetRValue(color), GetGValue(color), GetBValue(color)));
}

UINT GetPaletteEntries(HPALETTE handle, UINT start, UINT count, PALETTEENTRY* out) {
    PaletteObject* palette = Find<PaletteObject>(handle, ObjectType::Palette);
    if (!palette) return 0;
    size_t size = palette->entries.size();
    if (!out) return static_cast<UINT>(size);
    if (start >= size) return 0;
    UINT n = static_cast<UINT>(std::min<size_t>(count, size - start));
    std::copy_n(palette->entries.begin() + start, n, out);
    return n;
}

UINT SetPaletteEntries(HPALETTE handle, UINT start, UINT count, const PALETTEENTRY* entries) {
    PaletteObject* palette = Find<PaletteObject>(handle, ObjectType::Palette);
    if (!palette || palette->stock || !entries || start >= palette->entries.size()) return 0;
    UINT n = static_cast<UINT>(std::min<size_t>(count, palette->entries.size() - start));
    std::copy_n(entries, n, palette->entries.begin() + start);
    palette->realized = false;  // takes effect at the next realisation
    return n;
}

UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, PALETTEENTRY* out) {
    GdiState& s = State();
    if (!FindContext(hdc) || s.mode != platform::ColorMode::Colors256) return 0;
    if (!out) return 256;
    if (start >= 256) return 0;
    UINT n = static_cast<UINT>(std::min<UINT>(count, static_cast<UINT>(256 - start)));
    for (UINT i = 0; i < n; ++i) {
        const platform::PaletteColor& c = s.system[start + i].color;
        out[i] = {c.r, c.g, c.b, 0};
    }
    return n;
}

COLORREF GetNearestColor(HDC hdc, COLORREF color) {
    DeviceContext* dc = FindContext(hdc);
    if (!dc) return CLR_INVALID;
    raster::Surface* surface = TargetSurface(*dc);
    if (!surface) return CLR_INVALID;
    return PixelToColor(*surface, ColorToPixel(*dc, *surface, color));
}
