// The arrow control: painting, the press with its highlight and repeat timer,
// the release, and the stepping of a parent's value.
#include "controls/arrow_control.h"

#include "host/exports.h"
#include "module/module_values.h"
#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16/user.h"
#include "module/module_guard.h"

namespace {

// The client area is drawn on a grid of 15 x 15 logical units: a line across
// row 7 and a triangle above and below it.
constexpr int16_t GridUnits = 15;
constexpr POINT UpArrow[] = {{7, 1}, {3, 5}, {11, 5}};
constexpr POINT DownArrow[] = {{7, 13}, {3, 9}, {11, 9}};
constexpr int16_t MiddleRow = 7;

void SendArrowCode(HWND control, UINT code) {
    const WORD id = static_cast<WORD>(GetWindowWord(control, GWW_ID));
    SendMessage(arrowTracking.arrowParent, WM_VSCROLL, code, MAKELONG(id, static_cast<WORD>(control)));
}

// The control's window rectangle split at its middle row, which belongs to
// neither half.
void SplitIntoHalves(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    const int16_t mid = static_cast<int16_t>((r.top + r.bottom) / 2);
    arrowTracking.upperHalf = RECT{r.left, r.top, r.right, mid};
    arrowTracking.lowerHalf = RECT{r.left, static_cast<int16_t>(mid + 1), r.right, r.bottom};
}

int16_t HalfOf(const RECT* half) { return half == &arrowTracking.upperHalf ? ArrowUpperHalf : ArrowLowerHalf; }

// Ends the press in progress as its release does: the highlight is undone, a
// repeating press sends SB_ENDSCROLL, the timer and its callback go.
void EndPress(HWND control, bool notify) {
    arrowTracking.pressedButton = 0;
    arrowTracking.pressedControl = 0;
    if (GetCapture() == control) {
        ReleaseCapture();
    }
    if (arrowTracking.highlightedHalf != nullptr) {
        ToggleArrowHighlight(control, HalfOf(arrowTracking.highlightedHalf));
        arrowTracking.highlightedHalf = nullptr;
    }
    if (arrowTracking.repeatTimerProc != nullptr && notify) {
        SendArrowCode(control, SB_ENDSCROLL);
    }
    // Killed whether or not its callback instance could be made, so that no
    // timer outlives the press.
    KillTimer(control, static_cast<UINT>(GetWindowWord(control, GWW_ID)));
    if (arrowTracking.repeatTimerProc != nullptr) {
        FreeProcInstance(ToFarProc(arrowTracking.repeatTimerProc));
        arrowTracking.repeatTimerProc = nullptr;
    }
}

// A press whose control no longer holds the capture (another window took it)
// is over: it ends as a release would.
bool EndPressIfCaptureLost() {
    const HWND control = arrowTracking.pressedControl;
    if (arrowTracking.pressedButton == 0 || GetCapture() == control) {
        return false;
    }
    EndPress(control, true);
    return true;
}

void PaintArrow(HWND control) {
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(control, &ps);
    RECT client;
    GetClientRect(control, &client);

    const HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    if (face != 0) {
        FillRect(dc, &client, face);
        DeleteObject(face);
    }
    const COLORREF textColor = GetSysColor(COLOR_BTNTEXT);
    const HBRUSH arrowBrush = CreateSolidBrush(textColor);
    const HGDIOBJ oldBrush = SelectObject(dc, arrowBrush);
    SetTextColor(dc, textColor);

    SetMapMode(dc, MM_ANISOTROPIC);
    SetViewportOrg(dc, client.left, client.top);
    SetViewportExt(dc, static_cast<int16_t>(client.right - client.left),
                   static_cast<int16_t>(client.bottom - client.top));
    SetWindowOrg(dc, 0, 0);
    SetWindowExt(dc, GridUnits, GridUnits);

    // The line between the halves is drawn with the context's own pen.
    MoveTo(dc, 0, MiddleRow);
    LineTo(dc, GridUnits, MiddleRow);

    const HPEN arrowPen = CreatePen(PS_SOLID, 1, textColor);
    const HGDIOBJ oldPen = SelectObject(dc, arrowPen);
    Polygon(dc, UpArrow, 3);
    Polygon(dc, DownArrow, 3);

    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(arrowPen);
    DeleteObject(arrowBrush);
    EndPaint(control, &ps);
}

LRESULT PressArrow(HWND control, UINT message, WPARAM keys) {
    EndPressIfCaptureLost();
    if (arrowTracking.pressedButton != 0) {
        return 0;
    }
    arrowTracking.pressedButton = message;
    arrowTracking.pressedControl = control;
    SetCapture(control);
    arrowTracking.arrowParent = GetParent(control);
    SplitIntoHalves(control);

    // A press on the row between the halves highlights and sends nothing; the
    // press is still held until its release, so moving onto a half lights it.
    const int16_t half = ArrowHalfAtCursor();
    if (half == ArrowNoHalf) {
        return 0;
    }
    ToggleArrowHighlight(control, half);

    const bool left = message == WM_LBUTTONDOWN;
    if ((keys & MK_SHIFT) != 0) {
        SendArrowCode(control, static_cast<UINT>(half + (left ? SB_TOP : SB_THUMBPOSITION)));
        SendArrowCode(control, SB_ENDSCROLL);
        return 0;
    }
    SendArrowCode(control, static_cast<UINT>(half + (left ? SB_LINEUP : SB_PAGEUP)));
    arrowTracking.repeatTimerProc =
        FromFarProc<TIMERPROC>(MakeProcInstance(ToFarProc(ArrowRepeatTimer), hostState.hInstance));
    SetTimer(control, static_cast<UINT>(GetWindowWord(control, GWW_ID)), ArrowFirstRepeatMillis,
             arrowTracking.repeatTimerProc);
    return 0;
}

LRESULT ReleaseArrow(HWND control, UINT message) {
    // Only the release of the button that started the press counts.
    if (arrowTracking.pressedButton == 0 || message != arrowTracking.pressedButton + 1) {
        return 0;
    }
    EndPress(control, true);
    return 0;
}

void TrackArrow(HWND control) {
    if (arrowTracking.pressedButton == 0 || EndPressIfCaptureLost()) {
        return;
    }
    const int16_t half = ArrowHalfAtCursor();
    if (half == ArrowNoHalf) {
        if (arrowTracking.highlightedHalf != nullptr) {
            ToggleArrowHighlight(control, HalfOf(arrowTracking.highlightedHalf));
            arrowTracking.highlightedHalf = nullptr;
        }
        return;
    }
    RECT* over = half == ArrowUpperHalf ? &arrowTracking.upperHalf : &arrowTracking.lowerHalf;
    RECT* other = half == ArrowUpperHalf ? &arrowTracking.lowerHalf : &arrowTracking.upperHalf;
    if (arrowTracking.highlightedHalf == other) {
        ToggleArrowHighlight(control, HalfOf(other));
        arrowTracking.highlightedHalf = nullptr;
    }
    if (arrowTracking.highlightedHalf != over) {
        ToggleArrowHighlight(control, half);
    }
}

// A double click jumps with the halves and parent of the last press, without
// capture, highlight or timer. Only a class with CS_DBLCLKS gets one.
LRESULT DoubleClickArrow(HWND control, UINT message) {
    const int16_t half = ArrowHalfAtCursor();
    if (half == ArrowNoHalf) {
        return 0;
    }
    const UINT jump = message == WM_LBUTTONDBLCLK ? SB_TOP : SB_THUMBPOSITION;
    SendArrowCode(control, static_cast<UINT>(half + jump));
    SendArrowCode(control, SB_ENDSCROLL);
    return 0;
}

}  // namespace

LRESULT ARROWCONTROLPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: PaintArrow(window); return 0;
    case WM_MOUSEMOVE: TrackArrow(window); return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: return PressArrow(window, message, wParam);
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: return ReleaseArrow(window, message);
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK: return DoubleClickArrow(window, message);
    case WM_CANCELMODE:
        // The system takes the mouse away: the press ends as its release would.
        if (arrowTracking.pressedButton != 0 && arrowTracking.pressedControl == window) {
            EndPress(window, true);
        }
        return DefWindowProc(window, message, wParam, lParam);
    case WM_DESTROY:
        // A control destroyed while pressed leaves no timer or callback behind.
        if (arrowTracking.pressedButton != 0 && arrowTracking.pressedControl == window) {
            EndPress(window, false);
        }
        return DefWindowProc(window, message, wParam, lParam);
    default: return DefWindowProc(window, message, wParam, lParam);
    }
}

ATOM RegisterArrowControl(HINSTANCE instance) {
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ARROWCONTROLPROC;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = instance;
    wc.hIcon = 0;
    wc.hCursor = LoadCursor(0, IDC_ARROW());
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = ArrowClassName;
    return RegisterClass(&wc);
}

int16_t MakeArrowWidthOdd(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    if ((r.right - r.left) % 2 != 0) {
        return 1;
    }
    r.right = static_cast<int16_t>(r.right + 1);
    POINT topLeft{r.left, r.top};
    POINT bottomRight{r.right, r.bottom};
    const HWND parent = GetParent(control);
    ScreenToClient(parent, &topLeft);
    ScreenToClient(parent, &bottomRight);
    MoveWindow(control, topLeft.x, topLeft.y, static_cast<int16_t>(bottomRight.x - topLeft.x),
               static_cast<int16_t>(bottomRight.y - topLeft.y), FALSE);
    return 0;
}

int16_t StepArrowValue(UINT code, int16_t value, ArrowStepRecord* record) {
    int16_t next = value;
    switch (code) {
    case SB_LINEUP: next = static_cast<int16_t>(value + record->lineUpStep); break;  // wraps at 16 bits
    case SB_LINEDOWN: next = static_cast<int16_t>(value + record->lineDownStep); break;
    case SB_PAGEUP: next = static_cast<int16_t>(value + record->pageUpStep); break;
    case SB_PAGEDOWN: next = static_cast<int16_t>(value + record->pageDownStep); break;
    case SB_THUMBPOSITION: next = record->upperPreset; break;
    case SB_THUMBTRACK: next = record->lowerPreset; break;
    case SB_TOP: next = record->maxValue; break;
    case SB_BOTTOM: next = record->minValue; break;
    case SB_ENDSCROLL: break;
    default:
        // An unknown code keeps the value; the range test below has the last word.
        record->stepStatus = ArrowUnknownCode;
        break;
    }
    // The upper limit is tested first: with minValue above maxValue, a value
    // above maxValue is held at maxValue.
    if (next > record->maxValue) {
        record->stepStatus = ArrowHeldAtMax;
        return record->maxValue;
    }
    if (next < record->minValue) {
        record->stepStatus = ArrowHeldAtMin;
        return record->minValue;
    }
    record->stepStatus = ArrowInRange;
    return next;
}

int16_t ArrowHalfAtCursor() {
    const DWORD pos = GetMessagePos();
    const POINT cursor{static_cast<int16_t>(LOWORD(pos)), static_cast<int16_t>(HIWORD(pos))};
    if (PtInRect(&arrowTracking.upperHalf, cursor)) {
        return ArrowUpperHalf;
    }
    if (PtInRect(&arrowTracking.lowerHalf, cursor)) {
        return ArrowLowerHalf;
    }
    return ArrowNoHalf;
}

void ToggleArrowHighlight(HWND control, int16_t half) {
    arrowTracking.highlightedHalf = half == ArrowUpperHalf ? &arrowTracking.upperHalf : &arrowTracking.lowerHalf;
    RECT area;
    CopyRect(&area, arrowTracking.highlightedHalf);
    POINT topLeft{area.left, area.top};
    POINT bottomRight{area.right, area.bottom};
    ScreenToClient(control, &topLeft);
    ScreenToClient(control, &bottomRight);
    const RECT client{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};

    const HDC dc = GetDC(control);
    InvertRect(dc, &client);
    ReleaseDC(control, dc);
    ValidateRect(control, &client);
}

void ArrowRepeatTimer(HWND control, UINT, UINT timerId, DWORD) {
    if (EndPressIfCaptureLost()) {
        return;
    }
    const int16_t half = ArrowHalfAtCursor();
    if (half != ArrowNoHalf) {
        const UINT page = arrowTracking.pressedButton == WM_RBUTTONDOWN ? SB_PAGEUP : SB_LINEUP;
        SendArrowCode(control, static_cast<UINT>(half + page));
    }
    // Setting the timer again replaces its period: every later repeat comes
    // ArrowRepeatMillis after the one before.
    SetTimer(control, timerId, ArrowRepeatMillis, arrowTracking.repeatTimerProc);
}
