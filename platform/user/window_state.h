// The window system's windows and classes: their records, the table that owns
// them, and the helpers the window files share. One thread runs the window
// system; every pointer taken from the table is looked up again after a call that
// may run a window procedure.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "win16/user.h"

namespace platform::user {

struct WindowClass {
    ATOM atom{0};
    std::string name;
    UINT style{0};
    WNDPROC proc{nullptr};
    std::vector<uint8_t> extra;  // cbClsExtra bytes
    int16_t cbWndExtra{0};
    HINSTANCE instance{0};
    HICON icon{0};
    HCURSOR cursor{0};
    HBRUSH background{0};
    std::string menuName;
    int windowCount{0};
};

struct Window {
    HWND handle{0};
    WindowClass* windowClass{nullptr};
    HINSTANCE instance{0};
    HWND parent{0};  // the desktop for a top-level window
    HWND owner{0};
    WORD id{0};  // a child's id (hMenu), a top-level window's menu
    DWORD style{0};
    DWORD exStyle{0};
    RECT rect{};  // in the parent's client coordinates (the screen for top-level windows)
    std::string text;
    WNDPROC proc{nullptr};
    std::vector<uint8_t> extra;  // cbWndExtra bytes
    std::vector<HWND> children;  // front first
    std::vector<std::pair<std::string, HANDLE>> props;
    bool hasUpdate{false};
    bool updateErase{false};
    bool updateTaken{false};  // the update area was taken while WM_PAINT was dispatched
    bool frameUpdate{false};  // the frame and caption need WM_NCPAINT
    RECT update{};            // client coordinates
    bool destroying{false};
};

// The extra bytes of a class or a window hold words and longs little-endian.
// A field that does not lie wholly inside them is refused (false).
inline bool ReadExtra(const std::vector<uint8_t>& extra, int16_t offset, int bytes, uint32_t& value) {
    if (offset < 0 || static_cast<size_t>(offset) + bytes > extra.size()) return false;
    value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | extra[offset + i];
    return true;
}

inline bool WriteExtra(std::vector<uint8_t>& extra, int16_t offset, int bytes, uint32_t value) {
    if (offset < 0 || static_cast<size_t>(offset) + bytes > extra.size()) return false;
    for (int i = 0; i < bytes; ++i) extra[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    return true;
}

struct WindowState {
    bool started{false};
    ScreenSpec screen{};
    std::map<HWND, std::unique_ptr<Window>> windows;
    HWND nextHandle{0x0020};
    HWND desktop{0};
    std::vector<std::unique_ptr<WindowClass>> classes;
    ATOM nextAtom{0xC000};
    std::vector<WNDPROC> procNumbers;
    // The top-level windows last handed to a backend that shows them one by one
    std::vector<TopLevelWindow> reportedTopLevels;
};
inline WindowState windowState;

// ---- Shared helpers (class.cpp, window.cpp, window_pos.cpp) -------------------------------
WindowClass* FindClass(LPCSTR name, HINSTANCE instance);
Window* FindWindowPtr(HWND hwnd);  // nullptr for a bad handle
RECT WindowRectOnScreenOf(const Window& w);
RECT ClientRectOnScreenOf(const Window& w);
bool IsTopLevel(const Window& w);
HWND TopLevelOf(HWND hwnd);              // the top-level ancestor (itself for a top-level window)
bool IsInSubtree(HWND root, HWND hwnd);  // hwnd is root or one of its descendants
bool IsReallyVisible(HWND hwnd);
bool IsReallyEnabled(HWND hwnd);                   // the window and every parent enabled
RECT NonClientInsets(DWORD style, DWORD exStyle);  // left, top, right, bottom widths
POINT ClientOrigin(HWND hwnd);                     // the client area's top-left on the screen
void BringToFront(HWND hwnd);                      // in its band, with the windows it owns above it
std::vector<HWND> TopLevelWindows();               // front first
// Cuts a hole out of a list of disjoint rectangles; they stay disjoint.
void SubtractFromRects(std::vector<RECT>& rects, const RECT& hole);

// ---- Invalid areas (paint.cpp) --------------------------------------------------------------
void AddUpdate(Window& w, const RECT& clientRect, bool erase);
// Invalidates, with erasing, what lies under a screen area in every visible window
// outside the subtree of `except`.
void InvalidateScreenArea(const RECT& screenRect, HWND except);
void InvalidateSubtree(HWND hwnd);
// The window that should get WM_PAINT next (visible, with an update area), 0 for none.
HWND NextWindowToPaint(HWND filter);
void PaintDesktopIfNeeded();
// Sends WM_NCPAINT to every window whose frame was uncovered.
void PaintFramesIfNeeded();
bool HasFrame(const Window& w);
// Draws the frame and caption (DefWindowProc's WM_NCPAINT and WM_NCACTIVATE).
void DrawFrame(HWND hwnd, bool active);
// The system-menu box in window coordinates; empty without caption and WS_SYSMENU.
RECT SystemMenuBoxRect(const Window& w);

// ---- The GDI's calls into the window manager (gdi_link.cpp) ----------------------------------
// Sets (or, with false, clears) the answers to the GDI's calls.
void LinkToGdi(bool linked);

// ---- Top-level windows as the desktop's (desktop_windows.cpp) --------------------------------
// Hands the visible top-level windows to a backend that shows them one by one,
// when they changed since the last time.
void ReportTopLevelWindows();

}  // namespace platform::user
