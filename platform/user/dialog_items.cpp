// Dialog helpers: controls by id, their texts and numbers, buttons' checks, and
// dialog units in pixels.
#include <cstdio>
#include <cstdlib>

#include "user/dialog_internal.h"
#include "user/window_internal.h"
#include "user/window_state.h"

using namespace platform::user;

// Reaches a dialog's controls by id: the helpers find a direct child with that id and then read or
// change it with ordinary window calls and messages. When no child has the id, the setters do
// nothing and the getters answer 0 or an empty text. Ids are compared as signed 16-bit values, so
// -1 matches a stored 0xFFFF. MapDialogRect alone needs the DialogInfo record, for the base units
// of the dialog's font.
HWND GetDlgItem(HWND dialog, int16_t id) {
    if (!IsWindow(dialog)) return 0;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (static_cast<int16_t>(GetWindowWord(c, GWW_ID)) == id) return c;
    return 0;
}

int16_t GetDlgCtrlID(HWND control) {
    Window* w = FindWindowPtr(control);
    if (!w || !(w->style & WS_CHILD)) return 0;
    return static_cast<int16_t>(w->id);
}

int16_t GetDlgItemText(HWND dialog, int16_t id, LPSTR buffer, int16_t capacity) {
    // Emptied first, so the buffer holds a string even when the control is missing.
    if (buffer && capacity > 0) buffer[0] = '\0';
    HWND control = GetDlgItem(dialog, id);
    if (!control || !buffer || capacity <= 0) return 0;
    return GetWindowText(control, buffer, capacity);
}

void SetDlgItemText(HWND dialog, int16_t id, LPCSTR text) {
    if (HWND control = GetDlgItem(dialog, id)) SetWindowText(control, text);
}

UINT GetDlgItemInt(HWND dialog, int16_t id, BOOL* translated, BOOL isSigned) {
    if (translated) *translated = FALSE;
    char text[64];
    if (!GetDlgItem(dialog, id)) return 0;
    GetDlgItemText(dialog, id, text, sizeof text);
    const char* p = text;
    while (*p == ' ') ++p;
    bool negative = false;
    // Steps over either sign. In an unsigned read the sign stays and fails the digit test.
    if (isSigned && (*p == '-' || *p == '+')) negative = *p++ == '-';
    if (*p < '0' || *p > '9') return 0;
    long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // Beyond 16 bits the text is not a number of the control's.
        if (value > (isSigned ? 32768L : 65535L)) return 0;
    }
    while (*p == ' ') ++p;
    if (*p != '\0') return 0;
    if (negative) value = -value;
    // The loop lets 32768 through so that -32768 can be read; a positive 32768 is refused here.
    if (isSigned && value > 32767) return 0;
    if (translated) *translated = TRUE;
    // A negative number comes back as its 16-bit pattern: "-5" gives 65531, which the caller casts
    // back to signed.
    return static_cast<UINT>(static_cast<uint16_t>(value));
}

void SetDlgItemInt(HWND dialog, int16_t id, UINT value, BOOL isSigned) {
    char text[16];
    if (isSigned)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<int16_t>(value)));
    else
        std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(static_cast<uint16_t>(value)));
    SetDlgItemText(dialog, id, text);
}

LRESULT SendDlgItemMessage(HWND dialog, int16_t id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SendMessage(control, message, wParam, lParam) : 0;
}

void CheckDlgButton(HWND dialog, int16_t id, UINT check) { SendDlgItemMessage(dialog, id, BM_SETCHECK, check, 0); }

// The range takes in both ends; a check value outside it clears the whole group.
void CheckRadioButton(HWND dialog, int16_t first, int16_t last, int16_t check) {
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        auto id = static_cast<int16_t>(GetWindowWord(c, GWW_ID));
        if (id < first || id > last) continue;
        SendMessage(c, BM_SETCHECK, id == check ? 1 : 0, 0);
    }
}

UINT IsDlgButtonChecked(HWND dialog, int16_t id) {
    return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

void MapDialogRect(HWND dialog, RECT* rect) {
    DialogInfo* info = FindDialog(dialog);
    if (!rect || !info) return;
    // Each edge is converted by itself: with base units 8 and 16, left 10 gives 82 / 4 = 20 and
    // top 10 gives 164 / 8 = 20.
    rect->left = DialogUnitsToPixels(rect->left, info->baseX, 4);
    rect->right = DialogUnitsToPixels(rect->right, info->baseX, 4);
    rect->top = DialogUnitsToPixels(rect->top, info->baseY, 8);
    rect->bottom = DialogUnitsToPixels(rect->bottom, info->baseY, 8);
}
