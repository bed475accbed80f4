// What the dialog manager's files share: making a dialog from a template, its
// modal loop, the dialog font, and the small questions the keyboard asks controls.
#pragma once

#include "platform/module.h"
#include "user/dialog_state.h"

namespace platform::user {

inline constexpr char DialogClassName[] = "#32770";

// Dialog units to pixels: units * base / divisor (4 across, 8 down), rounded as MulDiv rounds.
inline int16_t DialogUnitsToPixels(int16_t units, int16_t base, int16_t divisor) {
    int32_t product = static_cast<int32_t>(units) * base;
    int32_t half = divisor / 2;
    return static_cast<int16_t>(product >= 0 ? (product + half) / divisor : -((-product + half) / divisor));
}

DialogInfo* FindDialog(HWND hwnd);  // nullptr when hwnd is not a dialog
void RegisterDialogClass();

// Makes the dialog and its controls and sends WM_INITDIALOG. With pixelUnits the
// template's positions and sizes are pixels (message boxes), else dialog units.
// 0 on failure, with nothing left behind (the owner enabled again when modal).
HWND CreateDialogFromTemplate(const DialogTemplate& dialogTemplate, HINSTANCE instance, HWND owner, DLGPROC proc,
                              LPARAM param, bool modal, bool pixelUnits, int16_t hookCode);
// Runs a modal dialog until EndDialog, destroys it and returns its result.
int16_t RunModalLoop(HWND dialog);

// The dialog font of a template (DS_SETFONT) and the base units it gives; the
// system font's without one.
void DialogFont(const DialogTemplate& dialogTemplate, HFONT& font, bool& ownFont, int16_t& baseX, int16_t& baseY);
// The text extent of a message box's text wrapped at maxWidth pixels.
POINT MeasureWrappedText(HFONT font, const char* text, int16_t maxWidth);  // x: width, y: height

// What a control answers to WM_GETDLGCODE (0 for a bad handle).
UINT DialogCode(HWND control, const MSG* msg = nullptr);
bool IsPushButton(HWND control);  // a default or plain push button
// Moves the default frame to the push button `control` (or to the dialog's
// default id when control is 0 or not a push button).
void ShowDefaultFrame(HWND dialog, HWND control);
// The focus moved to hwnd: when it is a dialog's control the default frame follows.
void NoteDialogFocus(HWND hwnd);
// Gives a control the focus as the dialog keyboard does (selecting an edit's text).
void FocusControl(HWND dialog, HWND control);

}  // namespace platform::user
