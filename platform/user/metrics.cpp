// System metrics, the standard and module cursors and icons, and rectangles.
#include "platform/testing.h"
#include "platform/module.h"
#include "user/user_state.h"
#include "user/window_internal.h"
#include "win16/kernel.h"

namespace platform::user {
namespace {

// The standard cursors and icons are numbered 32512 and up; their handles are
// those numbers. Module cursors and icons get handles from here on.
constexpr HANDLE FirstStockIcon = 32512;
constexpr HANDLE LastStockIcon = 32641;
constexpr HANDLE FirstModuleIcon = 0x0100;

HANDLE LoadFromModule(HINSTANCE instance, LPCSTR name, uint16_t typeId) {
    if (!name) return 0;
    if (!platform::FindResourceEntry(instance, name, MAKEINTRESOURCE(typeId))) return 0;
    IconEntry entry;
    entry.instance = instance;
    entry.typeId = typeId;
    if (IS_INTRESOURCE(name)) {
        entry.nameId = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(name));
    } else {
        entry.name = name;
        for (char& c : entry.name) c = AnsiUpperChar(c);
    }
    auto& list = state.icons;
    for (size_t i = 0; i < list.size(); ++i) {
        const IconEntry& e = list[i];
        if (e.instance == entry.instance && e.typeId == typeId && e.nameId == entry.nameId && e.name == entry.name)
            return static_cast<HANDLE>(FirstModuleIcon + i);
    }
    if (list.size() >= FirstStockIcon - FirstModuleIcon) return 0;
    list.push_back(entry);
    return static_cast<HANDLE>(FirstModuleIcon + list.size() - 1);
}

HANDLE LoadStock(LPCSTR name, std::initializer_list<uint16_t> known) {
    if (!IS_INTRESOURCE(name)) return 0;
    auto id = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(name));
    for (uint16_t k : known)
        if (k == id) return id;
    return 0;
}

}  // namespace

bool IconSource(HANDLE handle, IconInfo& out) {
    if (handle >= FirstStockIcon && handle <= LastStockIcon) {
        out = IconInfo{0, handle, ""};
        return true;
    }
    if (handle < FirstModuleIcon || static_cast<size_t>(handle - FirstModuleIcon) >= state.icons.size()) return false;
    const IconEntry& e = state.icons[handle - FirstModuleIcon];
    out = IconInfo{e.instance, e.nameId, e.name};
    return true;
}

}  // namespace platform::user

namespace platform::testing {

void SetPenWindowsModule(HMODULE module) {
    platform::user::state.penWindows = module;
}

}  // namespace platform::testing

using namespace platform::user;

int16_t GetSystemMetrics(int16_t index) {
    switch (index) {
    case SM_CXSCREEN: return state.screen.width;
    case SM_CYSCREEN: return state.screen.height;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL:
    case SM_CYVTHUMB: case SM_CXHTHUMB:
        return 17;
    case SM_CYCAPTION: return 20;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 4;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 18;
    case SM_CXFULLSCREEN: return state.screen.width;
    case SM_CYFULLSCREEN: return static_cast<int16_t>(state.screen.height - 20);
    case SM_MOUSEPRESENT: return 1;
    case SM_CXMIN: case SM_CXMINTRACK: return 100;
    case SM_CYMIN: case SM_CYMINTRACK: return 27;
    case SM_CXSIZE: case SM_CYSIZE: return 18;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXICONSPACING: return 68;
    case SM_CYICONSPACING: return 72;
    case SM_PENWINDOWS: return static_cast<int16_t>(state.penWindows);
    default: return 0;
    }
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    if (instance == 0) return LoadStock(name, {32512, 32513, 32514, 32515, 32516, 32640, 32641});
    return LoadFromModule(instance, name, 1);   // RT_CURSOR
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    if (instance == 0) return LoadStock(name, {32512, 32513, 32514, 32515, 32516});
    return LoadFromModule(instance, name, 3);   // RT_ICON
}

void SetRect(RECT* rect, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    if (rect) *rect = RECT{left, top, right, bottom};
}

void SetRectEmpty(RECT* rect) {
    if (rect) *rect = RECT{};
}

void CopyRect(RECT* to, const RECT* from) {
    if (to && from) *to = *from;
}

BOOL IsRectEmpty(const RECT* rect) {
    return !rect || rect->left >= rect->right || rect->top >= rect->bottom ? TRUE : FALSE;
}

BOOL EqualRect(const RECT* a, const RECT* b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom
               ? TRUE
               : FALSE;
}

BOOL PtInRect(const RECT* rect, POINT point) {
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom
               ? TRUE
               : FALSE;
}

void OffsetRect(RECT* rect, int16_t dx, int16_t dy) {
    if (!rect) return;
    rect->left = static_cast<int16_t>(rect->left + dx);
    rect->right = static_cast<int16_t>(rect->right + dx);
    rect->top = static_cast<int16_t>(rect->top + dy);
    rect->bottom = static_cast<int16_t>(rect->bottom + dy);
}

void InflateRect(RECT* rect, int16_t dx, int16_t dy) {
    if (!rect) return;
    rect->left = static_cast<int16_t>(rect->left - dx);
    rect->right = static_cast<int16_t>(rect->right + dx);
    rect->top = static_cast<int16_t>(rect->top - dy);
    rect->bottom = static_cast<int16_t>(rect->bottom + dy);
}

BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
    if (!out || !a || !b) return FALSE;
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        *out = RECT{};
        return FALSE;
    }
    *out = r;
    return TRUE;
}

BOOL UnionRect(RECT* out, const RECT* a, const RECT* b) {
    if (!out || !a || !b) return FALSE;
    if (IsRectEmpty(a)) {
        *out = *b;
    } else if (IsRectEmpty(b)) {
        *out = *a;
    } else {
        *out = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                    std::max(a->bottom, b->bottom)};
    }
    return IsRectEmpty(out) ? FALSE : TRUE;
}
