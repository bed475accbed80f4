// The non-client area of a dialog: dragging by the caption, the system menu by
// mouse and by Alt+Space with Move and Close, Close greyed by EnableMenuItem, and
// the keys that become system commands (Alt+F4, Alt+Esc, Alt+Shift+Esc, Ctrl+Esc).
#include "dialog_fixture.h"
#include "gdi/display.h"

namespace {

class NonClientTest : public DialogTest {
protected:
    // Script lines at 10 ms steps from now.
    static void Script(std::initializer_list<std::string> lines) {
        std::string script;
        uint64_t at = Now() + 10;
        for (const std::string& line : lines) {
            script += "at " + std::to_string(at) + " " + line + "\n";
            at += 10;
        }
        std::string error;
        ASSERT_TRUE(Backend().AddScript(script, error)) << error;
    }
    static std::string At(int16_t x, int16_t y) { return std::to_string(x) + " " + std::to_string(y); }

    // The system commands the dialog procedure saw.
    static std::vector<UINT> SystemCommands() {
        std::vector<UINT> out;
        for (const Logged& l : dialogLog.log)
            if (l.message == WM_SYSCOMMAND) out.push_back(l.wParam & 0xFFF0);
        return out;
    }

    // Where dialog 100 opens.
    RECT Placement() {
        HWND probe = CreateDialog(instance, 100, 0, Proc());
        RECT r;
        GetWindowRect(probe, &r);
        DestroyWindow(probe);
        dialogLog = DialogLog{};
        return r;
    }
    RECT end{};
};

TEST_F(NonClientTest, CaptionDragMovesByTheMouseTravel) {
    RECT r = Placement();
    int16_t x = static_cast<int16_t>((r.left + r.right) / 2), y = static_cast<int16_t>(r.top + 10);
    Script({"press left " + At(x, y), "move " + At(x + 20, y + 10), "move " + At(x + 40, y + 25),
            "release left " + At(x + 40, y + 25), "key escape"});
    dialogLog.handler = [this](HWND d, UINT message, WPARAM, LPARAM) -> std::optional<BOOL> {
        if (message == WM_COMMAND) GetWindowRect(d, &end);
        return std::nullopt;
    };
    EXPECT_EQ(Run(100), IDCANCEL);
    EXPECT_EQ(end.left - r.left, 40);
    EXPECT_EQ(end.top - r.top, 25);
    EXPECT_EQ(end.right - end.left, r.right - r.left);
}

TEST_F(NonClientTest, SystemMenuByMouseAndByAltSpaceGivesMoveAndClose) {
    RECT r = Placement();
    // The box sits just inside the frame at the caption's left.
    int16_t bx = static_cast<int16_t>(r.left + GetSystemMetrics(SM_CXDLGFRAME) + 4);
    int16_t by = static_cast<int16_t>(r.top + GetSystemMetrics(SM_CYDLGFRAME) + 4);
    // A click on the box opens the menu; a second click outside closes it.
    // Alt+Space, then Down and Enter choose Close.
    Script({"click left " + At(bx, by), "click left 600 450", "key alt+space", "key down", "key enter"});
    EXPECT_EQ(Run(100), IDCANCEL);
    EXPECT_EQ(SystemCommands(), (std::vector<UINT>{SC_MOUSEMENU, SC_KEYMENU, SC_CLOSE}));
}

TEST_F(NonClientTest, MoveFromTheSystemMenuMovesByTheArrowKeys) {
    RECT r = Placement();
    dialogLog.handler = [this](HWND d, UINT message, WPARAM, LPARAM) -> std::optional<BOOL> {
        if (message == WM_COMMAND) GetWindowRect(d, &end);
        return std::nullopt;
    };
    Script({"key alt+space", "key m", "key right", "key right", "key down", "key enter", "key escape"});
    EXPECT_EQ(Run(100), IDCANCEL);
    EXPECT_EQ(end.left - r.left, 16);
    EXPECT_EQ(end.top - r.top, 8);
    EXPECT_EQ(SystemCommands(), (std::vector<UINT>{SC_KEYMENU, SC_MOVE}));
}

TEST_F(NonClientTest, GreyedCloseRefusesAltF4AndTheMenuItem) {
    dialogLog.handler = [](HWND d, UINT message, WPARAM, LPARAM) -> std::optional<BOOL> {
        if (message == WM_INITDIALOG)
            EnableMenuItem(GetSystemMenu(d, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
        return std::nullopt;
    };
    // Alt+F4 does nothing; in the menu "c" and Enter on the greyed Close do
    // nothing, Esc leaves it; then Esc cancels the dialog.
    Script({"key alt+f4", "key alt+space", "key c", "key enter", "key escape", "key escape"});
    EXPECT_EQ(Run(100), IDCANCEL);
    EXPECT_EQ(SystemCommands(), (std::vector<UINT>{SC_KEYMENU}));
}

TEST_F(NonClientTest, SwitchingKeysArriveAsSystemCommandsThatTheDialogCanRefuse) {
    HWND other = Popup(400, 300, 100, 100);
    Pump();
    dialogLog.handler = [](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<BOOL> {
        // Refuse them all, as the password prompt does.
        if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) != SC_CLOSE) return TRUE;
        return std::nullopt;
    };
    Script({"key alt+escape", "key alt+shift+escape", "key ctrl+escape", "key alt+f4"});
    EXPECT_EQ(Run(100), IDCANCEL);
    EXPECT_EQ(SystemCommands(), (std::vector<UINT>{SC_NEXTWINDOW, SC_PREVWINDOW, SC_TASKLIST, SC_CLOSE}));
    (void)other;
}

TEST_F(NonClientTest, AltEscapeLeftToTheDefaultActivatesTheNextWindow) {
    HWND other = Popup(400, 300, 100, 100);
    Pump();
    // A modeless dialog: Alt+Esc sends it back and activates the other window.
    HWND dialog = CreateDialog(instance, 100, 0, Proc());
    ASSERT_EQ(GetActiveWindow(), dialog);
    Key(VK_MENU, true);
    Key(VK_ESCAPE, true);
    Key(VK_ESCAPE, false);
    Key(VK_MENU, false);
    EXPECT_EQ(GetActiveWindow(), other);
    EXPECT_EQ(GetWindow(GetWindow(GetDesktopWindow(), GW_CHILD), GW_HWNDLAST), dialog);
    DestroyWindow(dialog);
}

// A control that reaches past the dialog's client area is cut at its edge: the
// frame under it is drawn as everywhere else, and the control's text stays in.
TEST_F(NonClientTest, AControlPastTheClientAreaLeavesTheFrameWhole) {
    HWND dialog = CreateDialog(instance, 100, 0, Proc());
    ASSERT_NE(dialog, 0);
    RECT client;
    GetClientRect(dialog, &client);
    // A black rectangle over the bottom right corner, and text over the right edge.
    HWND block = CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE | SS_BLACKRECT, 20,
                              static_cast<int16_t>(client.bottom - 4), 60, 12, dialog, 300, 0, nullptr);
    HWND text = CreateWindow("STATIC", "Overhanging text", WS_CHILD | WS_VISIBLE | SS_LEFT,
                             static_cast<int16_t>(client.right - 30), 4, 120, 14, dialog, 301, 0, nullptr);
    ASSERT_NE(block, 0);
    ASSERT_NE(text, 0);
    // Shown again, the dialog paints its frame and client area anew.
    ShowWindow(dialog, SW_HIDE);
    Pump();
    ShowWindow(dialog, SW_SHOWNORMAL);
    Pump();
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    HDC screen = GetDC(0);
    // The frame's rows under the client area, beside the block and under it.
    for (int16_t dy = 0; dy < GetSystemMetrics(SM_CYDLGFRAME); ++dy) {
        SCOPED_TRACE(dy);
        const int16_t y = static_cast<int16_t>(origin.y + client.bottom + dy);
        EXPECT_EQ(GetPixel(screen, static_cast<int16_t>(origin.x + 40), y),
                  GetPixel(screen, static_cast<int16_t>(origin.x + 100), y));
    }
    // The frame's columns right of the client area, beside the text and under it.
    for (int16_t dx = 0; dx < GetSystemMetrics(SM_CXDLGFRAME); ++dx) {
        SCOPED_TRACE(dx);
        const int16_t x = static_cast<int16_t>(origin.x + client.right + dx);
        EXPECT_EQ(GetPixel(screen, x, static_cast<int16_t>(origin.y + 10)),
                  GetPixel(screen, x, static_cast<int16_t>(origin.y + 60)));
    }
    ReleaseDC(0, screen);
    DestroyWindow(dialog);
}

// A double click on the system-menu box closes the window, as Close does; two
// clicks farther apart than the double-click time open the menu and close it.
TEST_F(NonClientTest, ADoubleClickOnTheSystemMenuBoxCloses) {
    RECT r = Placement();
    int16_t bx = static_cast<int16_t>(r.left + GetSystemMetrics(SM_CXDLGFRAME) + 4);
    int16_t by = static_cast<int16_t>(r.top + GetSystemMetrics(SM_CYDLGFRAME) + 4);
    std::string error;
    const uint64_t t = Now() + 10;
    ASSERT_TRUE(Backend().AddScript("at " + std::to_string(t) + " click left " + At(bx, by) + "\nat " +
                                        std::to_string(t + 600) + " click left " + At(bx, by) + "\nat " +
                                        std::to_string(t + 1000) + " dblclick left " + At(bx, by) + "\n",
                                    error))
        << error;
    EXPECT_EQ(Run(100), IDCANCEL);
    EXPECT_EQ(SystemCommands(), (std::vector<UINT>{SC_MOUSEMENU, SC_MOUSEMENU, SC_CLOSE}));
}

// A key the system menu takes makes no character for the window beneath, also
// when the backend reports the key's text beside it (as the X backends do).
TEST_F(NonClientTest, AKeyTakenByTheSystemMenuNeverReachesTheDialog) {
    dialogLog.handler = [](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<BOOL> {
        // Switch To... does nothing here; the dialog stays.
        if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_TASKLIST) return TRUE;
        return std::nullopt;
    };
    Script({"key alt+space"});
    const uint64_t at = Now() + 30;
    platform::InputEvent down;
    down.kind = platform::InputEvent::Kind::KeyDown;
    down.vk = 'W';
    platform::InputEvent text;
    text.kind = platform::InputEvent::Kind::Text;
    text.ch = 'w';
    platform::InputEvent up = down;
    up.kind = platform::InputEvent::Kind::KeyUp;
    Backend().AddInput(at, down);
    Backend().AddInput(at, text);
    Backend().AddInput(at, up);
    std::string typed = "?";
    dialogLog.endOn = {IDCANCEL};
    const uint64_t later = at + 30;
    std::string error;
    ASSERT_TRUE(Backend().AddScript(
        "at " + std::to_string(later) + " type x\nat " + std::to_string(later + 20) + " key escape\n", error))
        << error;
    auto previous = dialogLog.handler;
    dialogLog.handler = [&, previous](HWND d, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<BOOL> {
        if (message == WM_COMMAND && wParam == IDCANCEL) {
            char buffer[32]{};
            GetDlgItemText(d, 102, buffer, sizeof buffer);
            typed = buffer;
        }
        return previous(d, message, wParam, lParam);
    };
    EXPECT_EQ(Run(100), IDCANCEL);
    EXPECT_EQ(typed, "x") << "only the key typed after the menu reaches the field";
    EXPECT_EQ(SystemCommands(), (std::vector<UINT>{SC_KEYMENU, SC_TASKLIST}));
}

// What the screen and the window were as the release that ends a caption drag
// arrived (the move loop shows it to the message-filter hook first).
struct DragProbe {
    bool seen{false};
    RECT window{};
    std::vector<RECT> outline;
    COLORREF under{0};  // the screen's own pixel under the outline
    POINT at{};
};
inline DragProbe dragProbe;

LRESULT DRAGPROBEHOOK(int16_t code, WPARAM, LPARAM lParam) {
    auto* msg = reinterpret_cast<MSG*>(lParam);
    if (code == MSGF_MOVE && (msg->message == WM_LBUTTONUP || msg->message == WM_NCLBUTTONUP) && !dragProbe.seen) {
        dragProbe.seen = true;
        GetWindowRect(GetActiveWindow(), &dragProbe.window);
        dragProbe.outline = platform::gdi::ScreenOverlay();
        HDC screen = GetDC(0);
        dragProbe.under =
            GetPixel(screen, static_cast<int16_t>(dragProbe.at.x + 1), static_cast<int16_t>(dragProbe.at.y + 1));
        ReleaseDC(0, screen);
    }
    return 0;
}

// Dragging by the caption shows the moving outline where the window will go,
// leaves the window in place until the button comes up, and then moves it; the
// outline is gone afterwards.
TEST_F(NonClientTest, ACaptionDragShowsTheOutlineAndTheWindowFollowsOnRelease) {
    RECT r = Placement();
    int16_t x = static_cast<int16_t>((r.left + r.right) / 2), y = static_cast<int16_t>(r.top + 10);
    dragProbe = DragProbe{};
    // Clear of the window, on the desktop's plain background.
    const int16_t dx = static_cast<int16_t>(r.right - r.left + 20);
    dragProbe.at = POINT{static_cast<int16_t>(r.left + dx), r.top};
    SetWindowsHook(WH_MSGFILTER, DRAGPROBEHOOK);
    Script({"press left " + At(x, y), "move " + At(x + dx, y), "release left " + At(x + dx, y), "key escape"});
    dialogLog.handler = [this](HWND d, UINT message, WPARAM, LPARAM) -> std::optional<BOOL> {
        if (message == WM_COMMAND) GetWindowRect(d, &end);
        return std::nullopt;
    };
    EXPECT_EQ(Run(100), IDCANCEL);
    UnhookWindowsHook(WH_MSGFILTER, DRAGPROBEHOOK);
    ASSERT_TRUE(dragProbe.seen);
    EXPECT_EQ(dragProbe.window.left, r.left) << "the window waits for the release";
    // The outline frames the window's new place, over the screen as it is shown:
    // what the windows drew there stays as it was.
    ASSERT_EQ(dragProbe.outline.size(), 4u);
    RECT frame = dragProbe.outline[0];
    for (const RECT& side : dragProbe.outline) UnionRect(&frame, &frame, &side);
    EXPECT_EQ(frame.left, dragProbe.at.x);
    EXPECT_EQ(frame.top, dragProbe.at.y);
    EXPECT_EQ(frame.right - frame.left, r.right - r.left);
    EXPECT_EQ(frame.bottom - frame.top, r.bottom - r.top);
    EXPECT_EQ(dragProbe.outline[0].bottom - dragProbe.outline[0].top, GetSystemMetrics(SM_CXFRAME));
    EXPECT_EQ(dragProbe.under, GetSysColor(COLOR_BACKGROUND));
    EXPECT_TRUE(platform::gdi::ScreenOverlay().empty()) << "gone after the move";
    EXPECT_EQ(end.left - r.left, dx);
    EXPECT_EQ(end.top, r.top);
}

}  // namespace
