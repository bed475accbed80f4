// Stand-ins for the dialog procedures and the arrow control until the dialog
// manager and the controls arrive; each comes with the dialog manager.
#include "host/exports.h"
#include "win16/user.h"
#include "module/module_guard.h"

// The configuration dialog comes with the dialog manager.
BOOL SCREENSAVERCONFIGUREDIALOG(HWND, UINT, WPARAM, LPARAM) { return 0; }

// The configuration dialog comes with the dialog manager; nothing to ready yet.
int16_t PrepareConfigureDialog(HINSTANCE) { return 1; }

// The Change Password dialog comes with the dialog manager.
BOOL DLGCHANGEPASSWORD(HWND, UINT, WPARAM, LPARAM) { return 0; }

// The password prompt comes with the dialog manager.
BOOL DLGGETPASSWORD(HWND, UINT, WPARAM, LPARAM) { return 0; }

// The wrong-password notice comes with the dialog manager.
BOOL DLGINVALIDPASSWORD(HWND, UINT, WPARAM, LPARAM) { return 0; }
