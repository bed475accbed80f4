// The configuration dialog, dialog 2003 (SCREENSAVERCONFIGUREDIALOG, declared
// with the other exports in host/exports.h): the species choice, password
// protection on or off, the Change Password dialog and the information box.
#pragma once

#include <cstdint>

#include "win16/types.h"

// Controls of dialog 2003.
inline constexpr int16_t InfoButton = 110;
inline constexpr int16_t ProtectedCheckBox = 108;
inline constexpr int16_t SetPasswordButton = 109;
inline constexpr int16_t RandomScenesButton = 2100;  // 2101..2104: one species each
inline constexpr int16_t LastSpeciesButton = 2104;

// What the Info button shows.
inline constexpr char infoCaption[] = "Tarvolin information";
inline constexpr char infoText[] =
    "The Tarvolin screensaver walks four different animals across your screen. "
    "If you have a favourite among them, you can choose to see only that one; "
    "otherwise the program picks the combinations for you.\n\n"
    "The Tarvolin screensaver can be protected by a password. Between scenes it "
    "takes a few seconds while the animals are made ready for the screen.";

struct ConfigureDialogState {
    HWND setPasswordButton{0};  // enabled exactly while protection is checked
    HWND okButton{0};           // gets the focus back after Change Password
};
inline ConfigureDialogState configureDialog;

// Shows infoText in a box with an OK button, owned by owner; returns when the
// user closes it.
void ShowSaverInfo(HWND owner);
