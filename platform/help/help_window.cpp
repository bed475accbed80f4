// The help window: a top-level window with the help file's title as caption, a
// button bar with Contents (the file's first topic) and Back (the topic shown
// before), the topic's title in bold and its text word-wrapped below, with a
// scroll bar at the right. The text scrolls by lines with the scroll bar, the
// arrow keys, Page Up and Page Down, Home and End, and the mouse wheel; Esc,
// Close in the system menu and HELP_QUIT close the window.
#include "help/help_state.h"

#include <algorithm>

#include "win16/gdi.h"
#include "win16/user.h"

namespace platform::help {
namespace {

constexpr char HelpClassName[] = "HelpWindow";
constexpr DWORD HelpStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
constexpr int16_t Margin = 8;        // pixels around the title and the text
constexpr int16_t WheelLines = 3;    // lines scrolled per notch of the wheel
constexpr int16_t WheelNotch = 120;  // WM_MOUSEWHEEL's delta of one notch
// The button bar: buttons of this size, this far apart and from the edges, and
// a black line under them.
constexpr int16_t ButtonWidth = 64;
constexpr int16_t ButtonHeight = 20;
constexpr int16_t ButtonGap = 4;
constexpr int16_t ButtonBarHeight = ButtonHeight + 2 * ButtonGap + 1;
constexpr WORD ContentsId = 1;
constexpr WORD BackId = 2;
constexpr WORD ScrollBarId = 3;

// The fonts of the title and the text, made for one paint or layout.
struct HelpFonts {
    HFONT title{0};
    HFONT text{0};
};

HelpFonts MakeFonts() {
    HelpFonts fonts;
    fonts.title =
        CreateFont(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
    fonts.text =
        CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
    return fonts;
}

void DeleteFonts(const HelpFonts& fonts) {
    if (fonts.title) DeleteObject(fonts.title);
    if (fonts.text) DeleteObject(fonts.text);
}

// Where the parts of the window go, measured in the given context.
struct HelpLayout {
    RECT titleRect{};
    int16_t ruleY{0};  // the line under the title
    RECT bodyRect{};   // the scrolling area
    int16_t lineHeight{1};
    int32_t textLines{0};  // lines of the wrapped text
    int16_t visibleLines{1};
};

constexpr int16_t TabColumns = 8;  // a tab moves the text on to the next multiple of 8 characters

// One entry (a paragraph, a list item, or the empty gap between paragraphs)
// with its tabs expanded.
std::string ExpandTabs(const std::string& entry) {
    std::string text;
    for (char c : entry) {
        if (c != '\t') {
            text += c;
            continue;
        }
        do text += ' ';
        while (text.size() % TabColumns != 0);
    }
    return text;
}

// Wraps one entry to `width` pixels in the context's font, at blanks; a word
// wider than the line is broken where it no longer fits. Calls line(start,
// length) for each line in order (an empty entry is one empty line) and
// returns how many there were. Every measure is of one word or less, so no
// 16-bit width overflows however long the entry.
template <typename Line>
int32_t WrapEntry(HDC hdc, const std::string& text, int16_t width, Line line) {
    if (width < 1) width = 1;
    const auto extent = [hdc, &text](size_t start, size_t count) -> int32_t {
        return LOWORD(GetTextExtent(hdc, text.c_str() + start, static_cast<int16_t>(count)));
    };
    const int32_t blank = LOWORD(GetTextExtent(hdc, " ", 1));
    int32_t lines = 0;
    size_t lineStart = 0;  // where the line being filled starts
    size_t lineEnd = 0;    // the end of its last whole word
    int32_t used = 0;      // its width so far
    size_t at = 0;
    while (at < text.size() && text[at] == ' ') ++at;
    lineStart = lineEnd = at;
    while (at < text.size()) {
        size_t wordEnd = text.find(' ', at);
        if (wordEnd == std::string::npos) wordEnd = text.size();
        int32_t wordWidth = extent(at, wordEnd - at);
        const int32_t gap = lineEnd > lineStart ? blank : 0;
        if (lineEnd > lineStart && used + gap + wordWidth > width) {
            line(lineStart, lineEnd - lineStart);
            ++lines;
            lineStart = lineEnd = at;
            used = 0;
            continue;
        }
        if (lineEnd == lineStart && wordWidth > width) {
            // A word alone wider than the line: as many characters as fit (one at least).
            size_t fit = 1;
            while (at + fit < wordEnd && extent(at, fit + 1) <= width) ++fit;
            line(at, fit);
            ++lines;
            at += fit;
            lineStart = lineEnd = at;
            continue;
        }
        used += gap + wordWidth;
        lineEnd = wordEnd;
        at = wordEnd;
        while (at < text.size() && text[at] == ' ') ++at;
    }
    if (lineEnd > lineStart || lines == 0) {
        line(lineStart, lineEnd - lineStart);
        ++lines;
    }
    return lines;
}

// Wraps the topic anew when the text width changed since it was last wrapped.
void WrapTopic(HDC hdc, const HelpTopic& topic, int16_t width) {
    if (helpState.wrappedWidth == width && helpState.entryFirstLine.size() == topic.lines.size()) return;
    helpState.entryFirstLine.clear();
    helpState.entryFirstLine.reserve(topic.lines.size());
    int32_t lines = 0;
    for (const std::string& entry : topic.lines) {
        helpState.entryFirstLine.push_back(lines);
        lines += WrapEntry(hdc, ExpandTabs(entry), width, [](size_t, size_t) {});
    }
    helpState.wrappedLines = lines;
    helpState.wrappedWidth = width;
}

HelpLayout Measure(HWND hwnd, HDC hdc, const HelpFonts& fonts, const HelpTopic& topic) {
    HelpLayout layout;
    RECT client{};
    GetClientRect(hwnd, &client);
    client.top = ButtonBarHeight;
    client.right = static_cast<int16_t>(client.right - GetSystemMetrics(SM_CXVSCROLL));
    const int16_t width = static_cast<int16_t>(client.right - 2 * Margin);
    HGDIOBJ old = SelectObject(hdc, fonts.title);
    const auto titleTop = static_cast<int16_t>(client.top + Margin);
    RECT title{Margin, titleTop, static_cast<int16_t>(Margin + (width > 0 ? width : 1)), titleTop};
    DrawText(hdc, topic.title.c_str(), -1, &title, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    layout.titleRect = title;
    layout.ruleY = static_cast<int16_t>(title.bottom + Margin / 2);
    SelectObject(hdc, fonts.text);
    TEXTMETRIC metrics{};
    GetTextMetrics(hdc, &metrics);
    layout.lineHeight = metrics.tmHeight > 0 ? metrics.tmHeight : 1;
    layout.bodyRect = RECT{Margin, static_cast<int16_t>(layout.ruleY + Margin / 2),
                           static_cast<int16_t>(client.right - Margin), client.bottom};
    WrapTopic(hdc, topic, static_cast<int16_t>(layout.bodyRect.right - layout.bodyRect.left));
    layout.textLines = helpState.wrappedLines;
    const int16_t bodyHeight = static_cast<int16_t>(layout.bodyRect.bottom - layout.bodyRect.top);
    layout.visibleLines = static_cast<int16_t>(bodyHeight > layout.lineHeight ? bodyHeight / layout.lineHeight : 1);
    SelectObject(hdc, old);
    return layout;
}

HelpLayout MeasureWindow(HWND hwnd) {
    const HelpTopic* topic = FindTopic(helpState.file, helpState.context);
    // The state has no topic while CreateWindow runs for a new window, and a size message may
    // arrive then. The default layout has no text lines and one visible line, so MaxScroll gives
    // 0.
    if (!topic) return HelpLayout{};
    HDC hdc = GetDC(hwnd);
    const HelpFonts fonts = MakeFonts();
    const HelpLayout layout = Measure(hwnd, hdc, fonts, *topic);
    DeleteFonts(fonts);
    ReleaseDC(hwnd, hdc);
    return layout;
}

int32_t MaxScroll(const HelpLayout& layout) {
    const int32_t extra = layout.textLines - layout.visibleLines;
    return extra > 0 ? extra : 0;
}

// A scroll bar's positions are 16-bit: a topic with more lines to scroll than
// that maps them onto its range, so that both ends are still reached.
constexpr int32_t MaxBarPosition = 0x7FFF;

int16_t BarPosition(int32_t line, int32_t last) {
    if (last <= MaxBarPosition) return static_cast<int16_t>(line);
    return static_cast<int16_t>(static_cast<int64_t>(line) * MaxBarPosition / last);
}

int32_t LineOfBarPosition(int32_t position, int32_t last) {
    if (last <= MaxBarPosition) return position;
    return static_cast<int32_t>(static_cast<int64_t>(position) * last / MaxBarPosition);
}

// The scroll bar's range is the lines that can scroll off the top; its thumb
// shows how many have.
void UpdateScrollBar(const HelpLayout& layout) {
    if (!helpState.scrollBar) return;
    const int32_t last = MaxScroll(layout);
    SetScrollRange(helpState.scrollBar, SB_CTL, 0, BarPosition(last, last), FALSE);
    SetScrollPos(helpState.scrollBar, SB_CTL, BarPosition(helpState.scrollLines, last), FALSE);
    InvalidateRect(helpState.scrollBar, nullptr, FALSE);
}

void ScrollTo(HWND hwnd, int32_t line) {
    const HelpLayout layout = MeasureWindow(hwnd);
    const int32_t last = MaxScroll(layout);
    const int32_t target = line < 0 ? 0 : line > last ? last : line;
    const bool moved = target != helpState.scrollLines;
    helpState.scrollLines = target;
    UpdateScrollBar(layout);
    if (moved) InvalidateRect(hwnd, nullptr, TRUE);
}

// The buttons along the top and the scroll bar down the right of the text.
void PlaceChildren(HWND hwnd) {
    RECT client{};
    GetClientRect(hwnd, &client);
    if (helpState.contentsButton)
        MoveWindow(helpState.contentsButton, ButtonGap, ButtonGap, ButtonWidth, ButtonHeight, TRUE);
    if (helpState.backButton)
        MoveWindow(helpState.backButton, 2 * ButtonGap + ButtonWidth, ButtonGap, ButtonWidth, ButtonHeight, TRUE);
    const int16_t barWidth = GetSystemMetrics(SM_CXVSCROLL);
    const auto height = static_cast<int16_t>(client.bottom - ButtonBarHeight);
    if (helpState.scrollBar)
        MoveWindow(helpState.scrollBar, static_cast<int16_t>(client.right - barWidth), ButtonBarHeight, barWidth,
                   height > 0 ? height : 0, TRUE);
}

void MakeChildren(HWND hwnd) {
    helpState.buttonFont =
        CreateFont(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
    helpState.contentsButton = CreateWindow("BUTTON", "&Contents", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 0, 0,
                                            hwnd, ContentsId, 0, nullptr);
    helpState.backButton =
        CreateWindow("BUTTON", "&Back", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 0, 0, hwnd, BackId, 0, nullptr);
    helpState.scrollBar =
        CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 0, 0, hwnd, ScrollBarId, 0, nullptr);
    for (HWND button : {helpState.contentsButton, helpState.backButton})
        if (button && helpState.buttonFont) SendMessage(button, WM_SETFONT, helpState.buttonFont, FALSE);
    PlaceChildren(hwnd);
}

// Draws the lines in view, entry by entry from the first one that reaches the
// top; line positions are counted in 32 bits and only those on screen are
// turned into pixels.
void DrawVisibleLines(HDC hdc, const HelpLayout& layout, const HelpTopic& topic) {
    const std::vector<int32_t>& first = helpState.entryFirstLine;
    if (first.empty()) return;
    const int32_t top = helpState.scrollLines;
    const int32_t bottom = top + layout.visibleLines + 1;
    size_t entry = static_cast<size_t>(std::upper_bound(first.begin(), first.end(), top) - first.begin());
    if (entry > 0) --entry;
    const auto width = static_cast<int16_t>(layout.bodyRect.right - layout.bodyRect.left);
    for (; entry < first.size() && first[entry] < bottom; ++entry) {
        const std::string text = ExpandTabs(topic.lines[entry]);
        int32_t line = first[entry];
        WrapEntry(hdc, text, width, [&](size_t start, size_t count) {
            if (line >= top && line < bottom && count > 0) {
                const auto y = static_cast<int16_t>(layout.bodyRect.top + (line - top) * layout.lineHeight);
                TextOut(hdc, layout.bodyRect.left, y, text.c_str() + start, static_cast<int16_t>(count));
            }
            ++line;
        });
    }
}

void Paint(HWND hwnd) {
    PAINTSTRUCT paint{};
    HDC hdc = BeginPaint(hwnd, &paint);
    RECT client{};
    GetClientRect(hwnd, &client);
    RECT bar{0, 0, client.right, static_cast<int16_t>(ButtonBarHeight - 1)};
    FillRect(hdc, &bar, static_cast<HBRUSH>(COLOR_BTNFACE + 1));
    RECT line{0, static_cast<int16_t>(ButtonBarHeight - 1), client.right, ButtonBarHeight};
    FillRect(hdc, &line, static_cast<HBRUSH>(COLOR_WINDOWFRAME + 1));
    const HelpTopic* topic = FindTopic(helpState.file, helpState.context);
    if (topic) {
        const HelpFonts fonts = MakeFonts();
        const HelpLayout layout = Measure(hwnd, hdc, fonts, *topic);
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
        HGDIOBJ old = SelectObject(hdc, fonts.title);
        RECT title = layout.titleRect;
        DrawText(hdc, topic->title.c_str(), -1, &title, DT_WORDBREAK | DT_NOPREFIX);
        RECT rule{Margin, layout.ruleY, layout.bodyRect.right, static_cast<int16_t>(layout.ruleY + 1)};
        FillRect(hdc, &rule, static_cast<HBRUSH>(COLOR_WINDOWFRAME + 1));
        SelectObject(hdc, fonts.text);
        SaveDC(hdc);
        IntersectClipRect(hdc, layout.bodyRect.left, layout.bodyRect.top, layout.bodyRect.right,
                          layout.bodyRect.bottom);
        DrawVisibleLines(hdc, layout, *topic);
        RestoreDC(hdc, -1);
        SelectObject(hdc, old);
        DeleteFonts(fonts);
    }
    EndPaint(hwnd, &paint);
}

void ScrollByKey(HWND hwnd, WPARAM key) {
    const HelpLayout layout = MeasureWindow(hwnd);
    const int32_t at = helpState.scrollLines;
    // A page keeps one line of the old view for orientation: 7 visible lines move by 6. With a
    // single visible line it still moves by 1.
    const int32_t page = layout.visibleLines > 1 ? layout.visibleLines - 1 : 1;
    switch (key) {
    case VK_UP: ScrollTo(hwnd, at - 1); break;
    case VK_DOWN: ScrollTo(hwnd, at + 1); break;
    case VK_PRIOR: ScrollTo(hwnd, at - page); break;
    case VK_NEXT: ScrollTo(hwnd, at + page); break;
    case VK_HOME: ScrollTo(hwnd, 0); break;
    case VK_END: ScrollTo(hwnd, MaxScroll(layout)); break;
    default: break;
    }
}

// A scroll bar's request, in lines.
void ScrollByBar(HWND hwnd, WPARAM code, LPARAM lParam) {
    const HelpLayout layout = MeasureWindow(hwnd);
    const int32_t at = helpState.scrollLines;
    const int32_t page = layout.visibleLines > 1 ? layout.visibleLines - 1 : 1;
    switch (code) {
    case SB_LINEUP: ScrollTo(hwnd, at - 1); break;
    case SB_LINEDOWN: ScrollTo(hwnd, at + 1); break;
    case SB_PAGEUP: ScrollTo(hwnd, at - page); break;
    case SB_PAGEDOWN: ScrollTo(hwnd, at + page); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        ScrollTo(hwnd, LineOfBarPosition(static_cast<int16_t>(LOWORD(lParam)), MaxScroll(layout)));
        break;
    case SB_TOP: ScrollTo(hwnd, 0); break;
    case SB_BOTTOM: ScrollTo(hwnd, MaxScroll(layout)); break;
    default: break;
    }
}

void ShowContext(uint32_t context, bool remember);

// Contents shows the file's first topic, Back the one shown before; the keys
// stay with the window.
void Command(HWND hwnd, WORD id) {
    if (id == ContentsId && !helpState.file.topics.empty()) ShowContext(helpState.file.topics.front().context, true);
    if (id == BackId && !helpState.history.empty()) {
        const uint32_t previous = helpState.history.back();
        helpState.history.pop_back();
        ShowContext(previous, false);
    }
    if (IsWindow(hwnd) && GetActiveWindow() == hwnd) SetFocus(hwnd);
}

LRESULT HELPWINDOWPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: MakeChildren(hwnd); return 0;
    case WM_PAINT: Paint(hwnd); return 0;
    case WM_SIZE:
        PlaceChildren(hwnd);
        ScrollTo(hwnd, helpState.scrollLines);
        InvalidateRect(hwnd, nullptr, TRUE);
        break;
    case WM_VSCROLL: ScrollByBar(hwnd, wParam, lParam); return 0;
    case WM_COMMAND: Command(hwnd, static_cast<WORD>(wParam)); return 0;
    case WM_CHAR:
    case WM_SYSCHAR:
        // The buttons' letters, with Alt or without.
        if (wParam == 'c' || wParam == 'C')
            Command(hwnd, ContentsId);
        else if (wParam == 'b' || wParam == 'B')
            Command(hwnd, BackId);
        else if (message == WM_SYSCHAR)
            break;
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            PostMessage(hwnd, WM_CLOSE, 0, 0);
            return 0;
        }
        ScrollByKey(hwnd, wParam);
        return 0;
    case WM_MOUSEWHEEL: {
        // wParam: the wheel's turn, positive away from the user.
        const auto delta = static_cast<int16_t>(wParam);
        const int32_t notches = delta / WheelNotch != 0 ? delta / WheelNotch : (delta > 0 ? 1 : -1);
        ScrollTo(hwnd, helpState.scrollLines - notches * WheelLines);
        return 0;
    }
    case WM_DESTROY:
        if (helpState.window == hwnd) {
            if (helpState.buttonFont) DeleteObject(helpState.buttonFont);
            helpState = HelpState{};
        }
        break;
    default: break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

bool RegisterHelpClass() {
    WNDCLASS existing{};
    // The class outlives the window, and registering the same name twice fails, so later calls
    // stop here.
    if (GetClassInfo(0, HelpClassName, &existing)) return true;
    WNDCLASS helpClass{};
    helpClass.style = CS_HREDRAW | CS_VREDRAW;
    helpClass.lpfnWndProc = HELPWINDOWPROC;
    helpClass.hCursor = LoadCursor(0, IDC_ARROW());
    helpClass.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    helpClass.lpszClassName = HelpClassName;
    return RegisterClass(&helpClass) != 0;
}

// The topic's lines as one text: a line feed after each line, so an empty line
// between two paragraphs leaves one blank line.
std::string TopicText(const HelpTopic& topic) {
    std::string text;
    for (size_t i = 0; i < topic.lines.size(); ++i) {
        // Feeds go only between entries, so no empty line is measured at the end: "A", "", "B"
        // become "A\n\nB".
        if (i > 0) text += '\n';
        text += topic.lines[i];
    }
    return text;
}

// Shows a topic of the open file in the window; with remember, the topic it
// showed goes to the history (unless it is the same).
void ShowContext(uint32_t context, bool remember) {
    const HelpTopic* topic = FindTopic(helpState.file, context);
    if (!topic || !helpState.window) return;
    if (remember && context != helpState.context) {
        helpState.history.push_back(helpState.context);
        // A long session keeps the last hundred.
        if (helpState.history.size() > 100) helpState.history.erase(helpState.history.begin());
    }
    helpState.context = topic->context;
    helpState.text = TopicText(*topic);
    helpState.scrollLines = 0;
    helpState.wrappedWidth = -1;
    if (helpState.backButton) EnableWindow(helpState.backButton, !helpState.history.empty());
    ScrollTo(helpState.window, 0);
    InvalidateRect(helpState.window, nullptr, TRUE);
}

}  // namespace

bool ShowTopic(HelpFile file, const std::string& path, const HelpTopic& topic) {
    if (!RegisterHelpClass()) return false;
    if (helpState.window != 0 && !IsWindow(helpState.window)) helpState = HelpState{};
    const bool opened = helpState.window == 0;
    if (opened) {
        const int16_t screenWidth = GetSystemMetrics(SM_CXSCREEN);
        const int16_t screenHeight = GetSystemMetrics(SM_CYSCREEN);
        int16_t width = static_cast<int16_t>(screenWidth * 3 / 5);
        if (width > 480) width = 480;
        const auto height = static_cast<int16_t>(screenHeight * 2 / 3);
        const auto x = static_cast<int16_t>(screenWidth - width - Margin);
        HWND window =
            CreateWindow(HelpClassName, file.title.c_str(), HelpStyle, x, Margin, width, height, 0, 0, 0, nullptr);
        if (window == 0) return false;
        helpState.window = window;
    } else {
        SetWindowText(helpState.window, file.title.c_str());
    }
    const bool sameFile = !opened && helpState.path == path;
    if (!sameFile) helpState.history.clear();
    helpState.file = std::move(file);
    helpState.path = path;
    if (opened) helpState.context = topic.context;
    ShowContext(topic.context, !opened && sameFile);
    ShowWindow(helpState.window, SW_SHOWNORMAL);
    BringWindowToTop(helpState.window);
    return true;
}

void CloseHelpWindow() {
    if (helpState.window != 0 && IsWindow(helpState.window)) DestroyWindow(helpState.window);
    // WM_DESTROY has normally reset the state already; this also covers a handle whose window no
    // longer exists.
    helpState = HelpState{};
}

}  // namespace platform::help
