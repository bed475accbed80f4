// The module's four dialogs as resources/tarvo.rc declares them: each dialog's
// style, place, caption and font, and each control's id, class, text, place and
// size in dialog units and whole style, in the order of the script. The
// compiled resources (tests/tools/rc) and the dialogs the dialog manager makes
// of them (tests/resources) are checked against this one table.
#pragma once

#include <cstdint>
#include <vector>

#include "win16/styles.h"

namespace tarvo_test {

// Shared by all controls in the table. Styles are compared whole, so these two bits have to be
// part of each expected value.
constexpr uint32_t Child = WS_CHILD | WS_VISIBLE;

// The table fills this by position, so a field added or moved here shifts the meaning of every row
// below.
struct DialogControl {
    // Unique only within one dialog: 109 is Set Password in dialog 2003 and Help in dialog 2000,
    // so look a control up by dialog and id together. Signed, because labels and boxes without an
    // id of their own use -1.
    int16_t id;
    const char* className;
    // An empty string is still an expected text, as for the edit fields; only nullptr skips the
    // check.
    const char* text;  // nullptr: not checked (the credit line is ours to write)
    int16_t x, y, cx, cy;
    // Button kinds such as BS_GROUPBOX and BS_AUTORADIOBUTTON are numbers in the low bits, not
    // separate flags. Compare the whole value instead of testing single bits.
    uint32_t style;
};

struct ModuleDialog {
    uint16_t id;
    uint32_t style;
    int16_t x, y, cx, cy;
    // The caption in the resource, not always the one on screen: 2001 and 2002 hold placeholders,
    // spelled "screensaver" in one and "screen saver" in the other. Keep both spellings.
    const char* caption;
    // Dialog units are derived from the font's character size, so another font would change the
    // pixel size of the dialog and its controls.
    const char* font;
    // The order carries behaviour. Tab follows it, so Cancel in 2003 comes after Set Password
    // although it sits higher up. A label's mnemonic moves to the control after it, and a WS_GROUP
    // control starts a group that lasts until the next one, which keeps radio buttons 2100 to 2104
    // together.
    std::vector<DialogControl> controls;
};

// Used by the three password dialogs. Unlike the style of 2003 it has no WS_VISIBLE, a difference
// the comparison of whole styles would notice.
constexpr uint32_t PasswordDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

inline const ModuleDialog moduleDialogs[] = {
    {2003,
     WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
     84,
     28,
     189,
     144,
     "Tarvolin screensaver",
     "Helv",
     {
         {1, "BUTTON", "OK", 116, 8, 67, 16, Child | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
         {110, "BUTTON", "Info", 116, 64, 67, 16, Child | BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP},
         {2004, "BUTTON", "Scene control", 8, 4, 104, 76, Child | BS_GROUPBOX | WS_GROUP},
         {2100, "BUTTON", "Random scenes", 12, 16, 96, 10, Child | BS_AUTORADIOBUTTON | WS_TABSTOP},
         {2101, "BUTTON", "Stegosaurus only", 12, 28, 90, 10, Child | BS_AUTORADIOBUTTON},
         {2102, "BUTTON", "Triceratops only", 12, 40, 90, 10, Child | BS_AUTORADIOBUTTON},
         {2103, "BUTTON", "T-Rex only", 12, 52, 90, 10, Child | BS_AUTORADIOBUTTON},
         {2104, "BUTTON", "Pterosaur only", 12, 64, 90, 10, Child | BS_AUTORADIOBUTTON},
         {-1, "BUTTON", "Password Options", 8, 84, 179, 36, Child | BS_GROUPBOX | WS_GROUP},
         {108, "BUTTON", "&Password Protected", 12, 100, 78, 10, Child | BS_AUTOCHECKBOX | WS_TABSTOP},
         {109, "BUTTON", "&Set Password...", 116, 96, 66, 16, Child | BS_PUSHBUTTON | WS_TABSTOP},
         {2, "BUTTON", "Cancel", 116, 28, 67, 16, Child | BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP},
         {2009, "STATIC", nullptr, 48, 124, 104, 20, Child | SS_CENTER | WS_GROUP},  // the credit line
     }},
    {2000,
     PasswordDialogStyle,
     8,
     16,
     174,
     79,
     "Change Password",
     "MS Sans Serif",
     {
         {100, "STATIC", "&Old Password:", 4, 3, 80, 14, Child | SS_LEFT | WS_GROUP},
         {104, "EDIT", "", 84, 3, 80, 14, Child | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_PASSWORD},
         {101, "STATIC", "&New Password:", 4, 21, 80, 14, Child | SS_LEFT | WS_GROUP},
         {105, "EDIT", "", 84, 21, 80, 14, Child | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_PASSWORD},
         {102, "STATIC", "&Retype New Password:", 4, 39, 80, 14, Child | SS_LEFT | WS_GROUP},
         {106, "EDIT", "", 84, 39, 80, 14, Child | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_PASSWORD},
         {1, "BUTTON", "OK", 4, 59, 40, 14, Child | BS_DEFPUSHBUTTON | WS_TABSTOP},
         {109, "BUTTON", "&Help", 64, 59, 40, 14, Child | BS_PUSHBUTTON | WS_TABSTOP},
         {2, "BUTTON", "Cancel", 124, 59, 40, 14, Child | BS_PUSHBUTTON | WS_TABSTOP},
     }},
    {2001,
     PasswordDialogStyle,
     250,
     175,
     170,
     96,
     "<name of screensaver>",
     "MS Sans Serif",
     {
         {-1, "STATIC",
          "The screen saver you are using is password protected.  You must type in the screen saver password to "
          "turn off the screen saver.",
          31, 3, 140, 40, Child | SS_LEFT | WS_GROUP},
         {103, "STATIC", "Password:", 31, 45, 40, 14, Child | SS_LEFT | WS_GROUP},
         {107, "EDIT", "", 71, 45, 80, 14, Child | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_PASSWORD},
         {1, "BUTTON", "OK", 31, 66, 40, 14, Child | BS_DEFPUSHBUTTON | WS_TABSTOP},
         {2, "BUTTON", "Cancel", 111, 66, 40, 14, Child | BS_PUSHBUTTON | WS_TABSTOP},
         {108, "STATIC", "", 3, 3, 32, 32, Child | SS_ICON},
     }},
    {2002,
     PasswordDialogStyle,
     8,
     16,
     174,
     79,
     "<name of screen saver>",
     "MS Sans Serif",
     {
         {108, "STATIC", "", 3, 3, 0, 0, Child | SS_ICON},
         {-1, "STATIC", "Incorrect password;\n\nCheck your screen saver password and try again.", 40, 3, 130, 40,
          Child | SS_LEFT | WS_GROUP},
         {1, "BUTTON", "OK", 70, 50, 40, 14, Child | BS_DEFPUSHBUTTON | WS_TABSTOP},
     }},
};

}  // namespace tarvo_test
