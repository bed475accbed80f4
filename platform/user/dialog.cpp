// The dialog manager: dialogs made from compiled templates, their modal loop and
// EndDialog. The default dialog procedure is in defdlg.cpp, the dialog keyboard
// in dialog_keys.cpp, the helpers over controls in dialog_items.cpp.
#include <cstring>

#include "platform/platform.h"
#include "user/dialog_internal.h"
#include "user/queue_state.h"
#include "user/window_internal.h"
#include "user/window_state.h"
#include "win16/gdi.h"
#include "win16/kernel.h"

namespace platform::user {
namespace {

// Builds a dialog from its resource template and, for a modal one, runs a message loop until it is
// ended. Creation measures the font, disables the owner when modal, makes the hidden window,
// enters its DialogInfo in dialogState.dialogs, makes the controls, calls the procedure with
// WM_INITDIALOG and shows the window last if the template asks for it. EndDialog marks that
// record, enables the owner and hides the window; RunModalLoop sees the mark, destroys the window
// and returns the stored result. Calls that send messages can destroy the dialog, so handles and
// records are checked again after them.
const DialogTemplate* FindTemplate(HINSTANCE instance, LPCSTR name) {
    if (!name) return nullptr;
    const ResourceEntry* entry = FindResourceEntry(instance, name, RT_DIALOG());
    // The size must match exactly, because the data is then read as a DialogTemplate.
    if (!entry || !entry->data || entry->size != sizeof(DialogTemplate)) return nullptr;
    return static_cast<const DialogTemplate*>(entry->data);
}

// Keeps a window rectangle on the screen, moving it (never sizing it).
RECT KeepOnScreen(RECT r) {
    int16_t width = static_cast<int16_t>(r.right - r.left), height = static_cast<int16_t>(r.bottom - r.top);
    int16_t x = r.left, y = r.top;
    if (x + width > windowState.screen.width) x = static_cast<int16_t>(windowState.screen.width - width);
    if (y + height > windowState.screen.height) y = static_cast<int16_t>(windowState.screen.height - height);
    // Comes after the right and bottom limits so that an oversized window keeps its top left
    // corner on the screen: 700 pixels on a 640 wide screen give x = -60, then 0.
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    return RECT{x, y, static_cast<int16_t>(x + width), static_cast<int16_t>(y + height)};
}

// The dialog window's rectangle on the screen for the template's client area.
RECT DialogRect(const DialogTemplate& t, HWND owner, DWORD style, DWORD exStyle, const DialogInfo& info,
                bool pixelUnits) {
    auto toX = [&](int16_t v) { return pixelUnits ? v : DialogUnitsToPixels(v, info.baseX, 4); };
    auto toY = [&](int16_t v) { return pixelUnits ? v : DialogUnitsToPixels(v, info.baseY, 8); };
    // With a base of 8, a template width of 50 units becomes (400 + 2) / 4 = 100 pixels. The
    // client area starts at 0,0 and the frame grows outward from it, so the later offset places
    // the client corner, not the frame's corner, at the template position.
    RECT r{0, 0, toX(t.cx), toY(t.cy)};
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    POINT origin{toX(t.x), toY(t.y)};
    if (owner && !(style & DS_ABSALIGN)) ClientToScreen(owner, &origin);
    OffsetRect(&r, origin.x, origin.y);
    return KeepOnScreen(r);
}

bool CreateControls(HWND dialog, const DialogTemplate& t, HINSTANCE instance, const DialogInfo& info, bool pixelUnits) {
    for (uint16_t i = 0; i < t.itemCount; ++i) {
        const DialogItemTemplate& item = t.items[i];
        int16_t x = pixelUnits ? item.x : DialogUnitsToPixels(item.x, info.baseX, 4);
        int16_t y = pixelUnits ? item.y : DialogUnitsToPixels(item.y, info.baseY, 8);
        int16_t cx = pixelUnits ? item.cx : DialogUnitsToPixels(item.cx, info.baseX, 4);
        int16_t cy = pixelUnits ? item.cy : DialogUnitsToPixels(item.cy, info.baseY, 8);
        // A group box lets the dialog's background show through it.
        DWORD exStyle = item.exStyle;
        if (item.className && lstrcmpi(item.className, "BUTTON") == 0 && (item.style & BS_TYPEMASK) == BS_GROUPBOX)
            exStyle |= WS_EX_TRANSPARENT;
        HWND control = CreateWindowEx(exStyle, item.className, item.text ? item.text : "", item.style | WS_CHILD, x, y,
                                      cx, cy, dialog, static_cast<HMENU>(item.id), instance, nullptr);
        // Creating a control can run code that destroys the dialog. The controls made so far are
        // left for the caller to remove.
        if (!control || !IsWindow(dialog)) return false;
        if (info.font) SendMessage(control, WM_SETFONT, info.font, FALSE);
        if (!IsWindow(dialog)) return false;
    }
    return true;
}

// The first push button with the default style gives the dialog its default id.
void FindDefaultId(HWND dialog) {
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (DialogCode(c) & DLGC_DEFPUSHBUTTON) {
            // Sent as a message, so the id is stored and the frame moved on the same path as a
            // program's own DM_SETDEFID.
            SendMessage(dialog, DM_SETDEFID, static_cast<WPARAM>(GetDlgCtrlID(c)), 0);
            return;
        }
    }
}

void DisableOwner(DialogInfo& info, HWND owner) {
    info.owner = owner;
    // Remembered so that an owner that was already disabled, say by another modal dialog, is not
    // enabled when this one ends.
    info.ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (info.ownerWasEnabled) EnableWindow(owner, FALSE);
}

void EnableOwner(HWND owner, bool wasEnabled) {
    if (owner && wasEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
}

}  // namespace

DialogInfo* FindDialog(HWND hwnd) {
    auto it = dialogState.dialogs.find(hwnd);
    return it == dialogState.dialogs.end() ? nullptr : &it->second;
}

void RegisterDialogClass() {
    WNDCLASS wc;
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = DefDlgProc;
    // Gives the window the extra bytes where DefDlgProc finds DWL_MSGRESULT.
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hInstance = 0;
    wc.hCursor = LoadCursor(0, IDC_ARROW());
    wc.lpszClassName = DialogClassName;
    RegisterClass(&wc);
}

HWND CreateDialogFromTemplate(const DialogTemplate& t, HINSTANCE instance, HWND owner, DLGPROC proc, LPARAM param,
                              bool modal, bool pixelUnits, int16_t hookCode) {
    if (!windowState.started || (owner && !IsWindow(owner))) return 0;
    DialogInfo info;
    info.proc = proc;
    info.modal = modal;
    info.hookCode = hookCode;
    DialogFont(t, info.font, info.ownFont, info.baseX, info.baseY);

    HWND ownerTop = owner ? TopLevelOf(owner) : 0;
    // The desktop counts as no owner, so a modal dialog does not disable it.
    if (ownerTop == windowState.desktop) ownerTop = 0;
    // The template's DS_* bits stay in the style, where GetWindowLong finds them.
    DWORD style = t.style & ~(WS_VISIBLE | WS_CHILD);
    DWORD exStyle = (t.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
    if (t.style & DS_SYSMODAL) exStyle |= WS_EX_TOPMOST;
    RECT r = DialogRect(t, owner, t.style & ~WS_VISIBLE, exStyle, info, pixelUnits);

    if (modal) DisableOwner(info, ownerTop);
    HWND ownerForRestore = info.owner;
    bool ownerWasEnabled = info.ownerWasEnabled;
    auto fail = [&](HWND dialog) -> HWND {
        if (dialog && IsWindow(dialog))
            DestroyWindow(dialog);
        else if (info.ownFont && info.font)
            DeleteObject(info.font);
        EnableOwner(ownerForRestore, ownerWasEnabled);
        return 0;
    };

    const char* className = t.className ? t.className : DialogClassName;
    // The dialog procedure hears from the dialog once the window exists (from
    // WM_SETFONT on); what creation sends goes to the default procedure alone.
    HWND dialog = CreateWindowEx(exStyle, className, t.caption ? t.caption : "", style, r.left, r.top,
                                 static_cast<int16_t>(r.right - r.left), static_cast<int16_t>(r.bottom - r.top),
                                 ownerTop, 0, instance, nullptr);
    if (!dialog) return fail(0);
    // The map holds a copy: from here on, changes made by messages reach the map's record, not the
    // local info.
    dialogState.dialogs[dialog] = info;
    if (info.font) SendMessage(dialog, WM_SETFONT, info.font, FALSE);
    if (!IsWindow(dialog) || !CreateControls(dialog, t, instance, info, pixelUnits)) return fail(dialog);
    // Done before WM_INITDIALOG, so the procedure can still choose another default id.
    FindDefaultId(dialog);

    HWND first = GetNextDlgTabItem(dialog, 0, FALSE);
    DialogInfo* live = FindDialog(dialog);
    if (!live) return fail(dialog);
    // A nonzero answer leaves the focus to the code below; 0 says the procedure has dealt with it
    // itself.
    LRESULT focus = live->proc ? live->proc(dialog, WM_INITDIALOG, first, param) : TRUE;
    if (!IsWindow(dialog)) {
        EnableOwner(ownerForRestore, ownerWasEnabled);
        return 0;
    }
    if (focus) {
        // Searched again, because the procedure may have enabled, disabled or removed controls.
        first = GetNextDlgTabItem(dialog, 0, FALSE);
        if (first) FocusControl(dialog, first);
    }
    if ((t.style & WS_VISIBLE) && IsWindow(dialog) && !IsWindowVisible(dialog)) ShowWindow(dialog, SW_SHOWNORMAL);
    return IsWindow(dialog) ? dialog : 0;
}

int16_t RunModalLoop(HWND dialog) {
    bool shown = false;
    MSG msg;
    for (;;) {
        DialogInfo* info = FindDialog(dialog);
        if (!info || info->ended) break;
        int16_t hookCode = info->hookCode;
        if (!PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            // A dialog still hidden when the queue first runs empty is shown once. The flag keeps
            // a dialog that its program hides later from being shown again.
            if (!shown && IsWindow(dialog) && !IsWindowVisible(dialog)) {
                ShowWindow(dialog, SW_SHOWNORMAL);
                shown = true;
                continue;
            }
            shown = true;
            if (info->owner && !(GetWindowLong(dialog, GWL_STYLE) & DS_NOIDLEMSG))
                SendMessage(info->owner, WM_ENTERIDLE, static_cast<WPARAM>(hookCode), MAKELONG(dialog, 0));
            // The owner's WM_ENTERIDLE handler may have ended or destroyed the dialog, and
            // GetMessage would then wait for a message that need not come.
            if (!FindDialog(dialog) || FindDialog(dialog)->ended) break;
            if (!GetMessage(&msg, 0, 0, 0)) {
                // The run is ending: the quit goes on to the loop outside.
                PostQuitMessage(static_cast<int16_t>(msg.wParam));
                if (msg.wParam == RunErrorQuitCode) queueState.quitForced = true;
                break;
            }
        } else if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int16_t>(msg.wParam));
            if (msg.wParam == RunErrorQuitCode) queueState.quitForced = true;
            break;
        }
        if (CallMsgFilter(&msg, hookCode)) continue;
        // A message used up by the dialog keyboard must not be dispatched a second time. The
        // filter may have destroyed the dialog, hence the check first.
        if (!IsWindow(dialog) || !IsDialogMessage(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    // Stands when the dialog was destroyed without EndDialog or a quit broke the loop.
    int16_t result = -1;
    if (DialogInfo* info = FindDialog(dialog)) {
        result = info->ended ? info->result : -1;
        if (!info->ended) EndDialog(dialog, -1);
    }
    if (IsWindow(dialog)) DestroyWindow(dialog);
    return result;
}

}  // namespace platform::user

using namespace platform::user;

int16_t DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, FARPROC dialogProc, LPARAM initParam) {
    const platform::DialogTemplate* t = FindTemplate(instance, templateName);
    if (!t) return -1;
    HWND dialog = CreateDialogFromTemplate(*t, instance, owner, FromFarProc<DLGPROC>(dialogProc), initParam, true,
                                           false, MSGF_DIALOGBOX);
    if (!dialog) return -1;
    // A dialog ended during WM_INITDIALOG also comes here: the loop leaves at its first test and
    // returns the stored result.
    return RunModalLoop(dialog);
}

int16_t DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, FARPROC dialogProc) {
    return DialogBoxParam(instance, templateName, owner, dialogProc, 0);
}

// Returns without running a loop: the program's own message loop serves the dialog, and the
// program destroys it.
HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, FARPROC dialogProc, LPARAM initParam) {
    const platform::DialogTemplate* t = FindTemplate(instance, templateName);
    if (!t) return 0;
    return CreateDialogFromTemplate(*t, instance, owner, FromFarProc<DLGPROC>(dialogProc), initParam, false, false,
                                    MSGF_DIALOGBOX);
}

HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, FARPROC dialogProc) {
    return CreateDialogParam(instance, templateName, owner, dialogProc, 0);
}

void EndDialog(HWND dialog, int16_t result) {
    DialogInfo* info = FindDialog(dialog);
    // The first result stands; later calls change nothing.
    if (!info || info->ended) return;
    info->ended = true;
    info->result = result;
    // Copied out, since enabling and hiding windows can run code that erases the record.
    HWND owner = info->owner;
    bool wasEnabled = info->ownerWasEnabled;
    info->owner = 0;
    // The owner is enabled before the dialog goes, so that it can take the activation.
    EnableOwner(owner, wasEnabled);
    if (IsWindow(dialog) && IsWindowVisible(dialog)) ShowWindow(dialog, SW_HIDE);
    // The owner is activated only when the dialog or no window is active, so a third window keeps
    // the activation.
    if (owner && IsWindow(owner) && IsWindowVisible(owner) && GetActiveWindow() != owner && wasEnabled &&
        (!GetActiveWindow() || GetActiveWindow() == dialog))
        SetActiveWindow(owner);
}

LONG GetDialogBaseUnits() {
    // An empty template asks for no font, so DialogFont creates none and nothing needs deleting.
    // Base units of 8 and 16 would give MAKELONG(8, 16) = 0x00100008.
    platform::DialogTemplate none{};
    HFONT font = 0;
    bool own = false;
    int16_t x = 0, y = 0;
    DialogFont(none, font, own, x, y);
    return MAKELONG(x, y);
}
