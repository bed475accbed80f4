// The GDI's own state: the handle table of objects and contexts, the screen and
// the system palette, and the helpers that the per-object files share.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "gdi/display.h"
#include "gdi/raster/surface.h"
#include "platform/backend.h"
#include "win16/gdi.h"

namespace platform::gdi {

enum class ObjectType : uint8_t { Pen, Brush, Font, Bitmap, Palette };

struct GdiObject {
    explicit GdiObject(ObjectType t) : type(t) {}
    virtual ~GdiObject() = default;
    ObjectType type;
    bool stock{false};
    int16_t selectCount{0};  // contexts (and saved context states) holding it
};

struct PenObject : GdiObject {
    PenObject() : GdiObject(ObjectType::Pen) {}
    int16_t style{PS_SOLID};
    int16_t width{1};
    COLORREF color{0};
};

struct BrushObject : GdiObject {
    BrushObject() : GdiObject(ObjectType::Brush) {}
    UINT style{BS_SOLID};
    COLORREF color{0};
};

struct FontFace;
struct FontObject : GdiObject {
    FontObject() : GdiObject(ObjectType::Font) {}
    LOGFONT logFont{};
    const FontFace* face{nullptr};  // chosen when the font is made
};

struct BitmapObject : GdiObject {
    BitmapObject() : GdiObject(ObjectType::Bitmap) {}
    raster::Surface surface;
    HDC selectedInto{0};  // a bitmap is selected into at most one memory context
};

struct PaletteObject : GdiObject {
    PaletteObject() : GdiObject(ObjectType::Palette) {}
    std::vector<PALETTEENTRY> entries;
    // Logical index -> system palette index, set by RealizePalette (256 colours).
    std::vector<uint8_t> mapping;
    bool realized{false};
};

enum class DcKind : uint8_t { Screen, Window, Memory };

// What SaveDC keeps and RestoreDC gives back.
struct DcState {
    HPEN pen{0};
    HBRUSH brush{0};
    HFONT font{0};
    HBITMAP bitmap{0};  // memory contexts only
    HPALETTE palette{0};
    bool paletteBackground{false};
    COLORREF textColor{RGB(0, 0, 0)};
    COLORREF bkColor{RGB(255, 255, 255)};
    int16_t bkMode{OPAQUE};
    int16_t rop2{R2_COPYPEN};
    int16_t polyFillMode{ALTERNATE};
    int16_t stretchMode{BLACKONWHITE};
    POINT position{};
    int16_t mapMode{MM_TEXT};
    POINT windowOrg{};
    POINT windowExt{1, 1};
    POINT viewportOrg{};
    POINT viewportExt{1, 1};
    bool hasClip{false};
    raster::Rect clip{};  // device coordinates, when hasClip
};

struct DeviceContext {
    DcKind kind{DcKind::Screen};
    HWND hwnd{0};                           // the window it realises palettes for
    DisplayAreaSource area;                 // where a window's context draws
    std::optional<DisplayRelease> release;  // how a context on the screen is given back
    DcState state;
    std::vector<DcState> saved;
};

// One claimed or static entry of the system palette (256-colour mode).
struct SystemEntry {
    PaletteColor color{};
    bool isStatic{false};
    HPALETTE owner{0};  // the palette that claimed it in the foreground, 0 when free
    HWND ownerWindow{0};
};

inline constexpr int SysColorCount = COLOR_BTNHIGHLIGHT + 1;

struct GdiState {
    bool started{false};
    std::array<COLORREF, SysColorCount> sysColors{};  // the colour scheme (SetSysColors)
    ColorMode mode{ColorMode::Colors256};
    raster::Surface screen;
    std::vector<RECT> overlay;                      // shown inverted on the display only (SetScreenOverlay)
    std::array<PaletteColor, 256> screenPalette{};  // what the screen's indices show
    std::array<SystemEntry, 256> system{};
    raster::Rect dirty{};
    std::map<HANDLE, std::unique_ptr<GdiObject>> objects;
    std::map<HDC, std::unique_ptr<DeviceContext>> contexts;
    std::array<HGDIOBJ, 17> stock{};
    HBITMAP stockBitmap{0};  // the 1 x 1 monochrome bitmap of new memory contexts
    HANDLE nextHandle{0};
};

GdiState& State();
void MakeStockObjects();

// Handles of objects and contexts share one 16-bit space, from FirstHandle up;
// handles below it are never given out, so small numbers such as the system
// colour brushes (COLOR_ + 1) are free for other meanings.
inline constexpr HANDLE FirstHandle = 0x0100;
HANDLE NewHandle(std::unique_ptr<GdiObject> object);
HDC NewContext(std::unique_ptr<DeviceContext> context);
GdiObject* FindObject(HGDIOBJ handle);
template <typename T>
T* Find(HGDIOBJ handle, ObjectType type) {
    GdiObject* object = FindObject(handle);
    return object && object->type == type ? static_cast<T*>(object) : nullptr;
}
DeviceContext* FindContext(HDC hdc);
void Select(HGDIOBJ handle);               // selectCount += 1
void Deselect(HGDIOBJ handle);             // selectCount -= 1
void ReleaseContextState(DcState& state);  // deselects what a state holds
// A context with the default objects selected, and its release.
std::unique_ptr<DeviceContext> NewDefaultContext(DcKind kind);
void FreeContext(HDC hdc);

// The 16 standard display colours and the 20 static colours of the palette screen.
extern const std::array<PaletteColor, 16> kStandardColors;
inline constexpr int kStaticCount = 20;
extern const std::array<uint8_t, kStaticCount> kStaticIndices;  // system indices of the statics
extern const std::array<PaletteColor, kStaticCount> kStaticColors;

void ResetSystemPalette();
void MarkScreenDirty(const raster::Rect& rect);
// Makes the screen show the system palette's current colours.
void SystemPaletteChanged();
// Frees the system entries a deleted palette had claimed (their colours stay).
void ForgetPaletteOwner(HPALETTE palette);

inline uint32_t Distance(const PaletteColor& c, BYTE r, BYTE g, BYTE b) {
    int dr = c.r - r, dg = c.g - g, db = c.b - b;
    return static_cast<uint32_t>(dr * dr + dg * dg + db * db);
}
int NearestStandardColor(BYTE r, BYTE g, BYTE b);  // 0..15
int NearestStaticColor(BYTE r, BYTE g, BYTE b);    // a system index
int NearestSystemEntry(BYTE r, BYTE g, BYTE b);    // static or claimed entries
int NearestPaletteEntry(const PaletteObject& palette, BYTE r, BYTE g, BYTE b);
// The system index a logical palette entry stands for (256 colours); a palette
// that was never realised maps each entry to its nearest system colour.
uint8_t MapPaletteIndex(PaletteObject& palette, int index);

// The surface a context draws on: the screen for screen and window contexts,
// the selected bitmap for memory contexts.
raster::Surface* TargetSurface(DeviceContext& dc);
// The format of a new device bitmap, and its pixel mask.
raster::Format DeviceFormat();
uint32_t DeviceMask();

// Colours and pixel values for a context's surface.
uint32_t ColorToPixel(DeviceContext& dc, const raster::Surface& surface, COLORREF color);
// DIB colours as CreateDIBitmap matches them: exact, nearest of the 16, or the
// nearest entry of the context's palette mapped to the system palette.
uint32_t DibColorToPixel(DeviceContext& dc, raster::Format format, BYTE r, BYTE g, BYTE b);
COLORREF PixelToColor(const raster::Surface& surface, uint32_t pixel);

// The clip of a drawing operation on a context, in surface coordinates, and the
// device origin (device (0, 0) in surface coordinates).
struct DrawTarget {
    raster::Surface* surface{nullptr};
    raster::Clip clip;
    int originX{0};
    int originY{0};
};
bool PrepareTarget(DeviceContext& dc, DrawTarget& target);
// Records what the operation drew, for the screen's dirty area.
void FinishTarget(DrawTarget& target);

// Logical to device coordinates (32-bit, unclamped).
raster::Point LogicalToDevice(const DcState& state, int x, int y);
raster::Point DeviceToLogical(const DcState& state, int x, int y);
// A logical rectangle as a normalised device rectangle.
raster::Rect LogicalRectToDevice(const DcState& state, int left, int top, int right, int bottom);

COLORREF SysColorOf(int index);
void ResetSysColors();  // back to the default scheme of Windows 3.1
// A brush handle, or a system colour number + 1, as the colour it paints; false
// for a null brush or a bad handle.
bool BrushColor(HBRUSH brush, COLORREF& color);

}  // namespace platform::gdi
