// Message boxes: a dialog made in memory from the style's buttons and icon, sized
// to its word-wrapped text and centred on its owner (the screen without one), run
// by the dialog manager's modal loop with MSGF_MESSAGEBOX.
#include <algorithm>
#include <string>
#include <vector>

#include "user/dialog_internal.h"
#include "user/menu_state.h"
#include "user/window_internal.h"
#include "user/window_state.h"
#include "win16/gdi.h"

namespace platform::user {
namespace {

// Turns a style word, a text and a caption into an in-memory dialog template, runs it and returns
// the box's answer. MessageBox lays out the controls in pixels and passes the style as the
// creation parameter; MESSAGEBOXPROC keeps it and works the buttons out again from it for each
// command. ButtonsOf and DefaultIndex thus serve both sides, which agree only because the same
// style gives the same result.
constexpr UINT TypeMask = 0x000F;
constexpr UINT IconMask = 0x00F0;
constexpr UINT DefaultMask = 0x0F00;
// The dialog procedure finds the icon control by this id, so it must differ from the button ids.
constexpr int16_t IconId = 0x0014;
constexpr int16_t TextId = -1;

struct ButtonSpec {
    int16_t id;
    const char* text;
};

struct Layout {
    std::vector<ButtonSpec> buttons;
    // Tells the procedure whether IDCANCEL is an answer of its own and whether Close stays
    // enabled.
    bool hasCancel{false};
};

// The list order is the left-to-right order on screen and the order DefaultIndex counts in. An
// unlisted type gets a single OK, so the list is never empty and index 0 can be used without a
// check.
Layout ButtonsOf(UINT style) {
    switch (style & TypeMask) {
    case MB_OKCANCEL: return {{{IDOK, "OK"}, {IDCANCEL, "Cancel"}}, true};
    case MB_ABORTRETRYIGNORE: return {{{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}}, false};
    case MB_YESNOCANCEL: return {{{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}}, true};
    case MB_YESNO: return {{{IDYES, "&Yes"}, {IDNO, "&No"}}, false};
    case MB_RETRYCANCEL: return {{{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}}, true};
    default: return {{{IDOK, "OK"}}, false};
    }
}

// Null means no icon: MessageBox then leaves out the control and its column, and WM_INITDIALOG
// sets nothing.
LPCSTR IconOf(UINT style) {
    switch (style & IconMask) {
    case MB_ICONHAND: return IDI_HAND();
    case MB_ICONQUESTION: return IDI_QUESTION();
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION();
    case MB_ICONASTERISK: return IDI_ASTERISK();
    default: return nullptr;
    }
}

// A style with 0x0100 in these bits gives index 1, the second button. With a single button 1 is
// out of range, so the first one becomes the default.
size_t DefaultIndex(UINT style, size_t count) {
    size_t index = (style & DefaultMask) >> 8;
    return index < count ? index : 0;
}

// The box's style rides in DWL_USER, so the procedure needs no state of its own.
UINT StyleOfBox(HWND box) { return static_cast<UINT>(GetWindowLong(box, DWL_USER)); }

BOOL MESSAGEBOXPROC(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        auto style = static_cast<UINT>(lParam);
        SetWindowLong(box, DWL_USER, static_cast<LONG>(style));
        if (LPCSTR icon = IconOf(style)) SendDlgItemMessage(box, IconId, STM_SETICON, LoadIcon(0, icon), 0);
        Layout layout = ButtonsOf(style);
        // Without Cancel (and without the single OK) Close cannot answer.
        if (!layout.hasCancel && (style & TypeMask) != MB_OK)
            EnableMenuItem(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
        const ButtonSpec& def = layout.buttons[DefaultIndex(style, layout.buttons.size())];
        // Enter answers with the dialog's default id, so it has to match the button that gets the
        // focus.
        SendMessage(box, DM_SETDEFID, static_cast<WPARAM>(def.id), 0);
        if (HWND button = GetDlgItem(box, def.id)) SetFocus(button);
        // FALSE tells the dialog manager that the focus is already set; TRUE would let it choose
        // the control itself.
        return FALSE;
    }
    case WM_COMMAND: {
        UINT style = StyleOfBox(box);
        Layout layout = ButtonsOf(style);
        auto id = static_cast<int16_t>(wParam);
        // IDCANCEL also comes from Esc and Close, without any Cancel button. A lone OK takes it as
        // OK; the other layouts swallow it and the box stays open.
        if (id == IDCANCEL && !layout.hasCancel) {
            if ((style & TypeMask) == MB_OK) EndDialog(box, IDOK);
            return TRUE;
        }
        // Only the id of a button in this layout ends the box; commands with other ids are
        // ignored.
        for (const ButtonSpec& b : layout.buttons)
            if (b.id == id) EndDialog(box, id);
        return TRUE;
    }
    default: return FALSE;
    }
}

}  // namespace
}  // namespace platform::user

using namespace platform::user;

// Returns 0 when the window system has not started or the box cannot be created; button ids are
// non-zero, so callers can tell the difference.
int16_t MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    if (!windowState.started) return 0;
    if (owner && !IsWindow(owner)) owner = 0;
    // An integer resource id in the pointer's place must not be read as a string, so it is treated
    // like null. An empty caption stays empty; only a missing one becomes "Error".
    std::string body = text && !IS_INTRESOURCE(text) ? text : "";
    std::string title = caption && !IS_INTRESOURCE(caption) ? caption : "Error";
    Layout layout = ButtonsOf(style);
    // The real template needs the text's size, which needs the font, so a blank template is used
    // to get the font first.
    platform::DialogTemplate none{};
    HFONT font = 0;
    bool ownFont = false;
    int16_t baseX = 8, baseY = 16;
    DialogFont(none, font, ownFont, baseX, baseY);

    // Pixels, from the system font's units.
    const int16_t margin = static_cast<int16_t>(baseX + baseX / 2);
    // With a base of 8 by 16 the margin is 12, a button is 72 by 24 and the gap is 8.
    const int16_t buttonWidth = static_cast<int16_t>(baseX * 9);
    const int16_t buttonHeight = static_cast<int16_t>(baseY + baseY / 2);
    const int16_t buttonGap = baseX;
    bool icon = IconOf(style) != nullptr;
    int16_t iconSize = GetSystemMetrics(SM_CXICON);
    int16_t textLeft = static_cast<int16_t>(margin + (icon ? iconSize + margin : 0));
    // Lines wrap at five eighths of the screen width, 400 pixels on a screen 640 wide.
    POINT extent = MeasureWrappedText(font, body.c_str(), static_cast<int16_t>(windowState.screen.width * 5 / 8));
    int16_t content = std::max<int16_t>(extent.y, icon ? iconSize : 0);
    // Text shorter than the icon is centred beside it: 16 pixels of text by a 32-pixel icon start
    // at 12 + 8 = 20. Taller text starts at the margin.
    int16_t textTop = static_cast<int16_t>(margin + (content - extent.y) / 2);
    auto count = static_cast<int16_t>(layout.buttons.size());
    // Three 72-pixel buttons with two gaps of 8 take 232 pixels, so with margins of 12 the client
    // is at least 256 wide even for a short text.
    int16_t rowWidth = static_cast<int16_t>(count * buttonWidth + (count - 1) * buttonGap);
    int16_t clientWidth = std::max<int16_t>(static_cast<int16_t>(textLeft + extent.x + margin),
                                            static_cast<int16_t>(rowWidth + 2 * margin));
    int16_t buttonTop = static_cast<int16_t>(margin + content + margin);
    int16_t clientHeight = static_cast<int16_t>(buttonTop + buttonHeight + margin);

    std::vector<platform::DialogItemTemplate> items;
    if (icon)
        items.push_back({IconId, "STATIC", "", margin, margin, iconSize, iconSize, WS_CHILD | WS_VISIBLE | SS_ICON, 0});
    // SS_NOPREFIX shows an ampersand in the message as it is, while in the button labels it marks
    // the access key.
    items.push_back({TextId, "STATIC", body.c_str(), textLeft, textTop, static_cast<int16_t>(extent.x + 1), extent.y,
                     WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT | SS_NOPREFIX, 0});
    size_t def = DefaultIndex(style, layout.buttons.size());
    int16_t x = static_cast<int16_t>((clientWidth - rowWidth) / 2);
    for (size_t i = 0; i < layout.buttons.size(); ++i) {
        // Only the first button starts a group, which ends the text's group and lets the arrow
        // keys move among all the buttons.
        DWORD buttonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                            (i == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        items.push_back({layout.buttons[i].id, "BUTTON", layout.buttons[i].text, x, buttonTop, buttonWidth,
                         buttonHeight, buttonStyle, 0});
        x = static_cast<int16_t>(x + buttonWidth + buttonGap);
    }

    // Centred on the owner, or on the screen.
    DWORD boxStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_ABSALIGN;
    if (style & MB_SYSTEMMODAL) boxStyle |= DS_SYSMODAL;
    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, boxStyle, FALSE, WS_EX_DLGMODALFRAME);
    RECT around{0, 0, windowState.screen.width, windowState.screen.height};
    // A hidden owner is no use as a place to centre on, so the screen is kept. For a child window
    // its top-level window counts.
    if (owner && IsWindowVisible(owner)) GetWindowRect(TopLevelOf(owner), &around);
    int16_t width = static_cast<int16_t>(frame.right - frame.left),
            height = static_cast<int16_t>(frame.bottom - frame.top);
    int16_t left = static_cast<int16_t>((around.left + around.right) / 2 - width / 2);
    int16_t top = static_cast<int16_t>((around.top + around.bottom) / 2 - height / 2);

    platform::DialogTemplate t{};
    t.style = boxStyle;
    // The template takes the client area's place and size. AdjustWindowRectEx makes frame.left and
    // frame.top negative or zero, so subtracting them steps inwards from the outer corner: left
    // 189 with frame.left -5 gives 194.
    t.x = static_cast<int16_t>(left - frame.left);
    t.y = static_cast<int16_t>(top - frame.top);
    t.cx = clientWidth;
    t.cy = clientHeight;
    // The template only points at the title, the text and the items, so these locals must stay
    // unchanged while the dialog is created from it.
    t.caption = title.c_str();
    t.items = items.data();
    t.itemCount = static_cast<uint16_t>(items.size());
    HWND box =
        CreateDialogFromTemplate(t, 0, owner, MESSAGEBOXPROC, static_cast<LPARAM>(style), true, true, MSGF_MESSAGEBOX);
    if (!box) return 0;
    return RunModalLoop(box);
}
