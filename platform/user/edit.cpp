// The EDIT class, single line: typing, deleting, moving and selecting with the
// keyboard and the mouse, pasting the desktop's selections, password fields, the
// text limit, and the notifications (EN_CHANGE after every change of the text,
// WM_SETTEXT included).
#include <algorithm>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "platform/windows1252.h"
#include "user/control_state.h"
#include "user/controls.h"
#include "win16/kernel.h"

namespace platform::user {
namespace {

// The text limit of a field that was never given one.
constexpr int DefaultLimit = 30000;
// The blank between the field's edge and its text.
constexpr int16_t Margin = 2;

struct Edit {
    std::string text;
    int anchor{0};  // the fixed end of the selection
    int caret{0};   // the moving end, where the caret is
    int limit{DefaultLimit};
    char passwordChar{0};
    int scroll{0};  // pixels of text left of the visible area
    bool focus{false};
    bool selecting{false};  // the left button is held after a click in the field
    bool modified{false};
    HFONT font{0};
};

ControlStates<Edit> editStates;

Edit& Of(HWND hwnd) { return editStates.Of(hwnd); }

int SelStart(const Edit& e) { return std::min(e.anchor, e.caret); }
int SelEnd(const Edit& e) { return std::max(e.anchor, e.caret); }

// What the field shows: the text, or one password character per character.
std::string Shown(const Edit& e) {
    if (e.passwordChar) return std::string(e.text.size(), e.passwordChar);
    return e.text;
}

// A context with the field's font selected, for measuring.
struct FontContext {
    HWND hwnd;
    HDC hdc;
    HGDIOBJ old;
    explicit FontContext(HWND h) : hwnd(h), hdc(GetDC(h)), old(SelectObject(hdc, ControlFont(Of(h).font))) {}
    ~FontContext() {
        SelectObject(hdc, old);
        ReleaseDC(hwnd, hdc);
    }
};

int WidthOf(HDC hdc, const std::string& s, int count) {
    if (count <= 0) return 0;
    return LOWORD(GetTextExtent(hdc, s.data(), static_cast<int16_t>(count)));
}

int16_t LineHeight(HDC hdc) {
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    return tm.tmHeight;
}

// The top of the text line: the line is centred in the field.
int16_t TextTop(HWND hwnd, HDC hdc) {
    RECT c;
    GetClientRect(hwnd, &c);
    return static_cast<int16_t>(std::max(0, (c.bottom - LineHeight(hdc)) / 2));
}

int VisibleWidth(HWND hwnd) {
    RECT c;
    GetClientRect(hwnd, &c);
    return std::max(1, c.right - 2 * Margin);
}

// Scrolls so that the caret is inside the visible part (ES_AUTOHSCROLL).
void KeepCaretVisible(HWND hwnd, HDC hdc) {
    Edit& e = Of(hwnd);
    if (!(StyleOf(hwnd) & ES_AUTOHSCROLL)) {
        e.scroll = 0;
        return;
    }
    std::string shown = Shown(e);
    int x = WidthOf(hdc, shown, e.caret);
    int visible = VisibleWidth(hwnd);
    if (x < e.scroll)
        e.scroll = std::max(0, x - visible / 3);
    else if (x > e.scroll + visible - 1)
        e.scroll = x - visible + 1 + visible / 3;
    int total = WidthOf(hdc, shown, static_cast<int>(shown.size()));
    e.scroll = std::max(0, std::min(e.scroll, std::max(0, total - visible + 1)));
}

void PlaceCaret(HWND hwnd, HDC hdc) {
    Edit& e = Of(hwnd);
    if (!e.focus) return;
    int x = Margin + WidthOf(hdc, Shown(e), e.caret) - e.scroll;
    SetCaretPos(static_cast<int16_t>(x), TextTop(hwnd, hdc));
}

void Paint(HWND hwnd, HDC hdc) {
    Edit& e = Of(hwnd);
    RECT c;
    GetClientRect(hwnd, &c);
    HGDIOBJ oldFont = SelectObject(hdc, ControlFont(e.font));
    HBRUSH background = ControlColors(hwnd, hdc, CTLCOLOR_EDIT);
    FillRect(hdc, &c, background);
    bool enabled = IsWindowEnabled(hwnd) != FALSE;
    if (!enabled) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    COLORREF ink = GetTextColor(hdc);
    std::string shown = Shown(e);
    int16_t top = TextTop(hwnd, hdc);
    RECT inside{Margin, 0, static_cast<int16_t>(c.right - Margin), c.bottom};
    SetBkMode(hdc, TRANSPARENT);
    int16_t x0 = static_cast<int16_t>(Margin - e.scroll);
    ExtTextOut(hdc, x0, top, ETO_CLIPPED, &inside, shown.data(), static_cast<UINT>(shown.size()), nullptr);
    // The selection shows, in the highlight colours, while the field has the focus.
    if (e.focus && SelStart(e) != SelEnd(e)) {
        int16_t sx = static_cast<int16_t>(x0 + WidthOf(hdc, shown, SelStart(e)));
        SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        SetBkColor(hdc, GetSysColor(COLOR_HIGHLIGHT));
        SetBkMode(hdc, OPAQUE);
        RECT clip = inside;
        ExtTextOut(hdc, sx, top, ETO_CLIPPED, &clip, shown.data() + SelStart(e),
                   static_cast<UINT>(SelEnd(e) - SelStart(e)), nullptr);
        SetTextColor(hdc, ink);
    }
    SelectObject(hdc, oldFont);
}

// The caret is taken off while the field paints over it.
void OnPaint(HWND hwnd) {
    HideCaret(hwnd);
    PaintControl(hwnd, Paint);
    ShowCaret(hwnd);
}

// After the text or the selection changed: scroll, repaint, move the caret.
void Refresh(HWND hwnd) {
    {
        FontContext fc(hwnd);
        KeepCaretVisible(hwnd, fc.hdc);
    }
    RepaintNow(hwnd);
    FontContext fc(hwnd);
    PlaceCaret(hwnd, fc.hdc);
}

void Changed(HWND hwnd) {
    Of(hwnd).modified = true;
    Refresh(hwnd);
    NotifyParent(hwnd, EN_UPDATE);
    NotifyParent(hwnd, EN_CHANGE);
}

// Puts text in place of the selection. typed: the user typed it, so the limit
// and, without ES_AUTOHSCROLL, the field's width may refuse it (EN_MAXTEXT).
// Returns whether the text changed.
bool Replace(HWND hwnd, std::string insert, bool typed) {
    Edit& e = Of(hwnd);
    int start = SelStart(e), end = SelEnd(e);
    auto room = static_cast<size_t>(std::max(0, e.limit - (static_cast<int>(e.text.size()) - (end - start))));
    bool cut = insert.size() > room;
    if (cut && typed) {
        NotifyParent(hwnd, EN_MAXTEXT);
        return false;
    }
    if (cut) insert.resize(room);
    std::string next = e.text.substr(0, static_cast<size_t>(start)) + insert + e.text.substr(static_cast<size_t>(end));
    if (typed && !(StyleOf(hwnd) & ES_AUTOHSCROLL)) {
        FontContext fc(hwnd);
        std::string shown = e.passwordChar ? std::string(next.size(), e.passwordChar) : next;
        if (WidthOf(fc.hdc, shown, static_cast<int>(shown.size())) > VisibleWidth(hwnd)) {
            NotifyParent(hwnd, EN_MAXTEXT);
            return false;
        }
    }
    bool changed = !insert.empty() || start != end;
    if (changed) {
        e.text = std::move(next);
        e.anchor = e.caret = start + static_cast<int>(insert.size());
        Changed(hwnd);
    }
    // The notifications go last: the parent may do anything with the field.
    if (cut && IsWindow(hwnd)) NotifyParent(hwnd, EN_MAXTEXT);
    return changed;
}

void SetSelection(HWND hwnd, int anchor, int caret) {
    Edit& e = Of(hwnd);
    int length = static_cast<int>(e.text.size());
    e.anchor = std::clamp(anchor, 0, length);
    e.caret = std::clamp(caret, 0, length);
    Refresh(hwnd);
}

// Moves the caret to pos; with Shift the anchor stays and the selection grows.
void MoveTo(HWND hwnd, int pos, bool extend) {
    Edit& e = Of(hwnd);
    SetSelection(hwnd, extend ? e.anchor : pos, pos);
}

// The field's characters for a selection's UTF-8 text: its first line, in
// Windows-1252. nullopt for text the field cannot hold as it stands: a character
// the code page lacks, a control character, or bytes that are not UTF-8.
std::optional<std::string> PasteText(const std::string& utf8) {
    std::string out;
    size_t position = 0;
    while (position < utf8.size()) {
        uint32_t c = 0;
        if (!DecodeUtf8Character(utf8.data(), utf8.size(), position, c)) return std::nullopt;
        if (c == '\r' || c == '\n') break;  // a single line takes the first line only
        int byte = Windows1252ByteOf(c);
        if (byte < 0 || c < 0x20 || c == 0x7F) return std::nullopt;
        out.push_back(static_cast<char>(byte));
    }
    return out;
}

// Pastes a desktop selection in place of the selection. Text that the field
// cannot hold, or that does not fit its limit, is refused whole with the beep:
// a password is never pasted cut short or with a character dropped.
void Paste(HWND hwnd, Selection which) {
    if (StyleOf(hwnd) & ES_READONLY) return;
    Backend* backend = CurrentBackend();
    if (!backend) return;
    std::optional<std::string> utf8 = backend->ReadSelection(which);
    if (!utf8 || !IsWindow(hwnd)) return;
    std::optional<std::string> text = PasteText(*utf8);
    if (!text) {
        MessageBeep(0);
        return;
    }
    Edit& e = Of(hwnd);
    int kept = static_cast<int>(e.text.size()) - (SelEnd(e) - SelStart(e));
    if (kept + static_cast<int>(text->size()) > e.limit) {
        MessageBeep(0);
        NotifyParent(hwnd, EN_MAXTEXT);
        return;
    }
    for (char& c : *text) {
        if (StyleOf(hwnd) & ES_UPPERCASE) c = AnsiUpperChar(c);
        if (StyleOf(hwnd) & ES_LOWERCASE) c = AnsiLowerChar(c);
    }
    Replace(hwnd, *text, false);
}

void KeyDown(HWND hwnd, WPARAM key) {
    Edit& e = Of(hwnd);
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool control = GetKeyState(VK_CONTROL) < 0;
    int length = static_cast<int>(e.text.size());
    switch (key) {
    case VK_INSERT:
        if (shift && !control)
            Paste(hwnd, Selection::Clipboard);
        else if (control && !shift)
            SendMessage(hwnd, WM_COPY, 0, 0);
        break;
    case 'V':
        if (control) Paste(hwnd, Selection::Clipboard);
        break;
    case 'C':
        if (control) SendMessage(hwnd, WM_COPY, 0, 0);
        break;
    case 'X':
        if (control) SendMessage(hwnd, WM_CUT, 0, 0);
        break;
    case VK_LEFT: MoveTo(hwnd, std::max(0, e.caret - 1), shift); break;
    case VK_RIGHT: MoveTo(hwnd, std::min(length, e.caret + 1), shift); break;
    case VK_HOME: MoveTo(hwnd, 0, shift); break;
    case VK_END: MoveTo(hwnd, length, shift); break;
    case VK_DELETE:
        if (StyleOf(hwnd) & ES_READONLY) break;
        if (e.anchor == e.caret) {
            if (e.caret >= length) break;
            e.anchor = e.caret + 1;
        }
        Replace(hwnd, "", false);
        break;
    default: break;
    }
}

void Char(HWND hwnd, WPARAM code) {
    Edit& e = Of(hwnd);
    if (StyleOf(hwnd) & ES_READONLY) return;
    auto c = static_cast<unsigned char>(code);
    if (c == '\b') {
        if (e.anchor == e.caret) {
            if (e.caret == 0) return;
            e.anchor = e.caret - 1;
        }
        Replace(hwnd, "", false);
        return;
    }
    if (c < 0x20 || c == 0x7F) return;  // Tab, Enter, Escape and control keys are not text
    if (StyleOf(hwnd) & ES_UPPERCASE) c = static_cast<unsigned char>(AnsiUpperChar(static_cast<char>(c)));
    if (StyleOf(hwnd) & ES_LOWERCASE) c = static_cast<unsigned char>(AnsiLowerChar(static_cast<char>(c)));
    Replace(hwnd, std::string(1, static_cast<char>(c)), true);
}

// The character position nearest to a point of the client area.
int PositionAt(HWND hwnd, int x) {
    Edit& e = Of(hwnd);
    FontContext fc(hwnd);
    std::string shown = Shown(e);
    int target = x - Margin + e.scroll;
    int best = 0;
    for (int i = 0; i <= static_cast<int>(shown.size()); ++i) {
        int w = WidthOf(fc.hdc, shown, i);
        if (i > 0) {
            int before = WidthOf(fc.hdc, shown, i - 1);
            if (target < (before + w) / 2) break;
        }
        best = i;
    }
    return best;
}

void MouseDown(HWND hwnd, LPARAM lParam) {
    if (GetFocus() != hwnd) SetFocus(hwnd);
    if (!IsWindow(hwnd)) return;
    int pos = PositionAt(hwnd, static_cast<int16_t>(LOWORD(lParam)));
    MoveTo(hwnd, pos, GetKeyState(VK_SHIFT) < 0);
    Of(hwnd).selecting = true;
    SetCapture(hwnd);
}

// The middle button pastes the primary selection where it is pressed, as on
// the rest of a Linux desktop.
void MiddleDown(HWND hwnd, LPARAM lParam) {
    if (GetFocus() != hwnd) SetFocus(hwnd);
    if (!IsWindow(hwnd) || GetFocus() != hwnd) return;
    int pos = PositionAt(hwnd, static_cast<int16_t>(LOWORD(lParam)));
    MoveTo(hwnd, pos, false);
    Paste(hwnd, Selection::Primary);
}

void MouseMove(HWND hwnd, LPARAM lParam) {
    if (!Of(hwnd).selecting) return;
    MoveTo(hwnd, PositionAt(hwnd, static_cast<int16_t>(LOWORD(lParam))), true);
}

void MouseUp(HWND hwnd) {
    if (!Of(hwnd).selecting) return;
    Of(hwnd).selecting = false;
    if (GetCapture() == hwnd) ReleaseCapture();
}

void FocusGained(HWND hwnd) {
    Edit& e = Of(hwnd);
    e.focus = true;
    {
        FontContext fc(hwnd);
        CreateCaret(hwnd, 0, 1, LineHeight(fc.hdc));
        PlaceCaret(hwnd, fc.hdc);
    }
    RepaintNow(hwnd);
    ShowCaret(hwnd);
    NotifyParent(hwnd, EN_SETFOCUS);
}

void FocusLost(HWND hwnd) {
    Edit& e = Of(hwnd);
    e.focus = false;
    e.selecting = false;
    DestroyCaret();
    RepaintNow(hwnd);
    NotifyParent(hwnd, EN_KILLFOCUS);
}

LRESULT SetText(HWND hwnd, LPARAM lParam) {
    auto text = reinterpret_cast<LPCSTR>(lParam);
    Edit& e = Of(hwnd);
    e.text = text && !IS_INTRESOURCE(text) ? text : "";
    e.anchor = e.caret = 0;
    e.scroll = 0;
    e.modified = false;
    Refresh(hwnd);
    NotifyParent(hwnd, EN_UPDATE);
    NotifyParent(hwnd, EN_CHANGE);
    return TRUE;
}

LRESULT GetText(HWND hwnd, WPARAM capacity, LPARAM lParam) {
    auto buffer = reinterpret_cast<LPSTR>(lParam);
    if (!buffer || capacity == 0) return 0;
    const std::string& text = Of(hwnd).text;
    size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
    text.copy(buffer, n);
    buffer[n] = '\0';
    return static_cast<LRESULT>(n);
}

LRESULT Create(HWND hwnd, LPARAM lParam) {
    Edit& e = editStates.Start(hwnd);
    if (StyleOf(hwnd) & ES_PASSWORD) e.passwordChar = '*';
    auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
    if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) e.text = cs->lpszName;
    return 0;
}

LRESULT SetSel(HWND hwnd, LPARAM lParam) {
    auto start = static_cast<int16_t>(LOWORD(lParam));
    auto end = static_cast<int16_t>(HIWORD(lParam));
    int length = static_cast<int>(Of(hwnd).text.size());
    if (start == -1) {
        // No selection: the caret stays where it is.
        int caret = Of(hwnd).caret;
        SetSelection(hwnd, caret, caret);
        return 1;
    }
    SetSelection(hwnd, start, end < 0 ? length : end);
    return 1;
}

LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_CREATE && !editStates.Find(hwnd)) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_CREATE: return Create(hwnd, lParam);
    case WM_NCDESTROY: editStates.Forget(hwnd); return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_PAINT: OnPaint(hwnd); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETFOCUS: FocusGained(hwnd); return 0;
    case WM_KILLFOCUS: FocusLost(hwnd); return 0;
    case WM_ENABLE: RepaintNow(hwnd); return 0;
    case WM_CHAR: Char(hwnd, wParam); return 0;
    case WM_KEYDOWN: KeyDown(hwnd, wParam); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: MouseDown(hwnd, lParam); return 0;
    case WM_MOUSEMOVE: MouseMove(hwnd, lParam); return 0;
    case WM_LBUTTONUP: MouseUp(hwnd); return 0;
    case WM_MBUTTONDOWN: MiddleDown(hwnd, lParam); return 0;
    case WM_PASTE: Paste(hwnd, Selection::Clipboard); return 0;
    case WM_SETTEXT: return SetText(hwnd, lParam);
    case WM_GETTEXT: return GetText(hwnd, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(Of(hwnd).text.size());
    case WM_COPY:
    case WM_CUT:
        // A password field never gives its text away; nor does any field, as
        // the platform writes nothing to the desktop's clipboard.
        return 0;
    case WM_SETFONT:
        Of(hwnd).font = static_cast<HFONT>(wParam);
        if (LOWORD(lParam)) Refresh(hwnd);
        return 0;
    case WM_GETFONT: return Of(hwnd).font;
    case EM_GETSEL: return MAKELONG(static_cast<WORD>(SelStart(Of(hwnd))), static_cast<WORD>(SelEnd(Of(hwnd))));
    case EM_SETSEL: return SetSel(hwnd, lParam);
    case EM_REPLACESEL: {
        auto text = reinterpret_cast<LPCSTR>(lParam);
        Replace(hwnd, text && !IS_INTRESOURCE(text) ? text : "", false);
        return 0;
    }
    case EM_LIMITTEXT: Of(hwnd).limit = wParam == 0 ? DefaultLimit : wParam; return 0;
    case EM_SETPASSWORDCHAR:
        Of(hwnd).passwordChar = static_cast<char>(wParam);
        Refresh(hwnd);
        return 0;
    case EM_GETPASSWORDCHAR: return static_cast<unsigned char>(Of(hwnd).passwordChar);
    case EM_GETMODIFY: return Of(hwnd).modified ? 1 : 0;
    case EM_SETMODIFY: Of(hwnd).modified = wParam != 0; return 0;
    case EM_GETLINECOUNT: return 1;
    case EM_LINELENGTH: return static_cast<LRESULT>(Of(hwnd).text.size());
    case EM_CANUNDO: return 0;
    case EM_SETREADONLY: {
        LONG style = GetWindowLong(hwnd, GWL_STYLE);
        SetWindowLong(hwnd, GWL_STYLE,
                      wParam ? (style | static_cast<LONG>(ES_READONLY)) : (style & ~static_cast<LONG>(ES_READONLY)));
        return 1;
    }
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

void RegisterEditClass() {
    WNDCLASS wc;
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = EditProc;
    wc.hCursor = LoadCursor(0, IDC_IBEAM());
    wc.lpszClassName = "EDIT";
    RegisterClass(&wc);
}

}  // namespace platform::user
