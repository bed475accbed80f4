// The system menu's command states.
#include <algorithm>

#include "user/menu_state.h"
#include "user/window_internal.h"
#include "user/window_state.h"

namespace platform::user {
namespace {

// Keeps a private system menu for each window that asks for one, holding just the grayed and
// disabled bits of its commands. GetSystemMenu creates the entry in menuState on first request,
// EnableMenuItem and GetMenuState find it by handle, and IsCloseGrayed finds it by window. This
// table's order is what MF_BYPOSITION counts: position 5 is SC_CLOSE.
constexpr UINT StandardItems[] = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE, SC_TASKLIST};
constexpr UINT StateBits = MF_GRAYED | MF_DISABLED;

SystemMenu* FindMenu(HMENU menu) {
    for (SystemMenu& m : menuState.systemMenus)
        if (m.handle == menu) return &m;
    return nullptr;
}

// The pointer goes into the menu's own vector, so it must not be kept once items or menus are
// added or removed.
std::pair<UINT, UINT>* FindItem(SystemMenu& menu, UINT item, UINT flags) {
    if (flags & MF_BYPOSITION) return item < menu.items.size() ? &menu.items[item] : nullptr;
    for (auto& entry : menu.items)
        if (entry.first == item) return &entry;
    return nullptr;
}

}  // namespace

// A window without a private menu counts as not grayed.
bool IsCloseGrayed(HWND hwnd) {
    for (SystemMenu& m : menuState.systemMenus)
        if (m.hwnd == hwnd)
            if (auto* item = FindItem(m, SC_CLOSE, MF_BYCOMMAND)) return (item->second & StateBits) != 0;
    return false;
}

void ForgetSystemMenu(HWND hwnd) {
    auto& list = menuState.systemMenus;
    list.erase(std::remove_if(list.begin(), list.end(), [hwnd](const SystemMenu& m) { return m.hwnd == hwnd; }),
               list.end());
}

}  // namespace platform::user

using namespace platform::user;

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    Window* w = FindWindowPtr(hwnd);
    if (!w || hwnd == windowState.desktop) return 0;
    // Reverting drops the private copy and returns no handle; the next plain call builds a new one
    // with everything enabled.
    if (revert) {
        ForgetSystemMenu(hwnd);
        return 0;
    }
    if (!(w->style & WS_SYSMENU)) return 0;
    for (SystemMenu& m : menuState.systemMenus)
        if (m.hwnd == hwnd) return m.handle;
    // Handles count upward and are not reused, so an old handle finds no menu. At this limit no
    // more are given out.
    if (menuState.nextMenu == 0xFFF0) return 0;
    SystemMenu menu;
    menu.handle = menuState.nextMenu++;
    menu.hwnd = hwnd;
    for (UINT item : StandardItems) menu.items.emplace_back(item, MF_ENABLED);
    menuState.systemMenus.push_back(menu);
    return menu.handle;
}

int16_t EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    SystemMenu* m = FindMenu(menu);
    auto* entry = m ? FindItem(*m, item, flags) : nullptr;
    if (!entry) return -1;
    auto previous = static_cast<int16_t>(entry->second & StateBits);
    // Replaces both state bits at once, so flags without either of them enable the item.
    entry->second = flags & StateBits;
    return previous;
}

int16_t GetMenuState(HMENU menu, UINT item, UINT flags) {
    SystemMenu* m = FindMenu(menu);
    auto* entry = m ? FindItem(*m, item, flags) : nullptr;
    return entry ? static_cast<int16_t>(entry->second & StateBits) : -1;
}
