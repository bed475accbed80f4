// The saver's fixed texts (from the module's string table) and its two settings
// in control.ini.
//
// control.ini, as the module reads and writes it:
//   [ScreenSaver.Tarvolin]   (appSection)
//   PWProtected=0 or 1       0 or missing: no password; any other value asks for one
//   Tarvtype=0..4            0, missing or out of range: random scenes; 1..4: species 0..3
//   [ScreenSaver]            (passwordSection)
//   Password=...             the scrambled password (settings/password_scramble.h)
// Values are written as unsigned decimal text.
#pragma once

#include <cstdint>

#include "engine/walker.h"
#include "resources/resource_ids.h"
#include "win16/types.h"

// Capacities count the terminating zero.
inline constexpr int16_t ProtectedKeyCapacity = 22;
inline constexpr int16_t IniFileNameCapacity = 13;
inline constexpr int16_t PasswordSectionCapacity = 22;
inline constexpr int16_t PasswordKeyCapacity = 16;
inline constexpr int16_t MismatchTextCapacity = 255;
inline constexpr int16_t ChangePasswordCaptionCapacity = 30;
inline constexpr int16_t BadOldPasswordTextCapacity = 255;
inline constexpr int16_t NoHelpMemoryTextCapacity = 255;
inline constexpr int16_t HelpFileNameCapacity = 13;
// The text that WriteSaverSetting formats a value into.
inline constexpr int16_t SettingValueCapacity = 40;

// String ids of the module's string table (1007, appSection, is in module/module_values.h).
inline constexpr UINT StringProtectedKey = IDS_PROTECTED_KEY;        // "PWProtected"
inline constexpr UINT StringIniFileName = IDS_INI_FILE_NAME;         // "control.ini"
inline constexpr UINT StringPasswordSection = IDS_PASSWORD_SECTION;  // "ScreenSaver"
inline constexpr UINT StringPasswordKey = IDS_PASSWORD_KEY;          // "Password"
inline constexpr UINT StringMismatchText = IDS_MISMATCH_TEXT;
inline constexpr UINT StringChangePasswordCaption = IDS_CHANGE_PASSWORD;  // "Change Password"
inline constexpr UINT StringBadOldPasswordText = IDS_BAD_OLD_PASSWORD_TEXT;
inline constexpr UINT StringNoHelpMemoryText = IDS_NO_HELP_MEMORY_TEXT;
inline constexpr UINT StringHelpFileName = IDS_HELP_FILE_NAME;  // "control.hlp"

// The key of the species setting is the module's own, not from the string table.
inline constexpr char SpeciesKey[] = "Tarvtype";
// Stored "Tarvtype" values: 0 random scenes, 1..4 a single species (Species + 1).
inline constexpr int16_t StoredRandomScenes = 0;
inline constexpr int16_t StoredSpeciesLast = SpeciesCount;
// fixedSpecies for random scenes.
inline constexpr int16_t AnySpecies = -1;

struct SettingsTexts {
    char protectedKey[ProtectedKeyCapacity]{};                    // 1000
    char iniFileName[IniFileNameCapacity]{};                      // 1001
    char passwordSection[PasswordSectionCapacity]{};              // 1002
    char passwordKey[PasswordKeyCapacity]{};                      // 1003
    char mismatchText[MismatchTextCapacity]{};                    // 1004
    char changePasswordCaption[ChangePasswordCaptionCapacity]{};  // 1005
    char badOldPasswordText[BadOldPasswordTextCapacity]{};        // 1006
    char noHelpMemoryText[NoHelpMemoryTextCapacity]{};            // 1008
    char helpFileName[HelpFileNameCapacity]{};                    // 1009
};
inline SettingsTexts settingsTexts;

struct SaverSettings {
    int16_t passwordProtected{0};      // nonzero: ask for the password on waking
    int16_t fixedSpecies{AnySpecies};  // -1 random scenes, 0..3 the only species played
};
inline SaverSettings saverSettings;

// Loads strings 1000 to 1006, 1008 and 1009 of hostState.hInstance into
// settingsTexts, each cut to its buffer's capacity.
void LoadSaverStrings();
// Reads passwordProtected and fixedSpecies from the settings file. Needs
// hostState.appSection and the loaded texts.
void ReadSaverSettings();
// Writes value as unsigned decimal text under key in section of the settings file.
// TRUE when it was stored, FALSE when the write failed (a full disk, a file that
// cannot be written): the dialogs tell the user so.
BOOL WriteSaverSetting(LPCSTR section, LPCSTR key, int16_t value);
