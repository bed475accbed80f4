// The dialog keyboard: IsDialogMessage with Tab, the arrow keys, Enter, Esc and
// mnemonics, the walk over tab stops and groups, and the default push button's
// frame following the focus.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "user/controls.h"
#include "user/dialog_internal.h"
#include "user/window_internal.h"
#include "win16/kernel.h"

namespace platform::user {
namespace {

// The control's own state: a dialog still hidden while it is set up has its focus chosen too.
bool CanTakeFocus(HWND control) {
    // IsWindowVisible also depends on the parents, so it would reject every control of a dialog
    // not shown yet; the style bits don't.
    DWORD style = static_cast<DWORD>(GetWindowLong(control, GWL_STYLE));
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// The dialog's controls in template (z) order.
std::vector<HWND> Controls(HWND dialog) {
    // A snapshot of the handles, so that messages sent during a walk can't upset the iteration; a
    // handle in it may still die meanwhile.
    std::vector<HWND> out;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
    return out;
}

// The dialog's child that holds `hwnd` (itself when it is one), 0 for none.
HWND DirectChild(HWND dialog, HWND hwnd) {
    // Climbs from a nested window to the control that contains it, as from the edit field inside a
    // combo box to the combo box. A window that is not a child ends the climb.
    while (hwnd && GetParent(hwnd) != dialog) {
        if (!(StyleOf(hwnd) & WS_CHILD)) return 0;
        hwnd = GetParent(hwnd);
    }
    return hwnd;
}

bool IsGroupBox(HWND control) {
    char name[16];
    GetClassName(control, name, sizeof name);
    return lstrcmpi(name, "BUTTON") == 0 && (StyleOf(control) & BS_TYPEMASK) == BS_GROUPBOX;
}

bool IsAutoRadio(HWND control) {
    return (DialogCode(control) & DLGC_RADIOBUTTON) && (StyleOf(control) & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
}

// A click as the mouse would give it: the control does what its kind does.
void Click(HWND control) {
    // Both halves are sent directly, with the point (0, 0) of the client area. The button may be
    // destroyed while it handles the press, so it is checked before the release.
    SendMessage(control, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    if (IsWindow(control)) SendMessage(control, WM_LBUTTONUP, 0, 0);
}

// The letter after the first single "&" of a text, 0 for none ("&&" is a plain "&").
char Mnemonic(const char* text) {
    // In "Save && E&xit" the pair is skipped and the result is 'X'. A text that ends in a single
    // "&" gives 0.
    for (const char* p = text; *p; ++p) {
        if (*p != '&') continue;
        if (p[1] == '&') {
            ++p;
            continue;
        }
        return static_cast<char>(std::toupper(static_cast<unsigned char>(p[1])));
    }
    return 0;
}

char ControlMnemonic(HWND control) {
    DWORD style = StyleOf(control);
    UINT code = DialogCode(control);
    // SS_NOPREFIX has its meaning only for static controls; the same style bit means something
    // else in other classes, so the code is tested first.
    if ((code & DLGC_STATIC) && (style & SS_NOPREFIX)) return 0;
    char text[256];
    GetWindowText(control, text, sizeof text);
    return Mnemonic(text);
}

// A mnemonic typed: a button is pressed; a static text (or a group box) sends the
// focus to the next control that can take it. Searching starts after the focus, so
// a letter shared by two controls moves between them.
bool PressMnemonic(HWND dialog, char typed) {
    char key = static_cast<char>(std::toupper(static_cast<unsigned char>(typed)));
    if (!key) return false;
    std::vector<HWND> controls = Controls(dialog);
    if (controls.empty()) return false;
    HWND focus = DirectChild(dialog, GetFocus());
    size_t start = 0;
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i] == focus) start = i + 1;
    for (size_t n = 0; n < controls.size(); ++n) {
        size_t index = (start + n) % controls.size();
        HWND c = controls[index];
        // A hidden or disabled control, label or not, takes no mnemonic.
        if (!CanTakeFocus(c) || ControlMnemonic(c) != key) continue;
        UINT code = DialogCode(c);
        if ((code & DLGC_STATIC) || IsGroupBox(c)) {
            for (size_t k = 1; k < controls.size(); ++k) {
                HWND next = controls[(index + k) % controls.size()];
                if (!CanTakeFocus(next) || (DialogCode(next) & DLGC_STATIC) || IsGroupBox(next)) continue;
                FocusControl(dialog, next);
                return true;
            }
            return true;
        }
        if (code & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_RADIOBUTTON)) {
            if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) FocusControl(dialog, c);
            Click(c);
        } else {
            FocusControl(dialog, c);
        }
        return true;
    }
    return false;
}

void PressReturn(HWND dialog) {
    HWND focus = GetFocus();
    if (focus && IsChild(dialog, focus) && (DialogCode(focus) & DLGC_DEFPUSHBUTTON)) {
        if (IsWindowEnabled(focus))
            SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(focus)), MAKELONG(focus, BN_CLICKED));
        return;
    }
    DWORD def = static_cast<DWORD>(SendMessage(dialog, DM_GETDEFID, 0, 0));
    if (HIWORD(def) == DC_HASDEFID) {
        HWND button = GetDlgItem(dialog, static_cast<int16_t>(LOWORD(def)));
        if (!button || IsWindowEnabled(button))
            SendMessage(dialog, WM_COMMAND, LOWORD(def), MAKELONG(button, BN_CLICKED));
        return;
    }
    HWND ok = GetDlgItem(dialog, IDOK);
    if (!ok || IsWindowEnabled(ok))
        SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(IDOK), MAKELONG(ok, BN_CLICKED));
}

void PressEscape(HWND dialog) {
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    // A disabled Cancel button blocks Esc, just as it blocks closing the window.
    if (cancel && !IsWindowEnabled(cancel)) return;
    SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(IDCANCEL), MAKELONG(cancel, BN_CLICKED));
}

void MoveInGroup(HWND dialog, bool previous) {
    HWND focus = DirectChild(dialog, GetFocus());
    HWND next = GetNextDlgGroupItem(dialog, focus, previous);
    // GetNextDlgGroupItem returns its starting control when the group has no other candidate, so
    // there is nothing to move.
    if (!next || next == focus) return;
    FocusControl(dialog, next);
    // Moving to an automatic radio button also selects it. The focus change may have destroyed it,
    // hence the check before the click.
    if (IsWindow(next) && IsAutoRadio(next)) Click(next);
}

bool KeyDown(HWND dialog, MSG* msg) {
    UINT code = DialogCode(msg->hwnd, msg);
    if (code & DLGC_WANTMESSAGE) return false;
    bool shift = GetKeyState(VK_SHIFT) < 0;
    switch (msg->wParam) {
    case VK_TAB:
        if (code & DLGC_WANTTAB) return false;
        SendMessage(dialog, WM_NEXTDLGCTL, shift ? 1 : 0, 0);
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        if (code & DLGC_WANTARROWS) return false;
        MoveInGroup(dialog, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
        return true;
    case VK_RETURN: PressReturn(dialog); return true;
    case VK_ESCAPE: PressEscape(dialog); return true;
    default: return false;
    }
}

bool Char(HWND dialog, MSG* msg) {
    UINT code = DialogCode(msg->hwnd, msg);
    if (code & DLGC_WANTMESSAGE) return false;
    char c = static_cast<char>(msg->wParam);
    // The characters of the keys the dialog has already handled.
    if (c == '\t' && !(code & DLGC_WANTTAB)) return true;
    // A control that wants these characters has already claimed them with DLGC_WANTMESSAGE above.
    if (c == '\r' || c == '\x1b') return true;
    // In a control that takes text the letter is input, so a mnemonic without Alt works only from
    // controls such as buttons. WM_SYSCHAR, typed with Alt, does not pass through here.
    if (code & DLGC_WANTCHARS) return false;
    return PressMnemonic(dialog, c);
}

}  // namespace

UINT DialogCode(HWND control, const MSG* msg) {
    if (!IsWindow(control)) return 0;
    return static_cast<UINT>(SendMessage(control, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(msg)));
}

bool IsPushButton(HWND control) { return (DialogCode(control) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }

void ShowDefaultFrame(HWND dialog, HWND control) {
    DialogInfo* info = FindDialog(dialog);
    if (!info) return;
    // A control that is not a push button can't carry the frame, so it falls back to the dialog's
    // default id.
    HWND target = control && IsChild(dialog, control) && IsPushButton(control) ? control : 0;
    if (!target && info->defId) {
        HWND def = GetDlgItem(dialog, static_cast<int16_t>(info->defId));
        if (def && IsPushButton(def)) target = def;
    }
    // Other buttons lose the frame before the target gets it, so two default buttons are not shown
    // together.
    for (HWND c : Controls(dialog))
        if (c != target && (DialogCode(c) & DLGC_DEFPUSHBUTTON)) SendMessage(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    // A button that already has the default style is not sent the change again.
    if (target && IsWindow(target) && (DialogCode(target) & DLGC_UNDEFPUSHBUTTON))
        SendMessage(target, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

void FocusControl(HWND dialog, HWND control) {
    if (!IsWindow(control)) return;
    // Selects the whole text of an edit control: the range 0 to 0x7FFF, or 32767, goes in the two
    // words of lParam.
    if (DialogCode(control) & DLGC_HASSETSEL) SendMessage(control, EM_SETSEL, 0, MAKELONG(0, 0x7FFF));
    // Checked again, as the control may have been destroyed while it handled the selection.
    if (IsWindow(control)) SetFocus(control);
    (void)dialog;
}

// The focus moved to a window of a dialog: the default frame follows it.
void NoteDialogFocus(HWND hwnd) {
    if (!hwnd || !(StyleOf(hwnd) & WS_CHILD)) return;
    HWND dialog = GetParent(hwnd);
    // Only the direct parent is considered, so focus in a window nested deeper inside a control
    // leaves the frame unchanged.
    if (!FindDialog(dialog)) return;
    ShowDefaultFrame(dialog, hwnd);
}

}  // namespace platform::user

using namespace platform::user;

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    if (!msg || !IsWindow(dialog)) return FALSE;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
    bool handled = false;
    switch (msg->message) {
    case WM_KEYDOWN: handled = KeyDown(dialog, msg); break;
    case WM_CHAR: handled = Char(dialog, msg); break;
    case WM_SYSCHAR: handled = PressMnemonic(dialog, static_cast<char>(msg->wParam)); break;
    default: break;
    }
    if (!handled) {
        TranslateMessage(msg);
        DispatchMessage(msg);
    }
    return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> controls = Controls(dialog);
    if (controls.empty()) return 0;
    auto n = static_cast<long>(controls.size());
    long at = -1;
    control = DirectChild(dialog, control);
    for (long i = 0; i < n; ++i)
        if (controls[static_cast<size_t>(i)] == control) at = i;
    // Without a starting control the index is set so that the first step lands on an end: going
    // forwards, n - 1 + 1 wraps to 0; going backwards, 0 - 1 wraps to n - 1.
    if (at < 0) at = previous ? 0 : n - 1;
    for (long k = 1; k <= n; ++k) {
        // The remainder of a negative number is negative in C++, hence the added n: one step back
        // from 0 among 3 controls is -1, then 2.
        long index = ((previous ? at - k : at + k) % n + n) % n;
        HWND c = controls[static_cast<size_t>(index)];
        if ((StyleOf(c) & WS_TABSTOP) && CanTakeFocus(c)) return c;
    }
    // The loop has tried every control, the starting one last. With no usable tab stop the start
    // is returned, or 0 if there was none.
    return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> controls = Controls(dialog);
    control = DirectChild(dialog, control);
    auto it = std::find(controls.begin(), controls.end(), control);
    if (it == controls.end()) return 0;
    // The group runs from a WS_GROUP control (or the first) to just before the next one.
    size_t at = static_cast<size_t>(it - controls.begin());
    size_t first = at;
    while (first > 0 && !(StyleOf(controls[first]) & WS_GROUP)) --first;
    size_t end = at + 1;
    while (end < controls.size() && !(StyleOf(controls[end]) & WS_GROUP)) ++end;
    // The search stays inside this group and wraps at its ends, so the arrow keys never leave it.
    size_t size = end - first;
    for (size_t k = 1; k < size; ++k) {
        // size is added before k is subtracted to keep the unsigned value from going below zero.
        // In a group of 4 starting at index 2, one step back from index 2 gives (0 + 4 - 1) % 4 =
        // 3, which is the control at index 5.
        size_t offset = previous ? (at - first + size - k) % size : (at - first + k) % size;
        HWND c = controls[first + offset];
        if (CanTakeFocus(c) && !(DialogCode(c) & DLGC_STATIC) && !IsGroupBox(c)) return c;
    }
    return control;
}
