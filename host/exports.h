// The seven procedures that the module exports by name (ordinals 1 to 7 in
// host/tarvo.def), and what module entry needs of the configuration dialog.
#pragma once

#include <cstdint>

#include "win16/types.h"

// 1: the saver window's procedure (engine/animation_clock).
LRESULT SCREENSAVERPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// 2: the configuration dialog, dialog 2003.
BOOL SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// 3: the window procedure of the arrow control class "cpArrow".
LRESULT ARROWCONTROLPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// 4: the Change Password dialog, dialog 2000.
BOOL DLGCHANGEPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// 5: the password prompt, dialog 2001.
BOOL DLGGETPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// 6: the wrong-password notice, dialog 2002.
BOOL DLGINVALIDPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// 7: the message-filter hook that turns F1 in a dialog into helpMessage.
LRESULT HELPMESSAGEFILTERHOOKFUNCTION(int16_t code, WPARAM wParam, LPARAM message);

// Readies the configuration dialog; nonzero when it may be shown.
int16_t PrepareConfigureDialog(HINSTANCE instance);
