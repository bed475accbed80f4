// Mouse and keyboard input: backend events become messages for the window they
// belong to (capture, else the window under the cursor; the focus window, else
// the active one), with key states, double clicks and the cursor.
#include <cstdlib>

#include "platform/platform.h"
#include "user/user_state.h"
#include "user/window_internal.h"

namespace platform::user {
namespace {

constexpr DWORD DoubleClickMillis = 500;

bool KeyDown(UINT vk) { return (state.keys[vk & 0xFF] & 0x80) != 0; }

POINT ClipPoint(int x, int y) {
    int left = 0, top = 0, right = state.screen.width - 1, bottom = state.screen.height - 1;
    if (state.clipSet) {
        left = std::max<int>(left, state.clip.left);
        top = std::max<int>(top, state.clip.top);
        right = std::min<int>(right, state.clip.right - 1);
        bottom = std::min<int>(bottom, state.clip.bottom - 1);
    }
    return POINT{static_cast<int16_t>(std::clamp(x, left, std::max(left, right))),
                 static_cast<int16_t>(std::clamp(y, top, std::max(top, bottom)))};
}

WPARAM MouseKeyFlags() {
    WPARAM flags = 0;
    if (KeyDown(VK_LBUTTON)) flags |= MK_LBUTTON;
    if (KeyDown(VK_RBUTTON)) flags |= MK_RBUTTON;
    if (KeyDown(VK_MBUTTON)) flags |= MK_MBUTTON;
    if (KeyDown(VK_SHIFT)) flags |= MK_SHIFT;
    if (KeyDown(VK_CONTROL)) flags |= MK_CONTROL;
    return flags;
}

UINT ButtonKey(uint8_t button) { return button == 1 ? VK_RBUTTON : button == 2 ? VK_MBUTTON : VK_LBUTTON; }

UINT ButtonMessage(uint8_t button, bool down) {
    UINT base = button == 1 ? WM_RBUTTONDOWN : button == 2 ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
    return down ? base : base + 1;
}

void QueueInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    state.input.push_back(MSG{hwnd, message, wParam, lParam, MessageTime(), state.cursor});
}

bool IsDoubleClick(uint8_t button, HWND hwnd, DWORD time, POINT pt) {
    const ClickRecord& last = state.lastClick;
    return last.valid && last.button == button && last.hwnd == hwnd && time - last.time <= DoubleClickMillis &&
           std::abs(pt.x - last.pt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
           std::abs(pt.y - last.pt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
}

// kind: 0 move, 1 press, 2 release.
void MouseInput(int kind, uint8_t button) {
    POINT pt = state.cursor;
    HWND target = state.capture;
    int16_t hit = HTCLIENT;
    if (!target) {
        target = WindowFromPoint(pt);
        if (!target) return;
        hit = HitTest(target, pt);
    }
    // A disabled window (such as the owner of a modal dialog) gets no mouse input.
    if (!IsReallyEnabled(target)) return;
    UINT message = kind == 0 ? WM_MOUSEMOVE : ButtonMessage(button, kind == 1);
    bool eat = false;
    if (kind == 1 && !state.capture) {
        HWND top = TopLevelOf(target);
        if (top && top != state.active) {
            LRESULT how = SendMessage(target, WM_MOUSEACTIVATE, top, MAKELONG(static_cast<WORD>(hit), message));
            if (how == MA_ACTIVATE || how == MA_ACTIVATEANDEAT) Activate(top, WA_CLICKACTIVE, false);
            eat = how == MA_ACTIVATEANDEAT || how == MA_NOACTIVATEANDEAT;
            if (!IsWindow(target)) return;
        }
    }
    if (!state.capture) SendMessage(target, WM_SETCURSOR, target, MAKELONG(static_cast<WORD>(hit), message));
    if (eat || !IsWindow(target)) return;
    if (kind == 1) {
        DWORD time = MessageTime();
        if (IsDoubleClick(button, target, time, pt)) {
            state.lastClick.valid = false;
            Window* w = FindWindowPtr(target);
            if (w && w->windowClass && (w->windowClass->style & CS_DBLCLKS)) message += 2;
        } else {
            state.lastClick = ClickRecord{true, button, target, time, pt};
        }
    }
    if (hit == HTCLIENT) {
        POINT client = pt;
        ScreenToClient(target, &client);
        QueueInput(target, message, MouseKeyFlags(),
                   MAKELONG(static_cast<WORD>(client.x), static_cast<WORD>(client.y)));
    } else {
        QueueInput(target, message - WM_MOUSEMOVE + WM_NCMOUSEMOVE, static_cast<WPARAM>(hit),
                   MAKELONG(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
    }
}

void KeyInput(const InputEvent& event) {
    UINT vk = event.vk & 0xFF;
    bool down = event.kind == InputEvent::Kind::KeyDown;
    bool wasDown = KeyDown(vk);
    if (down) {
        if (!wasDown) state.keys[vk] ^= 0x01;
        state.keys[vk] |= 0x80;
    } else {
        state.keys[vk] &= static_cast<uint8_t>(~0x80);
        state.translatedSinceKeyUp = 0;
    }
    bool alt = KeyDown(VK_MENU) || (vk == VK_MENU && !down);
    bool control = KeyDown(VK_CONTROL);
    // Alt with a key, and F10, are system keys; with Control held Alt is not.
    bool sys = vk == VK_F10 || (alt && !control);
    HWND target = state.focus;
    if (!target) {
        // Without a focus window the active window gets the keys, as system keys.
        target = state.active;
        sys = true;
    }
    if (!target || !IsReallyEnabled(target)) return;
    // Ctrl+Esc belongs to the system: the active window is asked for the task list.
    if (vk == VK_ESCAPE && down && control && !alt) {
        if (state.active) PostMessage(state.active, WM_SYSCOMMAND, SC_TASKLIST, 0);
        return;
    }
    WORD high = 0;
    if (alt && !control) high |= KeyContextAlt;
    if (wasDown || !down) high |= KeyPreviouslyDown;
    if (!down) high |= KeyReleased;
    UINT message = sys ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    QueueInput(target, message, static_cast<WPARAM>(vk), MAKELONG(1, high));
}

void HandleEvent(const InputEvent& event) {
    using Kind = InputEvent::Kind;
    switch (event.kind) {
    case Kind::MouseMove:
        state.cursor = ClipPoint(event.x, event.y);
        MouseInput(0, 0);
        break;
    case Kind::ButtonDown:
    case Kind::ButtonUp: {
        bool down = event.kind == Kind::ButtonDown;
        state.cursor = ClipPoint(event.x, event.y);
        UINT vk = ButtonKey(event.button);
        if (down) {
            if (!KeyDown(vk)) state.keys[vk] ^= 0x01;
            state.keys[vk] |= 0x80;
        } else {
            state.keys[vk] &= static_cast<uint8_t>(~0x80);
        }
        MouseInput(down ? 1 : 2, event.button);
        break;
    }
    case Kind::KeyDown:
    case Kind::KeyUp: KeyInput(event); break;
    case Kind::Text:
        // A backend that reports the text of a key press as well as the key: the
        // character was already made from the key-down by TranslateMessage.
        if (state.translatedSinceKeyUp > 0) {
            --state.translatedSinceKeyUp;
            break;
        }
        if (state.focus && IsReallyEnabled(state.focus))
            QueueInput(state.focus, WM_CHAR, static_cast<WPARAM>(static_cast<uint8_t>(event.ch)), MAKELONG(1, 0));
        break;
    case Kind::WindowMoved: {
        Window* w = FindWindowPtr(event.hwnd);
        if (w && IsTopLevel(*w))
            SetWindowPos(event.hwnd, 0, event.x, event.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    }
    case Kind::CloseRequest: {
        Window* named = FindWindowPtr(event.hwnd);
        HWND target = named && IsTopLevel(*named) ? event.hwnd : state.active;
        if (!target) {
            auto tops = TopLevelWindows();
            if (!tops.empty()) target = tops.front();
        }
        if (target) PostMessage(target, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    }
    case Kind::Quit: PostQuitMessage(0); break;
    case Kind::Wheel:
        // The wheel goes where the keys go.
        if (state.focus && IsReallyEnabled(state.focus))
            QueueInput(state.focus, WM_MOUSEWHEEL, static_cast<WPARAM>(event.wheel),
                       MAKELONG(static_cast<WORD>(state.cursor.x), static_cast<WORD>(state.cursor.y)));
        break;
    }
}

}  // namespace

bool PollOneInput() {
    if (state.polling || !state.started) return false;
    if (state.syntheticMove) {
        state.syntheticMove = false;
        state.polling = true;
        MouseInput(0, 0);
        state.polling = false;
        return true;
    }
    Backend* backend = CurrentBackend();
    InputEvent event;
    if (!backend || !backend->PollInput(event)) return false;
    state.polling = true;
    HandleEvent(event);
    state.polling = false;
    return true;
}

void ForgetInputOf(HWND hwnd) {
    if (state.lastClick.hwnd == hwnd) state.lastClick = ClickRecord{};
}

void UpdateCursorVisibility() {
    bool visible = state.cursorCount >= 0 && state.cursorShape != 0;
    if (visible == state.cursorShown) return;
    state.cursorShown = visible;
    if (Backend* backend = CurrentBackend()) backend->ShowCursor(visible);
}

}  // namespace platform::user

using namespace platform::user;

HWND SetCapture(HWND hwnd) {
    HWND previous = state.capture;
    if (FindWindowPtr(hwnd) && hwnd != state.desktop) state.capture = hwnd;
    return previous;
}

void ReleaseCapture() { state.capture = 0; }

HWND GetCapture() { return state.capture; }

void GetCursorPos(POINT* point) {
    if (point) *point = state.cursor;
}

void SetCursorPos(int16_t x, int16_t y) {
    POINT to = ClipPoint(x, y);
    if (platform::Backend* backend = platform::CurrentBackend()) {
        POINT real = backend->WarpCursor(to);
        to = ClipPoint(real.x, real.y);
    }
    if (to.x == state.cursor.x && to.y == state.cursor.y) return;
    state.cursor = to;
    state.syntheticMove = true;
}

void ClipCursor(const RECT* rect) {
    if (!rect || IsRectEmpty(rect)) {
        state.clipSet = false;
        return;
    }
    state.clipSet = true;
    state.clip = *rect;
    POINT inside = ClipPoint(state.cursor.x, state.cursor.y);
    if (inside.x != state.cursor.x || inside.y != state.cursor.y) SetCursorPos(inside.x, inside.y);
}

void GetClipCursor(RECT* rect) {
    if (!rect) return;
    *rect = state.clipSet ? state.clip : RECT{0, 0, state.screen.width, state.screen.height};
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR previous = state.cursorShape;
    state.cursorShape = cursor;
    UpdateCursorVisibility();
    return previous;
}

HCURSOR GetCursor() { return state.cursorShape; }

int16_t ShowCursor(BOOL show) {
    state.cursorCount = static_cast<int16_t>(state.cursorCount + (show ? 1 : -1));
    UpdateCursorVisibility();
    return state.cursorCount;
}

int16_t GetKeyState(int16_t virtualKey) {
    uint8_t k = state.keys[static_cast<uint8_t>(virtualKey)];
    return static_cast<int16_t>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

int16_t GetAsyncKeyState(int16_t virtualKey) {
    return static_cast<int16_t>(GetKeyState(virtualKey) & static_cast<int16_t>(0x8000));
}

UINT GetDoubleClickTime() { return static_cast<UINT>(DoubleClickMillis); }
