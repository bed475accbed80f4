// The configuration dialog. It shows the stored settings, keeps its own copy of
// the protection box in passwordProtected, and writes both settings on OK
// ("PWProtected" first); Cancel writes nothing. A password set meanwhile through
// Change Password is already stored.
#include "settings/configure_dialog.h"

#include "host/exports.h"
#include "module/module_values.h"
#include "settings/password_dialogs.h"
#include "settings/settings_store.h"
#include "win16/kernel.h"
#include "win16/user.h"
#include "module/module_guard.h"

namespace {

// The radio button of a fixedSpecies value: one per species, random scenes
// for anything else.
int16_t SpeciesButton(int16_t species) {
    if (species >= 0 && species <= LastSpeciesButton - RandomScenesButton - 1) {
        return static_cast<int16_t>(RandomScenesButton + 1 + species);
    }
    return RandomScenesButton;
}

BOOL InitConfigureDialog(HWND dialog) {
    LoadSaverStrings();
    ReadSaverSettings();
    // Any nonzero value in the file means protection on. The dialog's copy is
    // kept as 0 or 1, so that the box shows it checked and one click turns it
    // off (flipping the low bit of a hand-written 2 would never reach 0).
    saverSettings.passwordProtected = saverSettings.passwordProtected != 0 ? 1 : 0;
    CheckRadioButton(dialog, RandomScenesButton, LastSpeciesButton, SpeciesButton(saverSettings.fixedSpecies));
    SendDlgItemMessage(dialog, ProtectedCheckBox, BM_SETCHECK, static_cast<WPARAM>(saverSettings.passwordProtected), 0);
    configureDialog.setPasswordButton = GetDlgItem(dialog, SetPasswordButton);
    EnableWindow(configureDialog.setPasswordButton, saverSettings.passwordProtected);
    configureDialog.okButton = GetDlgItem(dialog, IDOK);
    return 1;  // the focus goes to the first tab stop, OK
}

// Both settings are written on every OK, "PWProtected" first. When a write
// fails the user is told, and the dialog stays open with the choices made, so
// that nothing is lost without the user's knowing.
BOOL SaveSettings(HWND dialog) {
    saverSettings.passwordProtected = static_cast<int16_t>(IsDlgButtonChecked(dialog, ProtectedCheckBox));
    BOOL saved = WriteSaverSetting(hostState.appSection, settingsTexts.protectedKey, saverSettings.passwordProtected);
    for (int16_t button = RandomScenesButton; saved && button <= LastSpeciesButton; ++button) {
        if (IsDlgButtonChecked(dialog, button)) {
            saved =
                WriteSaverSetting(hostState.appSection, SpeciesKey, static_cast<int16_t>(button - RandomScenesButton));
            break;
        }
    }
    if (!saved) {
        MessageBox(dialog, settingsNotSavedText, saverName, MB_ICONHAND | MB_OK);
        return 1;
    }
    EndDialog(dialog, 1);
    return 1;
}

void ToggleProtection(HWND dialog) {
    saverSettings.passwordProtected = static_cast<int16_t>(saverSettings.passwordProtected ^ 1);
    CheckDlgButton(dialog, ProtectedCheckBox, saverSettings.passwordProtected);
    EnableWindow(configureDialog.setPasswordButton, saverSettings.passwordProtected);
}

void RunChangePassword(HWND dialog) {
    FARPROC changePassword = MakeProcInstance(ToFarProc(DLGCHANGEPASSWORD), hostState.hInstance);
    if (changePassword == nullptr) {
        return;
    }
    DialogBox(hostState.hInstance, ChangePasswordDialog, dialog, changePassword);
    FreeProcInstance(changePassword);
    SendMessage(dialog, WM_NEXTDLGCTL, configureDialog.okButton, 1);
}

}  // namespace

void ShowSaverInfo(HWND owner) { MessageBox(owner, infoText, infoCaption, MB_OK); }

// The dialog uses only the platform's standard controls: nothing to register.
int16_t PrepareConfigureDialog(HINSTANCE) { return 1; }

BOOL SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: return InitConfigureDialog(dialog);
    case WM_COMMAND:
        // The notification code is not looked at; the platform checks the radio
        // buttons by itself.
        switch (static_cast<int16_t>(wParam)) {
        case InfoButton: ShowSaverInfo(dialog); return 0;
        case IDOK: return SaveSettings(dialog);
        case IDCANCEL: EndDialog(dialog, 0); return 1;
        case ProtectedCheckBox: ToggleProtection(dialog); return 0;
        case SetPasswordButton: RunChangePassword(dialog); return 0;
        default: return 0;
        }
    default: return 0;
    }
}
