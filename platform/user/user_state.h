// The window system's state, all in one place, and the helpers its files share.
// One thread runs the window system; every pointer taken from the tables is
// looked up again after a call that may run a window procedure.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/testing.h"
#include "win16/user.h"

namespace platform::user {

// The high word of a key message's lParam: bit 13 the context code (Alt held
// down), bit 14 the previous key state, bit 15 the transition (released).
inline constexpr WORD KeyContextAlt = 0x2000;
inline constexpr WORD KeyPreviouslyDown = 0x4000;
inline constexpr WORD KeyReleased = 0x8000;

// WM_SYSCOMMAND: the low four bits of wParam are the system's own; the command
// is what remains.
inline constexpr WPARAM SystemCommandMask = 0xFFF0;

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

struct Timer {
    HWND hwnd{0};
    UINT id{0};
    UINT period{0};
    TIMERPROC proc{nullptr};
    uint64_t due{0};  // clock milliseconds
};

struct ClickRecord {
    bool valid{false};
    uint8_t button{0};
    HWND hwnd{0};
    DWORD time{0};
    POINT pt{};
};

struct HookFrame {
    std::vector<FARPROC> chain;  // the chain as it was when the call began
    size_t next{0};              // the hook DefHookProc calls next
};

struct IconEntry {
    HINSTANCE instance{0};
    uint16_t typeId{0};  // RT_ICON or RT_CURSOR
    uint16_t nameId{0};
    std::string name;
};

struct SystemMenu {
    HMENU handle{0};
    HWND hwnd{0};
    std::vector<std::pair<UINT, UINT>> items;  // command, MF_GRAYED/MF_DISABLED state
};

// A dialog's own state, from its creation until WM_NCDESTROY.
struct DialogInfo {
    DLGPROC proc{nullptr};
    HFONT font{0};        // the DS_SETFONT font, 0 for the system font
    bool ownFont{false};  // made for this dialog, deleted with it
    int16_t baseX{8};     // pixels per 4 horizontal dialog units
    int16_t baseY{16};    // pixels per 8 vertical dialog units
    bool modal{false};
    bool ended{false};
    int16_t result{0};
    HWND owner{0};  // the owner DialogBox disabled
    bool ownerWasEnabled{false};
    HWND savedFocus{0};  // the control to give the focus back to on activation
    WORD defId{0};       // DM_SETDEFID's id, 0 for none (Enter then gives IDOK)
    int16_t hookCode{MSGF_DIALOGBOX};
};

// The system menu while it is shown (one at a time).
struct MenuPopupItem {
    UINT command{0};  // 0: a separator
    const char* text{""};
    const char* accel{""};
    bool grayed{false};
};
struct MenuPopup {
    HWND popup{0};
    std::vector<MenuPopupItem> items;
    int selected{-1};
    int16_t itemHeight{0};
    int16_t accelColumn{0};
};

struct UserState {
    bool started{false};
    ScreenSpec screen{};

    // Windows and classes
    std::map<HWND, std::unique_ptr<Window>> windows;
    HWND nextHandle{0x0020};
    HWND desktop{0};
    std::vector<std::unique_ptr<WindowClass>> classes;
    ATOM nextAtom{0xC000};
    std::vector<WNDPROC> procNumbers;

    // The queue
    std::deque<MSG> posted;
    std::deque<MSG> input;
    bool quitPending{false};
    bool quitForced{false};  // the run is stuck: WM_QUIT passes any filter
    int16_t quitCode{0};
    bool polling{false};  // turning a backend event into messages
    MSG lastMessage{};    // time and cursor of the last message retrieved
    std::vector<std::string> registeredMessages;

    // Timers
    std::vector<Timer> timers;
    UINT nextTimerId{1};
    int failSetTimerIn{0};

    // Input
    POINT cursor{};
    bool clipSet{false};
    RECT clip{};
    HCURSOR cursorShape{0};
    int16_t cursorCount{0};
    bool cursorShown{true};       // as last told to the backend
    bool syntheticMove{false};    // SetCursorPos moved the cursor; a WM_MOUSEMOVE is due
    uint8_t keys[256]{};          // 0x80 down, 0x01 toggled
    int translatedSinceKeyUp{0};  // characters TranslateMessage made since the last key-up
    ClickRecord lastClick{};
    HWND capture{0};

    // Focus and activation
    HWND focus{0};
    HWND active{0};
    bool appActive{false};

    // Hooks
    std::vector<FARPROC> msgFilterHooks;  // front first
    std::vector<FARPROC> sysMsgFilterHooks;
    std::vector<HookFrame> hookFrames;

    // Cursors and icons loaded from modules
    std::vector<IconEntry> icons;

    // System menus that windows have made their own, and the one shown
    std::vector<SystemMenu> systemMenus;
    MenuPopup menuPopup;
    HMENU nextMenu{0x2000};

    // Dialogs
    std::map<HWND, DialogInfo> dialogs;

    // The top-level windows last handed to a backend that shows them one by one
    std::vector<TopLevelWindow> reportedTopLevels;

    // Test switch: the pen extension's module
    HMODULE penWindows{0};
    // Every WinHelp call of the run, for tests (platform/help)
    std::vector<platform::testing::HelpCall> helpCalls;
};

inline UserState state;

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

// ---- Messages (message.cpp) ---------------------------------------------------------------------
DWORD MessageTime();
uint64_t ClockMillis();
void PurgeMessagesFor(HWND hwnd);
// Ready the next matching message; false when there is none now.
bool TakeMessage(MSG& msg, HWND hwnd, UINT first, UINT last, bool remove);
// Wait (in virtual time) until something for this filter may be ready.
void WaitForMessages(HWND hwnd, UINT first, UINT last);

// ---- Top-level windows as the desktop's (desktop_windows.cpp) --------------------------------
// Hands the visible top-level windows to a backend that shows them one by one,
// when they changed since the last time.
void ReportTopLevelWindows();

// ---- Timers (timer.cpp) --------------------------------------------------------------------------
void KillTimersOf(HWND hwnd);
bool TakeTimerMessage(MSG& msg, HWND hwnd, UINT first, UINT last, bool remove);
std::optional<uint64_t> NextTimerDue(HWND hwnd, UINT first, UINT last);
bool IsLiveTimerCallback(HWND hwnd, UINT id, LPARAM proc);

// ---- Input (input.cpp) -----------------------------------------------------------------------------
// Turns the next backend event (or a cursor move of SetCursorPos) into messages;
// false when there is none.
bool PollOneInput();
void ForgetInputOf(HWND hwnd);
void UpdateCursorVisibility();
int16_t HitTest(HWND hwnd, POINT screen);
bool FilterMatches(const MSG& msg, HWND hwnd, UINT first, UINT last);

// ---- Focus and activation (focus.cpp) ----------------------------------------------------------------
// Activates a top-level window (0: none). With force the refusal of WM_NCACTIVATE
// is not honoured (the active window is going away).
bool Activate(HWND hwnd, UINT how, bool force);
// The active window is hidden or destroyed: activate its owner or the front window.
void ActivateOtherThan(HWND hwnd);

// ---- Hooks (hook.cpp) ------------------------------------------------------------------------------
void ResetHooks();

// ---- System menus (menu.cpp) --------------------------------------------------------------------------
bool IsCloseGrayed(HWND hwnd);
void ForgetSystemMenu(HWND hwnd);

// ---- Keyboard layout (keymap.cpp) -------------------------------------------------------------------
// The character a key gives on the platform's (US) layout, 0 for none.
char CharFromKey(UINT vk, bool shift, bool capsLock, bool control);
// The key (and whether Shift is needed) that types a character; false for none.
bool KeyFromChar(char c, UINT& vk, bool& shift);
// A key by its name as input scripts write it ("f1", "enter", "a"); 0 for none.
UINT KeyFromName(const std::string& name);

}  // namespace platform::user
