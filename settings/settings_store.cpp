// Loading the saver's texts and reading and writing its settings.
#include "settings/settings_store.h"

#include "module/module_values.h"
#include "win16/kernel.h"
#include "module/module_guard.h"

namespace {

// One row of the load table. The capacity is passed to LoadString as its limit, so it must be that
// of the buffer beside it, terminating zero included.
struct SaverString {
    UINT id;
    char* buffer;
    int16_t capacity;
};

}  // namespace

// Must run before ReadSaverSettings and WriteSaverSetting, which both take the settings file's
// name from the texts filled here.
void LoadSaverStrings() {
    SettingsTexts& texts = settingsTexts;
    const SaverString strings[] = {
        {StringProtectedKey, texts.protectedKey, ProtectedKeyCapacity},
        {StringIniFileName, texts.iniFileName, IniFileNameCapacity},
        {StringPasswordSection, texts.passwordSection, PasswordSectionCapacity},
        {StringPasswordKey, texts.passwordKey, PasswordKeyCapacity},
        {StringMismatchText, texts.mismatchText, MismatchTextCapacity},
        {StringChangePasswordCaption, texts.changePasswordCaption, ChangePasswordCaptionCapacity},
        {StringBadOldPasswordText, texts.badOldPasswordText, BadOldPasswordTextCapacity},
        {StringNoHelpMemoryText, texts.noHelpMemoryText, NoHelpMemoryTextCapacity},
        {StringHelpFileName, texts.helpFileName, HelpFileNameCapacity},
    };
    for (const SaverString& string : strings)
        LoadString(hostState.hInstance, string.id, string.buffer, string.capacity);
}

void ReadSaverSettings() {
    const SettingsTexts& texts = settingsTexts;
    saverSettings.passwordProtected =
        static_cast<int16_t>(GetPrivateProfileInt(hostState.appSection, texts.protectedKey, 0, texts.iniFileName));
    // Read as a 16-bit signed number: 65535 in the file is -1, out of range.
    const int16_t stored = static_cast<int16_t>(
        GetPrivateProfileInt(hostState.appSection, SpeciesKey, StoredRandomScenes, texts.iniFileName));
    // Stored 0 passes this check and becomes -1 by the subtraction, which is AnySpecies again; 4
    // becomes species 3, while 5 or -1 takes the first branch.
    if (stored < StoredRandomScenes || stored > StoredSpeciesLast)
        saverSettings.fixedSpecies = AnySpecies;
    else
        saverSettings.fixedSpecies = static_cast<int16_t>(stored - 1);
}

// Writes the value as given and leaves saverSettings alone. ReadSaverSettings subtracts one from
// the species, so species 2 has to be passed as 3.
BOOL WriteSaverSetting(LPCSTR section, LPCSTR key, int16_t value) {
    char text[SettingValueCapacity];
    // Through the unsigned cast a negative value becomes a large positive number, without a minus
    // sign.
    wsprintf(text, "%u", static_cast<UINT>(value));
    return WritePrivateProfileString(section, key, text, settingsTexts.iniFileName) != 0 ? TRUE : FALSE;
}
