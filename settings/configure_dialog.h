// The configuration dialog, dialog 2003 (SCREENSAVERCONFIGUREDIALOG, declared
// with the other exports in host/exports.h): the species choice, password
// protection on or off, the Change Password dialog and the information box.
#pragma once

#include <cstdint>

#include "engine/walker.h"
#include "resources/resource_ids.h"
#include "win16/types.h"

// Controls of dialog 2003.
inline constexpr int16_t InfoButton = IDC_INFO;
inline constexpr int16_t ProtectedCheckBox = IDC_PROTECTED;
inline constexpr int16_t SetPasswordButton = IDC_SET_PASSWORD;
inline constexpr int16_t RandomScenesButton = IDC_RANDOM_SCENES;  // then one species each
inline constexpr int16_t LastSpeciesButton = IDC_PTEROSAUR_ONLY;
static_assert(LastSpeciesButton - RandomScenesButton == SpeciesCount, "one radio button per species");
static_assert(IDC_STEGOSAURUS_ONLY == RandomScenesButton + 1 + Stegosaurus &&
                  IDC_TRICERATOPS_ONLY == RandomScenesButton + 1 + Triceratops &&
                  IDC_TREX_ONLY == RandomScenesButton + 1 + TRex &&
                  IDC_PTEROSAUR_ONLY == RandomScenesButton + 1 + Pterosaur,
              "the species' buttons in the order of their numbers");

// What the Info button shows.
inline constexpr char infoCaption[] = "Tarvolin information";
inline constexpr char infoText[] =
    "The Tarvolin screensaver walks four different animals across your screen. "
    "If you have a favourite among them, you can choose to see only that one; "
    "otherwise the program picks the combinations for you.\n\n"
    "The Tarvolin screensaver can be protected by a password. Between scenes it "
    "takes a few seconds while the animals are made ready for the screen.";

// What OK shows, over the dialog that stays open, when the settings could not
// be written.
inline constexpr char settingsNotSavedText[] =
    "The settings could not be saved, so the screen saver goes on with the ones it had.\n\n"
    "Make room on the disk, or make the settings file writable, and then try again.";

struct ConfigureDialogState {
    HWND setPasswordButton{0};  // enabled exactly while protection is checked
    HWND okButton{0};           // gets the focus back after Change Password
};
inline ConfigureDialogState configureDialog;

// Shows infoText in a box with an OK button, owned by owner; returns when the
// user closes it.
void ShowSaverInfo(HWND owner);
