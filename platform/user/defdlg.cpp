// The default dialog procedure: the window procedure of the dialog class. It hands
// each message to the dialog procedure first; what that leaves (a result of 0)
// gets the dialog's own default handling here, or DefWindowProc's.
#include "user/dialog_internal.h"
#include "user/window_internal.h"
#include "win16/gdi.h"

namespace platform::user {
namespace {

// Routes a dialog's messages through its own procedure and then through a switch of defaults that
// work on the DialogInfo record kept for the handle. Hiding or deactivating the dialog stores its
// focused control there, and activating it or giving it the focus brings that control back. The
// default id and the font are answered from the same record. Helpers that need the record look it
// up afresh, because the dialog procedure that ran just before may have changed or removed it.
// WM_NCDESTROY ends the record's life.
constexpr WORD CtlColorDialog = 4;

// Messages whose value is the dialog procedure's own result; for the others a
// handled message answers DWL_MSGRESULT.
bool ResultIsProcValue(UINT message) {
    switch (message) {
    case WM_CTLCOLOR:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_INITDIALOG: return true;
    default: return false;
    }
}

LRESULT EraseBackground(HWND dialog, HDC hdc) {
    // The dialog is asked through its own message path, so its procedure can supply the brush.
    auto brush = static_cast<HBRUSH>(SendMessage(dialog, WM_CTLCOLOR, hdc, MAKELONG(dialog, CtlColorDialog)));
    if (!brush) brush = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    RECT client;
    GetClientRect(dialog, &client);
    FillRect(hdc, &client, brush);
    return 1;
}

void SaveFocus(HWND dialog) {
    DialogInfo* info = FindDialog(dialog);
    HWND focus = GetFocus();
    if (info && focus && IsChild(dialog, focus)) info->savedFocus = focus;
}

void RestoreFocus(HWND dialog) {
    DialogInfo* info = FindDialog(dialog);
    if (!info) return;
    HWND target = info->savedFocus;
    // The saved control may have been destroyed, disabled or hidden since; then the first tab stop
    // takes the focus, and with no tab stop the dialog itself does.
    if (!target || !IsChild(dialog, target) || !IsWindowEnabled(target) || !IsWindowVisible(target))
        target = GetNextDlgTabItem(dialog, 0, FALSE);
    if (target)
        FocusControl(dialog, target);
    else
        SetFocus(dialog);
}

// Close asks for Cancel: IDCANCEL is posted unless the Cancel button is there and disabled.
void CloseAsCancel(HWND dialog) {
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    if (cancel && !IsWindowEnabled(cancel)) return;
    PostMessage(dialog, WM_COMMAND, static_cast<WPARAM>(IDCANCEL), MAKELONG(cancel, BN_CLICKED));
}

void NextControl(HWND dialog, WPARAM wParam, LPARAM lParam) {
    HWND target = 0;
    // A nonzero low word means wParam is the handle of the control to focus; otherwise wParam is a
    // direction, nonzero for the previous tab stop.
    if (LOWORD(lParam)) {
        target = static_cast<HWND>(wParam);
        if (!IsChild(dialog, target)) return;
    } else {
        HWND focus = GetFocus();
        target = GetNextDlgTabItem(dialog, IsChild(dialog, focus) ? focus : 0, wParam != 0);
    }
    if (target) FocusControl(dialog, target);
}

void SetDefaultId(HWND dialog, WPARAM id) {
    DialogInfo* info = FindDialog(dialog);
    if (!info || info->ended) return;
    // Stored first, because ShowDefaultFrame falls back to this id when the new one names no push
    // button.
    info->defId = static_cast<WORD>(id);
    ShowDefaultFrame(dialog, GetDlgItem(dialog, static_cast<int16_t>(id)));
}

void Forget(HWND dialog) {
    DialogInfo* info = FindDialog(dialog);
    if (!info) return;
    // A font the dialog does not own stays alive. This comes before the erase, after which info
    // dangles.
    if (info->ownFont && info->font) DeleteObject(info->font);
    dialogState.dialogs.erase(dialog);
}

LRESULT DefaultHandling(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND: return EraseBackground(dialog, static_cast<HDC>(wParam));
    case WM_SHOWWINDOW:
        if (!wParam) SaveFocus(dialog);
        return DefWindowProc(dialog, message, wParam, lParam);
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE)
            SaveFocus(dialog);
        else
            RestoreFocus(dialog);
        return 0;
    case WM_SETFOCUS: RestoreFocus(dialog); return 0;
    case WM_CLOSE: CloseAsCancel(dialog); return 0;
    case WM_NEXTDLGCTL: NextControl(dialog, wParam, lParam); return 0;
    case DM_GETDEFID: {
        DialogInfo* info = FindDialog(dialog);
        return info && info->defId ? MAKELONG(info->defId, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID: SetDefaultId(dialog, wParam); return TRUE;
    case WM_GETFONT: {
        DialogInfo* info = FindDialog(dialog);
        return info ? info->font : 0;
    }
    case WM_NCDESTROY: Forget(dialog); return DefWindowProc(dialog, message, wParam, lParam);
    default: return DefWindowProc(dialog, message, wParam, lParam);
    }
}

}  // namespace
}  // namespace platform::user

using namespace platform::user;

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogInfo* info = FindDialog(dialog);
    if (info && info->proc) {
        DLGPROC proc = info->proc;
        // Cleared so that a handler that sets nothing answers 0. A message sent to the dialog
        // during the call clears it again, so a procedure has to store its result last.
        SetWindowLong(dialog, DWL_MSGRESULT, 0);
        BOOL handled = proc(dialog, message, wParam, lParam);
        // Runs the cleanup even when the procedure claims the message; otherwise the record and an
        // owned font would outlive the window.
        if (message == WM_NCDESTROY) return DefaultHandling(dialog, message, wParam, lParam);
        if (!IsWindow(dialog)) return handled;
        if (handled) return ResultIsProcValue(message) ? handled : GetWindowLong(dialog, DWL_MSGRESULT);
    }
    return DefaultHandling(dialog, message, wParam, lParam);
}
