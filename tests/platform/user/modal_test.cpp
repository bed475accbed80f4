// DialogBox's modal loop: the owner disabled and enabled again, the message-filter
// hook before each message, other windows' timers, nested dialogs, the end value,
// -1 for dialogs that cannot be made; and message boxes of each kind.
#include "dialog_fixture.h"
#include "platform/testing.h"

namespace {

// Global, as is the flag below, because the hook is a plain function with nothing to carry the
// test's state.
std::vector<std::pair<int16_t, UINT>> hookCalls;  // code, message
bool swallowEscape = false;

// Records the message before deciding on it, so a swallowed Esc is still in the list. Returning 1
// keeps the message from the dialog, 0 lets it through. It does not pass the call on to an earlier
// hook.
LRESULT RECORDINGHOOK(int16_t code, WPARAM, LPARAM lParam) {
    auto* msg = reinterpret_cast<MSG*>(lParam);
    hookCalls.emplace_back(code, msg->message);
    return swallowEscape && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE ? 1 : 0;
}

class ModalTest : public DialogTest {
protected:
    // The globals outlive a single test, so they are reset here, after the base fixture is ready.
    void SetUp() override {
        DialogTest::SetUp();
        hookCalls.clear();
        swallowEscape = false;
    }
};

TEST_F(ModalTest, OwnerIsDisabledWhileTheDialogRunsAndActiveAgainAfterIt) {
    HWND owner = Popup(0, 0, 300, 200);
    Pump();
    ASSERT_EQ(GetActiveWindow(), owner);
    // Starts as the opposite of what is expected, so the test also fails if WM_INITDIALOG never
    // comes.
    bool ownerEnabledInside = true;
    HWND dialogWindow = 0;
    dialogLog.handler = [&](HWND d, UINT message, WPARAM, LPARAM) -> std::optional<BOOL> {
        if (message == WM_INITDIALOG) {
            ownerEnabledInside = IsWindowEnabled(owner) != 0;
            dialogWindow = d;
        }
        if (message == WM_DESTROY) {
            // The order matters for the activation: a window that is still disabled when the
            // dialog goes is no fit successor, and another window could become the active one.
            EXPECT_TRUE(IsWindowEnabled(owner)) << "enabled before the dialog goes";
        }
        return std::nullopt;
    };
    // The key has to be scripted before Run, which returns only when the dialog has ended.
    Keys({"escape"});
    EXPECT_EQ(Run(100, owner), IDCANCEL);
    EXPECT_FALSE(ownerEnabledInside);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_FALSE(IsWindow(dialogWindow));
}

TEST_F(ModalTest, NestedDialogsDisableTheirOwnersInTurn) {
    HWND main = Popup(0, 0, 300, 200);
    Pump();
    std::vector<std::string> seen;
    int16_t innerResult = 0;
    dialogLog.handler = [&](HWND d, UINT message, WPARAM wParam, LPARAM) -> std::optional<BOOL> {
        if (message != WM_INITDIALOG && message != WM_COMMAND) return std::nullopt;
        char caption[32];
        GetWindowText(d, caption, sizeof caption);
        std::string name = caption;
        if (message == WM_INITDIALOG)
            seen.push_back(name + " main " + (IsWindowEnabled(main) ? "enabled" : "disabled"));
        // Enter in the outer dialog arrives as command 1. The inner dialog runs its whole loop
        // inside this handler, and TRUE then marks the command as handled, so the outer dialog
        // stays open for the Esc.
        if (name == "Outer" && message == WM_COMMAND && wParam == 1) {
            innerResult = DialogBox(instance, 201, d, Proc());
            seen.push_back(std::string("after inner outer ") + (IsWindowEnabled(d) ? "enabled" : "disabled") +
                           (GetActiveWindow() == d ? " active" : " inactive"));
            return TRUE;
        }
        if (name == "Inner" && message == WM_INITDIALOG) {
            seen.push_back(std::string("outer ") + (IsWindowEnabled(GetWindow(d, GW_OWNER)) ? "enabled" : "disabled"));
            // At WM_INITDIALOG the inner dialog is not on the screen yet, which the expected list
            // records as hidden.
            seen.push_back(std::string("inner ") + (IsWindowVisible(d) ? "visible" : "hidden"));
        }
        return std::nullopt;
    };
    // Enter opens the inner dialog (hidden until the loop is idle), Enter ends it
    // with OK, Esc ends the outer one.
    Keys({"enter", "enter", "escape"});
    EXPECT_EQ(Run(200, main), IDCANCEL);
    EXPECT_EQ(innerResult, IDOK);
    // The main window is disabled for both dialogs, the outer one only while the inner runs. The
    // last entry is written once the inner call has returned, when the outer dialog is enabled and
    // active again.
    EXPECT_EQ(seen, (std::vector<std::string>{"Outer main disabled", "Inner main disabled", "outer disabled",
                                              "inner hidden", "after inner outer enabled active"}));
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_EQ(GetActiveWindow(), main);
}

TEST_F(ModalTest, OtherWindowsTimersAndPaintsGoOnDuringTheDialog) {
    HWND behind = Popup(0, 0, 300, 200);
    Pump();
    int ticks = 0, paints = 0;
    recorder.handler = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (hwnd != behind) return std::nullopt;
        if (message == WM_TIMER) {
            ++ticks;
            // Each tick also makes the window need painting, so the paint count shows that paints
            // get their turn too, not only timers.
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        if (message == WM_PAINT) ++paints;
        return std::nullopt;
    };
    SetTimer(behind, 7, 50, nullptr);
    Keys({"escape"}, 1000);
    EXPECT_EQ(Run(100, behind), IDCANCEL);
    // The handler refers to local variables of this test, so it is taken away as soon as the
    // dialog is over.
    recorder.handler = nullptr;
    // Esc comes after 1000 ms and the timer has a period of 50, which makes 20 ticks. One more or
    // less is allowed at the edges.
    EXPECT_GE(ticks, 19);
    EXPECT_LE(ticks, 21);
    EXPECT_GE(paints, 10);
}

TEST_F(ModalTest, HookGetsEveryMessageWithTheDialogCodeAndCanSwallowIt) {
    SetWindowsHook(WH_MSGFILTER, RECORDINGHOOK);
    swallowEscape = true;
    // The first Esc is swallowed by the hook; the window close then cancels.
    Keys({"escape", "f1", "alt+f4"});
    EXPECT_EQ(Run(100), IDCANCEL);
    UnhookWindowsHook(WH_MSGFILTER, RECORDINGHOOK);
    ASSERT_FALSE(hookCalls.empty());
    for (auto& call : hookCalls) EXPECT_EQ(call.first, MSGF_DIALOGBOX);
    // Counts the calls for one message number, swallowed ones included.
    auto count = [](UINT message) {
        return std::count_if(hookCalls.begin(), hookCalls.end(), [message](auto& c) { return c.second == message; });
    };
    EXPECT_EQ(count(WM_KEYDOWN), 2);     // Esc and F1
    EXPECT_EQ(count(WM_SYSKEYDOWN), 2);  // Alt and F4
    EXPECT_GE(count(WM_SYSCOMMAND), 1);  // the SC_CLOSE that Alt+F4 posts
    EXPECT_GE(count(WM_COMMAND), 1);     // the IDCANCEL that Close posts
    // Esc reached no control: the only command is Close's Cancel.
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands()[0].wParam, static_cast<WPARAM>(IDCANCEL));
}

TEST_F(ModalTest, DialogsThatCannotBeMadeGiveMinusOneAndLeaveTheOwnerEnabled) {
    HWND owner = Popup(0, 0, 100, 100);
    Pump();
    // DialogBox reports failure with -1, while CreateDialog below returns the window handle 0 for
    // the same broken template.
    EXPECT_EQ(Run(999, owner), -1);  // no such template
    EXPECT_EQ(Run(202, owner), -1);  // a control of an unknown class
    EXPECT_EQ(DialogBox(instance, "NOSUCH", owner, Proc()), -1);
    EXPECT_EQ(CreateDialog(instance, 202, owner, Proc()), 0);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    // Walks all top-level windows. Finding only the owner shows that the template with the unknown
    // class left no half-made dialog behind.
    std::vector<HWND> tops;
    for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) tops.push_back(w);
    EXPECT_EQ(tops, std::vector<HWND>{owner});
    // What was made for the failed dialogs, such as fonts, must have been released as well.
    EXPECT_EQ(platform::testing::LiveGdiObjects(), 0);
}

TEST_F(ModalTest, EndDialogInsideInitDialogEndsBeforeTheLoopAndAQuitEndsTheDialog) {
    dialogLog.handler = [](HWND d, UINT message, WPARAM, LPARAM) -> std::optional<BOOL> {
        // The end value is set before the loop starts. No key is scripted, so the dialog could not
        // end with 42 in another way.
        if (message == WM_INITDIALOG) EndDialog(d, 42);
        return std::nullopt;
    };
    EXPECT_EQ(Run(100), 42);
    dialogLog.handler = nullptr;
    // No input and no timer: the run cannot go on, and the dialog gives way.
    EXPECT_EQ(Run(100), -1);
    // The reason for the failed run is kept as text, which sets this -1 apart from a dialog that
    // ended itself with that value.
    EXPECT_STRNE(platform::LastRunError(), "");
}

// One style of message box with its answers to the two keys. Where no button stands for
// cancelling, as with yes and no, escape is 0.
struct BoxCase {
    const char* name;
    UINT style;
    std::vector<int16_t> buttons;  // ids in order
    int16_t enter;                 // what Enter gives
    int16_t escape;                // what Esc gives; 0: nothing, then Enter ends it
};

TEST_F(ModalTest, MessageBoxesOfEachKindAnswerWithTheButtonPressed) {
    const BoxCase cases[] = {
        {"ok", MB_OK, {IDOK}, IDOK, IDOK},
        {"ok cancel", MB_OKCANCEL | MB_ICONQUESTION, {IDOK, IDCANCEL}, IDOK, IDCANCEL},
        {"abort retry ignore",
         MB_ABORTRETRYIGNORE | MB_ICONHAND | MB_DEFBUTTON2,
         {IDABORT, IDRETRY, IDIGNORE},
         IDRETRY,
         0},
        {"yes no cancel",
         MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON3,
         {IDYES, IDNO, IDCANCEL},
         IDCANCEL,
         IDCANCEL},
        {"yes no", MB_YESNO | MB_ICONASTERISK | MB_DEFBUTTON2, {IDYES, IDNO}, IDNO, 0},
        {"retry cancel", MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDRETRY, IDCANCEL},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Enter presses the default button, which the MB_DEFBUTTON flags move: with MB_DEFBUTTON2,
        // abort, retry, ignore answers IDRETRY.
        Keys({"enter"});
        EXPECT_EQ(MessageBox(0, "Line one\nline two", "Box", c.style), c.enter);
        // A box that ignores Esc would stay open for ever, so an Enter follows it. The answer must
        // then be the one Enter gives, which shows that Esc did nothing.
        if (c.escape)
            Keys({"escape"});
        else
            Keys({"escape", "enter"});
        EXPECT_EQ(MessageBox(0, "Text", "Box", c.style), c.escape ? c.escape : c.enter);
    }
}

TEST_F(ModalTest, MessageBoxIsCentredSizedToItsTextAndCallsTheHookWithItsCode) {
    HWND owner = Popup(100, 100, 300, 200);
    Pump();
    SetWindowsHook(WH_MSGFILTER, RECORDINGHOOK);
    RECT box{}, okRect{}, textRect{};
    bool ownerEnabled = true;
    std::vector<int16_t> ids;
    // Read the box from a timer of the owner while it is up.
    recorder.handler = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (hwnd != owner || message != WM_TIMER) return std::nullopt;
        // One reading is enough. A second tick would add the child ids to the list again.
        KillTimer(owner, 1);
        // While the message box is up it is the active window, which is how the handler finds it
        // without having its handle.
        HWND active = GetActiveWindow();
        GetWindowRect(active, &box);
        ownerEnabled = IsWindowEnabled(owner) != 0;
        for (HWND c = GetWindow(active, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) ids.push_back(GetDlgCtrlID(c));
        GetWindowRect(GetDlgItem(active, IDOK), &okRect);
        GetWindowRect(GetDlgItem(active, -1), &textRect);
        return 0;
    };
    // The timer fires after 10 ms and Enter comes after 100, so the box is measured before it
    // closes.
    SetTimer(owner, 1, 10, nullptr);
    Keys({"enter"}, 100);
    const char* text =
        "A message long enough to be wrapped over more than one line of the box, "
        "with more words after it, and then more of them to be sure that it wraps.\nA new line.";
    EXPECT_EQ(MessageBox(owner, text, "Centred", MB_OKCANCEL | MB_ICONHAND), IDOK);
    recorder.handler = nullptr;
    UnhookWindowsHook(WH_MSGFILTER, RECORDINGHOOK);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    // The children in order: the icon with id 0x14, the text with -1, then the buttons. The text
    // is looked up by that -1 above.
    EXPECT_EQ(ids, (std::vector<int16_t>{0x14, -1, IDOK, IDCANCEL}));
    // The owner's centre is 100 + 300 / 2 = 250 across and 100 + 200 / 2 = 200 down. One pixel is
    // allowed because an odd size cannot be halved evenly.
    EXPECT_NEAR((box.left + box.right) / 2, 250, 1);
    EXPECT_NEAR((box.top + box.bottom) / 2, 200, 1);
    EXPECT_GT(textRect.bottom - textRect.top, 3 * 12) << "wrapped over several lines";
    EXPECT_LE(textRect.right, box.right);
    EXPECT_GT(okRect.top, textRect.bottom);
    // The same hook gets MSGF_MESSAGEBOX here and not the MSGF_DIALOGBOX that a dialog's loop
    // passes.
    for (auto& call : hookCalls) EXPECT_EQ(call.first, MSGF_MESSAGEBOX);
    EXPECT_FALSE(hookCalls.empty());
}

// A message box as the user sees it, kept in the build folder to look at.
TEST_F(ModalTest, MessageBoxPicture) {
    std::string path = std::string(TARVO_BINARY_DIR) + "/messagebox.png";
    std::string error;
    // The picture is taken at 10 and Esc comes at 20, so the box is still open for it. The script
    // must be in place before MessageBox, which blocks until the box is answered.
    ASSERT_TRUE(Backend().AddScript("at 10 screenshot " + path + "\nat 20 key escape\n", error)) << error;
    EXPECT_EQ(MessageBox(0, "Save the changes to the settings?\n\nThe animals will walk as you chose them.", "Tarvolin",
                         MB_YESNOCANCEL | MB_ICONQUESTION),
              IDCANCEL);
    EXPECT_EQ(Backend().ScreenshotsTaken().size(), 1u);
}

}  // namespace
