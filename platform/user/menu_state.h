// The system menus that windows have made their own, and the one shown.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "win16/user.h"

namespace platform::user {

// WM_SYSCOMMAND: the low four bits of wParam are the system's own; the command
// is what remains.
inline constexpr WPARAM SystemCommandMask = 0xFFF0;

struct SystemMenu {
    HMENU handle{0};
    HWND hwnd{0};
    std::vector<std::pair<UINT, UINT>> items;  // command, MF_GRAYED/MF_DISABLED state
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

struct MenuState {
    std::vector<SystemMenu> systemMenus;
    MenuPopup menuPopup;
    HMENU nextMenu{0x2000};
};
inline MenuState menuState;

// ---- System menus (menu.cpp) --------------------------------------------------------------------------
bool IsCloseGrayed(HWND hwnd);
void ForgetSystemMenu(HWND hwnd);

}  // namespace platform::user
