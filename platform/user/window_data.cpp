// What a window carries: its words and longs (styles, id, instance, parent, extra
// bytes, procedure), its text, its properties and its enabled state.
#include <algorithm>
#include <cstring>

#include "user/dialog_internal.h"
#include "user/focus_state.h"
#include "user/input_state.h"
#include "user/window_internal.h"
#include "user/window_state.h"
#include "win16/kernel.h"

namespace platform::user {
namespace {

// Procedure numbers start above every 16-bit value, so that a stray word is never
// taken for one.
constexpr LONG FirstProcNumber = 0x00010000;

}  // namespace
}  // namespace platform::user

using namespace platform::user;

// The reverse of WndProcToLong: 0x00010002 gives entry 2. A number below the first, such as 0 or
// 5, gives a negative index and so nullptr.
WNDPROC WndProcFromLong(LONG number) {
    LONG index = number - FirstProcNumber;
    if (index < 0 || static_cast<size_t>(index) >= windowState.procNumbers.size()) return nullptr;
    return windowState.procNumbers[static_cast<size_t>(index)];
}

// A procedure keeps one number however often it is asked for: the first stored gets 0x00010000,
// the next 0x00010001. Entries must not be removed or reordered, since programs hold these
// numbers.
LONG WndProcToLong(WNDPROC proc) {
    if (!proc) return 0;
    auto& list = windowState.procNumbers;
    auto it = std::find(list.begin(), list.end(), proc);
    if (it == list.end()) {
        list.push_back(proc);
        // push_back may have moved the vector's storage, so the iterator is taken anew.
        it = list.end() - 1;
    }
    return FirstProcNumber + static_cast<LONG>(it - list.begin());
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

// Offsets other than the named ones address the window's extra bytes. A bad handle or a field not
// wholly inside those bytes reads as 0.
WORD GetWindowWord(HWND hwnd, int16_t offset) {
    Window* w = FindWindowPtr(hwnd);
    if (!w) return 0;
    switch (offset) {
    case GWW_HINSTANCE: return w->instance;
    case GWW_HWNDPARENT: return IsTopLevel(*w) ? w->owner : w->parent;
    case GWW_ID: return w->id;
    default: {
        uint32_t v = 0;
        return ReadExtra(w->extra, offset, 2, v) ? static_cast<WORD>(v) : 0;
    }
    }
}

WORD SetWindowWord(HWND hwnd, int16_t offset, WORD value) {
    Window* w = FindWindowPtr(hwnd);
    if (!w) return 0;
    // Read before the write, since the caller gets the previous value back.
    WORD old = GetWindowWord(hwnd, offset);
    switch (offset) {
    case GWW_HINSTANCE: w->instance = value; break;
    case GWW_ID: w->id = value; break;
    case GWW_HWNDPARENT:
        // Only a top-level window's owner changes here, and only to 0 or a live window; moving a
        // window to another parent is SetParent's work.
        if (IsTopLevel(*w) && (value == 0 || FindWindowPtr(value))) w->owner = value;
        break;
    default:
        if (!WriteExtra(w->extra, offset, 2, value)) return 0;
        break;
    }
    return old;
}

LONG GetWindowLong(HWND hwnd, int16_t offset) {
    Window* w = FindWindowPtr(hwnd);
    if (!w) return 0;
    switch (offset) {
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    case GWL_WNDPROC: return WndProcToLong(w->proc);
    default: {
        uint32_t v = 0;
        return ReadExtra(w->extra, offset, 4, v) ? static_cast<LONG>(v) : 0;
    }
    }
}

LONG SetWindowLong(HWND hwnd, int16_t offset, LONG value) {
    Window* w = FindWindowPtr(hwnd);
    if (!w) return 0;
    LONG old = GetWindowLong(hwnd, offset);
    switch (offset) {
    case GWL_STYLE: w->style = static_cast<DWORD>(value); break;
    case GWL_EXSTYLE: w->exStyle = static_cast<DWORD>(value); break;
    case GWL_WNDPROC: {
        // Takes numbers handed out by WndProcToLong. An unknown one returns 0 and leaves the
        // current procedure in place, so w->proc never becomes null here.
        WNDPROC proc = WndProcFromLong(value);
        if (!proc) return 0;
        w->proc = proc;
        break;
    }
    default:
        if (!WriteExtra(w->extra, offset, 4, static_cast<uint32_t>(value))) return 0;
        break;
    }
    return old;
}

// Goes through the window's procedure, which may handle the text in its own way; a null text is
// sent as an empty string.
void SetWindowText(HWND hwnd, LPCSTR text) {
    SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

int16_t GetWindowText(HWND hwnd, LPSTR buffer, int16_t capacity) {
    if (!buffer || capacity <= 0) return 0;
    // If the procedure leaves WM_GETTEXT unanswered, the caller still finds a terminated, empty
    // string.
    buffer[0] = '\0';
    return static_cast<int16_t>(
        SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(capacity), reinterpret_cast<LPARAM>(buffer)));
}

int16_t GetWindowTextLength(HWND hwnd) { return static_cast<int16_t>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

// Names compare without regard to case, so setting "Data" after "data" replaces the value and
// keeps one entry. Null and atom names are refused.
BOOL SetProp(HWND hwnd, LPCSTR name, HANDLE data) {
    Window* w = FindWindowPtr(hwnd);
    if (!w || !name || IS_INTRESOURCE(name)) return FALSE;
    for (auto& p : w->props) {
        if (lstrcmpi(p.first.c_str(), name) == 0) {
            p.second = data;
            return TRUE;
        }
    }
    w->props.emplace_back(name, data);
    return TRUE;
}

HANDLE GetProp(HWND hwnd, LPCSTR name) {
    Window* w = FindWindowPtr(hwnd);
    if (!w || !name || IS_INTRESOURCE(name)) return 0;
    for (auto& p : w->props)
        if (lstrcmpi(p.first.c_str(), name) == 0) return p.second;
    return 0;
}

// Drops the entry and hands the stored value back to the caller; whatever the handle refers to is
// not freed here. 0 means no such property.
HANDLE RemoveProp(HWND hwnd, LPCSTR name) {
    Window* w = FindWindowPtr(hwnd);
    if (!w || !name || IS_INTRESOURCE(name)) return 0;
    for (auto it = w->props.begin(); it != w->props.end(); ++it) {
        if (lstrcmpi(it->first.c_str(), name) == 0) {
            HANDLE data = it->second;
            w->props.erase(it);
            return data;
        }
    }
    return 0;
}

// The result tells whether the window was disabled before the call, not whether the call worked.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = FindWindowPtr(hwnd);
    if (!w || hwnd == windowState.desktop) return FALSE;
    bool wasDisabled = (w->style & WS_DISABLED) != 0;
    // Already in the state asked for: no WM_ENABLE is sent, and focus and capture stay as they
    // are.
    if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        // A disabled window keeps neither the keyboard nor the mouse; a dialog
        // gives the focus back to the same control once it is active again.
        if (IsInSubtree(hwnd, focusState.focus)) {
            // Saved before SetFocus(0) clears it, and only when a control inside the dialog has
            // the focus, not the dialog window itself.
            if (DialogInfo* dialog = FindDialog(hwnd); dialog && focusState.focus != hwnd)
                dialog->savedFocus = focusState.focus;
            SetFocus(0);
        }
        if (IsInSubtree(hwnd, inputState.capture)) ReleaseCapture();
    }
    // Sent after the style has changed, so a handler that asks IsWindowEnabled sees the new state.
    SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}
