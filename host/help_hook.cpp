// The help key: F1 in one of the module's dialog boxes is swallowed and
// becomes helpMessage, posted to the dialog itself.
#include "host/exports.h"
#include "module/module_values.h"
#include "win16/user.h"
#include "module/module_guard.h"

namespace {

// The first window up the parent chain that is not a child: for a control in
// a dialog, the dialog. A dialog's owner is never followed.
HWND DialogOf(HWND window) {
    HWND target = window;
    while ((GetWindowLong(target, GWL_STYLE) & WS_CHILD) != 0) {
        const HWND parent = static_cast<HWND>(GetWindowWord(target, GWW_HWNDPARENT));
        if (parent == 0) {
            break;
        }
        target = parent;
    }
    return target;
}

}  // namespace

LRESULT HELPMESSAGEFILTERHOOKFUNCTION(int16_t code, WPARAM wParam, LPARAM message) {
    if (code < 0) {
        return DefHookProc(code, wParam, message, &hostState.previousFilterHook);
    }
    // Menus, message boxes and other filter contexts than a dialog box.
    if (code > MSGF_DIALOGBOX) {
        return 0;
    }
    const MSG* record = reinterpret_cast<const MSG*>(message);
    if (record != nullptr && record->message == WM_KEYDOWN && record->wParam == VK_F1) {
        // An F1 that carries no window has nothing to walk from: swallowed, not posted.
        if (record->hwnd != 0) {
            PostMessage(DialogOf(record->hwnd), hostState.helpMessage, 0, 0);
        }
        return 1;
    }
    return DefHookProc(code, wParam, message, &hostState.previousFilterHook);
}
