// The STATIC class: text (word-wrapped, centred, right-aligned, single-line),
// icons, and filled or framed rectangles in the colours of the scheme.
#include <string>

#include "user/control_state.h"
#include "user/controls.h"

namespace platform::user {
namespace {

// Paints a control by the kind held in its style bits and keeps an icon and a font for each window
// in staticStates. StaticProc starts that state at WM_CREATE and forgets it at WM_NCDESTROY; a
// message that finds no state goes to DefWindowProc. WM_PAINT reaches Paint through PaintControl,
// and a new text, icon or enabled state repaints the control through RepaintNow.
// RegisterStaticClass has to run before a window of the class can be created.
struct Static {
    // Zero means that no icon is drawn; only the background is filled.
    HICON icon{0};
    HFONT font{0};
};

ControlStates<Static> staticStates;

Static& Of(HWND hwnd) { return staticStates.Of(hwnd); }

// The mask drops flags such as SS_NOPREFIX that share the style word, so the result can be
// compared with a single kind.
UINT Kind(HWND hwnd) { return static_cast<UINT>(StyleOf(hwnd) & SS_TYPEMASK); }

// How each text kind lays out its text.
UINT TextFormat(UINT kind) {
    switch (kind) {
    case SS_LEFT: return DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS;
    case SS_CENTER: return DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS;
    case SS_RIGHT: return DT_RIGHT | DT_WORDBREAK | DT_EXPANDTABS;
    case SS_LEFTNOWORDWRAP: return DT_LEFT | DT_EXPANDTABS;
    case SS_SIMPLE: return DT_LEFT | DT_SINGLELINE;
    default: return DT_LEFT;
    }
}

// The colour a rectangle or frame kind paints with.
int16_t RectColor(UINT kind) {
    switch (kind) {
    case SS_BLACKRECT:
    case SS_BLACKFRAME: return COLOR_WINDOWFRAME;
    case SS_GRAYRECT:
    case SS_GRAYFRAME: return COLOR_BACKGROUND;
    default: return COLOR_WINDOW;
    }
}

void PaintText(HWND hwnd, HDC hdc, UINT kind) {
    RECT c;
    GetClientRect(hwnd, &c);
    HBRUSH background = ControlColors(hwnd, hdc, CTLCOLOR_STATIC);
    // The fill has to cover the old text here, because WM_ERASEBKGND reports success without
    // painting.
    FillRect(hdc, &c, background);
    // One extra place holds the terminator, and the count returned by GetWindowText then trims it:
    // "Hello" gets 6 characters and ends with 5.
    std::string text(static_cast<size_t>(GetWindowTextLength(hwnd)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowText(hwnd, text.data(), static_cast<int16_t>(text.size()))));
    if (text.empty()) return;
    UINT format = TextFormat(kind);
    if (StyleOf(hwnd) & SS_NOPREFIX) format |= DT_NOPREFIX;
    // Set after ControlColors, so that grey replaces whatever text colour that call left in the
    // DC.
    if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(hdc, TRANSPARENT);
    DrawText(hdc, text.c_str(), static_cast<int16_t>(text.size()), &c, format);
}

void Paint(HWND hwnd, HDC hdc) {
    UINT kind = Kind(hwnd);
    RECT c;
    GetClientRect(hwnd, &c);
    HGDIOBJ oldFont = SelectObject(hdc, ControlFont(Of(hwnd).font));
    switch (kind) {
    case SS_ICON:
        FillRect(hdc, &c, ControlColors(hwnd, hdc, CTLCOLOR_STATIC));
        if (Of(hwnd).icon) DrawIcon(hdc, 0, 0, Of(hwnd).icon);
        break;
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    // A system colour index plus one stands for its brush; the one added keeps index 0 apart from
    // a null brush.
    case SS_WHITERECT: FillRect(hdc, &c, static_cast<HBRUSH>(RectColor(kind) + 1)); break;
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME: FrameRect(hdc, &c, static_cast<HBRUSH>(RectColor(kind) + 1)); break;
    case SS_USERITEM: break;
    default: PaintText(hwnd, hdc, kind); break;
    }
    // The DC gets its former font back, so the control's font isn't left selected in it.
    SelectObject(hdc, oldFont);
}

// An icon control takes the size of its icon.
void FitToIcon(HWND hwnd) {
    // GetWindowRect answers in screen coordinates but MoveWindow places a child in its parent's,
    // so the corner is converted first. The move doesn't repaint; SetIcon does that itself
    // afterwards.
    RECT r;
    GetWindowRect(hwnd, &r);
    POINT corner{r.left, r.top};
    ScreenToClient(GetParent(hwnd), &corner);
    int16_t cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
    if (r.right - r.left != cx || r.bottom - r.top != cy) MoveWindow(hwnd, corner.x, corner.y, cx, cy, FALSE);
}

HICON SetIcon(HWND hwnd, HICON icon) {
    HICON old = Of(hwnd).icon;
    // Stored before the repaint, which reads it back. Other kinds keep the handle too, but neither
    // resize nor repaint.
    Of(hwnd).icon = icon;
    if (Kind(hwnd) == SS_ICON) {
        FitToIcon(hwnd);
        RepaintNow(hwnd);
    }
    return old;
}

LRESULT Create(HWND hwnd, LPARAM lParam) {
    // The state must exist before Of is used further down.
    staticStates.Start(hwnd);
    if (Kind(hwnd) != SS_ICON) return 0;
    // The text of an icon control names its icon in the module: "#100" or a name.
    auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
    HICON icon = 0;
    // An integer resource name is not an address, so it is ruled out before the first character is
    // read.
    if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName) && cs->lpszName[0]) {
        const char* name = cs->lpszName;
        if (name[0] == '#') {
            WORD id = 0;
            // Reading stops at the first character that isn't a digit; "#100" builds 1, 10, 100.
            for (const char* p = name + 1; *p >= '0' && *p <= '9'; ++p) id = static_cast<WORD>(id * 10 + (*p - '0'));
            icon = LoadIcon(cs->hInstance, MAKEINTRESOURCE(id));
        } else {
            icon = LoadIcon(cs->hInstance, name);
        }
    }
    Of(hwnd).icon = icon;
    FitToIcon(hwnd);
    return 0;
}

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Some messages, such as WM_NCCREATE, come before WM_CREATE, when there is no state for the
    // cases below.
    if (message != WM_CREATE && !staticStates.Find(hwnd)) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_CREATE: return Create(hwnd, lParam);
    case WM_NCDESTROY: staticStates.Forget(hwnd); return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_PAINT: PaintControl(hwnd, Paint); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DLGC_STATIC;
    // Mouse hits pass through to the window beneath, such as the parent dialog.
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_ENABLE: RepaintNow(hwnd); return 0;
    case WM_SETTEXT: {
        // The default handling stores the text first, so the repaint shows the new one. An icon
        // control never draws its text and needs no repaint.
        LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
        if (Kind(hwnd) != SS_ICON) RepaintNow(hwnd);
        return r;
    }
    case WM_SETFONT: SetControlFont(hwnd, Of(hwnd).font, wParam, lParam); return 0;
    case WM_GETFONT: return Of(hwnd).font;
    case STM_SETICON: return SetIcon(hwnd, static_cast<HICON>(wParam));
    case STM_GETICON: return Of(hwnd).icon;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

void RegisterStaticClass() {
    WNDCLASS wc;
    // A global class can be used by every module, not only the one that registers it.
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = StaticProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW());
    wc.lpszClassName = "STATIC";
    RegisterClass(&wc);
}

}  // namespace platform::user
