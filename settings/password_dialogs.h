// The three password dialogs: Change Password (dialog 2000, DLGCHANGEPASSWORD),
// the password prompt of a protected saver (2001, DLGGETPASSWORD) and the
// wrong-password notice over it (2002, DLGINVALIDPASSWORD). The procedures
// themselves are declared with the other exports in host/exports.h.
#pragma once

#include <cstdint>

#include "resources/resource_ids.h"
#include "settings/password_scramble.h"
#include "win16/types.h"

inline constexpr UINT ChangePasswordDialog = IDD_CHANGE_PASSWORD;
inline constexpr UINT PasswordPromptDialog = IDD_PASSWORD_PROMPT;
inline constexpr UINT WrongPasswordDialog = IDD_WRONG_PASSWORD;

// Controls of the Change Password dialog.
inline constexpr int16_t OldPasswordLabel = IDC_OLD_PASSWORD_LABEL;
inline constexpr int16_t NewPasswordLabel = IDC_NEW_PASSWORD_LABEL;
inline constexpr int16_t RetypePasswordLabel = IDC_RETYPE_PASSWORD_LABEL;
inline constexpr int16_t OldPasswordField = IDC_OLD_PASSWORD;
inline constexpr int16_t NewPasswordField = IDC_NEW_PASSWORD;
inline constexpr int16_t RetypePasswordField = IDC_RETYPE_PASSWORD;
inline constexpr int16_t ChangePasswordHelpButton = IDC_CHANGE_PASSWORD_HELP;
// Controls of the prompt and the notice.
inline constexpr int16_t PromptPasswordField = IDC_PROMPT_PASSWORD;
inline constexpr int16_t PasswordIconControl = IDC_PASSWORD_ICON;

// The topic of the help file that explains the password.
inline constexpr DWORD PasswordHelpContext = 9000;

// The saver's display name: the caption of the prompt, of the notice and of the
// help-failure box.
inline constexpr int16_t SaverNameCapacity = 40;
inline constexpr char saverName[SaverNameCapacity] = "Tarvolin";

// What Change Password shows, and stays open, when the new password could not
// be written to the settings file.
inline constexpr char passwordNotStoredText[] =
    "The password could not be stored, so the screen saver still has its old one (or none).\n\n"
    "Make room on the disk, or make the settings file writable, and then try again.";

// The window handles that the Change Password dialog keeps from WM_INITDIALOG on.
struct ChangePasswordControls {
    HWND oldField{0};
    HWND newField{0};
    HWND retypeField{0};
    HWND okButton{0};
    HWND oldLabel{0};
    HWND newLabel{0};
    HWND retypeLabel{0};
};

struct PasswordDialogState {
    // The scrambled password as Change Password found it when it opened; empty
    // when none was stored (first-password mode).
    char storedPassword[PasswordCapacity]{};
    // The last result of asking for help; while nonzero, Change Password asks
    // help to quit when it ends. Never cleared afterwards.
    int16_t helpStarted{0};
    int16_t noticeShowing{0};    // the prompt has the notice up
    int16_t noticeDismissed{0};  // a command ended the notice
    ChangePasswordControls controls;
};
inline PasswordDialogState passwordDialogs;
