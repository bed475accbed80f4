// The password dialogs. Change Password sets the first password or changes it
// after the old one was typed, and writes the scrambled new one at once; the
// prompt compares what was typed, scrambled, with the stored text read anew at
// every OK; the notice tells of a wrong password and ends the prompt.
#include "settings/password_dialogs.h"

#include "host/exports.h"
#include "module/module_values.h"
#include "settings/settings_store.h"
#include "win16/kernel.h"
#include "win16/user.h"
#include "module/module_guard.h"

namespace {

// Change Password opens in change mode when a password is stored; the mode is
// fixed for the life of the dialog.
bool InChangeMode() { return passwordDialogs.storedPassword[0] != '\0'; }

void ReadStoredPassword(LPSTR buffer) {
    const SettingsTexts& texts = settingsTexts;
    GetPrivateProfileString(texts.passwordSection, texts.passwordKey, "", buffer, PasswordCapacity, texts.iniFileName);
}

void EnableNewPasswordFields(BOOL enable) {
    const ChangePasswordControls& controls = passwordDialogs.controls;
    EnableWindow(controls.newField, enable);
    EnableWindow(controls.newLabel, enable);
    EnableWindow(controls.retypeField, enable);
    EnableWindow(controls.retypeLabel, enable);
}

void QuitHelpIfStarted(HWND dialog) {
    if (passwordDialogs.helpStarted != 0) {
        WinHelp(dialog, settingsTexts.helpFileName, HELP_QUIT, 0);
    }
}

void ShowPasswordHelp(HWND dialog) {
    passwordDialogs.helpStarted =
        static_cast<int16_t>(WinHelp(dialog, settingsTexts.helpFileName, HELP_CONTEXT, PasswordHelpContext));
    if (passwordDialogs.helpStarted == 0) {
        MessageBox(dialog, settingsTexts.noHelpMemoryText, saverName, MB_OK);
    }
}

BOOL InitChangePassword(HWND dialog) {
    ChangePasswordControls& controls = passwordDialogs.controls;
    controls.oldField = GetDlgItem(dialog, OldPasswordField);
    controls.newField = GetDlgItem(dialog, NewPasswordField);
    controls.retypeField = GetDlgItem(dialog, RetypePasswordField);
    controls.okButton = GetDlgItem(dialog, IDOK);
    controls.oldLabel = GetDlgItem(dialog, OldPasswordLabel);
    controls.newLabel = GetDlgItem(dialog, NewPasswordLabel);
    controls.retypeLabel = GetDlgItem(dialog, RetypePasswordLabel);
    // Posted, so that the limit is in place once the dialog's loop runs.
    PostMessage(controls.oldField, EM_LIMITTEXT, MaxPasswordLength, 0);
    PostMessage(controls.newField, EM_LIMITTEXT, MaxPasswordLength, 0);
    PostMessage(controls.retypeField, EM_LIMITTEXT, MaxPasswordLength, 0);
    ReadStoredPassword(passwordDialogs.storedPassword);
    if (InChangeMode()) {
        EnableNewPasswordFields(FALSE);
        SetFocus(controls.oldField);
    } else {
        EnableWindow(controls.oldField, FALSE);
        EnableWindow(controls.oldLabel, FALSE);
        SendMessage(dialog, DM_SETDEFID, IDCANCEL, 0);
        EnableWindow(controls.okButton, FALSE);
        SetFocus(controls.newField);
    }
    return 0;  // the focus has been placed
}

void OldPasswordChanged(HWND dialog) {
    char text[PasswordCapacity];
    GetDlgItemText(dialog, OldPasswordField, text, PasswordCapacity);
    EnableNewPasswordFields(text[0] != '\0' ? TRUE : FALSE);
}

void NewPasswordChanged(HWND dialog) {
    char text[PasswordCapacity];
    GetDlgItemText(dialog, NewPasswordField, text, PasswordCapacity);
    if (InChangeMode()) {
        EnableWindow(passwordDialogs.controls.okButton, TRUE);
        return;
    }
    const BOOL typed = text[0] != '\0' ? TRUE : FALSE;
    SendMessage(dialog, DM_SETDEFID, typed ? IDOK : IDCANCEL, 0);
    EnableWindow(passwordDialogs.controls.okButton, typed);
}

BOOL AcceptNewPassword(HWND dialog) {
    char oldPassword[PasswordCapacity];
    char newPassword[PasswordCapacity];
    char retyped[PasswordCapacity];
    GetDlgItemText(dialog, OldPasswordField, oldPassword, PasswordCapacity);
    ScramblePassword(oldPassword);
    // The new and the retyped password stay as typed until they have been compared.
    GetDlgItemText(dialog, NewPasswordField, newPassword, PasswordCapacity);
    GetDlgItemText(dialog, RetypePasswordField, retyped, PasswordCapacity);
    const SettingsTexts& texts = settingsTexts;
    if (InChangeMode() && lstrcmpi(oldPassword, passwordDialogs.storedPassword) != 0) {
        MessageBox(dialog, texts.badOldPasswordText, texts.changePasswordCaption, MB_ICONHAND | MB_OK);
        SetDlgItemText(dialog, NewPasswordField, "");
        SetDlgItemText(dialog, RetypePasswordField, "");
        // Emptying the old password disables the new and retype fields again.
        SetDlgItemText(dialog, OldPasswordField, "");
        SetFocus(passwordDialogs.controls.oldField);
        return 0;
    }
    if (lstrcmpi(newPassword, retyped) != 0) {
        MessageBox(dialog, texts.mismatchText, texts.changePasswordCaption, MB_ICONHAND | MB_OK);
        SetDlgItemText(dialog, NewPasswordField, "");
        SetDlgItemText(dialog, RetypePasswordField, "");
        SetFocus(passwordDialogs.controls.newField);
        return 0;
    }
    // The dialog ends only once the password is stored: a failed write is told,
    // and the dialog stays open with what was typed, so that the user does not
    // believe the screen locks with a password that was never stored.
    ScramblePassword(newPassword);
    if (!WritePrivateProfileString(texts.passwordSection, texts.passwordKey, newPassword, texts.iniFileName)) {
        MessageBox(dialog, passwordNotStoredText, texts.changePasswordCaption, MB_ICONHAND | MB_OK);
        SetFocus(passwordDialogs.controls.newField);
        return 0;
    }
    EndDialog(dialog, 1);
    QuitHelpIfStarted(dialog);
    return 1;
}

// A deactivation that the platform would handle by default is refused (1) while
// nothing of the module's own is in front.
BOOL RefuseDeactivation(WPARAM wParam, int16_t allowed) { return wParam == 0 && allowed == 0 ? 1 : 0; }

// The prompt's position replaced by the centre of the screen; each division
// truncates towards zero.
void CentreOnScreen(HWND dialog) {
    RECT r{};
    GetWindowRect(dialog, &r);
    const auto x = static_cast<int16_t>(GetSystemMetrics(SM_CXSCREEN) / 2 + (r.left - r.right) / 2);
    const auto y = static_cast<int16_t>(GetSystemMetrics(SM_CYSCREEN) / 2 + (r.top - r.bottom) / 2);
    MoveWindow(dialog, x, y, static_cast<int16_t>(r.right - r.left), static_cast<int16_t>(r.bottom - r.top), FALSE);
}

BOOL InitPrompt(HWND dialog) {
    SendDlgItemMessage(dialog, PasswordIconControl, STM_SETICON, LoadIcon(0, IDI_EXCLAMATION()), 0);
    SetWindowText(dialog, saverName);
    CentreOnScreen(dialog);
    PostMessage(GetDlgItem(dialog, PromptPasswordField), EM_LIMITTEXT, MaxPasswordLength, 0);
    ShowWindow(dialog, SW_SHOWNORMAL);
    EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_GRAYED | MF_DISABLED);
    return 1;  // the focus goes to the first tab stop, the password field
}

// Shows the notice over the prompt; a notice that cannot be instanced is skipped.
void ShowWrongPasswordNotice(HWND dialog) {
    const HINSTANCE instance = GetWindowWord(dialog, GWW_HINSTANCE);
    passwordDialogs.noticeShowing = 1;
    FARPROC notice = MakeProcInstance(ToFarProc(DLGINVALIDPASSWORD), instance);
    if (notice != nullptr) {
        DialogBox(instance, WrongPasswordDialog, dialog, notice);
        FreeProcInstance(notice);
    }
    passwordDialogs.noticeShowing = 0;
}

BOOL RefusePrompt(HWND dialog) {
    GetSystemMenu(dialog, TRUE);
    EndDialog(dialog, 0);
    return 0;
}

BOOL CheckTypedPassword(HWND dialog) {
    char typed[PasswordCapacity];
    char stored[PasswordCapacity];
    GetDlgItemText(dialog, PromptPasswordField, typed, PasswordCapacity);
    // Read anew at every OK: a password changed meanwhile counts at once.
    ReadStoredPassword(stored);
    ScramblePassword(typed);
    if (lstrcmpi(stored, typed) == 0) {
        EndDialog(dialog, 1);
        return 1;
    }
    // One wrong password ends the prompt; the user wakes the saver again to retry.
    ShowWrongPasswordNotice(dialog);
    return RefusePrompt(dialog);
}

// Switching to another window is ignored by answering with a nonzero value,
// the dialog's own handle.
BOOL RefuseSwitching(HWND dialog) { return static_cast<BOOL>(dialog); }

}  // namespace

BOOL DLGCHANGEPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: return InitChangePassword(dialog);
    case WM_COMMAND:
        // The notification code is not looked at: every notification of a field counts.
        switch (static_cast<int16_t>(wParam)) {
        case OldPasswordField: OldPasswordChanged(dialog); return 0;
        case NewPasswordField: NewPasswordChanged(dialog); return 0;
        case IDOK: return AcceptNewPassword(dialog);
        case IDCANCEL:
            EndDialog(dialog, 0);
            QuitHelpIfStarted(dialog);
            return 0;
        case ChangePasswordHelpButton: ShowPasswordHelp(dialog); return 0;
        default: return 0;
        }
    default:
        // F1 reaches the dialog as helpMessage, posted by the help hook.
        if (hostState.helpMessage != 0 && message == hostState.helpMessage) {
            ShowPasswordHelp(dialog);
        }
        return 0;
    }
}

BOOL DLGGETPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE: return RefuseDeactivation(wParam, passwordDialogs.noticeShowing);
    case WM_INITDIALOG: return InitPrompt(dialog);
    case WM_COMMAND:
        switch (static_cast<int16_t>(wParam)) {
        case IDOK: return CheckTypedPassword(dialog);
        case IDCANCEL: return RefusePrompt(dialog);
        default: return 0;
        }
    case WM_SYSCOMMAND:
        switch (wParam) {
        case SC_NEXTWINDOW:
        case SC_PREVWINDOW: return passwordDialogs.noticeShowing != 0 ? 0 : RefuseSwitching(dialog);
        case SC_CLOSE:
        case SC_TASKLIST:
        case SC_HOTKEY: return 1;
        default: return 0;
        }
    default: return 0;
    }
}

BOOL DLGINVALIDPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_NCACTIVATE: return RefuseDeactivation(wParam, passwordDialogs.noticeDismissed);
    case WM_INITDIALOG:
        passwordDialogs.noticeDismissed = 0;
        SendDlgItemMessage(dialog, PasswordIconControl, STM_SETICON, LoadIcon(0, IDI_HAND()), 0);
        ShowWindow(dialog, SW_SHOWNORMAL);
        SetWindowText(dialog, saverName);
        return 1;  // the notice keeps the position of its template
    case WM_COMMAND:
        // Any command ends the notice.
        passwordDialogs.noticeDismissed = 1;
        EndDialog(dialog, 1);
        return 1;
    case WM_SYSCOMMAND:
        switch (wParam) {
        case SC_NEXTWINDOW:
        case SC_PREVWINDOW: return RefuseSwitching(dialog);
        case SC_TASKLIST:
        case SC_HOTKEY: return 1;
        default: return 0;  // Close included: the default handling
        }
    default: return 0;
    }
}
