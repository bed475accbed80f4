// The dialog manager over the templates of dialogs.rc: controls in template order
// at their dialog-unit positions, WM_SETFONT and WM_INITDIALOG, the modal loop
// (owner, hook, other windows' timers, nesting, results), the dialog keyboard and
// the default button.
#include "dialog_fixture.h"

namespace {

// Builds dialogs from one template and compares what the dialog manager does with expected tables.
// Layout is checked in pixels worked out from the dialog's own font, so the tables hold for
// whatever font is loaded. For the keyboard, a test schedules keys with Keys and then calls Run,
// which blocks in the modal loop until a command listed in endOn ends the dialog; a message hook
// notes the focus and the default button before a key acts. What a test needs from inside a modal
// dialog it must read in dialogLog.handler, since the dialog is gone once Run returns.
struct Item {
    int16_t id;
    const char* className;
    // In dialog units, a quarter of the base width and an eighth of the base height; a size of 0
    // is left unchecked, as for control 114.
    int16_t x, y, cx, cy;
};

// Dialog 100 of dialogs.rc, as its template lists the controls.
constexpr Item kEveryControl[] = {
    {101, "STATIC", 4, 6, 40, 10},    {102, "EDIT", 48, 4, 90, 12},     {103, "BUTTON", 4, 20, 90, 50},
    {104, "BUTTON", 8, 30, 60, 10},   {105, "BUTTON", 8, 42, 60, 10},   {106, "BUTTON", 8, 54, 60, 10},
    {107, "BUTTON", 100, 20, 60, 10}, {108, "BUTTON", 100, 32, 60, 10}, {109, "BUTTON", 100, 44, 60, 10},
    {110, "BUTTON", 100, 56, 60, 10}, {111, "BUTTON", 100, 68, 60, 10}, {112, "STATIC", 4, 76, 60, 8},
    {113, "STATIC", 70, 76, 60, 8},   {114, "STATIC", 4, 88, 0, 0},     {1, "BUTTON", 150, 4, 40, 14},
    {2, "BUTTON", 150, 22, 40, 14},   {120, "BUTTON", 150, 40, 40, 14}, {121, "BUTTON", 150, 58, 40, 14},
};

// The base units of a dialog's font, from the font itself.
POINT FontUnits(HWND dialog) {
    auto font = static_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0));
    HDC hdc = GetDC(0);
    HGDIOBJ old = SelectObject(hdc, font ? font : GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    SelectObject(hdc, old);
    ReleaseDC(0, hdc);
    return POINT{tm.tmAveCharWidth, tm.tmHeight};
}

// Rounds to the nearest pixel by adding half the divisor: 5 units at base 6 give (30 + 2) / 4 = 8,
// where plain division gives 7. The product is an int, so 16-bit operands do not overflow it.
int16_t Pixels(int16_t units, int16_t base, int16_t divisor) {
    return static_cast<int16_t>((units * base + divisor / 2) / divisor);
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }

TEST_F(DialogTest, ControlsComeInTemplateOrderAtTheirDialogUnitsInTheFontsBaseUnits) {
    HWND owner = Popup(40, 30, 200, 150);
    HWND dialog = CreateDialog(instance, 100, owner, Proc());
    ASSERT_NE(dialog, 0);
    POINT base = FontUnits(dialog);
    EXPECT_GT(base.x, 0);
    // 4 by 8 units are one base unit each way, so the mapped corner must be the base units
    // themselves.
    RECT unit{0, 0, 4, 8};
    MapDialogRect(dialog, &unit);
    EXPECT_EQ(unit.right, base.x);
    EXPECT_EQ(unit.bottom, base.y);

    // The client area is the template's size, its origin the template's position
    // in the owner's client area.
    RECT client;
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, Pixels(200, base.x, 4));
    EXPECT_EQ(client.bottom, Pixels(120, base.y, 8));
    POINT origin{0, 0}, ownerOrigin{0, 0};
    ClientToScreen(dialog, &origin);
    ClientToScreen(owner, &ownerOrigin);
    EXPECT_EQ(origin.x, ownerOrigin.x + Pixels(10, base.x, 4));
    EXPECT_EQ(origin.y, ownerOrigin.y + Pixels(10, base.y, 8));
    EXPECT_TRUE(GetWindowLong(dialog, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
    EXPECT_EQ(StyleOf(dialog) & (WS_CAPTION | WS_SYSMENU | WS_POPUP), WS_CAPTION | WS_SYSMENU | WS_POPUP);
    // The dialog keeps its template's own style bits (FONT gives DS_SETFONT).
    EXPECT_EQ(StyleOf(dialog) & 0xFFFF, static_cast<DWORD>(DS_MODALFRAME | DS_SETFONT));

    HWND c = GetWindow(dialog, GW_CHILD);
    for (const Item& item : kEveryControl) {
        SCOPED_TRACE(item.id);
        ASSERT_NE(c, 0);
        EXPECT_EQ(GetDlgCtrlID(c), item.id);
        EXPECT_EQ(GetDlgItem(dialog, item.id), c);
        char name[16];
        GetClassName(c, name, sizeof name);
        EXPECT_STREQ(name, item.className);
        EXPECT_TRUE(StyleOf(c) & WS_CHILD);
        RECT r;
        GetWindowRect(c, &r);
        POINT topLeft{r.left, r.top};
        ScreenToClient(dialog, &topLeft);
        EXPECT_EQ(topLeft.x, Pixels(item.x, base.x, 4));
        EXPECT_EQ(topLeft.y, Pixels(item.y, base.y, 8));
        if (item.cx) {
            EXPECT_EQ(r.right - r.left, Pixels(item.cx, base.x, 4));
        }
        if (item.cy) {
            EXPECT_EQ(r.bottom - r.top, Pixels(item.cy, base.y, 8));
        }
        c = GetWindow(c, GW_HWNDNEXT);
    }
    EXPECT_EQ(c, 0);
    DestroyWindow(dialog);
}

TEST_F(DialogTest, FontReachesEveryControlBeforeInitDialogWhichFocusesTheFirstTabStop) {
    recorder.log.clear();
    HWND seenFirst = 0;
    dialogLog.handler = [&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<BOOL> {
        if (message == WM_INITDIALOG) seenFirst = static_cast<HWND>(wParam);
        return std::nullopt;
    };
    HWND dialog = CreateDialogParam(instance, MAKEINTRESOURCE(100), 0, Proc(), 0x1234);
    ASSERT_NE(dialog, 0);
    auto font = static_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0));
    EXPECT_NE(font, 0);
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        EXPECT_EQ(static_cast<HFONT>(SendMessage(c, WM_GETFONT, 0, 0)), font) << GetDlgCtrlID(c);
    ASSERT_FALSE(dialogLog.log.empty());
    const Logged* init = nullptr;
    for (const Logged& l : dialogLog.log)
        if (l.message == WM_INITDIALOG) init = &l;
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init->lParam, 0x1234);
    // WM_INITDIALOG carries in wParam the control about to get the focus; here it is 102, as 101
    // before it is a static text.
    EXPECT_EQ(seenFirst, GetDlgItem(dialog, 102));
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 102));
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(GetActiveWindow(), dialog);
    DestroyWindow(dialog);

    // A result of 0 leaves the focus where the procedure put it.
    dialogLog.handler = [](HWND d, UINT message, WPARAM, LPARAM) -> std::optional<BOOL> {
        if (message != WM_INITDIALOG) return std::nullopt;
        SetFocus(GetDlgItem(d, 120));
        // FALSE is an answer, unlike nullopt, which would fall back to TRUE and let the manager
        // move the focus to 102.
        return FALSE;
    };
    dialog = CreateDialog(instance, 100, 0, Proc());
    ASSERT_NE(dialog, 0);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 120));
    DestroyWindow(dialog);
}

// The focus and the push button with the default frame, read by a hook just
// before each key-down is handled.
struct Probe {
    int16_t focus;
    int16_t framed;
    bool operator==(const Probe&) const = default;
};
// Global, as the hook is a plain function with no way to a test object; DialogKeyTest empties it
// before each test.
std::vector<Probe> probes;

int16_t FramedButton(HWND dialog) {
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if ((StyleOf(c) & BS_TYPEMASK) == BS_DEFPUSHBUTTON && lstrcmpi("BUTTON", "BUTTON") == 0) {
            // Style bits are private to a class: SS_CENTER and ES_CENTER have the same value as
            // BS_DEFPUSHBUTTON, so the class name must decide.
            char name[16];
            GetClassName(c, name, sizeof name);
            if (lstrcmpi(name, "BUTTON") == 0) return GetDlgCtrlID(c);
        }
    return 0;
}

// Called for messages the dialog's loop takes, before they are handled. A probe thus shows the
// state before its key, and the effect of the last key is not seen here. Shift is left out so that
// shift+tab gives one probe; Alt combinations arrive as WM_SYSKEYDOWN and give none.
LRESULT PROBEHOOK(int16_t code, WPARAM, LPARAM lParam) {
    auto* msg = reinterpret_cast<MSG*>(lParam);
    if (code == MSGF_DIALOGBOX && msg->message == WM_KEYDOWN && msg->wParam != VK_SHIFT) {
        HWND focus = GetFocus();
        HWND dialog = GetParent(focus);
        probes.push_back(Probe{static_cast<int16_t>(GetDlgCtrlID(focus)), FramedButton(dialog)});
    }
    // Nonzero would make the loop drop the message.
    return 0;
}

class DialogKeyTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        probes.clear();
        SetWindowsHook(WH_MSGFILTER, PROBEHOOK);
    }
    void TearDown() override {
        UnhookWindowsHook(WH_MSGFILTER, PROBEHOOK);
        DialogTest::TearDown();
    }
};

TEST_F(DialogKeyTest, TabVisitsTheEnabledTabStopsInTemplateOrderAndTheDefaultFrameFollows) {
    // Thirteen keys give thirteen probes. The tenth tab, from 120, skips the disabled 121 and
    // wraps to 102. The frame follows the focus to push buttons 2 and 120 and goes back to OK (1)
    // when the focus is on a control that is not a push button.
    Keys({"tab", "tab", "tab", "tab", "tab", "tab", "tab", "tab", "tab", "tab", "shift+tab", "shift+tab", "escape"});
    EXPECT_EQ(Run(100), IDCANCEL);
    std::vector<Probe> expected = {{102, 1}, {104, 1}, {107, 1},   {108, 1}, {109, 1},   {110, 1}, {111, 1},
                                   {1, 1},   {2, 2},   {120, 120}, {102, 1}, {120, 120}, {2, 2}};
    ASSERT_EQ(probes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(probes[i].focus, expected[i].focus);
        EXPECT_EQ(probes[i].framed, expected[i].framed);
    }
}

TEST_F(DialogKeyTest, ArrowsMoveInsideTheGroupCheckingAutomaticRadioButtons) {
    std::vector<std::vector<UINT>> checks;
    dialogLog.handler = [&](HWND d, UINT message, WPARAM, LPARAM lParam) -> std::optional<BOOL> {
        if (message == WM_COMMAND && HIWORD(lParam) == BN_CLICKED)
            checks.push_back({IsDlgButtonChecked(d, 104), IsDlgButtonChecked(d, 105), IsDlgButtonChecked(d, 106)});
        return std::nullopt;
    };
    dialogLog.endOn = {IDCANCEL};
    // To the radio buttons, then down twice, down again wraps past the group box,
    // up goes back; right in the check-box group moves to the next box unchecked.
    Keys({"tab", "down", "down", "down", "up", "tab", "right", "escape"});
    EXPECT_EQ(Run(100), IDCANCEL);
    std::vector<int16_t> focus;
    for (const Probe& p : probes) focus.push_back(p.focus);
    EXPECT_EQ(focus, (std::vector<int16_t>{102, 104, 105, 106, 104, 106, 107, 108}));
    // One row per command: down checks 105, then 106, then wraps to 104, up goes back to 106, and
    // Esc finds that unchanged. The move right from 107 to 108 clicks nothing and adds no row.
    std::vector<std::vector<UINT>> expected = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 1}, {0, 0, 1}};
    // The last command is Esc's IDCANCEL.
    ASSERT_EQ(checks.size(), expected.size());
    EXPECT_EQ(checks, expected);
}

TEST_F(DialogKeyTest, EnterPressesTheFocusedOrDefaultButtonAndEscapeCancels) {
    struct Case {
        const char* name;
        std::initializer_list<const char*> keys;
        int16_t result;
    };
    // From 102, eight tabs pass 104, 107 to 111 and OK, and stop at Cancel; one shift+tab wraps
    // backwards past the disabled 121 to Apply (120).
    const Case cases[] = {
        {"enter in the field gives the default OK", {"enter"}, IDOK},
        {"enter on Cancel presses Cancel", {"tab", "tab", "tab", "tab", "tab", "tab", "tab", "tab", "enter"}, IDCANCEL},
        {"escape gives Cancel", {"escape"}, IDCANCEL},
        {"enter on Apply presses Apply", {"shift+tab", "enter"}, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogLog = DialogLog{};
        // 120 has to be listed, or Apply's command would leave the modal loop running with no more
        // keys to end it.
        dialogLog.endOn = {IDOK, IDCANCEL, 120};
        Keys(c.keys);
        EXPECT_EQ(Run(100), c.result);
    }
}

TEST_F(DialogKeyTest, SetDefIdMovesTheDefaultAndEnterFollowsIt) {
    dialogLog.endOn = {IDOK, IDCANCEL, 120};
    DWORD before = 0, after = 0;
    int16_t framed = 0;
    // Runs at WM_INITDIALOG, before Enter comes. Its TRUE then puts the focus in the field, so
    // Enter goes to the default button and not to a focused one.
    dialogLog.handler = [&](HWND d, UINT message, WPARAM, LPARAM) -> std::optional<BOOL> {
        if (message != WM_INITDIALOG) return std::nullopt;
        before = static_cast<DWORD>(SendMessage(d, DM_GETDEFID, 0, 0));
        SendMessage(d, DM_SETDEFID, 120, 0);
        after = static_cast<DWORD>(SendMessage(d, DM_GETDEFID, 0, 0));
        framed = FramedButton(d);
        return TRUE;
    };
    Keys({"enter"});
    EXPECT_EQ(Run(100), 120);
    // DM_GETDEFID answers with the id in the low word and DC_HASDEFID in the high word when there
    // is a default button.
    EXPECT_EQ(before, static_cast<DWORD>(MAKELONG(IDOK, DC_HASDEFID)));
    EXPECT_EQ(after, static_cast<DWORD>(MAKELONG(120, DC_HASDEFID)));
    EXPECT_EQ(framed, 120);
}

TEST_F(DialogKeyTest, MnemonicsPressButtonsAndStaticTextsFocusTheirField) {
    // The starting values differ from the expected ones, so a handler that is never reached fails
    // the checks.
    UINT loud = 9;
    std::string field = "?";
    int16_t focusAtApply = 0;
    dialogLog.handler = [&](HWND d, UINT message, WPARAM wParam, LPARAM) -> std::optional<BOOL> {
        if (message == WM_COMMAND && wParam == 107) loud = IsDlgButtonChecked(d, 107);
        if (message == WM_COMMAND && wParam == 120) {
            char text[32];
            GetDlgItemText(d, 102, text, sizeof text);
            field = text;
            focusAtApply = IdOf(GetFocus());
        }
        return std::nullopt;
    };
    dialogLog.endOn = {IDCANCEL, 120};
    // Alt+L checks "&Loud" from the field; Tab goes on to "&Quiet"; a plain "n" on
    // a button is the mnemonic of the "&Name:" label, which sends the focus to the
    // field; there a plain "x" is text; Alt+A presses "&Apply", which takes the
    // focus as a click does.
    Keys({"alt+l", "tab", "n", "x", "alt+a"});
    EXPECT_EQ(Run(100), 120);
    EXPECT_EQ(loud, 1u);
    std::vector<int16_t> focus;
    for (const Probe& p : probes) focus.push_back(p.focus);
    // Five keys give three probes: the two Alt combinations are not WM_KEYDOWN, so tab is seen at
    // 107, "n" at 108 and "x" at 102.
    EXPECT_EQ(focus, (std::vector<int16_t>{107, 108, 102}));
    EXPECT_EQ(field, "x");
    EXPECT_EQ(focusAtApply, 120);
}

}  // namespace

namespace {

TEST_F(DialogTest, NextDlgCtlMovesForwardBackAndToAGivenControl) {
    HWND dialog = CreateDialog(instance, 100, 0, Proc());
    ASSERT_NE(dialog, 0);
    ASSERT_EQ(IdOf(GetFocus()), 102);
    // With lParam 0, wParam 0 moves on and a nonzero wParam moves back; with lParam set, wParam is
    // the handle of the control to focus.
    SendMessage(dialog, WM_NEXTDLGCTL, 0, 0);
    EXPECT_EQ(IdOf(GetFocus()), 104);
    SendMessage(dialog, WM_NEXTDLGCTL, 1, 0);
    EXPECT_EQ(IdOf(GetFocus()), 102);
    SendMessage(dialog, WM_NEXTDLGCTL, 1, 0);
    EXPECT_EQ(IdOf(GetFocus()), 120) << "backwards from the first tab stop wraps past the disabled button";
    SendMessage(dialog, WM_NEXTDLGCTL, GetDlgItem(dialog, IDOK), 1);
    EXPECT_EQ(IdOf(GetFocus()), IDOK);
    EXPECT_EQ(GetNextDlgTabItem(dialog, GetDlgItem(dialog, 120), FALSE), GetDlgItem(dialog, 102));
    EXPECT_EQ(GetNextDlgGroupItem(dialog, GetDlgItem(dialog, 106), FALSE), GetDlgItem(dialog, 104));
    EXPECT_EQ(GetNextDlgGroupItem(dialog, GetDlgItem(dialog, 104), TRUE), GetDlgItem(dialog, 106));
    DestroyWindow(dialog);
}

TEST_F(DialogTest, HelpersReadAndWriteTextsNumbersAndChecks) {
    HWND dialog = CreateDialog(instance, 100, 0, Proc());
    ASSERT_NE(dialog, 0);
    struct Case {
        const char* text;
        BOOL isSigned;
        UINT value;
        BOOL translated;
    };
    // Values are 16 bits wide. -45 comes back as 65536 - 45 = 65491; 65535 is the largest unsigned
    // value and 32767 the largest signed one, so 65536 and 32768 are refused, as are trailing
    // letters and an empty text.
    const Case cases[] = {
        // clang-format off
        {"123", FALSE, 123, TRUE},     {"  -45", TRUE, static_cast<UINT>(static_cast<uint16_t>(-45)), TRUE},
        {"-45", FALSE, 0, FALSE},      {"65535", FALSE, 65535, TRUE},
        {"65536", FALSE, 0, FALSE},    {"32768", TRUE, 0, FALSE},
        {"12ab", FALSE, 0, FALSE},     {"", FALSE, 0, FALSE},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetDlgItemText(dialog, 102, c.text);
        // Neither TRUE nor FALSE, so a call that leaves the flag alone is noticed.
        BOOL translated = 2;
        EXPECT_EQ(GetDlgItemInt(dialog, 102, &translated, c.isSigned), c.value);
        EXPECT_EQ(translated, c.translated);
    }
    // -7 travels as 65529, and the last argument has it written with its sign, two characters
    // long.
    SetDlgItemInt(dialog, 102, static_cast<UINT>(static_cast<uint16_t>(-7)), TRUE);
    char text[8];
    EXPECT_EQ(GetDlgItemText(dialog, 102, text, sizeof text), 2);
    EXPECT_STREQ(text, "-7");
    // A missing control gives length 0 and empties the buffer, which still held "-7".
    EXPECT_EQ(GetDlgItemText(dialog, 999, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    CheckRadioButton(dialog, 104, 106, 105);
    EXPECT_EQ(std::vector<UINT>(
                  {IsDlgButtonChecked(dialog, 104), IsDlgButtonChecked(dialog, 105), IsDlgButtonChecked(dialog, 106)}),
              std::vector<UINT>({0, 1, 0}));
    CheckDlgButton(dialog, 107, 1);
    EXPECT_EQ(SendDlgItemMessage(dialog, 107, BM_GETCHECK, 0, 0), 1);
    EXPECT_EQ(SendDlgItemMessage(dialog, 999, BM_GETCHECK, 0, 0), 0);
    EXPECT_EQ(GetDlgCtrlID(dialog), 0) << "a top-level window has no control id";
    DestroyWindow(dialog);
}

TEST_F(DialogKeyTest, SpaceOnAButtonPressesIt) {
    UINT loud = 9;
    dialogLog.handler = [&](HWND d, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<BOOL> {
        if (message == WM_COMMAND && wParam == 107 && HIWORD(lParam) == BN_CLICKED) loud = IsDlgButtonChecked(d, 107);
        return std::nullopt;
    };
    dialogLog.endOn = {IDCANCEL, 120};
    // To "&Loud" (two tabs), space checks it; to "&Apply" and space presses it.
    Keys({"tab", "tab", "space", "shift+tab", "shift+tab", "shift+tab", "space"});
    // The three shift+tabs go from 107 over 104 and 102 to 120, and the click from the last space
    // ends the dialog.
    EXPECT_EQ(Run(100), 120);
    EXPECT_EQ(loud, 1u);
}

}  // namespace
