// The ids of the module's resources: its dialogs and their controls, its icon and
// its strings. The resource script (tarvo.rc) and the module both include this
// header, so that a control in a dialog and the code that asks for it cannot
// drift apart. Only #define lines: the resource compiler reads nothing else in a
// header.
#pragma once

// clang-format off

// ---- Dialogs ----------------------------------------------------------------
#define IDD_CHANGE_PASSWORD       2000
#define IDD_PASSWORD_PROMPT       2001
#define IDD_WRONG_PASSWORD        2002
#define IDD_CONFIGURE             2003

// A control that nothing asks for by id.
#define IDC_STATIC                (-1)

// ---- The configuration dialog (2003) ----------------------------------------
#define IDC_PROTECTED             108
#define IDC_SET_PASSWORD          109
#define IDC_INFO                  110
#define IDC_SCENE_GROUP           2004
#define IDC_ABOUT_TEXT            2009
// The scene choice: random scenes, then one species each in the order of their
// numbers (IDC_RANDOM_SCENES + 1 + species).
#define IDC_RANDOM_SCENES         2100
#define IDC_STEGOSAURUS_ONLY      2101
#define IDC_TRICERATOPS_ONLY      2102
#define IDC_TREX_ONLY             2103
#define IDC_PTEROSAUR_ONLY        2104

// ---- Change Password (2000) ---------------------------------------------------
#define IDC_OLD_PASSWORD_LABEL    100
#define IDC_NEW_PASSWORD_LABEL    101
#define IDC_RETYPE_PASSWORD_LABEL 102
#define IDC_OLD_PASSWORD          104
#define IDC_NEW_PASSWORD          105
#define IDC_RETYPE_PASSWORD       106
#define IDC_CHANGE_PASSWORD_HELP  109

// ---- The password prompt (2001) and the wrong-password notice (2002) ---------
#define IDC_PROMPT_LABEL          103
#define IDC_PROMPT_PASSWORD       107
#define IDC_PASSWORD_ICON         108

// ---- The class icon of the saver window --------------------------------------
#define IDI_SAVER                 100

// ---- The string table -----------------------------------------------------------
#define IDS_PROTECTED_KEY         1000  // "PWProtected"
#define IDS_INI_FILE_NAME         1001  // "control.ini"
#define IDS_PASSWORD_SECTION      1002  // "ScreenSaver"
#define IDS_PASSWORD_KEY          1003  // "Password"
#define IDS_MISMATCH_TEXT         1004
#define IDS_CHANGE_PASSWORD       1005  // "Change Password"
#define IDS_BAD_OLD_PASSWORD_TEXT 1006
#define IDS_APP_SECTION           1007  // "ScreenSaver.Tarvolin"
#define IDS_NO_HELP_MEMORY_TEXT   1008
#define IDS_HELP_FILE_NAME        1009  // "control.hlp"

// clang-format on
