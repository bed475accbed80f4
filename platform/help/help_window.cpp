// The help window: a top-level window with the help file's title as caption,
// the topic's title in bold and its text word-wrapped below. The text scrolls
// by lines with the arrow keys, Page Up and Page Down, Home and End, and the
// mouse wheel; Esc, Close in the system menu and HELP_QUIT close the window.
#include "help/help_state.h"
#include "win16/gdi.h"
#include "win16/user.h"

namespace platform::help {
namespace {

constexpr char HelpClassName[] = "HelpWindow";
constexpr DWORD HelpStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
constexpr int16_t Margin = 8;        // pixels around the title and the text
constexpr int16_t WheelLines = 3;    // lines scrolled per notch of the wheel
constexpr int16_t WheelNotch = 120;  // WM_MOUSEWHEEL's delta of one notch
constexpr int16_t ThumbWidth = 4;    // the bar that shows the part in view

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
    int16_t textLines{0};  // lines of the wrapped text
    int16_t visibleLines{1};
};

HelpLayout Measure(HWND hwnd, HDC hdc, const HelpFonts& fonts, const HelpTopic& topic) {
    HelpLayout layout;
    RECT client{};
    GetClientRect(hwnd, &client);
    const int16_t width = static_cast<int16_t>(client.right - 2 * Margin);
    HGDIOBJ old = SelectObject(hdc, fonts.title);
    RECT title{Margin, Margin, static_cast<int16_t>(Margin + (width > 0 ? width : 1)), Margin};
    DrawText(hdc, topic.title.c_str(), -1, &title, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    layout.titleRect = title;
    layout.ruleY = static_cast<int16_t>(title.bottom + Margin / 2);
    SelectObject(hdc, fonts.text);
    TEXTMETRIC metrics{};
    GetTextMetrics(hdc, &metrics);
    layout.lineHeight = metrics.tmHeight > 0 ? metrics.tmHeight : 1;
    layout.bodyRect = RECT{Margin, static_cast<int16_t>(layout.ruleY + Margin / 2),
                           static_cast<int16_t>(client.right - Margin), client.bottom};
    RECT text{layout.bodyRect.left, 0, layout.bodyRect.right, 0};
    const int16_t height =
        DrawText(hdc, helpState.text.c_str(), -1, &text, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS | DT_CALCRECT);
    layout.textLines = static_cast<int16_t>((height + layout.lineHeight - 1) / layout.lineHeight);
    const int16_t bodyHeight = static_cast<int16_t>(layout.bodyRect.bottom - layout.bodyRect.top);
    layout.visibleLines = static_cast<int16_t>(bodyHeight > layout.lineHeight ? bodyHeight / layout.lineHeight : 1);
    SelectObject(hdc, old);
    return layout;
}

HelpLayout MeasureWindow(HWND hwnd) {
    const HelpTopic* topic = FindTopic(helpState.file, helpState.context);
    if (!topic) return HelpLayout{};
    HDC hdc = GetDC(hwnd);
    const HelpFonts fonts = MakeFonts();
    const HelpLayout layout = Measure(hwnd, hdc, fonts, *topic);
    DeleteFonts(fonts);
    ReleaseDC(hwnd, hdc);
    return layout;
}

int16_t MaxScroll(const HelpLayout& layout) {
    const int16_t extra = static_cast<int16_t>(layout.textLines - layout.visibleLines);
    return extra > 0 ? extra : 0;
}

void ScrollTo(HWND hwnd, int32_t line) {
    const HelpLayout layout = MeasureWindow(hwnd);
    const int16_t last = MaxScroll(layout);
    const int16_t target = static_cast<int16_t>(line < 0 ? 0 : line > last ? last : line);
    if (target == helpState.scrollLines) return;
    helpState.scrollLines = target;
    InvalidateRect(hwnd, nullptr, TRUE);
}

// A thin bar at the right of the text shows which part of it is in view, when
// it does not fit.
void DrawScrollThumb(HDC hdc, const HelpLayout& layout) {
    if (layout.textLines <= layout.visibleLines) return;
    const int32_t track = layout.bodyRect.bottom - layout.bodyRect.top - Margin;
    const int32_t top = layout.bodyRect.top + track * helpState.scrollLines / layout.textLines;
    const int32_t length = track * layout.visibleLines / layout.textLines;
    RECT thumb{static_cast<int16_t>(layout.bodyRect.right + Margin / 2 - ThumbWidth / 2), static_cast<int16_t>(top),
               static_cast<int16_t>(layout.bodyRect.right + Margin / 2 + ThumbWidth / 2 - 1),
               static_cast<int16_t>(top + (length > 4 ? length : 4))};
    FillRect(hdc, &thumb, static_cast<HBRUSH>(COLOR_BTNSHADOW + 1));
}

void Paint(HWND hwnd) {
    PAINTSTRUCT paint{};
    HDC hdc = BeginPaint(hwnd, &paint);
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
        RECT body = layout.bodyRect;
        body.top = static_cast<int16_t>(body.top - helpState.scrollLines * layout.lineHeight);
        body.bottom = 0x3FFF;
        DrawText(hdc, helpState.text.c_str(), -1, &body, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
        RestoreDC(hdc, -1);
        DrawScrollThumb(hdc, layout);
        SelectObject(hdc, old);
        DeleteFonts(fonts);
    }
    EndPaint(hwnd, &paint);
}

void ScrollByKey(HWND hwnd, WPARAM key) {
    const HelpLayout layout = MeasureWindow(hwnd);
    const int32_t at = helpState.scrollLines;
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

LRESULT HELPWINDOWPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: Paint(hwnd); return 0;
    case WM_SIZE:
        ScrollTo(hwnd, helpState.scrollLines);
        InvalidateRect(hwnd, nullptr, TRUE);
        break;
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
        if (helpState.window == hwnd) helpState = HelpState{};
        break;
    default: break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

bool RegisterHelpClass() {
    WNDCLASS existing{};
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
        if (i > 0) text += '\n';
        text += topic.lines[i];
    }
    return text;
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
    helpState.file = std::move(file);
    helpState.path = path;
    helpState.context = topic.context;
    helpState.text = TopicText(topic);
    helpState.scrollLines = 0;
    InvalidateRect(helpState.window, nullptr, TRUE);
    ShowWindow(helpState.window, SW_SHOWNORMAL);
    BringWindowToTop(helpState.window);
    return true;
}

void CloseHelpWindow() {
    if (helpState.window != 0 && IsWindow(helpState.window)) DestroyWindow(helpState.window);
    helpState = HelpState{};
}

}  // namespace platform::help
