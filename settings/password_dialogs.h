// The three password dialogs: Change Password (dialog 2000, DLGCHANGEPASSWORD),
// the password prompt of a protected saver (2001, DLGGETPASSWORD) and the
// wrong-password notice over it (2002, DLGINVALIDPASSWORD). The procedures
// themselves are declared with the other exports in host/exports.h.
#pragma once

#include <cstdint>

#include "settings/password_scramble.h"
#include "win16/types.h"

inline constexpr UINT ChangePasswordDialog = 2000;
inline constexpr UINT PasswordPromptDialog = 2001;
inline constexpr UINT WrongPasswordDialog = 2002;

// Controls of the Change Password dialog.
inline constexpr int16_t OldPasswordLabel = 100;
inline constexpr int16_t NewPasswordLabel = 101;
inline constexpr int16_t RetypePasswordLabel = 102;
inline constexpr int16_t OldPasswordField = 104;
inline constexpr int16_t NewPasswordField = 105;
inline constexpr int16_t RetypePasswordField = 106;
inline constexpr int16_t ChangePasswordHelpButton = 109;
// Controls of the prompt and the notice.
inline constexpr int16_t PromptPasswordField = 107;
inline constexpr int16_t PasswordIconControl = 108;

// The topic of the help file that explains the password.
inline constexpr DWORD PasswordHelpContext = 9000;

// The saver's display name: the caption of the prompt, of the notice and of the
// help-failure box.
inline constexpr int16_t SaverNameCapacity = 40;
inline constexpr char saverName[SaverNameCapacity] = "Tarvolin";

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
