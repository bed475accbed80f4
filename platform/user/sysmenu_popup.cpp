// The system menu as a popup window under the system-menu box: Move and Close for
// dialogs, the full list for other windows, greyed as EnableMenuItem left them,
// chosen by mouse, arrows and Enter, or the items' letters. Its loop calls the
// message-filter hook with MSGF_MENU.
#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "platform/keymap.h"
#include "user/input_state.h"
#include "user/menu_state.h"
#include "user/nonclient_internal.h"
#include "user/window_internal.h"
#include "user/window_state.h"
#include "win16/gdi.h"

namespace platform::user {
namespace {

// Runs a modal menu and returns the chosen command, or 0 for none, leaving the caller to carry it
// out. TrackSystemMenu fills the shared menuState.menuPopup with items, measures them, creates the
// popup and hands over to RunMenu, which reads input from the queue itself. The window procedure
// does little more than paint from the same shared state. The order matters: items must be there
// before PopupRect, and PopupRect sets the row height and key column that painting and hit testing
// use.
constexpr int16_t ItemPadding = 2;  // above and below each item's text
// PopupRect also uses this as the margin to the right of the keys.
constexpr int16_t TextIndent = 16;  // left of the item text
constexpr int16_t AccelGap = 24;    // between the text and its key
// Used in place of the row height for an item whose command is 0, which marks a separator.
constexpr int16_t SeparatorHeight = 8;

std::vector<MenuPopupItem> ItemsFor(HWND hwnd) {
    Window* w = FindWindowPtr(hwnd);
    std::vector<MenuPopupItem> items;
    // A modal dialog frame or the lack of a sizing border selects the short list. A handle without
    // a window falls to the full list, with Minimize and Maximize greyed.
    bool dialog = w && ((w->exStyle & WS_EX_DLGMODALFRAME) || !(w->style & WS_THICKFRAME));
    if (dialog) {
        items = {
            {SC_MOVE, "&Move", ""}, {SC_CLOSE, "&Close", "Alt+F4"}, {0}, {SC_TASKLIST, "S&witch To...", "Ctrl+Esc"}};
    } else {
        // The fourth value is the grey flag: Restore and Size start grey, Minimize and Maximize
        // only if the window lacks the matching box.
        items = {{SC_RESTORE, "&Restore", "", true},
                 {SC_MOVE, "&Move", ""},
                 {SC_SIZE, "&Size", "", true},
                 {SC_MINIMIZE, "Mi&nimize", "", !(w && (w->style & WS_MINIMIZEBOX))},
                 {SC_MAXIMIZE, "Ma&ximize", "", !(w && (w->style & WS_MAXIMIZEBOX))},
                 {0},
                 {SC_CLOSE, "&Close", "Alt+F4"},
                 {0},
                 {SC_TASKLIST, "S&witch To...", "Ctrl+Esc"}};
    }
    // The window's own copy of the menu says what is greyed.
    for (const SystemMenu& m : menuState.systemMenus) {
        // The stored flags can only add grey; an item already greyed by the lists above stays so.
        if (m.hwnd != hwnd) continue;
        for (MenuPopupItem& item : items)
            for (const auto& entry : m.items)
                if (entry.first == item.command && (entry.second & (MF_GRAYED | MF_DISABLED))) item.grayed = true;
    }
    return items;
}

int16_t ItemTop(int index) {
    // Row 0 starts at 1, below the frame line. With rows 20 high, the dialog list starts its items
    // at 1, 21, 41 and 49, the third being the separator. An index equal to the item count gives
    // the end of the last row, here 69.
    int16_t y = 1;
    for (int i = 0; i < index; ++i)
        y = static_cast<int16_t>(y + (menuState.menuPopup.items[static_cast<size_t>(i)].command
                                          ? menuState.menuPopup.itemHeight
                                          : SeparatorHeight));
    return y;
}

int ItemAt(POINT client) {
    // Only y is compared, so the caller must first know that the point is inside the popup.
    // Separators and the frame lines give -1.
    for (size_t i = 0; i < menuState.menuPopup.items.size(); ++i) {
        int16_t top = ItemTop(static_cast<int>(i));
        int16_t height = menuState.menuPopup.items[i].command ? menuState.menuPopup.itemHeight : SeparatorHeight;
        if (client.y >= top && client.y < top + height)
            return menuState.menuPopup.items[i].command ? static_cast<int>(i) : -1;
    }
    return -1;
}

void Paint(HWND popup) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(popup, &ps);
    RECT client;
    GetClientRect(popup, &client);
    FillRect(hdc, &client, static_cast<HBRUSH>(COLOR_MENU + 1));
    FrameRect(hdc, &client, static_cast<HBRUSH>(COLOR_WINDOWFRAME + 1));
    HGDIOBJ oldFont = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    SetBkMode(hdc, TRANSPARENT);
    for (size_t i = 0; i < menuState.menuPopup.items.size(); ++i) {
        const MenuPopupItem& item = menuState.menuPopup.items[i];
        int16_t top = ItemTop(static_cast<int>(i));
        if (!item.command) {
            // A line one pixel high in the middle of the separator: a top of 41 gives 44 to 45.
            RECT line{1, static_cast<int16_t>(top + SeparatorHeight / 2 - 1), static_cast<int16_t>(client.right - 1),
                      static_cast<int16_t>(top + SeparatorHeight / 2)};
            FillRect(hdc, &line, static_cast<HBRUSH>(COLOR_WINDOWFRAME + 1));
            continue;
        }
        // The row stops one pixel short on each side, so the highlight leaves the frame intact.
        RECT row{1, top, static_cast<int16_t>(client.right - 1),
                 static_cast<int16_t>(top + menuState.menuPopup.itemHeight)};
        bool selected = static_cast<int>(i) == menuState.menuPopup.selected;
        if (selected) FillRect(hdc, &row, static_cast<HBRUSH>(COLOR_HIGHLIGHT + 1));
        // Grey is tested first, so a greyed item keeps its grey text even on the highlight bar.
        int16_t color = item.grayed ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
        SetTextColor(hdc, GetSysColor(color));
        RECT text = row;
        text.left = TextIndent;
        DrawText(hdc, item.text, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        text.left = menuState.menuPopup.accelColumn;
        DrawText(hdc, item.accel, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(hdc, oldFont);
    EndPaint(popup, &ps);
}

LRESULT MENUPOPUPPROC(HWND popup, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: Paint(popup); return 0;
    // A click on the popup must not take activation from the window that owns the menu.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProc(popup, message, wParam, lParam);
    }
}

void Select(int index) {
    // Mouse moves within one row end here and cause no repaint.
    if (index == menuState.menuPopup.selected) return;
    menuState.menuPopup.selected = index;
    if (menuState.menuPopup.popup) InvalidateRect(menuState.menuPopup.popup, nullptr, FALSE);
}

void Step(int direction) {
    int count = static_cast<int>(menuState.menuPopup.items.size());
    int at = menuState.menuPopup.selected;
    for (int n = 0; n < count; ++n) {
        // Adding count keeps the remainder from going negative, and the ends wrap. With 4 items
        // and none selected, down gives (-1 + 1 + 4) % 4 = 0 and up gives (0 - 1 + 4) % 4 = 3.
        // Separators are passed over, greyed items are not.
        at = ((at < 0 ? (direction > 0 ? -1 : 0) : at) + direction + count) % count;
        if (menuState.menuPopup.items[static_cast<size_t>(at)].command) {
            Select(at);
            return;
        }
    }
}

UINT Chosen(int index) {
    // Zero stands for no selection, a separator or a greyed item alike, and RunMenu keeps the menu
    // open on it.
    if (index < 0) return 0;
    const MenuPopupItem& item = menuState.menuPopup.items[static_cast<size_t>(index)];
    return item.grayed ? 0 : item.command;
}

char Letter(const char* text) {
    for (const char* p = text; *p; ++p)
        if (*p == '&' && p[1]) return static_cast<char>(std::toupper(static_cast<unsigned char>(p[1])));
    return 0;
}

// Size and place: under the box, each item a line of the system font.
RECT PopupRect(HWND hwnd) {
    HDC hdc = GetDC(0);
    // Measured in the font that Paint draws with, or the columns wouldn't fit the text.
    HGDIOBJ old = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    int16_t textWidth = 0, accelWidth = 0;
    for (const MenuPopupItem& item : menuState.menuPopup.items) {
        RECT r{0, 0, 0, 0};
        // DT_CALCRECT draws nothing and only writes the needed size into r, which is why r is
        // cleared before each call.
        DrawText(hdc, item.text, -1, &r, DT_CALCRECT | DT_SINGLELINE);
        textWidth = std::max<int16_t>(textWidth, r.right);
        r = RECT{0, 0, 0, 0};
        DrawText(hdc, item.accel, -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        accelWidth = std::max<int16_t>(accelWidth, r.right);
    }
    SelectObject(hdc, old);
    ReleaseDC(0, hdc);
    // Must be set before ItemTop is called for the height below.
    menuState.menuPopup.itemHeight = static_cast<int16_t>(tm.tmHeight + 2 * ItemPadding);
    // A widest text of 80 puts the keys at 16 + 80 + 24 = 120; keys 60 wide then make the popup
    // 120 + 60 + 16 = 196 wide.
    menuState.menuPopup.accelColumn = static_cast<int16_t>(TextIndent + textWidth + AccelGap);
    int16_t width = static_cast<int16_t>(menuState.menuPopup.accelColumn + accelWidth + TextIndent);
    // ItemTop of the item count is the end of the last row; the one added is the bottom frame
    // line.
    int16_t height = static_cast<int16_t>(ItemTop(static_cast<int>(menuState.menuPopup.items.size())) + 1);
    Window* w = FindWindowPtr(hwnd);
    RECT screen = w ? WindowRectOnScreenOf(*w) : RECT{};
    RECT box = w ? SystemMenuBoxRect(*w) : RECT{};
    int16_t x = static_cast<int16_t>(screen.left + box.left), y = static_cast<int16_t>(screen.top + box.bottom);
    // Keeps the popup on the screen: 196 wide on a 640 screen, x = 600 becomes 444. The inner max
    // stops the upper bound from falling below 0, which std::clamp doesn't allow, when the popup
    // is wider than the screen.
    x = std::clamp<int16_t>(x, 0, static_cast<int16_t>(std::max(0, windowState.screen.width - width)));
    y = std::clamp<int16_t>(y, 0, static_cast<int16_t>(std::max(0, windowState.screen.height - height)));
    return RECT{x, y, static_cast<int16_t>(x + width), static_cast<int16_t>(y + height)};
}

// A key the menu took makes no character: the one a backend reports with the
// key is dropped as TranslateMessage's own would be, so it never reaches the
// window beneath.
void SwallowCharacterOf(const MSG& msg) {
    // The high bit tells that a key is down, the low bit that a lock key is switched on.
    bool shift = (inputState.keys[VK_SHIFT] & 0x80) != 0;
    bool control = (inputState.keys[VK_CONTROL] & 0x80) != 0;
    bool caps = (inputState.keys[VK_CAPITAL] & 0x01) != 0;
    if (platform::CharFromKey(msg.wParam, shift, caps, control)) ++inputState.translatedSinceKeyUp;
}

// A second press on the system-menu box within the double-click time of the one
// that opened the menu: a double click, which closes the window.
bool IsDoubleClickOnBox(HWND hwnd, const MSG& msg, std::optional<DWORD> openedAt) {
    Window* w = FindWindowPtr(hwnd);
    // A menu opened by key has no first click to pair with.
    if (!w || !openedAt) return false;
    RECT box = SystemMenuBoxRect(*w);
    RECT screen = WindowRectOnScreenOf(*w);
    // The box is relative to the window's corner, the cursor to the screen's.
    OffsetRect(&box, screen.left, screen.top);
    // The unsigned difference holds across a wrap of the clock: from 0xFFFFFFF0 to 0x10 is 32 ms.
    return PtInRect(&box, inputState.cursor) && msg.time - *openedAt <= GetDoubleClickTime();
}

// openedAt: the time of the click that opened the menu, none when a key did.
UINT RunMenu(HWND hwnd, std::optional<DWORD> openedAt) {
    HWND popup = menuState.menuPopup.popup;
    // With the capture, presses outside the popup reach this loop too and can close the menu.
    SetCapture(popup);
    UINT result = 0;
    MSG msg;
    // The hook or a dispatched message may destroy either window, so both are checked on each
    // round.
    for (bool done = false; !done && IsWindow(popup) && IsWindow(hwnd);) {
        if (!GetMessage(&msg, 0, 0, 0)) {
            // WM_QUIT was taken from the queue here, so it is posted again for the outer message
            // loop to end on.
            PostQuitMessage(static_cast<int16_t>(msg.wParam));
            break;
        }
        if (CallMsgFilter(&msg, MSGF_MENU)) continue;
        POINT client = inputState.cursor;
        ScreenToClient(popup, &client);
        RECT inside;
        GetClientRect(popup, &inside);
        bool over = PtInRect(&inside, client) != 0;
        switch (msg.message) {
        case WM_MOUSEMOVE:
            // Leaving the popup keeps the last selection.
            if (over) Select(ItemAt(client));
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            // A press outside ends the menu without a choice, unless it completes a double click
            // on the box and Close isn't greyed.
            if (!over) done = true;
            if (!over && msg.message == WM_LBUTTONDOWN && IsDoubleClickOnBox(hwnd, msg, openedAt) &&
                !IsCloseGrayed(hwnd))
                result = SC_CLOSE;
            break;
        case WM_LBUTTONUP:
            // A release outside is ignored, so letting go of the button after opening the menu
            // doesn't close it.
            if (over) {
                result = Chosen(ItemAt(client));
                done = result != 0;
            }
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            SwallowCharacterOf(msg);
            switch (msg.wParam) {
            case VK_UP: Step(-1); break;
            case VK_DOWN: Step(1); break;
            case VK_RETURN:
                result = Chosen(menuState.menuPopup.selected);
                done = result != 0;
                break;
            case VK_ESCAPE:
            case VK_MENU: done = true; break;
            default: {
                // Letter keys have their capital's code as virtual key, so the key compares
                // directly with Letter. A greyed match is highlighted, but the menu stays open.
                char c = static_cast<char>(msg.wParam);
                for (size_t i = 0; i < menuState.menuPopup.items.size(); ++i)
                    if (menuState.menuPopup.items[i].command && Letter(menuState.menuPopup.items[i].text) == c) {
                        Select(static_cast<int>(i));
                        result = Chosen(static_cast<int>(i));
                        done = result != 0;
                    }
                break;
            }
            }
            break;
        // Dropped here, so that no window gets the rest of a key press or click that belonged to
        // the menu.
        case WM_KEYUP:
        case WM_SYSKEYUP:
        case WM_CHAR:
        case WM_SYSCHAR:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONUP: break;
        default:
            // Painting, timers and the like still go to their windows while the menu is open.
            TranslateMessage(&msg);
            DispatchMessage(&msg);
            break;
        }
    }
    // Another window may have taken the capture meanwhile, and it keeps it.
    if (inputState.capture == popup) ReleaseCapture();
    return result;
}

}  // namespace

void RegisterMenuClass() {
    WNDCLASS wc;
    // Without CS_DBLCLKS a quick second press comes as a plain WM_LBUTTONDOWN, the message RunMenu
    // tests for the double click on the box.
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = MENUPOPUPPROC;
    wc.lpszClassName = MenuClassName;
    wc.hCursor = LoadCursor(0, IDC_ARROW());
    RegisterClass(&wc);
}

UINT TrackSystemMenu(HWND hwnd, bool byKey) {
    // The popup state is shared, so a call made while a menu is open returns 0.
    if (menuState.menuPopup.popup || !IsWindow(hwnd)) return 0;
    // The window can change its menu in answer to this, so it is sent before ItemsFor reads the
    // flags. The handler may also destroy the window, hence the second check.
    SendMessage(hwnd, WM_INITMENU, GetSystemMenu(hwnd, FALSE), 0);
    if (!IsWindow(hwnd)) return 0;
    menuState.menuPopup = MenuPopup{};
    menuState.menuPopup.items = ItemsFor(hwnd);
    RECT r = PopupRect(hwnd);
    HWND popup = CreateWindowEx(WS_EX_TOPMOST, MenuClassName, "", WS_POPUP, r.left, r.top,
                                static_cast<int16_t>(r.right - r.left), static_cast<int16_t>(r.bottom - r.top), hwnd, 0,
                                0, nullptr);
    if (!popup) {
        menuState.menuPopup = MenuPopup{};
        return 0;
    }
    menuState.menuPopup.popup = popup;
    // Opened by key, the menu starts with its first item highlighted; opened by mouse, with none.
    if (byKey) Step(1);
    // Shown without activation, so the active window doesn't change.
    ShowWindow(popup, SW_SHOWNA);
    UINT result = RunMenu(hwnd, byKey ? std::nullopt : std::optional<DWORD>(static_cast<DWORD>(GetMessageTime())));
    // The popup may already be gone, for instance along with its owner.
    if (IsWindow(popup)) DestroyWindow(popup);
    // Clearing the popup handle lets the next call past the check at the top.
    menuState.menuPopup = MenuPopup{};
    return result;
}

}  // namespace platform::user
