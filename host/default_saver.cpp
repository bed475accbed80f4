// Waking: a key, a mouse button, or the cursor moved more than WakeThreshold
// pixels from its baseline. The message's own coordinates are never used.
#include "host/default_saver.h"

#include <cstdlib>

#include "host/exports.h"
#include "module/module_values.h"
#include "settings/password_dialogs.h"
#include "settings/settings_store.h"
#include "win16/kernel.h"
#include "win16/user.h"
#include "module/module_guard.h"

namespace {

LRESULT Wake(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (wakeState.wakeInProgress != 0) {
        return 0;
    }
    wakeState.wakeInProgress = 1;
    if (AskPassword(hostState.saverWindow) != 0) {
        // wakeInProgress stays set: input before the window is gone is swallowed.
        PostMessage(window, WM_CLOSE, 0, 0);
    } else {
        wakeState.wakeInProgress = 0;
        SetFocus(window);
        // After a refused wake from a mouse move, the next move records a new
        // baseline instead of waking at once.
        if (message == WM_MOUSEMOVE) {
            wakeState.mouseBaselineSet = 0;
        }
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT TestMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    POINT cursor{};
    GetCursorPos(&cursor);
    if (wakeState.mouseBaselineSet == 0) {
        wakeState.mouseBaseline = cursor;
        wakeState.mouseBaselineSet = 1;
        return DefWindowProc(window, message, wParam, lParam);
    }
    const int16_t across = static_cast<int16_t>(std::abs(static_cast<int16_t>(cursor.x - wakeState.mouseBaseline.x)));
    const int16_t down = static_cast<int16_t>(std::abs(static_cast<int16_t>(cursor.y - wakeState.mouseBaseline.y)));
    if (across + down > WakeThreshold) {
        return Wake(window, message, wParam, lParam);
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// Leaves the cursor one pixel right of and one above where the button was
// pressed; where the first move was clipped both ways (the bottom-right
// corner), one pixel left of and one above it.
void NudgeCursor() {
    POINT target{};
    GetCursorPos(&target);
    target.x = static_cast<int16_t>(target.x + 1);
    target.y = static_cast<int16_t>(target.y + 1);
    SetCursorPos(target.x, target.y);
    POINT reached{};
    GetCursorPos(&reached);
    if (reached.x != target.x && reached.y != target.y) {
        target.x = static_cast<int16_t>(target.x - 2);
    }
    target.y = static_cast<int16_t>(target.y - 2);
    SetCursorPos(target.x, target.y);
}

}  // namespace

LRESULT DefaultSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DESTROY: PostQuitMessage(0); break;
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
        // Losing activation counts as a mouse move.
        if (wParam == 0) {
            return TestMouse(window, message, wParam, lParam);
        }
        break;
    case WM_SETCURSOR: SetCursor(0); break;
    case WM_NCACTIVATE:
        // Refused, unless the password prompt needs the activation.
        if (wParam == 0 && wakeState.wakeInProgress == 0) {
            return 0;
        }
        break;
    case WM_MOUSEMOVE: return TestMouse(window, message, wParam, lParam);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return Wake(window, message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: NudgeCursor(); return Wake(window, message, wParam, lParam);
    case WM_SYSCOMMAND:
        if (wParam == SC_SCREENSAVE || wParam == SC_CLOSE) {
            return 0;
        }
        break;
    default: break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

int16_t AskPassword(HWND owner) {
    const HINSTANCE instance = GetWindowWord(owner, GWW_HINSTANCE);
    // Read from the file at every wake, so a change takes effect at the next one.
    if (GetPrivateProfileInt(hostState.appSection, settingsTexts.protectedKey, 0, settingsTexts.iniFileName) == 0) {
        return 1;
    }
    FARPROC prompt = MakeProcInstance(ToFarProc(DLGGETPASSWORD), instance);
    if (prompt == nullptr) {
        return 0;
    }
    const int16_t result = DialogBox(instance, PasswordPromptDialog, owner, prompt);
    FreeProcInstance(prompt);
    // A prompt that cannot be created (-1) counts as refused.
    return result == 1 ? 1 : 0;
}
