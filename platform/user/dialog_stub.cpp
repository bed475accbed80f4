// Dialog and message-box entry points. The dialog manager comes later; until then
// no dialog can be created and a message box is answered at once.
#include "win16/user.h"

int16_t DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, FARPROC dialogProc) {
    return DialogBoxParam(instance, templateName, owner, dialogProc, 0);
}

int16_t DialogBoxParam(HINSTANCE, LPCSTR, HWND, FARPROC, LPARAM) {
    return -1;
}

HWND CreateDialog(HINSTANCE, LPCSTR, HWND, FARPROC) {
    return 0;
}

void EndDialog(HWND, int16_t) {}

int16_t MessageBox(HWND, LPCSTR, LPCSTR, UINT) {
    return 0;
}
