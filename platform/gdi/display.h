// What the GDI offers the window manager: contexts on the screen whose origin and
// visible rectangles the window manager gives, icons drawn pixel by pixel, and
// the calls the GDI makes back into the window manager while one runs. The GDI
// knows no windows: a window is a handle it passes back.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "win16/types.h"

namespace platform::gdi {

// Where a context on the screen draws: the screen position of its device
// origin, and the disjoint screen rectangles it may touch.
struct DisplayArea {
    POINT origin{};
    std::vector<RECT> visible;
};
// Fills the area of a context, asked again at every drawing (the window behind it
// may have moved or been covered); false when the context draws nothing at all.
using DisplayAreaSource = std::function<bool(DisplayArea& area)>;

// How a context on the screen is given back: ReleaseDC takes back only what GetDC
// and GetWindowDC handed out, EndPaint only what BeginPaint did; DeleteDC neither.
enum class DisplayRelease : uint8_t { ReleaseDC, EndPaint };

// A context on the screen: the whole screen when area is empty, else where area
// says, with window as the one it realises palettes for, and clip (device
// coordinates) as its clip rectangle when given. 0 when the GDI is not started.
HDC CreateDisplayContext(DisplayRelease release, HWND window, DisplayAreaSource area, const RECT* clip);
// Frees a context that CreateDisplayContext made for this release; false for
// any other handle.
bool FreeDisplayContext(HDC hdc, DisplayRelease release);

// The screen overlay: rectangles (screen pixels) shown inverted on the display
// over whatever is drawn there, without being drawn into the screen itself, so
// that windows drawing under them never disturb them: the moving outline. An
// empty list takes it away.
void SetScreenOverlay(const std::vector<RECT>& inverted);
const std::vector<RECT>& ScreenOverlay();

// What an icon's pixel does to the screen under it.
enum class IconInk : uint8_t { Transparent, Color, Invert };
struct IconPixel {
    IconInk ink{IconInk::Transparent};
    COLORREF color{0};
};
// Draws width x height pixels (rows top first) with the top-left at logical
// (x, y) of the context, clipped like every drawing; false for a bad context.
bool DrawIconPixels(HDC hdc, int x, int y, int width, int height, const IconPixel* pixels);

// What the GDI asks of the window manager. Without one (none set), there is no
// active window and nobody to tell of changes.
struct WindowManagerLink {
    // The window a screen or memory context realises its palette for.
    HWND (*activeWindow)();
    // WM_PALETTECHANGED (wParam: the realising window) to every top-level
    // window other than it.
    void (*paletteChanged)(HWND realizer);
    // WM_SYSCOLORCHANGE to every top-level window, and every window repainted.
    void (*sysColorChanged)();
};
// The window manager sets its link when it starts and clears it (nullptr) when
// it stops; the link must outlive that time.
void SetWindowManagerLink(const WindowManagerLink* link);

}  // namespace platform::gdi
