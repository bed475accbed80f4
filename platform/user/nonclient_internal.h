// The non-client behaviour that DefWindowProc hands over (nonclient.cpp) and the
// system-menu popup (sysmenu_popup.cpp).
#pragma once

#include "user/menu_state.h"
#include "win16/user.h"

namespace platform::user {

inline constexpr char MenuClassName[] = "#32768";

// WM_NCLBUTTONDOWN: the caption starts a move, the system-menu box opens the menu.
LRESULT NonClientButtonDown(HWND hwnd, WPARAM hit, LPARAM lParam);
// WM_SYSCOMMAND as DefWindowProc carries it out.
LRESULT SystemCommand(HWND hwnd, WPARAM wParam, LPARAM lParam);
// WM_SYSKEYDOWN, WM_KEYDOWN and WM_SYSCHAR: Alt+F4, Alt+Esc, Alt+Space.
LRESULT SystemKey(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

void RegisterMenuClass();
// Shows the window's system menu under its system-menu box and runs it until a
// command is chosen (returned) or the menu is left (0). byKey: opened from the
// keyboard, with the first item selected.
UINT TrackSystemMenu(HWND hwnd, bool byKey);

}  // namespace platform::user
