// Window classes: registration, lookup by name and instance, class words and longs.
#include <algorithm>
#include <cstring>

#include "user/window_internal.h"
#include "user/window_state.h"
#include "win16/kernel.h"

namespace platform::user {
namespace {

// A name is either an atom carried in the pointer value or real text. The atom test must come
// first, because such a pointer cannot be read as a string. Text compares without regard to case,
// so "Button" finds "BUTTON".
bool NameMatches(const WindowClass& c, LPCSTR name) {
    if (IS_INTRESOURCE(name)) return c.atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
    return lstrcmpi(c.name.c_str(), name) == 0;
}

// Null for a handle that names no window; the class word and long functions turn that into 0.
WindowClass* ClassOfWindow(HWND hwnd) {
    Window* w = FindWindowPtr(hwnd);
    return w ? w->windowClass : nullptr;
}

}  // namespace

// Classes of the instance first, then global and system classes (instance 0), then
// a class of the same name registered by another instance of the platform's modules.
WindowClass* FindClass(LPCSTR name, HINSTANCE instance) {
    if (!name) return nullptr;
    WindowClass* global = nullptr;
    WindowClass* other = nullptr;
    for (auto& c : windowState.classes) {
        if (!NameMatches(*c, name)) continue;
        // An exact instance match wins at once, even after a global class was seen earlier in the
        // list. The two fallbacks keep the first candidate in registration order.
        if (c->instance == instance) return c.get();
        if (c->instance == 0 || (c->style & CS_GLOBALCLASS)) {
            if (!global) global = c.get();
        } else if (!other) {
            other = c.get();
        }
    }
    return global ? global : other;
}

}  // namespace platform::user

using namespace platform::user;

ATOM RegisterClass(const WNDCLASS* wc) {
    // A class must be registered under text; its atom is given out below, so an atom as the name
    // is refused.
    if (!wc || !wc->lpfnWndProc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) ||
        wc->lpszClassName[0] == '\0' || wc->cbClsExtra < 0 || wc->cbWndExtra < 0)
        return 0;
    // Only the same instance may not repeat a name. Another instance can register it too, and
    // FindClass then picks between them.
    for (auto& c : windowState.classes)
        if (c->instance == wc->hInstance && lstrcmpi(c->name.c_str(), wc->lpszClassName) == 0) return 0;
    // Fails at the end of the range instead of letting the 16-bit counter wrap to 0, which callers
    // read as failure.
    if (windowState.nextAtom == 0xFFFF) return 0;
    // Each class is allocated on its own, so the pointers that windows keep to it stay valid when
    // the list grows.
    auto c = std::make_unique<WindowClass>();
    c->atom = windowState.nextAtom++;
    c->name = wc->lpszClassName;
    c->style = wc->style;
    c->proc = wc->lpfnWndProc;
    c->extra.assign(static_cast<size_t>(wc->cbClsExtra), 0);
    c->cbWndExtra = wc->cbWndExtra;
    c->instance = wc->hInstance;
    c->icon = wc->hIcon;
    c->cursor = wc->hCursor;
    c->background = wc->hbrBackground;
    if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) c->menuName = wc->lpszMenuName;
    // Read before the move below, which leaves c empty.
    ATOM atom = c->atom;
    windowState.classes.push_back(std::move(c));
    return atom;
}

// Takes only a class of exactly this instance, without the fallbacks of FindClass.
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance) {
    for (auto it = windowState.classes.begin(); it != windowState.classes.end(); ++it) {
        WindowClass& c = **it;
        if (c.instance != instance || !className || !NameMatches(c, className)) continue;
        // Windows point at their class, so erasing it while any are left would leave them
        // dangling.
        if (c.windowCount > 0) return FALSE;
        windowState.classes.erase(it);
        return TRUE;
    }
    return FALSE;
}

// The lookup can fall back to a global class or another instance's, so hInstance reports who
// registered it, not who asked. The name pointers lead into the class's own strings and last only
// as long as it stays registered.
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* out) {
    WindowClass* c = FindClass(className, instance);
    if (!c || !out) return FALSE;
    out->style = c->style;
    out->lpfnWndProc = c->proc;
    out->cbClsExtra = static_cast<int16_t>(c->extra.size());
    out->cbWndExtra = c->cbWndExtra;
    out->hInstance = c->instance;
    out->hIcon = c->icon;
    out->hCursor = c->cursor;
    out->hbrBackground = c->background;
    out->lpszMenuName = c->menuName.empty() ? nullptr : c->menuName.c_str();
    out->lpszClassName = c->name.c_str();
    return TRUE;
}

int16_t GetClassName(HWND hwnd, LPSTR buffer, int16_t capacity) {
    WindowClass* c = ClassOfWindow(hwnd);
    if (!c || !buffer || capacity <= 0) return 0;
    // One byte is kept for the terminator: with capacity 8, "BUTTON" fits whole and gives 6, while
    // "SCROLLBAR" is cut to "SCROLLB" and gives 7.
    size_t n = std::min(c->name.size(), static_cast<size_t>(capacity - 1));
    std::memcpy(buffer, c->name.data(), n);
    buffer[n] = '\0';
    return static_cast<int16_t>(n);
}

WORD GetClassWord(HWND hwnd, int16_t offset) {
    WindowClass* c = ClassOfWindow(hwnd);
    if (!c) return 0;
    switch (offset) {
    case GCW_HBRBACKGROUND: return c->background;
    case GCW_HCURSOR: return c->cursor;
    case GCW_HICON: return c->icon;
    case GCW_HMODULE: return c->instance;
    case GCW_CBWNDEXTRA: return static_cast<WORD>(c->cbWndExtra);
    case GCW_CBCLSEXTRA: return static_cast<WORD>(c->extra.size());
    case GCW_STYLE: return c->style;
    // Any other offset indexes the class's extra bytes. A failed read gives 0, which a stored zero
    // gives as well.
    default: {
        uint32_t v = 0;
        return ReadExtra(c->extra, offset, 2, v) ? static_cast<WORD>(v) : 0;
    }
    }
}

// Changes the class itself, so every window of it sees the new value. Returns the old value,
// fetched before the switch overwrites it.
WORD SetClassWord(HWND hwnd, int16_t offset, WORD value) {
    WindowClass* c = ClassOfWindow(hwnd);
    if (!c) return 0;
    WORD old = GetClassWord(hwnd, offset);
    switch (offset) {
    case GCW_HBRBACKGROUND: c->background = value; break;
    case GCW_HCURSOR: c->cursor = value; break;
    case GCW_HICON: c->icon = value; break;
    case GCW_STYLE: c->style = value; break;
    // The sizes and the module have no case of their own, so their offsets end up here like any
    // extra-byte offset.
    default:
        if (!WriteExtra(c->extra, offset, 2, value)) return 0;
        break;
    }
    return old;
}

LONG GetClassLong(HWND hwnd, int16_t offset) {
    WindowClass* c = ClassOfWindow(hwnd);
    if (!c) return 0;
    if (offset == GCL_WNDPROC) return WndProcToLong(c->proc);
    uint32_t v = 0;
    return ReadExtra(c->extra, offset, 4, v) ? static_cast<LONG>(v) : 0;
}

LONG SetClassLong(HWND hwnd, int16_t offset, LONG value) {
    WindowClass* c = ClassOfWindow(hwnd);
    if (!c) return 0;
    LONG old = GetClassLong(hwnd, offset);
    if (offset == GCL_WNDPROC) {
        WNDPROC proc = WndProcFromLong(value);
        // A value that yields no procedure leaves the class with the one it had.
        if (!proc) return 0;
        c->proc = proc;
        return old;
    }
    return WriteExtra(c->extra, offset, 4, static_cast<uint32_t>(value)) ? old : 0;
}
