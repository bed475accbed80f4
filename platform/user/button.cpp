// The BUTTON class: push buttons (the default one with its thick black frame),
// check boxes, radio buttons and group boxes, drawn as Windows 3.1 draws them,
// clicked by the mouse (on release inside) and by the space bar.
#include <algorithm>
#include <string>
#include <vector>

#include "user/control_state.h"
#include "user/controls.h"
#include "user/window_state.h"
#include "win16/kernel.h"

namespace platform::user {
namespace {

struct Button {
    WORD check{BST_UNCHECKED};
    bool pressed{false};  // the pressed look (BM_SETSTATE, mouse or space held)
    bool focus{false};
    bool tracking{false};  // the left button went down on it and is held
    bool spaceDown{false};
    HFONT font{0};
};

ControlStates<Button> buttonStates;

// The size of the box of a check box and of the circle of a radio button, and
// the gap between it and the text.
constexpr int16_t BoxSize = 12;
constexpr int16_t BoxGap = 4;
// Where the text of a group box starts, and the blank each side of it.
constexpr int16_t GroupTextLeft = 8;
constexpr int16_t GroupTextPad = 2;
// How far the face and text of a pressed push button move right and down.
constexpr int16_t PressedShift = 2;

Button& Of(HWND hwnd) { return buttonStates.Of(hwnd); }

UINT Kind(HWND hwnd) { return static_cast<UINT>(StyleOf(hwnd) & BS_TYPEMASK); }

bool IsPush(UINT kind) { return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON; }
bool IsCheckBox(UINT kind) {
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE;
}
bool IsRadio(UINT kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }

HBRUSH Solid(int16_t color) { return static_cast<HBRUSH>(color + 1); }

void Fill(HDC hdc, int left, int top, int right, int bottom, HBRUSH brush) {
    RECT r{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
           static_cast<int16_t>(bottom)};
    FillRect(hdc, &r, brush);
}

std::string TextOf(HWND hwnd) {
    std::string text(static_cast<size_t>(GetWindowTextLength(hwnd)) + 1, '\0');
    int16_t n = GetWindowText(hwnd, text.data(), static_cast<int16_t>(text.size()));
    text.resize(static_cast<size_t>(n));
    return text;
}

// Draws the label in rect with the given alignment; returns where it went (for
// the focus rectangle).
RECT DrawLabel(HWND hwnd, HDC hdc, RECT rect, UINT align) {
    std::string text = TextOf(hwnd);
    RECT measured = rect;
    DrawText(hdc, text.c_str(), static_cast<int16_t>(text.size()), &measured, align | DT_SINGLELINE | DT_CALCRECT);
    int16_t width = static_cast<int16_t>(measured.right - measured.left);
    int16_t height = static_cast<int16_t>(measured.bottom - measured.top);
    RECT at = rect;
    if (align & DT_CENTER) at.left = static_cast<int16_t>(rect.left + (rect.right - rect.left - width) / 2);
    at.right = static_cast<int16_t>(at.left + width);
    at.top = static_cast<int16_t>(rect.top + (rect.bottom - rect.top - height) / 2);
    at.bottom = static_cast<int16_t>(at.top + height);
    if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(hdc, TRANSPARENT);
    DrawText(hdc, text.c_str(), static_cast<int16_t>(text.size()), &rect, align | DT_SINGLELINE | DT_VCENTER);
    return at;
}

void DrawFocusAround(HDC hdc, RECT text, const RECT& limit) {
    if (IsRectEmpty(&text)) return;
    InflateRect(&text, 1, 1);
    text.right = static_cast<int16_t>(text.right + 1);
    IntersectRect(&text, &text, &limit);
    DrawFocusRect(hdc, &text);
}

void PaintPush(HWND hwnd, HDC hdc, const Button& b, HBRUSH background) {
    RECT c;
    GetClientRect(hwnd, &c);
    int w = c.right, h = c.bottom;
    if (w < 4 || h < 4) return;
    HBRUSH frame = Solid(COLOR_WINDOWFRAME);
    // The parent's brush shows only in the rounded corners; the face and its text
    // keep the button colours, whatever the parent's colours for text.
    SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
    for (int x : {0, w - 1})
        for (int y : {0, h - 1}) Fill(hdc, x, y, x + 1, y + 1, background);
    Fill(hdc, 1, 0, w - 1, 1, frame);
    Fill(hdc, 1, h - 1, w - 1, h, frame);
    Fill(hdc, 0, 1, 1, h - 1, frame);
    Fill(hdc, w - 1, 1, w, h - 1, frame);
    int in = 1;
    if (Kind(hwnd) == BS_DEFPUSHBUTTON) {
        RECT inner{1, 1, static_cast<int16_t>(w - 1), static_cast<int16_t>(h - 1)};
        FrameRect(hdc, &inner, frame);
        in = 2;
    }
    Fill(hdc, in, in, w - in, h - in, Solid(COLOR_BTNFACE));
    HBRUSH light = Solid(COLOR_BTNHIGHLIGHT), shadow = Solid(COLOR_BTNSHADOW);
    RECT face{static_cast<int16_t>(in), static_cast<int16_t>(in), static_cast<int16_t>(w - in),
              static_cast<int16_t>(h - in)};
    if (b.pressed) {
        // Pressed: one shadow line at the top and left, the face moved in.
        Fill(hdc, in, in, w - in, in + 1, shadow);
        Fill(hdc, in, in, in + 1, h - in, shadow);
        OffsetRect(&face, PressedShift, PressedShift);
    } else {
        // Raised: two lines of light at the top and left, two of shadow at the
        // bottom and right, the inner ones a pixel shorter.
        Fill(hdc, in, in, w - in - 1, in + 1, light);
        Fill(hdc, in, in + 1, w - in - 2, in + 2, light);
        Fill(hdc, in, in, in + 1, h - in - 1, light);
        Fill(hdc, in + 1, in, in + 2, h - in - 2, light);
        Fill(hdc, in, h - in - 1, w - in, h - in, shadow);
        Fill(hdc, in + 1, h - in - 2, w - in, h - in - 1, shadow);
        Fill(hdc, w - in - 1, in, w - in, h - in, shadow);
        Fill(hdc, w - in - 2, in + 1, w - in - 1, h - in, shadow);
    }
    RECT text = DrawLabel(hwnd, hdc, face, DT_CENTER);
    RECT inside{static_cast<int16_t>(in + 2), static_cast<int16_t>(in + 2), static_cast<int16_t>(w - in - 2),
                static_cast<int16_t>(h - in - 2)};
    if (b.focus) DrawFocusAround(hdc, text, inside);
}

// A 12 x 12 circle, its inside, and the dot of a checked radio button.
constexpr const char* RadioShape[BoxSize] = {
    "....####....", "..##oooo##..", ".#oooooooo#.", ".#oooooooo#.", "#oooooooooo#", "#oooooooooo#",
    "#oooooooooo#", "#oooooooooo#", ".#oooooooo#.", ".#oooooooo#.", "..##oooo##..", "....####....",
};
constexpr const char* RadioDot[4] = {".##.", "####", "####", ".##."};

// Fills the runs of one character of a picture, starting at (x, y).
void FillPicture(HDC hdc, int x, int y, const char* const* rows, int count, char ink, HBRUSH brush) {
    for (int r = 0; r < count; ++r) {
        const char* row = rows[r];
        for (int i = 0; row[i];) {
            if (row[i] != ink) {
                ++i;
                continue;
            }
            int start = i;
            while (row[i] == ink) ++i;
            Fill(hdc, x + start, y + r, x + i, y + r + 1, brush);
        }
    }
}

void PaintBox(HWND hwnd, HDC hdc, const Button& b, HBRUSH background, bool radio) {
    RECT c;
    GetClientRect(hwnd, &c);
    FillRect(hdc, &c, background);
    bool leftText = (StyleOf(hwnd) & BS_LEFTTEXT) != 0;
    int bx = leftText ? c.right - BoxSize : 0;
    int by = (c.bottom - BoxSize) / 2;
    HBRUSH frame = Solid(COLOR_WINDOWFRAME), inside = Solid(COLOR_WINDOW);
    if (radio) {
        FillPicture(hdc, bx, by, RadioShape, BoxSize, 'o', inside);
        FillPicture(hdc, bx, by, RadioShape, BoxSize, '#', frame);
        if (b.pressed) {
            // Held down: the circle twice as thick.
            for (int r = 1; r < BoxSize - 1; ++r) {
                const char* row = RadioShape[r];
                for (int i = 0; i < BoxSize; ++i)
                    if (row[i] == 'o' && (i == 0 || row[i - 1] == '#' || row[i + 1] == '#' ||
                                          RadioShape[r - 1][i] == '#' || RadioShape[r + 1][i] == '#'))
                        Fill(hdc, bx + i, by + r, bx + i + 1, by + r + 1, frame);
            }
        }
        if (b.check) FillPicture(hdc, bx + 4, by + 4, RadioDot, 4, '#', frame);
    } else {
        RECT box{static_cast<int16_t>(bx), static_cast<int16_t>(by), static_cast<int16_t>(bx + BoxSize),
                 static_cast<int16_t>(by + BoxSize)};
        FillRect(hdc, &box, inside);
        FrameRect(hdc, &box, frame);
        if (b.pressed) {
            InflateRect(&box, -1, -1);
            FrameRect(hdc, &box, frame);
            InflateRect(&box, 1, 1);
        }
        if (b.check) {
            // A cross from corner to corner; greyed for the third state.
            HBRUSH ink = b.check == BST_INDETERMINATE ? Solid(COLOR_BTNSHADOW) : frame;
            for (int i = 1; i < BoxSize - 1; ++i) {
                Fill(hdc, bx + i, by + i, bx + i + 1, by + i + 1, ink);
                Fill(hdc, bx + BoxSize - 1 - i, by + i, bx + BoxSize - i, by + i + 1, ink);
            }
        }
    }
    RECT label{static_cast<int16_t>(leftText ? 0 : BoxSize + BoxGap), 0,
               static_cast<int16_t>(leftText ? c.right - BoxSize - BoxGap : c.right), c.bottom};
    RECT text = DrawLabel(hwnd, hdc, label, DT_LEFT);
    if (b.focus) DrawFocusAround(hdc, text, c);
}

void PaintGroup(HWND hwnd, HDC hdc, HBRUSH background) {
    RECT c;
    GetClientRect(hwnd, &c);
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    std::string text = TextOf(hwnd);
    // The box paints its own inside, around the windows that lie in it: the
    // dialog under it does not paint where its children are.
    std::vector<RECT> inside{c};
    for (HWND s = GetWindow(GetParent(hwnd), GW_CHILD); s; s = GetWindow(s, GW_HWNDNEXT)) {
        if (s == hwnd || !IsWindowVisible(s)) continue;
        RECT r;
        GetWindowRect(s, &r);
        POINT a{r.left, r.top}, b{r.right, r.bottom};
        ScreenToClient(hwnd, &a);
        ScreenToClient(hwnd, &b);
        SubtractFromRects(inside, RECT{a.x, a.y, b.x, b.y});
    }
    for (const RECT& r : inside) FillRect(hdc, &r, background);
    // The frame runs through the middle of the text's line.
    RECT frame{0, static_cast<int16_t>(tm.tmHeight / 2), c.right, c.bottom};
    FrameRect(hdc, &frame, Solid(COLOR_WINDOWFRAME));
    if (text.empty()) return;
    RECT label{GroupTextLeft, 0, static_cast<int16_t>(c.right - GroupTextLeft), tm.tmHeight};
    RECT measured = label;
    DrawText(hdc, text.c_str(), static_cast<int16_t>(text.size()), &measured, DT_SINGLELINE | DT_CALCRECT);
    RECT blank{static_cast<int16_t>(GroupTextLeft - GroupTextPad), 0,
               static_cast<int16_t>(std::min<int>(measured.right + GroupTextPad, c.right)), tm.tmHeight};
    FillRect(hdc, &blank, background);
    if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(hdc, TRANSPARENT);
    DrawText(hdc, text.c_str(), static_cast<int16_t>(text.size()), &label, DT_SINGLELINE | DT_LEFT);
}

void Paint(HWND hwnd, HDC hdc) {
    Button& b = Of(hwnd);
    HGDIOBJ oldFont = SelectObject(hdc, ControlFont(b.font));
    HBRUSH background = ControlColors(hwnd, hdc, CTLCOLOR_BTN);
    UINT kind = Kind(hwnd);
    if (IsPush(kind))
        PaintPush(hwnd, hdc, b, background);
    else if (IsCheckBox(kind))
        PaintBox(hwnd, hdc, b, background, false);
    else if (IsRadio(kind))
        PaintBox(hwnd, hdc, b, background, true);
    else if (kind == BS_GROUPBOX)
        PaintGroup(hwnd, hdc, background);
    else if (kind == BS_OWNERDRAW || kind == BS_USERBUTTON)
        NotifyParent(hwnd, BN_PAINT);
    SelectObject(hdc, oldFont);
}

void SetPressed(HWND hwnd, bool pressed) {
    Button& b = Of(hwnd);
    if (b.pressed == pressed) return;
    b.pressed = pressed;
    RepaintNow(hwnd);
}

void SetCheck(HWND hwnd, WORD check) {
    UINT kind = Kind(hwnd);
    if (!IsCheckBox(kind) && !IsRadio(kind)) return;
    if (IsRadio(kind)) {
        // The checked radio button is its group's tab stop: Tab into the group
        // lands on the current choice.
        LONG style = GetWindowLong(hwnd, GWL_STYLE);
        LONG wanted = check ? (style | WS_TABSTOP) : (style & ~static_cast<LONG>(WS_TABSTOP));
        if (wanted != style) SetWindowLong(hwnd, GWL_STYLE, wanted);
    }
    if (check > BST_INDETERMINATE) check = BST_CHECKED;
    if (check == BST_INDETERMINATE && kind != BS_3STATE && kind != BS_AUTO3STATE) check = BST_CHECKED;
    Button& b = Of(hwnd);
    if (b.check == check) return;
    b.check = check;
    RepaintNow(hwnd);
}

bool HasGroupStyle(HWND hwnd) { return (StyleOf(hwnd) & WS_GROUP) != 0; }

// The automatic radio buttons of hwnd's group, from the window with WS_GROUP at
// or before it to the next window with WS_GROUP, lose their check.
void UncheckOthersInGroup(HWND hwnd) {
    HWND first = hwnd;
    while (!HasGroupStyle(first)) {
        HWND before = GetWindow(first, GW_HWNDPREV);
        if (!before) break;
        first = before;
    }
    for (HWND h = first; h; h = GetWindow(h, GW_HWNDNEXT)) {
        if (h != first && HasGroupStyle(h)) break;
        if (h == hwnd) continue;
        char name[8];
        if (GetClassName(h, name, sizeof name) && lstrcmpi(name, "BUTTON") == 0 && Kind(h) == BS_AUTORADIOBUTTON)
            SendMessage(h, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

void Click(HWND hwnd) {
    switch (Kind(hwnd)) {
    case BS_AUTOCHECKBOX: SetCheck(hwnd, Of(hwnd).check ? BST_UNCHECKED : BST_CHECKED); break;
    case BS_AUTO3STATE: SetCheck(hwnd, static_cast<WORD>((Of(hwnd).check + 1) % 3)); break;
    case BS_AUTORADIOBUTTON:
        SetCheck(hwnd, BST_CHECKED);
        UncheckOthersInGroup(hwnd);
        break;
    default: break;
    }
    NotifyParent(hwnd, BN_CLICKED);
}

bool Inside(HWND hwnd, LPARAM lParam) {
    RECT c;
    GetClientRect(hwnd, &c);
    POINT p{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
    return PtInRect(&c, p) != FALSE;
}

void ButtonDown(HWND hwnd) {
    if (Kind(hwnd) == BS_GROUPBOX) return;
    if (GetFocus() != hwnd) SetFocus(hwnd);
    if (!IsWindow(hwnd)) return;
    SetCapture(hwnd);
    Of(hwnd).tracking = true;
    SetPressed(hwnd, true);
}

void ButtonUp(HWND hwnd, LPARAM lParam) {
    Button& b = Of(hwnd);
    if (!b.tracking) return;
    b.tracking = false;
    if (GetCapture() == hwnd) ReleaseCapture();
    SetPressed(hwnd, false);
    if (Inside(hwnd, lParam)) Click(hwnd);
}

void FocusChanged(HWND hwnd, bool focus) {
    Button& b = Of(hwnd);
    b.focus = focus;
    if (!focus && (b.spaceDown || b.tracking)) {
        // Losing the focus while held releases the button without a click.
        b.spaceDown = false;
        b.tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
        b.pressed = false;
    }
    RepaintNow(hwnd);
}

LRESULT DialogCode(HWND hwnd) {
    UINT kind = Kind(hwnd);
    if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    if (kind == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    if (IsRadio(kind)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
    if (kind == BS_GROUPBOX) return DLGC_STATIC;
    return DLGC_BUTTON;
}

LRESULT SetStyle(HWND hwnd, WPARAM style, LPARAM redraw) {
    LONG old = GetWindowLong(hwnd, GWL_STYLE);
    SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>((old & ~0xFFFFL) | (style & 0xFFFF)));
    if (redraw) RepaintNow(hwnd);
    return 0;
}

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_CREATE && !buttonStates.Find(hwnd)) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_CREATE: buttonStates.Start(hwnd); return 0;
    case WM_NCDESTROY: buttonStates.Forget(hwnd); return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_PAINT: PaintControl(hwnd, Paint); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DialogCode(hwnd);
    case WM_NCHITTEST:
        if (Kind(hwnd) == BS_GROUPBOX) return HTTRANSPARENT;
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: ButtonDown(hwnd); return 0;
    case WM_MOUSEMOVE:
        if (Of(hwnd).tracking) SetPressed(hwnd, Inside(hwnd, lParam));
        return 0;
    case WM_LBUTTONUP: ButtonUp(hwnd, lParam); return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && !Of(hwnd).spaceDown && Kind(hwnd) != BS_GROUPBOX) {
            Of(hwnd).spaceDown = true;
            SetPressed(hwnd, true);
        }
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && Of(hwnd).spaceDown) {
            Of(hwnd).spaceDown = false;
            SetPressed(hwnd, false);
            Click(hwnd);
        }
        return 0;
    case WM_CANCELMODE:
        // The capture was taken away: released without a click.
        Of(hwnd).tracking = false;
        Of(hwnd).spaceDown = false;
        SetPressed(hwnd, false);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_SETFOCUS: FocusChanged(hwnd, true); return 0;
    case WM_KILLFOCUS: FocusChanged(hwnd, false); return 0;
    case WM_ENABLE: RepaintNow(hwnd); return 0;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
        RepaintNow(hwnd);
        return r;
    }
    case WM_SETFONT: SetControlFont(hwnd, Of(hwnd).font, wParam, lParam); return 0;
    case WM_GETFONT: return Of(hwnd).font;
    case BM_GETCHECK: return Of(hwnd).check;
    case BM_SETCHECK: SetCheck(hwnd, wParam); return 0;
    case BM_GETSTATE: {
        const Button& b = Of(hwnd);
        return b.check | (b.pressed ? BST_PUSHED : 0) | (b.focus ? BST_FOCUS : 0);
    }
    case BM_SETSTATE: SetPressed(hwnd, wParam != 0); return 0;
    case BM_SETSTYLE: return SetStyle(hwnd, wParam, lParam);
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

void RegisterButtonClass() {
    WNDCLASS wc;
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = ButtonProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW());
    wc.lpszClassName = "BUTTON";
    RegisterClass(&wc);
}

}  // namespace platform::user
