// The SCROLLBAR class: a bar with an arrow at each end, a trough between them and
// a square thumb that shows the position in the range, drawn as Windows 3.1 draws
// it. The arrows scroll by a line and the trough each side of the thumb by a page,
// both repeating while the left button is held; the thumb is dragged; with the
// focus the arrow keys, Page Up, Page Down, Home and End ask for the same. Every
// request goes to the parent as WM_VSCROLL or WM_HSCROLL, which moves the thumb
// with SetScrollPos.
#include "user/control_state.h"
#include "user/controls.h"

namespace platform::user {
namespace {

// The parts of a bar, in order from the top (or left) end.
enum class Part : uint8_t { None, LineUp, PageUp, Thumb, PageDown, LineDown };

struct ScrollBar {
    int16_t minPos{0};
    int16_t maxPos{100};
    int16_t pos{0};
    Part pressed{Part::None};  // the part the left button went down on
    bool pressedShown{false};  // the cursor is over it, so it shows pressed
    int16_t dragOffset{0};     // the cursor's distance from the thumb's start
    int16_t dragThumb{0};      // the dragged thumb's start along the bar
    int16_t trackPos{0};       // the position the dragged thumb stands for
    bool keyDown{false};       // a key asked for a scroll; its release ends it
};

ControlStates<ScrollBar> scrollBars;

// The first repeat of a held arrow or page comes after this many milliseconds,
// the next ones after the second.
constexpr UINT FirstRepeatMillis = 200;
constexpr UINT RepeatMillis = 50;
constexpr UINT RepeatTimer = 1;

ScrollBar& Of(HWND hwnd) { return scrollBars.Of(hwnd); }

bool IsVertical(HWND hwnd) { return (StyleOf(hwnd) & SBS_VERT) != 0; }

HBRUSH Solid(int16_t color) { return static_cast<HBRUSH>(color + 1); }

// The bar's geometry along its length: where the trough starts and ends, the
// size of the arrows and of the thumb (both square), and where the thumb is.
struct Geometry {
    int16_t length{0};   // along the bar
    int16_t breadth{0};  // across it
    int16_t arrow{0};    // the length of each arrow
    int16_t troughStart{0};
    int16_t troughEnd{0};
    int16_t thumb{0};  // the thumb's length, 0 when there is none
    int16_t thumbStart{0};
};

Geometry Measure(HWND hwnd, const ScrollBar& bar, bool dragged) {
    RECT c;
    GetClientRect(hwnd, &c);
    Geometry g;
    bool vertical = IsVertical(hwnd);
    g.length = vertical ? c.bottom : c.right;
    g.breadth = vertical ? c.right : c.bottom;
    g.arrow = g.breadth;
    // A bar too short for two square arrows shares its length between them.
    if (2 * g.arrow > g.length) g.arrow = static_cast<int16_t>(g.length / 2);
    g.troughStart = g.arrow;
    g.troughEnd = static_cast<int16_t>(g.length - g.arrow);
    int16_t trough = static_cast<int16_t>(g.troughEnd - g.troughStart);
    // The thumb overlaps the trough's end lines by one pixel each side.
    int16_t thumb = g.breadth;
    if (bar.maxPos > bar.minPos && trough >= thumb) {
        g.thumb = thumb;
        int32_t span = static_cast<int32_t>(bar.maxPos) - bar.minPos;
        int32_t room = trough - thumb;
        int32_t at = static_cast<int32_t>(bar.pos) - bar.minPos;
        g.thumbStart = static_cast<int16_t>(g.troughStart + (room * at + span / 2) / span);
        if (dragged) g.thumbStart = bar.dragThumb;
    }
    return g;
}

// The rectangle of a stretch along the bar, across its whole breadth.
RECT Along(HWND hwnd, int16_t from, int16_t to) {
    RECT c;
    GetClientRect(hwnd, &c);
    if (IsVertical(hwnd)) return RECT{0, from, c.right, to};
    return RECT{from, 0, to, c.bottom};
}

RECT PartRect(HWND hwnd, const Geometry& g, Part part) {
    switch (part) {
    case Part::LineUp: return Along(hwnd, 0, g.arrow);
    case Part::LineDown: return Along(hwnd, static_cast<int16_t>(g.length - g.arrow), g.length);
    case Part::Thumb:
        if (!g.thumb) return RECT{};
        return Along(hwnd, g.thumbStart, static_cast<int16_t>(g.thumbStart + g.thumb));
    case Part::PageUp: return Along(hwnd, g.troughStart, g.thumb ? g.thumbStart : g.troughStart);
    case Part::PageDown:
        return Along(hwnd, g.thumb ? static_cast<int16_t>(g.thumbStart + g.thumb) : g.troughEnd, g.troughEnd);
    default: return RECT{};
    }
}

Part PartAt(HWND hwnd, const Geometry& g, POINT p) {
    for (Part part : {Part::LineUp, Part::LineDown, Part::Thumb, Part::PageUp, Part::PageDown}) {
        RECT r = PartRect(hwnd, g, part);
        if (!IsRectEmpty(&r) && PtInRect(&r, p)) return part;
    }
    return Part::None;
}

void Fill(HDC hdc, RECT r, HBRUSH brush) {
    if (r.right > r.left && r.bottom > r.top) FillRect(hdc, &r, brush);
}

// A raised box with a black frame: the arrows and the thumb. Pressed, it shows
// one line of shadow at the top and left instead of the bevel.
void PaintBox(HDC hdc, RECT r, bool pressed) {
    FrameRect(hdc, &r, Solid(COLOR_WINDOWFRAME));
    InflateRect(&r, -1, -1);
    Fill(hdc, r, Solid(COLOR_BTNFACE));
    HBRUSH light = Solid(COLOR_BTNHIGHLIGHT), shadow = Solid(COLOR_BTNSHADOW);
    auto line = [&](int left, int top, int right, int bottom, HBRUSH brush) {
        Fill(hdc,
             RECT{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
                  static_cast<int16_t>(bottom)},
             brush);
    };
    if (pressed) {
        line(r.left, r.top, r.right, r.top + 1, shadow);
        line(r.left, r.top, r.left + 1, r.bottom, shadow);
        return;
    }
    line(r.left, r.top, r.right - 1, r.top + 1, light);
    line(r.left, r.top, r.left + 1, r.bottom - 1, light);
    line(r.left, r.bottom - 1, r.right, r.bottom, shadow);
    line(r.left + 1, r.bottom - 2, r.right, r.bottom - 1, shadow);
    line(r.right - 1, r.top, r.right, r.bottom, shadow);
    line(r.right - 2, r.top + 1, r.right - 1, r.bottom, shadow);
}

// The black triangle of an arrow, pointing towards `towardsStart` (up or left)
// or away, centred in r and moved one pixel down and right when pressed.
void PaintArrowHead(HDC hdc, RECT r, bool vertical, bool towardsStart, bool pressed) {
    int breadth = vertical ? r.right - r.left : r.bottom - r.top;
    int length = vertical ? r.bottom - r.top : r.right - r.left;
    int height = (breadth + 1) / 4;  // rows of the triangle, 4 for a 17-pixel bar
    if (height < 1 || length < 2 * height) return;
    int base = 2 * height - 1;
    int across = (breadth - base) / 2 + (pressed ? 1 : 0);
    // The two arrows mirror each other: their points lie as far from the ends.
    int along = (towardsStart ? (length - height) / 2 : length - height - (length - height) / 2) + (pressed ? 1 : 0);
    HBRUSH ink = Solid(COLOR_BTNTEXT);
    for (int row = 0; row < height; ++row) {
        int k = towardsStart ? row : height - 1 - row;  // half-width of this row
        int from = across + (height - 1 - k), to = across + (height - 1 + k) + 1;
        int at = along + row;
        RECT line = vertical ? RECT{static_cast<int16_t>(r.left + from), static_cast<int16_t>(r.top + at),
                                    static_cast<int16_t>(r.left + to), static_cast<int16_t>(r.top + at + 1)}
                             : RECT{static_cast<int16_t>(r.left + at), static_cast<int16_t>(r.top + from),
                                    static_cast<int16_t>(r.left + at + 1), static_cast<int16_t>(r.top + to)};
        FillRect(hdc, &line, ink);
    }
}

void Paint(HWND hwnd, HDC hdc) {
    ScrollBar& bar = Of(hwnd);
    bool dragging = bar.pressed == Part::Thumb;
    Geometry g = Measure(hwnd, bar, dragging);
    bool vertical = IsVertical(hwnd);
    HBRUSH trough = ControlColors(hwnd, hdc, CTLCOLOR_SCROLLBAR);
    HBRUSH frame = Solid(COLOR_WINDOWFRAME);
    auto shown = [&](Part part) { return bar.pressed == part && bar.pressedShown; };
    // The trough with the bar's frame along both sides; each page shows
    // inverted while it is held.
    RECT t = Along(hwnd, static_cast<int16_t>(g.troughStart - 1), static_cast<int16_t>(g.troughEnd + 1));
    if (g.troughEnd > g.troughStart) {
        Fill(hdc, t, trough);
        FrameRect(hdc, &t, frame);
    }
    for (Part page : {Part::PageUp, Part::PageDown}) {
        if (!shown(page)) continue;
        RECT r = PartRect(hwnd, g, page);
        if (vertical)
            InflateRect(&r, -1, 0);
        else
            InflateRect(&r, 0, -1);
        if (r.right > r.left && r.bottom > r.top) InvertRect(hdc, &r);
    }
    for (Part arrow : {Part::LineUp, Part::LineDown}) {
        RECT r = PartRect(hwnd, g, arrow);
        if (IsRectEmpty(&r)) continue;
        PaintBox(hdc, r, shown(arrow));
        InflateRect(&r, -1, -1);
        PaintArrowHead(hdc, r, vertical, arrow == Part::LineUp, shown(arrow));
    }
    if (g.thumb) PaintBox(hdc, PartRect(hwnd, g, Part::Thumb), false);
    if (GetFocus() == hwnd && g.thumb) {
        // The focus blinks in Windows; here the thumb's face carries a dotted frame.
        RECT r = PartRect(hwnd, g, Part::Thumb);
        InflateRect(&r, -3, -3);
        if (r.right > r.left && r.bottom > r.top) DrawFocusRect(hdc, &r);
    }
}

void Notify(HWND hwnd, UINT code, int16_t pos = 0) {
    HWND parent = GetParent(hwnd);
    if (!parent) return;
    UINT message = IsVertical(hwnd) ? WM_VSCROLL : WM_HSCROLL;
    SendMessage(parent, message, code, MAKELONG(static_cast<WORD>(pos), hwnd));
}

UINT CodeOf(Part part) {
    switch (part) {
    case Part::LineUp: return SB_LINEUP;
    case Part::LineDown: return SB_LINEDOWN;
    case Part::PageUp: return SB_PAGEUP;
    case Part::PageDown: return SB_PAGEDOWN;
    default: return SB_ENDSCROLL;
    }
}

POINT PointOf(LPARAM lParam) {
    return POINT{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
}

// The held part asks again, as long as the cursor is over it (and, for a page,
// until the thumb has come to the cursor).
void Repeat(HWND hwnd) {
    ScrollBar& bar = Of(hwnd);
    if (bar.pressed == Part::None || bar.pressed == Part::Thumb) {
        KillTimer(hwnd, RepeatTimer);
        return;
    }
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(hwnd, &p);
    Geometry g = Measure(hwnd, bar, false);
    bool over = PartAt(hwnd, g, p) == bar.pressed;
    if (over != bar.pressedShown) {
        bar.pressedShown = over;
        RepaintNow(hwnd);
    }
    if (over) Notify(hwnd, CodeOf(bar.pressed));
}

int16_t PositionForThumb(const ScrollBar& bar, const Geometry& g, int16_t thumbStart) {
    int32_t room = g.troughEnd - g.troughStart - g.thumb;
    if (room <= 0) return bar.minPos;
    int32_t span = static_cast<int32_t>(bar.maxPos) - bar.minPos;
    int32_t offset = thumbStart - g.troughStart;
    return static_cast<int16_t>(bar.minPos + (offset * span + room / 2) / room);
}

void ButtonDown(HWND hwnd, LPARAM lParam) {
    if (StyleOf(hwnd) & WS_TABSTOP) {
        if (GetFocus() != hwnd) SetFocus(hwnd);
        if (!IsWindow(hwnd)) return;
    }
    ScrollBar& bar = Of(hwnd);
    Geometry g = Measure(hwnd, bar, false);
    POINT p = PointOf(lParam);
    Part part = PartAt(hwnd, g, p);
    if (part == Part::None) return;
    SetCapture(hwnd);
    bar.pressed = part;
    bar.pressedShown = true;
    if (part == Part::Thumb) {
        bar.dragOffset = static_cast<int16_t>((IsVertical(hwnd) ? p.y : p.x) - g.thumbStart);
        bar.dragThumb = g.thumbStart;
        bar.trackPos = bar.pos;
        RepaintNow(hwnd);
        return;
    }
    RepaintNow(hwnd);
    Notify(hwnd, CodeOf(part));
    if (IsWindow(hwnd) && Of(hwnd).pressed == part) SetTimer(hwnd, RepeatTimer, FirstRepeatMillis, nullptr);
}

void MouseMove(HWND hwnd, LPARAM lParam) {
    ScrollBar& bar = Of(hwnd);
    if (bar.pressed == Part::None) return;
    POINT p = PointOf(lParam);
    if (bar.pressed != Part::Thumb) {
        bool over = PartAt(hwnd, Measure(hwnd, bar, false), p) == bar.pressed;
        if (over != bar.pressedShown) {
            bar.pressedShown = over;
            RepaintNow(hwnd);
        }
        return;
    }
    Geometry g = Measure(hwnd, bar, false);
    int32_t start = (IsVertical(hwnd) ? p.y : p.x) - bar.dragOffset;
    int32_t last = g.troughEnd - g.thumb;
    if (start < g.troughStart) start = g.troughStart;
    if (start > last) start = last;
    if (start == bar.dragThumb) return;
    bar.dragThumb = static_cast<int16_t>(start);
    int16_t pos = PositionForThumb(bar, g, bar.dragThumb);
    RepaintNow(hwnd);
    if (pos != bar.trackPos) {
        bar.trackPos = pos;
        Notify(hwnd, SB_THUMBTRACK, pos);
    }
}

void ButtonUp(HWND hwnd) {
    ScrollBar& bar = Of(hwnd);
    Part part = bar.pressed;
    if (part == Part::None) return;
    int16_t trackPos = bar.trackPos;
    bar.pressed = Part::None;
    bar.pressedShown = false;
    KillTimer(hwnd, RepeatTimer);
    if (GetCapture() == hwnd) ReleaseCapture();
    RepaintNow(hwnd);
    if (part == Part::Thumb) Notify(hwnd, SB_THUMBPOSITION, trackPos);
    if (IsWindow(hwnd)) Notify(hwnd, SB_ENDSCROLL);
}

void CancelPress(HWND hwnd) {
    ScrollBar& bar = Of(hwnd);
    if (bar.pressed == Part::None) return;
    bar.pressed = Part::None;
    bar.pressedShown = false;
    KillTimer(hwnd, RepeatTimer);
    RepaintNow(hwnd);
}

void KeyDown(HWND hwnd, WPARAM key) {
    UINT code;
    switch (key) {
    case VK_UP:
    case VK_LEFT: code = SB_LINEUP; break;
    case VK_DOWN:
    case VK_RIGHT: code = SB_LINEDOWN; break;
    case VK_PRIOR: code = SB_PAGEUP; break;
    case VK_NEXT: code = SB_PAGEDOWN; break;
    case VK_HOME: code = SB_TOP; break;
    case VK_END: code = SB_BOTTOM; break;
    default: return;
    }
    Of(hwnd).keyDown = true;
    Notify(hwnd, code);
}

void KeyUp(HWND hwnd) {
    ScrollBar& bar = Of(hwnd);
    if (!bar.keyDown) return;
    bar.keyDown = false;
    Notify(hwnd, SB_ENDSCROLL);
}

LRESULT ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: scrollBars.Start(hwnd); return 0;
    case WM_NCDESTROY: scrollBars.Forget(hwnd); return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_PAINT: PaintControl(hwnd, Paint); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: ButtonDown(hwnd, lParam); return 0;
    case WM_MOUSEMOVE: MouseMove(hwnd, lParam); return 0;
    case WM_LBUTTONUP: ButtonUp(hwnd); return 0;
    case WM_TIMER:
        if (wParam == RepeatTimer) {
            SetTimer(hwnd, RepeatTimer, RepeatMillis, nullptr);
            Repeat(hwnd);
        }
        return 0;
    case WM_CANCELMODE: CancelPress(hwnd); return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_KEYDOWN: KeyDown(hwnd, wParam); return 0;
    case WM_KEYUP: KeyUp(hwnd); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_SIZE: RepaintNow(hwnd); return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// The bar of SB_CTL: the window itself when it is a scroll bar, else nullptr.
ScrollBar* ControlBar(HWND hwnd, int16_t which) {
    if (which != SB_CTL || !IsWindow(hwnd)) return nullptr;
    return scrollBars.Find(hwnd);
}

}  // namespace

void RegisterScrollBarClass() {
    WNDCLASS wc;
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = ScrollBarProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW());
    wc.lpszClassName = "SCROLLBAR";
    RegisterClass(&wc);
}

}  // namespace platform::user

using namespace platform::user;

int16_t SetScrollPos(HWND hwnd, int16_t bar, int16_t pos, BOOL redraw) {
    ScrollBar* b = ControlBar(hwnd, bar);
    if (!b) return 0;
    int16_t old = b->pos;
    if (pos < b->minPos) pos = b->minPos;
    if (pos > b->maxPos) pos = b->maxPos;
    b->pos = pos;
    if (redraw && pos != old) RepaintNow(hwnd);
    return old;
}

int16_t GetScrollPos(HWND hwnd, int16_t bar) {
    ScrollBar* b = ControlBar(hwnd, bar);
    return b ? b->pos : 0;
}

void SetScrollRange(HWND hwnd, int16_t bar, int16_t minPos, int16_t maxPos, BOOL redraw) {
    ScrollBar* b = ControlBar(hwnd, bar);
    if (!b) return;
    if (maxPos < minPos) maxPos = minPos;
    b->minPos = minPos;
    b->maxPos = maxPos;
    if (b->pos < minPos) b->pos = minPos;
    if (b->pos > maxPos) b->pos = maxPos;
    if (redraw) RepaintNow(hwnd);
}

void GetScrollRange(HWND hwnd, int16_t bar, int16_t* minPos, int16_t* maxPos) {
    ScrollBar* b = ControlBar(hwnd, bar);
    if (minPos) *minPos = b ? b->minPos : 0;
    if (maxPos) *maxPos = b ? b->maxPos : 0;
}
