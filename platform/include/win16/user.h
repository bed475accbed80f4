// USER services: window classes and windows, the message queue and loop, timers,
// invalid areas, mouse and keyboard input, focus and activation, message-filter
// hooks, system metrics, cursors and icons, rectangles, and the dialog entry points.
//
// Conventions beyond win16/types.h:
// - Window rectangles of top-level windows are in screen coordinates; those of
//   child windows are relative to the parent's client area. Right and bottom edges
//   are exclusive.
// - Messages are retrieved in this order: posted messages, then input (mouse and
//   keyboard, in the order it happened), then WM_QUIT once PostQuitMessage was
//   called, then WM_PAINT for a window with an invalid area, then WM_TIMER for a
//   timer that is due. WM_PAINT and WM_TIMER are made when they are retrieved, so
//   there is never more than one pending per window or timer.
// - GWL_WNDPROC values are procedure numbers, not addresses: the window system
//   numbers every window procedure it is given (a pointer does not fit in a LONG).
//   WndProcFromLong and WndProcToLong convert; CallWindowProc takes the procedure.
// - The window system runs in one thread; window procedures may call back into it
//   from any message (SendMessage is re-entrant).
#pragma once

#include <cstdint>

#include "win16/styles.h"
#include "win16/types.h"

// ---- Messages ---------------------------------------------------------------------
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETREDRAW = 0x000B;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUERYENDSESSION = 0x0011;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_QUERYOPEN = 0x0013;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
inline constexpr UINT WM_ENDSESSION = 0x0016;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_CTLCOLOR = 0x0019;
inline constexpr UINT WM_WININICHANGE = 0x001A;
inline constexpr UINT WM_DEVMODECHANGE = 0x001B;
inline constexpr UINT WM_ACTIVATEAPP = 0x001C;
inline constexpr UINT WM_FONTCHANGE = 0x001D;
inline constexpr UINT WM_TIMECHANGE = 0x001E;
inline constexpr UINT WM_CANCELMODE = 0x001F;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_MOUSEACTIVATE = 0x0021;
inline constexpr UINT WM_CHILDACTIVATE = 0x0022;
inline constexpr UINT WM_QUEUESYNC = 0x0023;
inline constexpr UINT WM_GETMINMAXINFO = 0x0024;
inline constexpr UINT WM_PAINTICON = 0x0026;
inline constexpr UINT WM_ICONERASEBKGND = 0x0027;
inline constexpr UINT WM_NEXTDLGCTL = 0x0028;
inline constexpr UINT WM_SPOOLERSTATUS = 0x002A;
inline constexpr UINT WM_DRAWITEM = 0x002B;
inline constexpr UINT WM_MEASUREITEM = 0x002C;
inline constexpr UINT WM_DELETEITEM = 0x002D;
inline constexpr UINT WM_VKEYTOITEM = 0x002E;
inline constexpr UINT WM_CHARTOITEM = 0x002F;
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_GETFONT = 0x0031;
inline constexpr UINT WM_QUERYDRAGICON = 0x0037;
inline constexpr UINT WM_COMPAREITEM = 0x0039;
inline constexpr UINT WM_COMPACTING = 0x0041;
inline constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
inline constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr UINT WM_POWER = 0x0048;
inline constexpr UINT WM_NCCREATE = 0x0081;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_NCCALCSIZE = 0x0083;
inline constexpr UINT WM_NCHITTEST = 0x0084;
inline constexpr UINT WM_NCPAINT = 0x0085;
inline constexpr UINT WM_NCACTIVATE = 0x0086;
inline constexpr UINT WM_GETDLGCODE = 0x0087;
inline constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
inline constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr UINT WM_NCLBUTTONUP = 0x00A2;
inline constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
inline constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
inline constexpr UINT WM_NCRBUTTONUP = 0x00A5;
inline constexpr UINT WM_NCRBUTTONDBLCLK = 0x00A6;
inline constexpr UINT WM_NCMBUTTONDOWN = 0x00A7;
inline constexpr UINT WM_NCMBUTTONUP = 0x00A8;
inline constexpr UINT WM_NCMBUTTONDBLCLK = 0x00A9;
inline constexpr UINT WM_KEYFIRST = 0x0100;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_DEADCHAR = 0x0103;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;
inline constexpr UINT WM_SYSDEADCHAR = 0x0107;
inline constexpr UINT WM_KEYLAST = 0x0108;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_HSCROLL = 0x0114;
inline constexpr UINT WM_VSCROLL = 0x0115;
inline constexpr UINT WM_INITMENU = 0x0116;
inline constexpr UINT WM_INITMENUPOPUP = 0x0117;
inline constexpr UINT WM_MENUSELECT = 0x011F;
inline constexpr UINT WM_MENUCHAR = 0x0120;
inline constexpr UINT WM_ENTERIDLE = 0x0121;
inline constexpr UINT WM_MOUSEFIRST = 0x0200;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
inline constexpr UINT WM_MOUSELAST = 0x0209;
// The mouse wheel turned (after a later Windows message; the help window scrolls by
// it): wParam the turn as a signed 16-bit number, 120 a notch, positive away from
// the user; lParam the cursor on the screen, MAKELONG(x, y). Goes to the focus window.
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr UINT WM_PARENTNOTIFY = 0x0210;
inline constexpr UINT WM_CUT = 0x0300;
inline constexpr UINT WM_COPY = 0x0301;
inline constexpr UINT WM_PASTE = 0x0302;
inline constexpr UINT WM_CLEAR = 0x0303;
inline constexpr UINT WM_UNDO = 0x0304;
inline constexpr UINT WM_QUERYNEWPALETTE = 0x030F;
inline constexpr UINT WM_PALETTEISCHANGING = 0x0310;
inline constexpr UINT WM_PALETTECHANGED = 0x0311;
inline constexpr UINT WM_USER = 0x0400;

// Scroll-bar codes: the wParam of WM_HSCROLL and WM_VSCROLL.
inline constexpr UINT SB_LINEUP = 0;
inline constexpr UINT SB_LINEDOWN = 1;
inline constexpr UINT SB_PAGEUP = 2;
inline constexpr UINT SB_PAGEDOWN = 3;
inline constexpr UINT SB_THUMBPOSITION = 4;
inline constexpr UINT SB_THUMBTRACK = 5;
inline constexpr UINT SB_TOP = 6;
inline constexpr UINT SB_BOTTOM = 7;
inline constexpr UINT SB_ENDSCROLL = 8;

// WM_ACTIVATE wParam; lParam: low word the other window, high word nonzero when minimised.
inline constexpr UINT WA_INACTIVE = 0;
inline constexpr UINT WA_ACTIVE = 1;
inline constexpr UINT WA_CLICKACTIVE = 2;

// WM_MOUSEACTIVATE results.
inline constexpr LRESULT MA_ACTIVATE = 1;
inline constexpr LRESULT MA_ACTIVATEANDEAT = 2;
inline constexpr LRESULT MA_NOACTIVATE = 3;
inline constexpr LRESULT MA_NOACTIVATEANDEAT = 4;

// WM_SIZE wParam.
inline constexpr UINT SIZE_RESTORED = 0;
inline constexpr UINT SIZE_MINIMIZED = 1;
inline constexpr UINT SIZE_MAXIMIZED = 2;

// Hit-test codes (WM_NCHITTEST results, the low word of WM_SETCURSOR's lParam,
// the wParam of the WM_NC mouse messages).
inline constexpr int16_t HTERROR = -2;
inline constexpr int16_t HTTRANSPARENT = -1;
inline constexpr int16_t HTNOWHERE = 0;
inline constexpr int16_t HTCLIENT = 1;
inline constexpr int16_t HTCAPTION = 2;
inline constexpr int16_t HTSYSMENU = 3;
inline constexpr int16_t HTBORDER = 18;

// WM_SYSCOMMAND wParam.
inline constexpr UINT SC_SIZE = 0xF000;
inline constexpr UINT SC_MOVE = 0xF010;
inline constexpr UINT SC_MINIMIZE = 0xF020;
inline constexpr UINT SC_MAXIMIZE = 0xF030;
inline constexpr UINT SC_NEXTWINDOW = 0xF040;
inline constexpr UINT SC_PREVWINDOW = 0xF050;
inline constexpr UINT SC_CLOSE = 0xF060;
inline constexpr UINT SC_VSCROLL = 0xF070;
inline constexpr UINT SC_HSCROLL = 0xF080;
inline constexpr UINT SC_MOUSEMENU = 0xF090;
inline constexpr UINT SC_KEYMENU = 0xF100;
inline constexpr UINT SC_ARRANGE = 0xF110;
inline constexpr UINT SC_RESTORE = 0xF120;
inline constexpr UINT SC_TASKLIST = 0xF130;
inline constexpr UINT SC_SCREENSAVE = 0xF140;
inline constexpr UINT SC_HOTKEY = 0xF150;

// Key-state flags in the wParam of mouse messages.
inline constexpr UINT MK_LBUTTON = 0x0001;
inline constexpr UINT MK_RBUTTON = 0x0002;
inline constexpr UINT MK_SHIFT = 0x0004;
inline constexpr UINT MK_CONTROL = 0x0008;
inline constexpr UINT MK_MBUTTON = 0x0010;

// ---- Virtual keys -------------------------------------------------------------------
inline constexpr UINT VK_LBUTTON = 0x01;
inline constexpr UINT VK_RBUTTON = 0x02;
inline constexpr UINT VK_CANCEL = 0x03;
inline constexpr UINT VK_MBUTTON = 0x04;
inline constexpr UINT VK_BACK = 0x08;
inline constexpr UINT VK_TAB = 0x09;
inline constexpr UINT VK_CLEAR = 0x0C;
inline constexpr UINT VK_RETURN = 0x0D;
inline constexpr UINT VK_SHIFT = 0x10;
inline constexpr UINT VK_CONTROL = 0x11;
inline constexpr UINT VK_MENU = 0x12;  // Alt
inline constexpr UINT VK_PAUSE = 0x13;
inline constexpr UINT VK_CAPITAL = 0x14;
inline constexpr UINT VK_ESCAPE = 0x1B;
inline constexpr UINT VK_SPACE = 0x20;
inline constexpr UINT VK_PRIOR = 0x21;
inline constexpr UINT VK_NEXT = 0x22;
inline constexpr UINT VK_END = 0x23;
inline constexpr UINT VK_HOME = 0x24;
inline constexpr UINT VK_LEFT = 0x25;
inline constexpr UINT VK_UP = 0x26;
inline constexpr UINT VK_RIGHT = 0x27;
inline constexpr UINT VK_DOWN = 0x28;
inline constexpr UINT VK_SELECT = 0x29;
inline constexpr UINT VK_PRINT = 0x2A;
inline constexpr UINT VK_EXECUTE = 0x2B;
inline constexpr UINT VK_SNAPSHOT = 0x2C;
inline constexpr UINT VK_INSERT = 0x2D;
inline constexpr UINT VK_DELETE = 0x2E;
inline constexpr UINT VK_HELP = 0x2F;
// '0'..'9' and 'A'..'Z' are their own virtual keys.
inline constexpr UINT VK_NUMPAD0 = 0x60;
inline constexpr UINT VK_NUMPAD9 = 0x69;
inline constexpr UINT VK_MULTIPLY = 0x6A;
inline constexpr UINT VK_ADD = 0x6B;
inline constexpr UINT VK_SEPARATOR = 0x6C;
inline constexpr UINT VK_SUBTRACT = 0x6D;
inline constexpr UINT VK_DECIMAL = 0x6E;
inline constexpr UINT VK_DIVIDE = 0x6F;
inline constexpr UINT VK_F1 = 0x70;
inline constexpr UINT VK_F2 = 0x71;
inline constexpr UINT VK_F3 = 0x72;
inline constexpr UINT VK_F4 = 0x73;
inline constexpr UINT VK_F5 = 0x74;
inline constexpr UINT VK_F6 = 0x75;
inline constexpr UINT VK_F7 = 0x76;
inline constexpr UINT VK_F8 = 0x77;
inline constexpr UINT VK_F9 = 0x78;
inline constexpr UINT VK_F10 = 0x79;
inline constexpr UINT VK_F11 = 0x7A;
inline constexpr UINT VK_F12 = 0x7B;
inline constexpr UINT VK_NUMLOCK = 0x90;
inline constexpr UINT VK_SCROLL = 0x91;
inline constexpr UINT VK_OEM_1 = 0xBA;       // ;:
inline constexpr UINT VK_OEM_PLUS = 0xBB;    // =+
inline constexpr UINT VK_OEM_COMMA = 0xBC;   // ,<
inline constexpr UINT VK_OEM_MINUS = 0xBD;   // -_
inline constexpr UINT VK_OEM_PERIOD = 0xBE;  // .>
inline constexpr UINT VK_OEM_2 = 0xBF;       // /?
inline constexpr UINT VK_OEM_3 = 0xC0;       // `~
inline constexpr UINT VK_OEM_4 = 0xDB;       // [{
inline constexpr UINT VK_OEM_5 = 0xDC;       // \|
inline constexpr UINT VK_OEM_6 = 0xDD;       // ]}
inline constexpr UINT VK_OEM_7 = 0xDE;       // '"

// ---- Window classes ---------------------------------------------------------------------
struct WNDCLASS {
    UINT style{0};  // CS_*
    WNDPROC lpfnWndProc{nullptr};
    int16_t cbClsExtra{0};
    int16_t cbWndExtra{0};
    HINSTANCE hInstance{0};
    HICON hIcon{0};
    HCURSOR hCursor{0};
    HBRUSH hbrBackground{0};  // a brush, or a system colour number + 1, or 0 for none
    LPCSTR lpszMenuName{nullptr};
    LPCSTR lpszClassName{nullptr};
};
using LPWNDCLASS = WNDCLASS*;

// 0 on failure: no procedure or name, or the class exists for that instance.
ATOM RegisterClass(const WNDCLASS* wndClass);
// Fails while windows of the class exist.
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* out);
int16_t GetClassName(HWND hwnd, LPSTR buffer, int16_t capacity);

// GetClassWord/GetClassLong offsets (non-negative offsets address the extra bytes).
inline constexpr int16_t GCW_HBRBACKGROUND = -10;
inline constexpr int16_t GCW_HCURSOR = -12;
inline constexpr int16_t GCW_HICON = -14;
inline constexpr int16_t GCW_HMODULE = -16;
inline constexpr int16_t GCW_CBWNDEXTRA = -18;
inline constexpr int16_t GCW_CBCLSEXTRA = -20;
inline constexpr int16_t GCL_WNDPROC = -24;
inline constexpr int16_t GCW_STYLE = -26;
WORD GetClassWord(HWND hwnd, int16_t offset);
WORD SetClassWord(HWND hwnd, int16_t offset, WORD value);
LONG GetClassLong(HWND hwnd, int16_t offset);
LONG SetClassLong(HWND hwnd, int16_t offset, LONG value);

// ---- Windows ------------------------------------------------------------------------------
struct CREATESTRUCT {
    void* lpCreateParams{nullptr};
    HINSTANCE hInstance{0};
    HMENU hMenu{0};
    HWND hwndParent{0};
    int16_t cy{0};
    int16_t cx{0};
    int16_t y{0};
    int16_t x{0};
    LONG style{0};
    LPCSTR lpszName{nullptr};
    LPCSTR lpszClass{nullptr};
    DWORD dwExStyle{0};
};
using LPCREATESTRUCT = CREATESTRUCT*;

inline constexpr int16_t CW_USEDEFAULT = static_cast<int16_t>(0x8000);

// The window procedure gets WM_NCCREATE, then WM_CREATE (lParam: the CREATESTRUCT),
// then WM_SIZE and WM_MOVE, all before the call returns; with WS_VISIBLE the window
// is then shown (and a top-level window activated). A result of FALSE to WM_NCCREATE
// or -1 to WM_CREATE destroys the window and the call returns 0. For a child window
// hMenu is its id.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int16_t x, int16_t y,
                    int16_t width, int16_t height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int16_t x, int16_t y, int16_t width, int16_t height,
                  HWND parent, HMENU menu, HINSTANCE instance, void* param);
// Hides the window, destroys the windows it owns, then its children (each gets
// WM_DESTROY and WM_NCDESTROY) and then the window itself: WM_DESTROY, WM_NCDESTROY.
// Its timers and its posted messages go with it.
BOOL DestroyWindow(HWND hwnd);

BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);  // WS_VISIBLE on the window and on every parent
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);  // hwnd is a descendant of parent
// Sends WM_ENABLE; a window that loses enabling also loses the focus and the capture.
// Returns nonzero when the window was disabled before.
BOOL EnableWindow(HWND hwnd, BOOL enable);

// For a child window its parent; for a top-level window its owner.
HWND GetParent(HWND hwnd);
HWND SetParent(HWND child, HWND newParent);
HWND GetDesktopWindow();

inline constexpr UINT GW_HWNDFIRST = 0;
inline constexpr UINT GW_HWNDLAST = 1;
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_HWNDPREV = 3;
inline constexpr UINT GW_OWNER = 4;
inline constexpr UINT GW_CHILD = 5;
// Windows in z-order, front first: GW_CHILD gives the front child, GW_HWNDNEXT the
// sibling behind. Top-level windows are the desktop's children.
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetTopWindow(HWND hwnd);
// A top-level window by class and/or caption (nullptr matches any), front first.
HWND FindWindow(LPCSTR className, LPCSTR windowName);
// The front visible window under a screen point (children included), 0 for none.
HWND WindowFromPoint(POINT point);
// The child of parent under a point in parent's client coordinates (parent itself
// when no child is there; 0 when the point is outside it).
HWND ChildWindowFromPoint(HWND parent, POINT point);

void GetWindowRect(HWND hwnd, RECT* rect);  // screen coordinates
void GetClientRect(HWND hwnd, RECT* rect);  // (0, 0, width, height) of the client area
void ClientToScreen(HWND hwnd, POINT* point);
void ScreenToClient(HWND hwnd, POINT* point);
void MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
// Adds the frame and caption that the style gives around a client rectangle.
void AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
void AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);

inline constexpr int16_t SW_HIDE = 0;
inline constexpr int16_t SW_SHOWNORMAL = 1;
inline constexpr int16_t SW_NORMAL = 1;
inline constexpr int16_t SW_SHOWMINIMIZED = 2;
inline constexpr int16_t SW_SHOWMAXIMIZED = 3;
inline constexpr int16_t SW_MAXIMIZE = 3;
inline constexpr int16_t SW_SHOWNOACTIVATE = 4;
inline constexpr int16_t SW_SHOW = 5;
inline constexpr int16_t SW_MINIMIZE = 6;
inline constexpr int16_t SW_SHOWMINNOACTIVE = 7;
inline constexpr int16_t SW_SHOWNA = 8;
inline constexpr int16_t SW_RESTORE = 9;
// Returns nonzero when the window was visible before. Showing a top-level window
// with SW_SHOWNORMAL, SW_SHOW, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED or SW_RESTORE
// activates it. There are no minimised or maximised states: those commands only show.
BOOL ShowWindow(HWND hwnd, int16_t command);

inline constexpr HWND HWND_TOP = 0;
inline constexpr HWND HWND_BOTTOM = 1;
inline constexpr HWND HWND_TOPMOST = 0xFFFF;
inline constexpr HWND HWND_NOTOPMOST = 0xFFFE;
inline constexpr HWND HWND_BROADCAST = 0xFFFF;  // PostMessage, SendMessage: every top-level window
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;
inline constexpr UINT SWP_DRAWFRAME = SWP_FRAMECHANGED;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline constexpr UINT SWP_NOCOPYBITS = 0x0100;
inline constexpr UINT SWP_NOOWNERZORDER = 0x0200;
// Moves, sizes and reorders (WM_MOVE, WM_SIZE when they change); HWND_TOPMOST and
// HWND_NOTOPMOST set and clear WS_EX_TOPMOST. The areas uncovered are invalidated.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int16_t x, int16_t y, int16_t width, int16_t height, UINT flags);
BOOL MoveWindow(HWND hwnd, int16_t x, int16_t y, int16_t width, int16_t height, BOOL repaint);
void BringWindowToTop(HWND hwnd);

// Window words and longs; non-negative offsets address the cbWndExtra bytes.
inline constexpr int16_t GWL_WNDPROC = -4;
inline constexpr int16_t GWW_HINSTANCE = -6;
inline constexpr int16_t GWW_HWNDPARENT = -8;  // the parent of a child, the owner of a top-level window
inline constexpr int16_t GWW_ID = -12;
inline constexpr int16_t GWL_STYLE = -16;
inline constexpr int16_t GWL_EXSTYLE = -20;
WORD GetWindowWord(HWND hwnd, int16_t offset);
WORD SetWindowWord(HWND hwnd, int16_t offset, WORD value);
LONG GetWindowLong(HWND hwnd, int16_t offset);
LONG SetWindowLong(HWND hwnd, int16_t offset, LONG value);
WNDPROC WndProcFromLong(LONG number);  // nullptr for a number never handed out
LONG WndProcToLong(WNDPROC proc);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Through WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH (DefWindowProc keeps the text).
// GetWindowText copies at most capacity - 1 characters and returns the count.
void SetWindowText(HWND hwnd, LPCSTR text);
int16_t GetWindowText(HWND hwnd, LPSTR buffer, int16_t capacity);
int16_t GetWindowTextLength(HWND hwnd);

// Window properties: a handle stored under a name.
BOOL SetProp(HWND hwnd, LPCSTR name, HANDLE data);
HANDLE GetProp(HWND hwnd, LPCSTR name);
HANDLE RemoveProp(HWND hwnd, LPCSTR name);

// ---- Messages and the message loop ---------------------------------------------------------
inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;
inline constexpr UINT PM_NOYIELD = 0x0002;

// hwnd 0 posts a message for no window (it reaches the loop, DispatchMessage drops it).
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window procedure at once (0 for a bad handle); nests freely.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Waits for the next message whose window is hwnd (0: any) and whose number lies in
// first..last (0, 0: any). Returns 0 for WM_QUIT, else nonzero.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags);
// Waits until a message is ready.
void WaitMessage();
// Posts WM_CHAR (WM_SYSCHAR) for a key-down that gives a character on the US layout;
// nonzero then. A backend's text event that follows such a key-down (before its
// key-up) is taken for the same character and dropped; other text events become
// WM_CHAR for the focus window.
BOOL TranslateMessage(const MSG* msg);
// Calls the window procedure, or for WM_TIMER with a callback in lParam, the callback
// (only a callback that is really set for that timer).
LRESULT DispatchMessage(const MSG* msg);
// WM_QUIT with exitCode in wParam comes once the queue holds no posted messages or input.
void PostQuitMessage(int16_t exitCode);
// 0xC000 .. 0xFFFF: the same number for the same text, letters without regard to case.
UINT RegisterWindowMessage(LPCSTR text);
// Nonzero while a window procedure handles a message sent by another task; with one
// task running, always 0.
BOOL InSendMessage();
DWORD GetMessagePos();  // the cursor at the last message retrieved: x low word, y high word
LONG GetMessageTime();  // its time in milliseconds
BOOL GetInputState();   // nonzero when mouse or keyboard input waits

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Timers ---------------------------------------------------------------------------------
// WM_TIMER after each period (made only when the queue is otherwise empty, one at a
// time per timer). With a callback the message carries it in lParam and
// DispatchMessage calls it as callback(hwnd, WM_TIMER, id, GetTickCount()).
// The same window and id replace the period (and callback). With no window a new
// id is made and returned. 0 on failure.
UINT SetTimer(HWND hwnd, UINT id, UINT periodMillis, TIMERPROC callback);
BOOL KillTimer(HWND hwnd, UINT id);

// ---- Invalid areas ----------------------------------------------------------------------------
// rect in client coordinates, nullptr for the whole client area; hwnd 0: every window.
void InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
void ValidateRect(HWND hwnd, const RECT* rect);
// Sends WM_PAINT at once when the window has an invalid area.
void UpdateWindow(HWND hwnd);
// The bounding rectangle of the invalid area; 0 when there is none.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);

// ---- Mouse and keyboard ------------------------------------------------------------------------
HWND SetCapture(HWND hwnd);  // returns the previous capture window
void ReleaseCapture();
HWND GetCapture();
void GetCursorPos(POINT* point);
// The platform's beep, whatever the type (0, -1 or an MB_ICON code): input refused.
void MessageBeep(UINT type);
// Moves the cursor, clipped to the screen and to the ClipCursor rectangle; the
// move is seen as mouse input (WM_MOUSEMOVE).
void SetCursorPos(int16_t x, int16_t y);
void ClipCursor(const RECT* rect);  // nullptr: the whole screen
void GetClipCursor(RECT* rect);
HCURSOR SetCursor(HCURSOR cursor);  // 0: no cursor. Returns the previous one
HCURSOR GetCursor();
int16_t ShowCursor(BOOL show);  // the new display count; the cursor shows at 0 and above
// Negative (high bit) while the key is down; low bit toggled by each press.
int16_t GetKeyState(int16_t virtualKey);
int16_t GetAsyncKeyState(int16_t virtualKey);
UINT GetDoubleClickTime();  // 500 ms

// ---- Focus and activation ---------------------------------------------------------------------
// Activating sends, to the window losing activation, WM_NCACTIVATE(FALSE) (a result of
// 0 refuses: nothing changes) and WM_ACTIVATE(WA_INACTIVE); WM_ACTIVATEAPP when the
// task becomes active or inactive; to the new window WM_NCACTIVATE(TRUE) and
// WM_ACTIVATE(WA_ACTIVE), whose default handling gives it the focus (WM_KILLFOCUS to
// the old focus window, then WM_SETFOCUS).
HWND SetActiveWindow(HWND hwnd);  // the previously active window, 0 when refused
HWND GetActiveWindow();
HWND SetFocus(HWND hwnd);  // the previous focus window
HWND GetFocus();

// ---- Message-filter hooks ---------------------------------------------------------------------
inline constexpr int16_t WH_MSGFILTER = -1;
inline constexpr int16_t WH_SYSMSGFILTER = 6;
inline constexpr int16_t MSGF_DIALOGBOX = 0;
inline constexpr int16_t MSGF_MESSAGEBOX = 1;
inline constexpr int16_t MSGF_MENU = 2;
inline constexpr int16_t MSGF_MOVE = 3;
inline constexpr int16_t MSGF_SIZE = 4;
inline constexpr int16_t MSGF_SCROLLBAR = 5;
inline constexpr int16_t MSGF_NEXTWINDOW = 6;
// Installs proc in front of the chain and returns the hook installed before (0 for
// none, and for a hook type other than WH_MSGFILTER and WH_SYSMSGFILTER).
FARPROC SetWindowsHook(int16_t hookType, FARPROC proc);
BOOL UnhookWindowsHook(int16_t hookType, FARPROC proc);
// Calls the next hook of the chain after the one running; 0 when there is none.
LRESULT DefHookProc(int16_t code, WPARAM wParam, LPARAM lParam, FARPROC* nextHook);
// The call point of modal loops: the system filters, then the task's message-filter
// hooks, get (code, 0, msg) before the loop handles the message. Nonzero: a hook has
// dealt with it and the loop must not handle it further.
BOOL CallMsgFilter(MSG* msg, int16_t code);
// The same with a HOOKPROC.
inline FARPROC SetWindowsHook(int16_t hookType, HOOKPROC proc) { return SetWindowsHook(hookType, ToFarProc(proc)); }
inline BOOL UnhookWindowsHook(int16_t hookType, HOOKPROC proc) { return UnhookWindowsHook(hookType, ToFarProc(proc)); }

// ---- System metrics ---------------------------------------------------------------------------
inline constexpr int16_t SM_CXSCREEN = 0;
inline constexpr int16_t SM_CYSCREEN = 1;
inline constexpr int16_t SM_CXVSCROLL = 2;
inline constexpr int16_t SM_CYHSCROLL = 3;
inline constexpr int16_t SM_CYCAPTION = 4;
inline constexpr int16_t SM_CXBORDER = 5;
inline constexpr int16_t SM_CYBORDER = 6;
inline constexpr int16_t SM_CXDLGFRAME = 7;
inline constexpr int16_t SM_CYDLGFRAME = 8;
inline constexpr int16_t SM_CYVTHUMB = 9;
inline constexpr int16_t SM_CXHTHUMB = 10;
inline constexpr int16_t SM_CXICON = 11;
inline constexpr int16_t SM_CYICON = 12;
inline constexpr int16_t SM_CXCURSOR = 13;
inline constexpr int16_t SM_CYCURSOR = 14;
inline constexpr int16_t SM_CYMENU = 15;
inline constexpr int16_t SM_CXFULLSCREEN = 16;
inline constexpr int16_t SM_CYFULLSCREEN = 17;
inline constexpr int16_t SM_CYKANJIWINDOW = 18;
inline constexpr int16_t SM_MOUSEPRESENT = 19;
inline constexpr int16_t SM_CYVSCROLL = 20;
inline constexpr int16_t SM_CXHSCROLL = 21;
inline constexpr int16_t SM_DEBUG = 22;
inline constexpr int16_t SM_SWAPBUTTON = 23;
inline constexpr int16_t SM_CXMIN = 28;
inline constexpr int16_t SM_CYMIN = 29;
inline constexpr int16_t SM_CXSIZE = 30;
inline constexpr int16_t SM_CYSIZE = 31;
inline constexpr int16_t SM_CXFRAME = 32;
inline constexpr int16_t SM_CYFRAME = 33;
inline constexpr int16_t SM_CXMINTRACK = 34;
inline constexpr int16_t SM_CYMINTRACK = 35;
inline constexpr int16_t SM_CXDOUBLECLK = 36;
inline constexpr int16_t SM_CYDOUBLECLK = 37;
inline constexpr int16_t SM_CXICONSPACING = 38;
inline constexpr int16_t SM_CYICONSPACING = 39;
inline constexpr int16_t SM_MENUDROPALIGNMENT = 40;
inline constexpr int16_t SM_PENWINDOWS = 41;  // the pen extension's module handle, 0 without
inline constexpr int16_t SM_DBCSENABLED = 42;
int16_t GetSystemMetrics(int16_t index);

// ---- Cursors and icons ------------------------------------------------------------------------
inline LPCSTR IDC_ARROW() { return MAKEINTRESOURCE(32512); }
inline LPCSTR IDC_IBEAM() { return MAKEINTRESOURCE(32513); }
inline LPCSTR IDC_WAIT() { return MAKEINTRESOURCE(32514); }
inline LPCSTR IDC_CROSS() { return MAKEINTRESOURCE(32515); }
inline LPCSTR IDC_UPARROW() { return MAKEINTRESOURCE(32516); }
inline LPCSTR IDC_SIZE() { return MAKEINTRESOURCE(32640); }
inline LPCSTR IDC_ICON() { return MAKEINTRESOURCE(32641); }
inline LPCSTR IDI_APPLICATION() { return MAKEINTRESOURCE(32512); }
inline LPCSTR IDI_HAND() { return MAKEINTRESOURCE(32513); }
inline LPCSTR IDI_QUESTION() { return MAKEINTRESOURCE(32514); }
inline LPCSTR IDI_EXCLAMATION() { return MAKEINTRESOURCE(32515); }
inline LPCSTR IDI_ASTERISK() { return MAKEINTRESOURCE(32516); }
// instance 0: one of the platform's standard cursors or icons. Otherwise the
// module's RT_ICON (RT_CURSOR) resource of that name. 0 when there is none.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
inline HCURSOR LoadCursor(HINSTANCE instance, UINT id) { return LoadCursor(instance, MAKEINTRESOURCE(id)); }
inline HICON LoadIcon(HINSTANCE instance, UINT id) { return LoadIcon(instance, MAKEINTRESOURCE(id)); }

// ---- Rectangles -------------------------------------------------------------------------------
void SetRect(RECT* rect, int16_t left, int16_t top, int16_t right, int16_t bottom);
void SetRectEmpty(RECT* rect);
void CopyRect(RECT* to, const RECT* from);
BOOL IsRectEmpty(const RECT* rect);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* rect, POINT point);
void OffsetRect(RECT* rect, int16_t dx, int16_t dy);
void InflateRect(RECT* rect, int16_t dx, int16_t dy);
BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b);  // 0 (and out empty) when they do not meet
BOOL UnionRect(RECT* out, const RECT* a, const RECT* b);

// ---- Drawing text, focus rectangles and icons ---------------------------------------------------
inline constexpr UINT DT_TOP = 0x0000;
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;  // with DT_SINGLELINE
inline constexpr UINT DT_BOTTOM = 0x0008;   // with DT_SINGLELINE
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_EXPANDTABS = 0x0040;
inline constexpr UINT DT_TABSTOP = 0x0080;
inline constexpr UINT DT_NOCLIP = 0x0100;
inline constexpr UINT DT_EXTERNALLEADING = 0x0200;
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;
inline constexpr UINT DT_INTERNAL = 0x1000;
// Draws text formatted in rect with the context's font and colours: line feeds
// ("\r\n" or "\n") break lines, DT_WORDBREAK breaks between words that pass the
// right edge, "&" underlines the next character and "&&" is one ampersand (unless
// DT_NOPREFIX), DT_EXPANDTABS expands tabs to eight average characters. count -1:
// up to the terminating zero. DT_CALCRECT draws nothing and sets rect's right and
// bottom to what the text needs. Returns the height of the text drawn.
int16_t DrawText(HDC hdc, LPCSTR text, int16_t count, RECT* rect, UINT format);
// The dotted focus rectangle, drawn by inverting: twice removes it.
void DrawFocusRect(HDC hdc, const RECT* rect);
// Draws a text greyed, as disabled controls show it: in the grey text colour
// (COLOR_GRAYTEXT), transparently. proc 0: data is the text, drawn with TextOut at
// (x, y) (count 0: its whole length); otherwise proc(hdc, data, count) draws it
// with the grey colour set. The brush, width and height are not used.
using GRAYSTRINGPROC = BOOL (*)(HDC hdc, LPARAM data, int16_t count);
BOOL GrayString(HDC hdc, HBRUSH brush, GRAYSTRINGPROC proc, LPARAM data, int16_t count, int16_t x, int16_t y,
                int16_t width, int16_t height);
// Draws a 32 x 32 icon with its top-left at (x, y): the icon's transparent pixels
// leave what is there. The standard icons and module icon resources.
BOOL DrawIcon(HDC hdc, int16_t x, int16_t y, HICON icon);

// ---- The caret --------------------------------------------------------------------------------
// One caret for the system, owned by a window: a solid block (bitmap 0) or grey
// block (bitmap 1) of width x height (0 for the border width), drawn by inverting
// its pixels in the window. It starts hidden; ShowCaret and HideCaret nest, and it
// blinks while shown, through the platform's timers (GetCaretBlinkTime ms per phase).
BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int16_t width, int16_t height);
void DestroyCaret();
void ShowCaret(HWND hwnd);  // hwnd 0: the caret's window
void HideCaret(HWND hwnd);
void SetCaretPos(int16_t x, int16_t y);  // client coordinates of the caret's window
void GetCaretPos(POINT* point);
void SetCaretBlinkTime(UINT millis);
UINT GetCaretBlinkTime();  // 530 ms unless set

// ---- The standard controls: BUTTON, STATIC, EDIT and SCROLLBAR ---------------------------------------------
// Each control sends WM_CTLCOLOR to its parent before it paints (wParam: the
// context, lParam: MAKELONG(control, CTLCOLOR_x)) and paints with the brush and
// colours it gets back; it draws with the font of WM_SETFONT (0: the system font).
// Notifications reach the parent as WM_COMMAND, wParam the control's id, lParam
// MAKELONG(control, code).
inline constexpr WORD CTLCOLOR_MSGBOX = 0;
inline constexpr WORD CTLCOLOR_EDIT = 1;
inline constexpr WORD CTLCOLOR_LISTBOX = 2;
inline constexpr WORD CTLCOLOR_BTN = 3;
inline constexpr WORD CTLCOLOR_DLG = 4;
inline constexpr WORD CTLCOLOR_SCROLLBAR = 5;
inline constexpr WORD CTLCOLOR_STATIC = 6;

// WM_GETDLGCODE results: what a control wants of the dialog's keys, and what it is.
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
inline constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
inline constexpr LRESULT DLGC_HASSETSEL = 0x0008;
inline constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;
inline constexpr LRESULT DLGC_STATIC = 0x0100;
inline constexpr LRESULT DLGC_BUTTON = 0x2000;

// Buttons. BM_SETSTATE wParam nonzero shows the pressed look; BM_GETSTATE gives the
// check state (low two bits) | BST_PUSHED | BST_FOCUS. BM_SETSTYLE wParam: the new
// BS_ kind (BS_PUSHBUTTON, BS_DEFPUSHBUTTON), lParam nonzero repaints.
inline constexpr UINT BM_GETCHECK = WM_USER + 0;
inline constexpr UINT BM_SETCHECK = WM_USER + 1;
inline constexpr UINT BM_GETSTATE = WM_USER + 2;
inline constexpr UINT BM_SETSTATE = WM_USER + 3;
inline constexpr UINT BM_SETSTYLE = WM_USER + 4;
inline constexpr WORD BST_UNCHECKED = 0x0000;
inline constexpr WORD BST_CHECKED = 0x0001;
inline constexpr WORD BST_INDETERMINATE = 0x0002;
inline constexpr WORD BST_PUSHED = 0x0004;
inline constexpr WORD BST_FOCUS = 0x0008;
inline constexpr WORD BN_CLICKED = 0;
inline constexpr WORD BN_PAINT = 1;
inline constexpr WORD BN_HILITE = 2;
inline constexpr WORD BN_UNHILITE = 3;
inline constexpr WORD BN_DISABLE = 4;
inline constexpr WORD BN_DOUBLECLICKED = 5;

// Statics. STM_SETICON wParam: the icon; returns the one before.
inline constexpr UINT STM_SETICON = WM_USER + 0;
inline constexpr UINT STM_GETICON = WM_USER + 1;

// Edit fields (single line). EM_GETSEL: start low word, end high word. EM_SETSEL
// lParam: MAKELONG(start, end), end -1: to the end of the text. EM_LIMITTEXT
// wParam: the most characters the user may type (0: the default, 30000).
inline constexpr UINT EM_GETSEL = WM_USER + 0;
inline constexpr UINT EM_SETSEL = WM_USER + 1;
inline constexpr UINT EM_GETRECT = WM_USER + 2;
inline constexpr UINT EM_SETRECT = WM_USER + 3;
inline constexpr UINT EM_GETMODIFY = WM_USER + 8;
inline constexpr UINT EM_SETMODIFY = WM_USER + 9;
inline constexpr UINT EM_GETLINECOUNT = WM_USER + 10;
inline constexpr UINT EM_LINELENGTH = WM_USER + 17;
inline constexpr UINT EM_REPLACESEL = WM_USER + 18;
inline constexpr UINT EM_GETLINE = WM_USER + 20;
inline constexpr UINT EM_LIMITTEXT = WM_USER + 21;
inline constexpr UINT EM_CANUNDO = WM_USER + 22;
inline constexpr UINT EM_UNDO = WM_USER + 23;
inline constexpr UINT EM_SETPASSWORDCHAR = WM_USER + 28;
inline constexpr UINT EM_EMPTYUNDOBUFFER = WM_USER + 29;
inline constexpr UINT EM_SETREADONLY = WM_USER + 31;
inline constexpr UINT EM_GETPASSWORDCHAR = WM_USER + 34;
inline constexpr WORD EN_SETFOCUS = 0x0100;
inline constexpr WORD EN_KILLFOCUS = 0x0200;
inline constexpr WORD EN_CHANGE = 0x0300;
inline constexpr WORD EN_UPDATE = 0x0400;
inline constexpr WORD EN_ERRSPACE = 0x0500;
inline constexpr WORD EN_MAXTEXT = 0x0501;
inline constexpr WORD EN_HSCROLL = 0x0601;
inline constexpr WORD EN_VSCROLL = 0x0602;

// Scroll bars (the SCROLLBAR class). The bar tells its parent what the user asks
// for with WM_VSCROLL (SBS_VERT) or WM_HSCROLL (SBS_HORZ): wParam an SB_ code,
// lParam MAKELONG(position, bar), the position meaningful for SB_THUMBTRACK and
// SB_THUMBPOSITION; every press, key or drag ends with SB_ENDSCROLL. The bar never
// moves its thumb by itself: the parent answers with SetScrollPos. Only SB_CTL
// (the bar is the window given) is supported; the others return 0.
inline constexpr int16_t SB_HORZ = 0;
inline constexpr int16_t SB_VERT = 1;
inline constexpr int16_t SB_CTL = 2;
int16_t SetScrollPos(HWND hwnd, int16_t bar, int16_t pos, BOOL redraw);  // the position before
int16_t GetScrollPos(HWND hwnd, int16_t bar);
void SetScrollRange(HWND hwnd, int16_t bar, int16_t minPos, int16_t maxPos, BOOL redraw);
void GetScrollRange(HWND hwnd, int16_t bar, int16_t* minPos, int16_t* maxPos);

// ---- The system menu --------------------------------------------------------------------------------
// Only the state of its commands is kept (there is no menu to show): GetSystemMenu(w,
// FALSE) gives the window's own copy of the standard items (SC_RESTORE, SC_MOVE,
// SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE, SC_TASKLIST), 0 for a window without
// WS_SYSMENU; GetSystemMenu(w, TRUE) puts the standard menu back and returns 0. While
// Close is greyed, Alt+F4 does not close the window.
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
// The item's previous MF_GRAYED/MF_DISABLED state, -1 when there is no such item.
int16_t EnableMenuItem(HMENU menu, UINT item, UINT flags);
int16_t GetMenuState(HMENU menu, UINT item, UINT flags);

// ---- Help -----------------------------------------------------------------------------------------
inline constexpr UINT HELP_CONTEXT = 0x0001;
inline constexpr UINT HELP_QUIT = 0x0002;
inline constexpr UINT HELP_INDEX = 0x0003;
inline constexpr UINT HELP_HELPONHELP = 0x0004;
// The help program (platform/help): HELP_CONTEXT opens the help window on the topic
// with context number data of the help file, or shows that topic in the open
// window, and brings it to the front; HELP_INDEX shows the file's first topic.
// The file is named without a folder and looked for in the help folders
// (platform/help.h). 0 when the file or the topic cannot be found or read.
// HELP_QUIT closes the help window (whoever opened it) and gives 1.
BOOL WinHelp(HWND hwnd, LPCSTR helpFile, UINT command, DWORD data);

// ---- Dialogs and message boxes ------------------------------------------------------------------
// Dialogs are made from the templates that the resource compiler writes (RT_DIALOG
// resources holding a platform::DialogTemplate). Positions and sizes in a template
// are dialog units: a horizontal unit is a quarter of the dialog font's average
// character width, a vertical unit an eighth of its character height. The template's
// position is that of the client area, relative to the owner's client area (to the
// screen with DS_ABSALIGN or without owner); the dialog is kept on the screen.
//
// Creation: the dialog window (DS_MODALFRAME gives the modal frame), WM_SETFONT to it
// and, in template order, to each control as it is made (with DS_SETFONT), then
// WM_INITDIALOG (wParam: the first WS_TABSTOP control, lParam: the init parameter); a
// nonzero result puts the focus on that control. A control that cannot be made fails
// the whole dialog. The dialog procedure's result of 0 means the default handling
// (DefDlgProc) runs; for most messages the value the window system sees is then
// DWL_MSGRESULT.
//
// DialogBox runs the modal loop: the owner is disabled until EndDialog (and enabled
// again, and activated, before the dialog is destroyed); before each message the
// message-filter hook gets it with MSGF_DIALOGBOX (nonzero swallows it); every other
// window's messages, timers and paints are dispatched as usual. A dialog without
// WS_VISIBLE is shown once the queue first runs empty. -1 when the template cannot
// be found or the dialog cannot be made; dialogs nest.
int16_t DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, FARPROC dialogProc);
int16_t DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, FARPROC dialogProc, LPARAM initParam);
// A modeless dialog, shown when the template has WS_VISIBLE; 0 on failure.
HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, FARPROC dialogProc);
HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, FARPROC dialogProc, LPARAM initParam);
// Ends a modal dialog with `result` (DialogBox's value) once its procedure returns.
void EndDialog(HWND dialog, int16_t result);
// The window procedure of the dialog class; a dialog of a class of its own calls it
// for what its window procedure leaves.
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
inline int16_t DialogBox(HINSTANCE instance, UINT id, HWND owner, FARPROC dialogProc) {
    return DialogBox(instance, MAKEINTRESOURCE(id), owner, dialogProc);
}
inline HWND CreateDialog(HINSTANCE instance, UINT id, HWND owner, FARPROC dialogProc) {
    return CreateDialog(instance, MAKEINTRESOURCE(id), owner, dialogProc);
}

// The dialog keyboard, for a message of the dialog or of one of its controls: Tab and
// Shift+Tab (WS_TABSTOP controls), the arrow keys (inside a WS_GROUP group, checking
// automatic radio buttons), Enter (the default button, else IDOK), Esc (IDCANCEL),
// mnemonics ("&x" with or without Alt, of buttons and of the static text before a
// control). Nonzero when the message was for the dialog: it has then been handled
// (translated and dispatched when it needed nothing else).
BOOL IsDialogMessage(HWND dialog, MSG* msg);
// The next (previous) WS_TABSTOP control after `control` (0: from the start), wrapping;
// the next (previous) one in control's group. Disabled and hidden controls are passed.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

// Dialog helpers. Texts through WM_GETTEXT/WM_SETTEXT; integers in decimal.
HWND GetDlgItem(HWND dialog, int16_t id);
int16_t GetDlgCtrlID(HWND control);
int16_t GetDlgItemText(HWND dialog, int16_t id, LPSTR buffer, int16_t capacity);
void SetDlgItemText(HWND dialog, int16_t id, LPCSTR text);
// The value of the control's text (leading blanks and a sign allowed, the rest must be
// digits); *translated (when given) says whether it was one. 0 when it is not.
UINT GetDlgItemInt(HWND dialog, int16_t id, BOOL* translated, BOOL isSigned);
void SetDlgItemInt(HWND dialog, int16_t id, UINT value, BOOL isSigned);
LRESULT SendDlgItemMessage(HWND dialog, int16_t id, UINT message, WPARAM wParam, LPARAM lParam);
void CheckDlgButton(HWND dialog, int16_t id, UINT check);
// Checks `check` and clears every other button from first to last.
void CheckRadioButton(HWND dialog, int16_t first, int16_t last, int16_t check);
UINT IsDlgButtonChecked(HWND dialog, int16_t id);
// Dialog units to pixels with the dialog's base units.
void MapDialogRect(HWND dialog, RECT* rect);
// The base units of the system font: width low word, height high word.
LONG GetDialogBaseUnits();

inline constexpr UINT DM_GETDEFID = WM_USER + 0;  // MAKELONG(id, DC_HASDEFID), 0 for none
inline constexpr UINT DM_SETDEFID = WM_USER + 1;  // wParam: the id; moves the default frame
inline constexpr WORD DC_HASDEFID = 0x534B;

// DialogBox's window extra bytes: the dialog procedure's result for messages whose
// value is not the procedure's own, and a word of the application's.
inline constexpr int16_t DWL_MSGRESULT = 0;
inline constexpr int16_t DWL_USER = 8;
inline constexpr int16_t DLGWINDOWEXTRA = 30;

// Message boxes: the text word-wrapped (line feeds kept), the box sized to it and
// centred on the owner (the screen without one), the owner disabled while it is up,
// the message-filter hook called with MSGF_MESSAGEBOX. The id of the button pressed;
// Esc (and Close) give IDCANCEL where there is a Cancel button, IDOK in an MB_OK box,
// nothing in the others, whose Close is greyed. 0 when the box cannot be made.
inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_OKCANCEL = 0x0001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
inline constexpr UINT MB_YESNOCANCEL = 0x0003;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_RETRYCANCEL = 0x0005;
inline constexpr UINT MB_ICONHAND = 0x0010;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_ICONASTERISK = 0x0040;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_DEFBUTTON1 = 0x0000;
inline constexpr UINT MB_DEFBUTTON2 = 0x0100;
inline constexpr UINT MB_DEFBUTTON3 = 0x0200;
inline constexpr UINT MB_APPLMODAL = 0x0000;
inline constexpr UINT MB_SYSTEMMODAL = 0x1000;
inline constexpr UINT MB_TASKMODAL = 0x2000;
inline constexpr int16_t IDOK = 1;
inline constexpr int16_t IDCANCEL = 2;
inline constexpr int16_t IDABORT = 3;
inline constexpr int16_t IDRETRY = 4;
inline constexpr int16_t IDIGNORE = 5;
inline constexpr int16_t IDYES = 6;
inline constexpr int16_t IDNO = 7;
int16_t MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style);
