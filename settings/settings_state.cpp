// The initial values of every settings struct, given from one place.
#include "settings/settings_state.h"

#include "settings/configure_dialog.h"
#include "settings/password_dialogs.h"
#include "settings/settings_store.h"
#include "module/module_guard.h"

void ResetSettingsState() {
    settingsTexts = SettingsTexts{};
    saverSettings = SaverSettings{};
    configureDialog = ConfigureDialogState{};
    passwordDialogs = PasswordDialogState{};
}
