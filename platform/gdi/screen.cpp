// The screen: its framebuffer in one of the three device modes, its changed
// area, the system palette it shows, and the device capabilities.
#include "gdi/gdi_internal.h"
#include "gdi/gdi_objects.h"

namespace platform::gdi {

// Keeps the framebuffer, its palette and the changed area in the shared GdiState. Startup builds
// them for a colour mode and Shutdown returns them to an empty screen with a 256-colour palette.
// MarkScreenDirty gathers changes into one bounding rectangle, TakeDirtyRect hands it out and
// clears it, and Screen exposes the pixels with the palette needed to read them. The overlay is a
// list of rectangles kept beside the framebuffer and inverted in it only on request. GetDeviceCaps
// answers from the same mode and size.
const std::array<PaletteColor, 16> kStandardColors{{
    // clang-format off
    {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
    {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
    {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
    // clang-format on
}};

// Ten statics at the bottom of the system palette and ten at the top, laid out so
// that inverting an index (XOR 0xFF) turns each static into its complement.
const std::array<uint8_t, kStaticCount> kStaticIndices{0,   1,   2,   3,   4,   5,   6,   7,   8,   9,
                                                       246, 247, 248, 249, 250, 251, 252, 253, 254, 255};
// Position i belongs to kStaticIndices[i], so entry 10, {255, 251, 240}, lands at system index
// 246. The two lists must be reordered together, or the XOR 0xFF pairing is lost: index 1 is {128,
// 0, 0} and index 254 is {0, 255, 255}.
const std::array<PaletteColor, kStaticCount> kStaticColors{{
    // clang-format off
    {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
    {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
    // clang-format on
}};

// Reads s.mode to choose the screen palette, so the mode must be set before the call. The system
// palette gets its statics in every mode.
void ResetSystemPalette() {
    GdiState& s = State();
    s.system.fill(SystemEntry{});
    for (int i = 0; i < kStaticCount; ++i) {
        SystemEntry& e = s.system[kStaticIndices[static_cast<size_t>(i)]];
        e.color = kStaticColors[static_cast<size_t>(i)];
        e.isStatic = true;
    }
    // The 16-colour branch writes only the first 16 entries; clearing beforehand keeps colours of
    // an earlier mode out of the rest.
    s.screenPalette.fill(PaletteColor{});
    if (s.mode == ColorMode::Colors16) {
        for (size_t i = 0; i < kStandardColors.size(); ++i) s.screenPalette[i] = kStandardColors[i];
    } else {
        for (size_t i = 0; i < s.system.size(); ++i) s.screenPalette[i] = s.system[i].color;
    }
}

// The dirty area is one bounding box, not a list: marking (0, 0, 10, 10) and then (600, 400, 610,
// 410) on a large enough screen leaves (0, 0, 610, 410).
void MarkScreenDirty(const raster::Rect& rect) {
    GdiState& s = State();
    s.dirty = raster::Union(s.dirty, raster::Intersect(rect, s.screen.Bounds()));
    s.screen.MarkDrawn(rect);
}

// Both the old and the new rectangles are marked: the old ones so that their inversion disappears
// from the display, the new ones so that theirs appears.
void SetScreenOverlay(const std::vector<RECT>& inverted) {
    GdiState& s = State();
    for (const RECT& r : s.overlay) MarkScreenDirty(raster::Rect{r.left, r.top, r.right, r.bottom});
    s.overlay = inverted;
    for (const RECT& r : s.overlay) MarkScreenDirty(raster::Rect{r.left, r.top, r.right, r.bottom});
}

const std::vector<RECT>& ScreenOverlay() { return State().overlay; }

// Inverting is its own inverse, so a second call restores the framebuffer if neither the list nor
// the pixels changed in between. Set masks the result: index 0 becomes 255 with 256 colours and 15
// with 16. The dirty area is left alone.
void InvertScreenOverlay() {
    GdiState& s = State();
    for (const RECT& r : s.overlay) {
        raster::Rect area = raster::Intersect(raster::Rect{r.left, r.top, r.right, r.bottom}, s.screen.Bounds());
        // Inverted black is no longer zero, so the pages written here have to be known as drawn
        // before they can be given back.
        s.screen.MarkDrawn(area);
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) s.screen.Set(x, y, ~s.screen.Get(x, y));
    }
}

// Only the 256-colour screen shows the system palette. The framebuffer bytes stay the same, but
// any index may now mean another colour, so the whole screen has to be presented again.
void SystemPaletteChanged() {
    GdiState& s = State();
    if (s.mode != ColorMode::Colors256) return;
    for (size_t i = 0; i < s.system.size(); ++i) s.screenPalette[i] = s.system[i].color;
    MarkScreenDirty(s.screen.Bounds());
}

raster::Format DeviceFormat() {
    return State().mode == ColorMode::TrueColor ? raster::Format::Rgb32 : raster::Format::Index8;
}

// Limits what a pixel may hold after an operation such as NOT: with 16 colours, ~0x03 is cut to
// 0x0C although a whole byte is stored.
uint32_t DeviceMask() {
    switch (State().mode) {
    case ColorMode::Colors16: return 0x0F;
    case ColorMode::Colors256: return 0xFF;
    case ColorMode::TrueColor: return 0xFFFFFF;
    }
    return 0xFF;
}

// The order matters: Shutdown clears the earlier state and resets the mode, so the new mode is set
// after it, and before DeviceFormat, DeviceMask and ResetSystemPalette, which all read it.
void Startup(const ScreenSpec& screen) {
    Shutdown();
    GdiState& s = State();
    s.started = true;
    s.mode = screen.mode;
    // The screen is black but where walkers, dialogs and the like are drawn:
    // its pages take memory only there (given back at the presents), unless
    // the backend keeps them.
    s.screen =
        raster::Surface(DeviceFormat(), screen.width, screen.height, DeviceMask(),
                        screen.givesBackPages ? raster::Surface::Store::SparsePages : raster::Surface::Store::Heap);
    ResetSystemPalette();
    ResetSysColors();
    // The new surface counts as changed everywhere, so the first TakeDirtyRect reports the full
    // screen.
    s.dirty = s.screen.Bounds();
    MakeStockObjects();
}

void Shutdown() {
    GdiState& s = State();
    s.contexts.clear();
    s.objects.clear();
    s.stock.fill(0);
    s.stockBitmap = 0;
    s.nextHandle = 0;
    s.screen = raster::Surface();
    s.dirty = {};
    // Set ahead of ResetSystemPalette, which then fills the screen palette from the system
    // entries.
    s.mode = ColorMode::Colors256;
    ResetSystemPalette();
    s.started = false;
}

// Returns false and leaves out untouched when nothing changed. Taking the rectangle also clears
// it, so a caller that drops it loses that update.
bool TakeDirtyRect(RECT& out) {
    GdiState& s = State();
    // Comes before the empty test so that calls without changes also count towards the tending
    // period.
    s.screen.TendBlackPages();
    if (s.dirty.Empty()) return false;
    out = {static_cast<int16_t>(s.dirty.left), static_cast<int16_t>(s.dirty.top), static_cast<int16_t>(s.dirty.right),
           static_cast<int16_t>(s.dirty.bottom)};
    s.dirty = {};
    return true;
}

// The bits and palette pointers are borrowed from the state, and bits stops being valid when
// Startup or Shutdown replaces the surface. True colour pixels carry their own colour, so palette
// is null there.
ScreenPixels Screen() {
    GdiState& s = State();
    ScreenPixels pixels;
    pixels.width = static_cast<int16_t>(s.screen.width());
    pixels.height = static_cast<int16_t>(s.screen.height());
    pixels.mode = s.mode;
    pixels.bits = s.screen.Data();
    pixels.stride = s.screen.stride();
    pixels.palette = s.mode == ColorMode::TrueColor ? nullptr : s.screenPalette.data();
    return pixels;
}

}  // namespace platform::gdi

using namespace platform::gdi;
using platform::ColorMode;

// An unknown context gets 0; any other gets the values of the screen, whatever it draws on.
int16_t GetDeviceCaps(HDC hdc, int16_t index) {
    if (!FindContext(hdc)) return 0;
    GdiState& s = State();
    bool palette = s.mode == ColorMode::Colors256;
    int16_t width = static_cast<int16_t>(s.screen.width());
    int16_t height = static_cast<int16_t>(s.screen.height());
    switch (index) {
    case DRIVERVERSION: return 0x030A;
    case TECHNOLOGY: return DT_RASDISPLAY;
    // 254 / 960 is 25.4 mm per inch over 96 dots per inch, kept in integers: 640 pixels give 169
    // mm.
    case HORZSIZE: return static_cast<int16_t>(width * 254 / 960);  // millimetres at 96 dpi
    case VERTSIZE: return static_cast<int16_t>(height * 254 / 960);
    case HORZRES: return width;
    case VERTRES: return height;
    // The 16-colour display is four planes of one bit, as the VGA driver reports.
    case BITSPIXEL: return s.mode == ColorMode::Colors16 ? 1 : s.mode == ColorMode::Colors256 ? 8 : 32;
    case PLANES: return s.mode == ColorMode::Colors16 ? 4 : 1;
    case NUMBRUSHES: return -1;
    case NUMPENS: return -1;
    case NUMMARKERS: return 0;
    case NUMFONTS: return 0;
    case NUMCOLORS: return s.mode == ColorMode::Colors16 ? 16 : palette ? 20 : -1;
    case PDEVICESIZE: return 0;
    case CURVECAPS: return 0;
    case LINECAPS: return 0;
    case POLYGONALCAPS: return 0;
    case TEXTCAPS: return 0;
    case CLIPCAPS: return CP_RECTANGLE;
    case RASTERCAPS:
        return static_cast<int16_t>(RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV |
                                    RC_BIGFONT | RC_STRETCHBLT | RC_STRETCHDIB | (palette ? RC_PALETTE : 0));
    case ASPECTX: return 36;
    case ASPECTY: return 36;
    // The diagonal of the two aspects: the square root of 36² + 36² is about 50.9.
    case ASPECTXY: return 51;
    case LOGPIXELSX: return 96;
    case LOGPIXELSY: return 96;
    case SIZEPALETTE: return palette ? 256 : 0;
    case NUMRESERVED: return palette ? kStaticCount : 0;
    case COLORRES: return palette ? 18 : s.mode == ColorMode::TrueColor ? 24 : 0;
    default: return 0;
    }
}
