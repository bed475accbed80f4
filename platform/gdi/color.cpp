// Colours: matching RGB values to the pixels of each device mode, palette-relative
// colours, and the system colours of the default Windows 3.1 scheme.
#include "gdi/gdi_objects.h"
#include "gdi/user_link.h"

namespace platform::gdi {

namespace {

// The one rule of every nearest-colour search: the entry at the least
// distance, the first of equals; an exact match ends the search, since nothing
// can come nearer. colorOf(i, color) gives entry i's colour, or false for an
// entry the search leaves out; -1 when it leaves out every entry.
template <typename ColorOf>
int NearestEntry(size_t count, BYTE r, BYTE g, BYTE b, ColorOf colorOf) {
    // Doubles as the mark for "nothing taken yet", so the first entry that is not left out is
    // accepted whatever its distance.
    int best = -1;
    uint32_t bestDistance = UINT32_MAX;
    for (size_t i = 0; i < count; ++i) {
        PaletteColor color;
        if (!colorOf(i, color)) continue;
        const uint32_t d = Distance(color, r, g, b);
        // The strict comparison is what keeps the first of equals; with <= the last one would win.
        if (best < 0 || d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
            if (d == 0) break;
        }
    }
    return best;
}

}  // namespace

// The result is both the position in kStandardColors and the pixel value in the 16-colour mode.
int NearestStandardColor(BYTE r, BYTE g, BYTE b) {
    const int i = NearestEntry(kStandardColors.size(), r, g, b, [](size_t i, PaletteColor& color) {
        color = kStandardColors[i];
        return true;
    });
    return i < 0 ? 0 : i;
}

int NearestStaticColor(BYTE r, BYTE g, BYTE b) {
    const int i = NearestEntry(kStaticColors.size(), r, g, b, [](size_t i, PaletteColor& color) {
        color = kStaticColors[i];
        return true;
    });
    // The position in the list of static colours is not the pixel: kStaticIndices turns it into
    // the colour's place in the system palette.
    return i < 0 ? 0 : kStaticIndices[static_cast<size_t>(i)];
}

int NearestSystemEntry(BYTE r, BYTE g, BYTE b) {
    const auto& system = State().system;
    const int i = NearestEntry(system.size(), r, g, b, [&system](size_t i, PaletteColor& color) {
        // An entry that is neither static nor owned is skipped, so a match cannot land on a slot
        // that nobody holds.
        if (!system[i].isStatic && system[i].owner == 0) return false;
        color = system[i].color;
        return true;
    });
    return i < 0 ? 0 : i;
}

// Gives an index into the logical palette, not a pixel; MapPaletteIndex takes it the rest of the
// way.
int NearestPaletteEntry(const PaletteObject& palette, BYTE r, BYTE g, BYTE b) {
    const int i = NearestEntry(palette.entries.size(), r, g, b, [&palette](size_t i, PaletteColor& color) {
        const PALETTEENTRY& e = palette.entries[i];
        color = {e.peRed, e.peGreen, e.peBlue};
        return true;
    });
    return i < 0 ? 0 : i;
}

// Turns an index of a logical palette into a pixel of the screen. A realized palette answers from
// its mapping; one that is not realized, or whose mapping is too short for the index, is matched
// by colour against the system palette as it stands.
uint8_t MapPaletteIndex(PaletteObject& palette, int index) {
    if (index < 0 || index >= static_cast<int>(palette.entries.size())) index = 0;
    // Must come before any entry is read, since the index 0 set above is out of range in an empty
    // palette.
    if (palette.entries.empty()) return 0;
    if (palette.realized && index < static_cast<int>(palette.mapping.size()))
        return palette.mapping[static_cast<size_t>(index)];
    const PALETTEENTRY& e = palette.entries[static_cast<size_t>(index)];
    return static_cast<uint8_t>(NearestSystemEntry(e.peRed, e.peGreen, e.peBlue));
}

namespace {

// Falls back on the stock default palette when the context's handle finds none. The result can
// still be null, which is why callers test it.
PaletteObject* ContextPalette(DeviceContext& dc) {
    PaletteObject* palette = Find<PaletteObject>(dc.state.palette, ObjectType::Palette);
    if (!palette) palette = Find<PaletteObject>(State().stock[DEFAULT_PALETTE], ObjectType::Palette);
    return palette;
}

uint32_t RgbPixel(BYTE r, BYTE g, BYTE b) {
    // Red goes to the high byte, the reverse of a COLORREF: RGB(255, 128, 0) is 0x0080FF as a
    // COLORREF and 0xFF8000 as a pixel.
    return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b;
}

// Black or white for a monochrome surface: white from a brightness of one half.
uint32_t MonoPixel(BYTE r, BYTE g, BYTE b) { return r + g + b >= 384 ? 1 : 0; }

}  // namespace

// The top byte of the colour picks the route: 1 is an index into the context's palette, 2 an RGB
// value to be matched in that palette, and the rest plain RGB. Only a 256-colour index surface
// returns a palette mapping; elsewhere the colour becomes RGB and goes through the switch for the
// surface's format.
uint32_t ColorToPixel(DeviceContext& dc, const raster::Surface& surface, COLORREF color) {
    BYTE kind = static_cast<BYTE>(color >> 24);
    BYTE r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    bool palette256 = State().mode == ColorMode::Colors256 && surface.format() == raster::Format::Index8;
    PaletteObject* palette = ContextPalette(dc);
    if (kind == 1 && palette && !palette->entries.empty()) {  // PALETTEINDEX
        int index = static_cast<int>(color & 0xFFFF);
        // An index past the end takes the first entry, the same rule as in MapPaletteIndex.
        if (index >= static_cast<int>(palette->entries.size())) index = 0;
        if (palette256) return MapPaletteIndex(*palette, index);
        // Off the palette screen the index is replaced by its entry's colour, and the switch below
        // treats it as plain RGB.
        const PALETTEENTRY& e = palette->entries[static_cast<size_t>(index)];
        r = e.peRed;
        g = e.peGreen;
        b = e.peBlue;
    } else if (kind == 2 && palette256 && palette && !palette->entries.empty()) {  // PALETTERGB
        // Two steps: the nearest entry of the logical palette, then that entry's pixel on the
        // screen. On other surfaces this kind falls through as plain RGB.
        return MapPaletteIndex(*palette, NearestPaletteEntry(*palette, r, g, b));
    }
    switch (surface.format()) {
    case raster::Format::Rgb32: return RgbPixel(r, g, b);
    case raster::Format::Mono: return MonoPixel(r, g, b);
    case raster::Format::Index8:
        // Plain RGB colours on the palette screen take the nearest static colour.
        if (State().mode == ColorMode::Colors16) return static_cast<uint32_t>(NearestStandardColor(r, g, b));
        return static_cast<uint32_t>(NearestStaticColor(r, g, b));
    }
    return 0;
}

// Differs from ColorToPixel for plain RGB in the 256-colour mode: image colours are matched in the
// context's palette, so a picture can use more than the static colours. These remain the fallback
// when the palette is missing or empty.
uint32_t DibColorToPixel(DeviceContext& dc, raster::Format format, BYTE r, BYTE g, BYTE b) {
    switch (format) {
    case raster::Format::Rgb32: return RgbPixel(r, g, b);
    case raster::Format::Mono: return MonoPixel(r, g, b);
    case raster::Format::Index8:
        if (State().mode == ColorMode::Colors16) return static_cast<uint32_t>(NearestStandardColor(r, g, b));
        if (PaletteObject* palette = ContextPalette(dc); palette && !palette->entries.empty())
            return MapPaletteIndex(*palette, NearestPaletteEntry(*palette, r, g, b));
        return static_cast<uint32_t>(NearestStaticColor(r, g, b));
    }
    return 0;
}

// The way back from ColorToPixel, but not an exact one for formats that had to pick a nearest
// colour.
COLORREF PixelToColor(const raster::Surface& surface, uint32_t pixel) {
    switch (surface.format()) {
    case raster::Format::Rgb32:
        return RGB(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8), static_cast<BYTE>(pixel));
    case raster::Format::Mono: return pixel ? RGB(255, 255, 255) : RGB(0, 0, 0);
    case raster::Format::Index8: {
        // An index means whatever the screen's palette holds now, so the same pixel can give
        // another colour after the palette changes.
        const PaletteColor& c = State().screenPalette[pixel & 0xFF];
        return RGB(c.r, c.g, c.b);
    }
    }
    return 0;
}

namespace {

// The default colour scheme of Windows 3.1.
constexpr std::array<COLORREF, SysColorCount> DefaultScheme{
    RGB(192, 192, 192),  // COLOR_SCROLLBAR
    RGB(192, 192, 192),  // COLOR_BACKGROUND
    RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
    RGB(255, 255, 255),  // COLOR_INACTIVECAPTION
    RGB(255, 255, 255),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(255, 255, 255),  // COLOR_APPWORKSPACE
    RGB(0, 0, 128),      // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
};

}  // namespace

void ResetSysColors() { State().sysColors = DefaultScheme; }

COLORREF SysColorOf(int index) {
    // An index out of range gives 0, which is also black, so the caller cannot tell the two apart.
    if (index < 0 || index >= SysColorCount) return 0;
    return State().sysColors[static_cast<size_t>(index)];
}

// Gives the colour of a brush handle, or false when there is none to paint with: the null brush or
// an unknown handle. On false the colour is left as it was.
bool BrushColor(HBRUSH handle, COLORREF& color) {
    // Small values are system colours plus one, as window classes give them: COLOR_WINDOW + 1 is 6
    // and reads index 5. The offset keeps 0 free for "no brush". These values are taken before the
    // object lookup.
    if (handle >= 1 && handle <= COLOR_BTNHIGHLIGHT + 1) {
        color = SysColorOf(handle - 1);
        return true;
    }
    const BrushObject* brush = Find<BrushObject>(handle, ObjectType::Brush);
    if (!brush || brush->style == BS_NULL) return false;
    color = brush->color;
    return true;
}

}  // namespace platform::gdi

COLORREF GetSysColor(int16_t index) { return platform::gdi::SysColorOf(index); }

void SetSysColors(int16_t count, const int16_t* indexes, const COLORREF* colors) {
    if (count <= 0 || !indexes || !colors) return;
    bool changed = false;
    for (int i = 0; i < count; ++i) {
        // A bad index is skipped and the rest of the list still applies.
        if (indexes[i] < 0 || indexes[i] >= platform::gdi::SysColorCount) continue;
        // Drops the top byte, so a stored system colour is plain RGB and ColorToPixel never takes
        // it for a palette index.
        platform::gdi::State().sysColors[static_cast<size_t>(indexes[i])] = colors[i] & 0x00FFFFFFu;
        changed = true;
    }
    // Sent once, after all the colours are stored, so a listener that reads them back sees the
    // complete new set; not sent when no index was valid.
    if (changed) platform::gdi::NotifySysColorChange();
}
