// System metrics, and the standard and module cursors and icons.
#include "platform/module.h"
#include "platform/testing.h"
#include "user/icon_state.h"
#include "user/test_switches.h"
#include "user/window_internal.h"
#include "user/window_state.h"
#include "win16/kernel.h"

namespace platform::user {
namespace {

// The standard cursors and icons are numbered 32512 and up; their handles are
// those numbers. Module cursors and icons get handles from here on.
constexpr HANDLE FirstStockIcon = 32512;
constexpr HANDLE LastStockIcon = 32641;
// Module handles must stay below the stock ones, as IconSource tells the two kinds apart by their
// range.
constexpr HANDLE FirstModuleIcon = 0x0100;

// Records which resource is meant without loading its image, and gives 0 if the module has no such
// resource. Asking again for the same one returns the same handle.
HANDLE LoadFromModule(HINSTANCE instance, LPCSTR name, uint16_t typeId) {
    if (!name) return 0;
    if (!platform::FindResourceEntry(instance, name, MAKEINTRESOURCE(typeId))) return 0;
    IconEntry entry;
    entry.instance = instance;
    entry.typeId = typeId;
    // A numeric name fills nameId and a text fills name in capitals, so text names match whatever
    // their case. The field not used keeps its default, and both are compared below.
    if (IS_INTRESOURCE(name)) {
        entry.nameId = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(name));
    } else {
        entry.name = name;
        for (char& c : entry.name) c = AnsiUpperChar(c);
    }
    auto& list = iconState.icons;
    for (size_t i = 0; i < list.size(); ++i) {
        const IconEntry& e = list[i];
        if (e.instance == entry.instance && e.typeId == typeId && e.nameId == entry.nameId && e.name == entry.name)
            return static_cast<HANDLE>(FirstModuleIcon + i);
    }
    // The limit is 32512 - 256 = 32256 entries, which makes the last handle 32511, just under the
    // stock range.
    if (list.size() >= FirstStockIcon - FirstModuleIcon) return 0;
    list.push_back(entry);
    return static_cast<HANDLE>(FirstModuleIcon + list.size() - 1);
}

// A stock handle is the number itself, so nothing is recorded; numbers outside the given list
// yield 0.
HANDLE LoadStock(LPCSTR name, std::initializer_list<uint16_t> known) {
    if (!IS_INTRESOURCE(name)) return 0;
    auto id = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(name));
    for (uint16_t k : known)
        if (k == id) return id;
    return 0;
}

}  // namespace

// Finds what a handle stands for. Instance 0 marks a stock image, with the handle as its number;
// on false, out is left as it was.
bool IconSource(HANDLE handle, IconInfo& out) {
    if (handle >= FirstStockIcon && handle <= LastStockIcon) {
        out = IconInfo{0, handle, ""};
        return true;
    }
    // The lower bound is tested first, so the subtraction cannot go below zero.
    if (handle < FirstModuleIcon || static_cast<size_t>(handle - FirstModuleIcon) >= iconState.icons.size())
        return false;
    const IconEntry& e = iconState.icons[handle - FirstModuleIcon];
    out = IconInfo{e.instance, e.nameId, e.name};
    return true;
}

}  // namespace platform::user

namespace platform::testing {

void SetPenWindowsModule(HMODULE module) { platform::user::testSwitches.penWindows = module; }

}  // namespace platform::testing

using namespace platform::user;

// Sizes are fixed except for the screen's own, and an index not listed here gives 0.
int16_t GetSystemMetrics(int16_t index) {
    switch (index) {
    case SM_CXSCREEN: return windowState.screen.width;
    case SM_CYSCREEN: return windowState.screen.height;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 20;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 4;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 18;
    case SM_CXFULLSCREEN: return windowState.screen.width;
    // The 20 is the caption height from SM_CYCAPTION, and the two must change together: a screen
    // 480 high leaves 460.
    case SM_CYFULLSCREEN: return static_cast<int16_t>(windowState.screen.height - 20);
    case SM_MOUSEPRESENT: return 1;
    case SM_CXMIN:
    case SM_CXMINTRACK: return 100;
    case SM_CYMIN:
    case SM_CYMINTRACK: return 27;
    case SM_CXSIZE:
    case SM_CYSIZE: return 18;
    case SM_CXDOUBLECLK:
    // The full width of the double-click area; IsDoubleClick halves it to 2 pixels either way.
    case SM_CYDOUBLECLK: return 4;
    case SM_CXICONSPACING: return 68;
    case SM_CYICONSPACING: return 72;
    case SM_PENWINDOWS: return static_cast<int16_t>(testSwitches.penWindows);
    default: return 0;
    }
}

// Stock cursors include 32640 and 32641, which LoadIcon does not accept. For modules the type
// number is part of the match, so a cursor and an icon with the same name get different handles.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    if (instance == 0) return LoadStock(name, {32512, 32513, 32514, 32515, 32516, 32640, 32641});
    return LoadFromModule(instance, name, 1);  // RT_CURSOR
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    if (instance == 0) return LoadStock(name, {32512, 32513, 32514, 32515, 32516});
    return LoadFromModule(instance, name, 3);  // RT_ICON
}
