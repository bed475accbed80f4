// The non-client area's behaviour: the caption dragged to move the window, the
// system-menu box and Alt+Space opening the system menu, moving by the keyboard,
// and the system commands (Close, switching windows, the task list, hot keys) that
// DefWindowProc carries out when the window's own procedure leaves them.
#include <algorithm>

#include "core/core_internal.h"
#include "gdi/display.h"
#include "platform/platform.h"
#include "user/input_state.h"
#include "user/menu_state.h"
#include "user/nonclient_internal.h"
#include "user/window_internal.h"
#include "user/window_state.h"
#include "win16/gdi.h"

namespace platform::user {
namespace {

constexpr int16_t KeyboardMoveStep = 8;
constexpr int16_t KeepVisible = 16;  // pixels of a moved window that stay on the screen

bool ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }
bool ControlDown() { return GetKeyState(VK_CONTROL) < 0; }

bool CanBeSwitchedTo(HWND hwnd) {
    Window* w = FindWindowPtr(hwnd);
    return w && !w->destroying && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) && IsTopLevel(*w) &&
           !(w->exStyle & WS_EX_TOPMOST && w->windowClass && w->windowClass->name == MenuClassName);
}

// Where a move may take the window: KeepVisible pixels of it stay on the screen.
POINT ClampedPlace(HWND hwnd, POINT at) {
    RECT r;
    GetWindowRect(hwnd, &r);
    int16_t width = static_cast<int16_t>(r.right - r.left);
    at.x = std::clamp<int16_t>(at.x, static_cast<int16_t>(KeepVisible - width),
                               static_cast<int16_t>(windowState.screen.width - KeepVisible));
    at.y = std::clamp<int16_t>(at.y, 0, static_cast<int16_t>(windowState.screen.height - KeepVisible));
    return at;
}

void MoveTo(HWND hwnd, POINT at) {
    RECT r;
    GetWindowRect(hwnd, &r);
    at = ClampedPlace(hwnd, at);
    if (at.x != r.left || at.y != r.top)
        SetWindowPos(hwnd, 0, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The moving outline: the window's rectangle at its new place as an inverted
// frame as wide as a sizing border. It lies over the screen as the display shows
// it (the GDI's overlay), so what draws under it meanwhile (the animation behind
// a dialog) neither hides it nor is spoiled by it.
class MoveOutline {
public:
    MoveOutline(int16_t width, int16_t height) : m_width(width), m_height(height) {}
    ~MoveOutline() { Hide(); }
    void Show(POINT at) {
        if (m_shown && at.x == m_at.x && at.y == m_at.y) return;
        m_at = at;
        m_shown = true;
        const int16_t t = GetSystemMetrics(SM_CXFRAME);
        const auto left = m_at.x, top = m_at.y;
        const auto right = static_cast<int16_t>(left + m_width), bottom = static_cast<int16_t>(top + m_height);
        // The four sides, each pixel once.
        gdi::SetScreenOverlay(
            {{left, top, right, static_cast<int16_t>(top + t)},
             {left, static_cast<int16_t>(bottom - t), right, bottom},
             {left, static_cast<int16_t>(top + t), static_cast<int16_t>(left + t), static_cast<int16_t>(bottom - t)},
             {static_cast<int16_t>(right - t), static_cast<int16_t>(top + t), right,
              static_cast<int16_t>(bottom - t)}});
        // Shown at once: the loop moves it between messages, not inside one.
        core::PresentScreen();
    }
    void Hide() {
        if (!m_shown) return;
        m_shown = false;
        gdi::SetScreenOverlay({});
        core::PresentScreen();
    }
    void MoveTo(POINT at) { Show(at); }

private:
    int16_t m_width;
    int16_t m_height;
    POINT m_at{};
    bool m_shown{false};
};

// Moves the window with the mouse (from a press on the caption, until the button
// comes up) or with the arrow keys (Enter keeps the place, Esc goes back). As in
// Windows 3.1 an outline shows where the window goes, and the window follows
// when the move ends; a backend that shows each window as the desktop's moves
// the window itself, live.
void MoveLoop(HWND hwnd, bool byMouse) {
    RECT start;
    GetWindowRect(hwnd, &start);
    POINT anchor = inputState.cursor;
    POINT at{start.left, start.top};
    Backend* backend = CurrentBackend();
    const bool live = backend && backend->ShowsTopLevelWindows();
    MoveOutline outline(static_cast<int16_t>(start.right - start.left), static_cast<int16_t>(start.bottom - start.top));
    auto follow = [&] {
        at = ClampedPlace(hwnd, at);
        if (live)
            MoveTo(hwnd, at);
        else
            outline.MoveTo(at);
    };
    SetCapture(hwnd);
    if (!live) outline.Show(at);
    bool cancel = false;
    MSG msg;
    for (bool done = false; !done && IsWindow(hwnd);) {
        if (!GetMessage(&msg, 0, 0, 0)) {
            PostQuitMessage(static_cast<int16_t>(msg.wParam));
            break;
        }
        if (CallMsgFilter(&msg, MSGF_MOVE)) continue;
        switch (msg.message) {
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
            if (byMouse) {
                at = POINT{static_cast<int16_t>(start.left + inputState.cursor.x - anchor.x),
                           static_cast<int16_t>(start.top + inputState.cursor.y - anchor.y)};
                follow();
            }
            break;
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP:
        case WM_LBUTTONDOWN:
        case WM_NCLBUTTONDOWN:
            if (byMouse ? (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP) : true) done = true;
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            switch (msg.wParam) {
            case VK_LEFT: at.x = static_cast<int16_t>(at.x - KeyboardMoveStep); break;
            case VK_RIGHT: at.x = static_cast<int16_t>(at.x + KeyboardMoveStep); break;
            case VK_UP: at.y = static_cast<int16_t>(at.y - KeyboardMoveStep); break;
            case VK_DOWN: at.y = static_cast<int16_t>(at.y + KeyboardMoveStep); break;
            case VK_RETURN: done = true; break;
            case VK_ESCAPE: done = cancel = true; break;
            default: break;
            }
            if (!done) follow();
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
        case WM_CHAR:
        case WM_SYSCHAR: break;
        default:
            TranslateMessage(&msg);
            DispatchMessage(&msg);
            break;
        }
    }
    outline.Hide();
    if (inputState.capture == hwnd) ReleaseCapture();
    if (!IsWindow(hwnd)) return;
    if (cancel)
        MoveTo(hwnd, POINT{start.left, start.top});
    else
        MoveTo(hwnd, at);
}

// Alt+Esc sends the window to the back and activates the next one; Alt+Shift+Esc
// activates the one at the back.
void SwitchWindow(HWND hwnd, bool previous) {
    std::vector<HWND> tops = TopLevelWindows();
    std::vector<HWND> candidates;
    for (HWND top : tops)
        if (top != hwnd && CanBeSwitchedTo(top)) candidates.push_back(top);
    if (candidates.empty()) return;
    HWND next = previous ? candidates.back() : candidates.front();
    if (!previous) SetWindowPos(hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetActiveWindow(next);
}

}  // namespace

LRESULT NonClientButtonDown(HWND hwnd, WPARAM hit, LPARAM lParam) {
    HWND top = TopLevelOf(hwnd);
    if (!top) return 0;
    switch (static_cast<int16_t>(hit)) {
    case HTCAPTION: SendMessage(top, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam); return 0;
    case HTSYSMENU: SendMessage(top, WM_SYSCOMMAND, SC_MOUSEMENU | HTSYSMENU, lParam); return 0;
    default: return 0;
    }
}

LRESULT SystemCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    UINT command = wParam & 0xFFF0;
    switch (command) {
    case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); return 0;
    case SC_MOVE: MoveLoop(hwnd, (wParam & 0x000F) == static_cast<WPARAM>(HTCAPTION)); return 0;
    case SC_MOUSEMENU:
    case SC_KEYMENU: {
        // Alt+Space and a click on the box open the system menu; other letters
        // would open a menu bar, and there is none.
        if (command == SC_KEYMENU && lParam != ' ') return 0;
        UINT chosen = TrackSystemMenu(hwnd, command == SC_KEYMENU);
        if (chosen && IsWindow(hwnd)) SendMessage(hwnd, WM_SYSCOMMAND, chosen, 0);
        return 0;
    }
    case SC_NEXTWINDOW:
    case SC_PREVWINDOW: SwitchWindow(hwnd, command == SC_PREVWINDOW); return 0;
    case SC_HOTKEY:
        // lParam names the window the hot key activates.
        if (CanBeSwitchedTo(static_cast<HWND>(lParam))) SetActiveWindow(static_cast<HWND>(lParam));
        return 0;
    case SC_TASKLIST:
        // There is no task list to show.
        return 0;
    default: return 0;
    }
}

LRESULT SystemKey(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND top = TopLevelOf(hwnd);
    if (!top || top == windowState.desktop) return 0;
    bool alt = (HIWORD(lParam) & 0x2000) != 0;
    bool repeat = (HIWORD(lParam) & 0x4000) != 0;
    switch (message) {
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4 && alt && !repeat) {
            // Alt+F4 is Close, unless Close is greyed in the system menu.
            if (!IsCloseGrayed(top)) PostMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
        } else if (wParam == VK_ESCAPE && alt) {
            PostMessage(top, WM_SYSCOMMAND, ShiftDown() ? SC_PREVWINDOW : SC_NEXTWINDOW, 0);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE && ControlDown()) PostMessage(top, WM_SYSCOMMAND, SC_TASKLIST, 0);
        return 0;
    case WM_SYSCHAR:
        if (wParam == ' ' && alt) {
            Window* w = FindWindowPtr(top);
            if (w && (w->style & WS_SYSMENU)) SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, ' ');
        }
        return 0;
    default: return 0;
    }
}

}  // namespace platform::user
