// Mouse and keyboard input: backend events become messages for the window they
// belong to (capture, else the window under the cursor; the focus window, else
// the active one), with key states, double clicks and the cursor.
#include <algorithm>
#include <cstdlib>

#include "platform/platform.h"
#include "user/focus_state.h"
#include "user/input_state.h"
#include "user/queue_state.h"
#include "user/window_internal.h"
#include "user/window_state.h"

namespace platform::user {
namespace {

// Turns each backend event into changes of the shared inputState and then into messages, most of
// them appended to queueState.input for the message loop to fetch. HandleEvent sorts the events:
// mouse events go to MouseInput and keys to KeyInput, and the key bytes must be updated first
// because the message flags are read from them. Cursor positions pass through ClipPoint before
// they are stored. SetCursorPos queues nothing itself; it sets syntheticMove, which the next
// PollOneInput turns into a mouse move. While an event is handled, queueState.polling keeps window
// procedures from starting another poll.
constexpr DWORD DoubleClickMillis = 500;

bool KeyDown(UINT vk) { return (inputState.keys[vk & 0xFF] & 0x80) != 0; }

// The clip's right and bottom edges are exclusive, hence the -1: with a clip from 100 to 200, x =
// 250 becomes 199. A clip wholly to the right of the screen would give left > right, which
// std::clamp does not allow, so the upper bound is raised to left.
POINT ClipPoint(int x, int y) {
    int left = 0, top = 0, right = windowState.screen.width - 1, bottom = windowState.screen.height - 1;
    if (inputState.clipSet) {
        left = std::max<int>(left, inputState.clip.left);
        top = std::max<int>(top, inputState.clip.top);
        right = std::min<int>(right, inputState.clip.right - 1);
        bottom = std::min<int>(bottom, inputState.clip.bottom - 1);
    }
    return POINT{static_cast<int16_t>(std::clamp(x, left, std::max(left, right))),
                 static_cast<int16_t>(std::clamp(y, top, std::max(top, bottom)))};
}

// Reads the keys as they are now. HandleEvent changes the button's byte before it calls
// MouseInput, so a press carries its own MK_ flag and a release does not.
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

// Each button's messages are numbered down, up, double click: 0x0201, 0x0202, 0x0203 for the left
// one. The + 1 here and the += 2 in MouseInput rely on that.
UINT ButtonMessage(uint8_t button, bool down) {
    UINT base = button == 1 ? WM_RBUTTONDOWN : button == 2 ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
    return down ? base : base + 1;
}

// Time and screen position are fixed when the message is queued, not when the program fetches it.
void QueueInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    queueState.input.push_back(MSG{hwnd, message, wParam, lParam, MessageTime(), inputState.cursor});
}

// The unsigned subtraction holds when the tick count wraps: from 0xFFFFFF00 to 0x50 is 0x150, or
// 336 ms. The metrics are 4, so each axis may differ by 2 pixels.
bool IsDoubleClick(uint8_t button, HWND hwnd, DWORD time, POINT pt) {
    const ClickRecord& last = inputState.lastClick;
    return last.valid && last.button == button && last.hwnd == hwnd && time - last.time <= DoubleClickMillis &&
           std::abs(pt.x - last.pt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
           std::abs(pt.y - last.pt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
}

// kind: 0 move, 1 press, 2 release.
void MouseInput(int kind, uint8_t button) {
    POINT pt = inputState.cursor;
    // With a capture, hit stays HTCLIENT wherever the cursor is, so the window gets client
    // messages even for points outside it.
    HWND target = inputState.capture;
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
    if (kind == 1 && !inputState.capture) {
        HWND top = TopLevelOf(target);
        if (top && top != focusState.active) {
            // The answer is needed before the press is queued, as it decides both whether the
            // window is activated and whether the press is eaten.
            LRESULT how = SendMessage(target, WM_MOUSEACTIVATE, top, MAKELONG(static_cast<WORD>(hit), message));
            if (how == MA_ACTIVATE || how == MA_ACTIVATEANDEAT) Activate(top, WA_CLICKACTIVE, false);
            eat = how == MA_ACTIVATEANDEAT || how == MA_NOACTIVATEANDEAT;
            // The procedures that ran during the call may have destroyed the target, so the handle
            // is checked again before further use.
            if (!IsWindow(target)) return;
        }
    }
    // The capture is read again here because the WM_MOUSEACTIVATE handler may just have set it.
    if (!inputState.capture) SendMessage(target, WM_SETCURSOR, target, MAKELONG(static_cast<WORD>(hit), message));
    // An eaten press still updates the cursor shape, but it is not recorded as a click and so
    // cannot be the first half of a double click.
    if (eat || !IsWindow(target)) return;
    if (kind == 1) {
        DWORD time = MessageTime();
        if (IsDoubleClick(button, target, time, pt)) {
            // A pair is used up once matched: quick presses at 0, 200 and 400 ms give down, double
            // click, down. This holds even if the class lacks CS_DBLCLKS and sees a plain second
            // press.
            inputState.lastClick.valid = false;
            Window* w = FindWindowPtr(target);
            if (w && w->windowClass && (w->windowClass->style & CS_DBLCLKS)) message += 2;
        } else {
            inputState.lastClick = ClickRecord{true, button, target, time, pt};
        }
    }
    if (hit == HTCLIENT) {
        POINT client = pt;
        ScreenToClient(target, &client);
        QueueInput(target, message, MouseKeyFlags(),
                   MAKELONG(static_cast<WORD>(client.x), static_cast<WORD>(client.y)));
    } else {
        // Non-client messages run parallel to the client ones: 0x0201 - 0x0200 + 0x00A0 is 0x00A1,
        // WM_NCLBUTTONDOWN. They carry the hit code and screen coordinates instead of key flags
        // and client coordinates.
        QueueInput(target, message - WM_MOUSEMOVE + WM_NCMOUSEMOVE, static_cast<WPARAM>(hit),
                   MAKELONG(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
    }
}

void KeyInput(const InputEvent& event) {
    UINT vk = event.vk & 0xFF;
    bool down = event.kind == InputEvent::Kind::KeyDown;
    // Must be read before the byte changes; afterwards a repeated key-down could not be told from
    // a first one.
    bool wasDown = KeyDown(vk);
    if (down) {
        // The toggle bit flips on the first key-down only, so holding Caps Lock does not switch it
        // back and forth.
        if (!wasDown) inputState.keys[vk] ^= 0x01;
        inputState.keys[vk] |= 0x80;
    } else {
        inputState.keys[vk] &= static_cast<uint8_t>(~0x80);
        inputState.translatedSinceKeyUp = 0;
    }
    // When Alt itself is released its down bit is already clear, so the second test keeps that
    // release a system key.
    bool alt = KeyDown(VK_MENU) || (vk == VK_MENU && !down);
    bool control = KeyDown(VK_CONTROL);
    // Alt with a key, and F10, are system keys; with Control held Alt is not.
    bool sys = vk == VK_F10 || (alt && !control);
    HWND target = focusState.focus;
    if (!target) {
        // Without a focus window the active window gets the keys, as system keys.
        target = focusState.active;
        sys = true;
    }
    if (!target || !IsReallyEnabled(target)) return;
    // Ctrl+Esc belongs to the system: the active window is asked for the task list.
    if (vk == VK_ESCAPE && down && control && !alt) {
        if (focusState.active) PostMessage(focusState.active, WM_SYSCOMMAND, SC_TASKLIST, 0);
        return;
    }
    WORD high = 0;
    // A repeated Alt+F4 gives 0x2000 | 0x4000 = 0x6000. Releasing a plain key gives 0xC000, and
    // with the repeat count of 1 an lParam of 0xC0000001.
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
        inputState.cursor = ClipPoint(event.x, event.y);
        MouseInput(0, 0);
        break;
    case Kind::ButtonDown:
    case Kind::ButtonUp: {
        bool down = event.kind == Kind::ButtonDown;
        inputState.cursor = ClipPoint(event.x, event.y);
        UINT vk = ButtonKey(event.button);
        if (down) {
            if (!KeyDown(vk)) inputState.keys[vk] ^= 0x01;
            inputState.keys[vk] |= 0x80;
        } else {
            inputState.keys[vk] &= static_cast<uint8_t>(~0x80);
        }
        MouseInput(down ? 1 : 2, event.button);
        break;
    }
    case Kind::KeyDown:
    case Kind::KeyUp: KeyInput(event); break;
    case Kind::Text:
        // A backend that reports the text of a key press as well as the key: the
        // character was already made from the key-down by TranslateMessage.
        if (inputState.translatedSinceKeyUp > 0) {
            // Each text event uses up one translated character: after a translated 'a' the count
            // is 1, and this drops it to 0 without a second WM_CHAR.
            --inputState.translatedSinceKeyUp;
            break;
        }
        if (focusState.focus && IsReallyEnabled(focusState.focus))
            QueueInput(focusState.focus, WM_CHAR, static_cast<WPARAM>(static_cast<uint8_t>(event.ch)), MAKELONG(1, 0));
        break;
    case Kind::WindowMoved: {
        // Only the position follows the backend; the flags keep size, stacking order and
        // activation, so the zero sizes are ignored.
        Window* w = FindWindowPtr(event.hwnd);
        if (w && IsTopLevel(*w))
            SetWindowPos(event.hwnd, 0, event.x, event.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    }
    case Kind::CloseRequest: {
        Window* named = FindWindowPtr(event.hwnd);
        // A request that names no top-level window goes to the active window, or failing that to
        // the first top-level one. The close is posted as a system command, so the window's own
        // procedure handles it.
        HWND target = named && IsTopLevel(*named) ? event.hwnd : focusState.active;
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
        if (focusState.focus && IsReallyEnabled(focusState.focus))
            QueueInput(focusState.focus, WM_MOUSEWHEEL, static_cast<WPARAM>(event.wheel),
                       MAKELONG(static_cast<WORD>(inputState.cursor.x), static_cast<WORD>(inputState.cursor.y)));
        break;
    }
}

}  // namespace

// True means an event was consumed, not that a message was queued; TakeMessage then searches its
// queues again. A nested call from a window procedure gets false, so events are handled one at a
// time and in order.
bool PollOneInput() {
    if (queueState.polling || !windowState.started) return false;
    if (inputState.syntheticMove) {
        inputState.syntheticMove = false;
        queueState.polling = true;
        MouseInput(0, 0);
        queueState.polling = false;
        return true;
    }
    Backend* backend = CurrentBackend();
    InputEvent event;
    if (!backend || !backend->PollInput(event)) return false;
    queueState.polling = true;
    HandleEvent(event);
    queueState.polling = false;
    return true;
}

// Without this, a later window given the same handle value could have its first press taken for a
// double click.
void ForgetInputOf(HWND hwnd) {
    if (inputState.lastClick.hwnd == hwnd) inputState.lastClick = ClickRecord{};
}

// The cursor shows only with a count of zero or more and a nonzero shape. The backend is told of
// changes only, tracked in cursorShown.
void UpdateCursorVisibility() {
    bool visible = inputState.cursorCount >= 0 && inputState.cursorShape != 0;
    if (visible == inputState.cursorShown) return;
    inputState.cursorShown = visible;
    if (Backend* backend = CurrentBackend()) backend->ShowCursor(visible);
}

}  // namespace platform::user

using namespace platform::user;

// An unknown handle or the desktop leaves the present capture in place; ReleaseCapture is what
// clears it.
HWND SetCapture(HWND hwnd) {
    HWND previous = inputState.capture;
    if (FindWindowPtr(hwnd) && hwnd != windowState.desktop) inputState.capture = hwnd;
    return previous;
}

void ReleaseCapture() { inputState.capture = 0; }

HWND GetCapture() { return inputState.capture; }

void MessageBeep(UINT) {
    if (platform::Backend* backend = platform::CurrentBackend()) backend->Beep();
}

void GetCursorPos(POINT* point) {
    if (point) *point = inputState.cursor;
}

void SetCursorPos(int16_t x, int16_t y) {
    POINT to = ClipPoint(x, y);
    if (platform::Backend* backend = platform::CurrentBackend()) {
        // The backend reports where the cursor really ended up, which may differ from the request,
        // so that point is clipped and stored.
        POINT real = backend->WarpCursor(to);
        to = ClipPoint(real.x, real.y);
    }
    if (to.x == inputState.cursor.x && to.y == inputState.cursor.y) return;
    inputState.cursor = to;
    inputState.syntheticMove = true;
}

void ClipCursor(const RECT* rect) {
    if (!rect || IsRectEmpty(rect)) {
        inputState.clipSet = false;
        return;
    }
    inputState.clipSet = true;
    inputState.clip = *rect;
    // A cursor outside the new clip is pulled in at once, through SetCursorPos so that a mouse
    // move follows.
    POINT inside = ClipPoint(inputState.cursor.x, inputState.cursor.y);
    if (inside.x != inputState.cursor.x || inside.y != inputState.cursor.y) SetCursorPos(inside.x, inside.y);
}

void GetClipCursor(RECT* rect) {
    if (!rect) return;
    *rect = inputState.clipSet ? inputState.clip : RECT{0, 0, windowState.screen.width, windowState.screen.height};
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR previous = inputState.cursorShape;
    inputState.cursorShape = cursor;
    UpdateCursorVisibility();
    return previous;
}

HCURSOR GetCursor() { return inputState.cursorShape; }

// Calls nest: from 0, two hides give -2, and the cursor returns only after two shows.
int16_t ShowCursor(BOOL show) {
    inputState.cursorCount = static_cast<int16_t>(inputState.cursorCount + (show ? 1 : -1));
    UpdateCursorVisibility();
    return inputState.cursorCount;
}

// The down bit moves to the sign bit, so a held key reads negative: 0x81 becomes 0x8001.
int16_t GetKeyState(int16_t virtualKey) {
    uint8_t k = inputState.keys[static_cast<uint8_t>(virtualKey)];
    return static_cast<int16_t>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

// Uses the same key bytes as GetKeyState, so it reflects the events handled so far, without the
// toggle bit.
int16_t GetAsyncKeyState(int16_t virtualKey) {
    return static_cast<int16_t>(GetKeyState(virtualKey) & static_cast<int16_t>(0x8000));
}

UINT GetDoubleClickTime() { return static_cast<UINT>(DoubleClickMillis); }
