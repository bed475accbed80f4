// The password prompt of a protected saver and the wrong-password notice over
// it, in the real saver ("/s") on the headless screen: the prompt is centred,
// greys Close and refuses the switching commands, reads the stored password
// anew at each OK, and lets the animation run behind it; a wrong password shows
// the notice and the saver goes on; the right one ends the saver with 0.
#include "dialog_flow.h"
#include "engine/scene_view.h"
#include "settings/password_dialogs.h"

namespace {

using PasswordPromptTest = DialogFlowTest;
using Steps = std::vector<std::function<void()>>;

// Compared with the notice's static text as a whole, so the blank line made by the two newlines
// counts too.
constexpr char WrongPasswordText[] = "Incorrect password;\n\nCheck your screen saver password and try again.";
// The saver calibrates its pacing for three to four seconds before it runs.
constexpr uint64_t SaverRunning = 6000;

// The two entries live in different sections: the protection flag under the module's own, the
// password under the common [ScreenSaver]. The argument must already be scrambled, since it goes
// into the file as it is; callers pass the result of Scrambled.
std::string ProtectedIni(const std::string& scrambled) {
    return "[ScreenSaver.Tarvolin]\nPWProtected=1\n[ScreenSaver]\nPassword=" + scrambled + "\n";
}

// Where the animation stands: changes on every step of a walker.
long Progress() {
    // Folds the scene into one number that is compared just for being different. Two walkers in
    // phase 1, at x 100 with frame 3 and x 50 with frame 0, give 200000 + 10000 + 703 + 350 =
    // 211053; moving the first to x 101 gives 211060.
    const SceneView scene = ViewScene();
    long sum = scene.walkerCount * 100000L + scene.phase * 10000L;
    for (int16_t i = 0; i < scene.walkerCount; ++i) sum += scene.walkers[i].x * 7L + scene.walkers[i].frame;
    return sum;
}

// A key wakes the saver; the next step finds the prompt in front.
Steps WakeAndFindPrompt(HWND& prompt) {
    // The key and the look at the windows are separate steps because the prompt comes up only
    // after the key has been handled. The handle is stored through the reference, so the caller's
    // variable must outlive Run, and each further use of these steps overwrites it with the new
    // prompt.
    return {[] { DialogFlowTest::Keys({"space"}); },
            [&prompt] {
                prompt = DialogFlowTest::Active();
                ASSERT_NE(prompt, 0);
                // Had the key not brought up a prompt, the saver's own window could still be the
                // active one.
                ASSERT_NE(prompt, stage.stageWindow);
                EXPECT_EQ(DialogFlowTest::Text(prompt), "Tarvolin");
            }};
}

// Takes the first list by value, so the caller's list stays as it was. The copied steps still
// refer to the same captured variables.
Steps Then(Steps first, const Steps& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

// Each screen gets a fresh file and a complete run of the saver, from waking it to the accepted
// password. The odd size 321 x 201 brings in the rounding of the centring.
TEST_F(PasswordPromptTest, CentredOnEveryScreenAndTheRightPasswordEndsTheSaverWithZero) {
    const platform::ScreenSpec screens[] = {
        {640, 480, platform::ColorMode::Colors256},
        {800, 600, platform::ColorMode::Colors256},
        {1024, 768, platform::ColorMode::Colors16},
        {321, 201, platform::ColorMode::Colors16},
    };
    for (const platform::ScreenSpec& screen : screens) {
        SCOPED_TRACE(::testing::Message() << screen.width << "x" << screen.height);
        WriteIni(ProtectedIni(Scrambled("dino")));
        HWND prompt = 0;
        const Steps steps = Then(WakeAndFindPrompt(prompt), {[&] {
                                     RECT r{};
                                     GetWindowRect(prompt, &r);
                                     const int width = r.right - r.left;
                                     const int height = r.bottom - r.top;
                                     // Both halves are rounded toward zero separately, which
                                     // differs from halving the difference. For a prompt 201 wide
                                     // on a 640 screen this gives 320 - 100 = 220, while (640 -
                                     // 201) / 2 would be 219.
                                     EXPECT_EQ(r.left, screen.width / 2 + (-width) / 2);
                                     EXPECT_EQ(r.top, screen.height / 2 + (-height) / 2);
                                     EXPECT_TRUE(IsWindowVisible(prompt));
                                     EXPECT_EQ(FocusId(prompt), PromptPasswordField);
                                     EXPECT_EQ(SendDlgItemMessage(prompt, PasswordIconControl, STM_GETICON, 0, 0),
                                               static_cast<LRESULT>(LoadIcon(0, IDI_EXCLAMATION())));
                                     // FALSE asks for the window's menu as it stands; TRUE would
                                     // reset it to the default and lose the greyed Close.
                                     const HMENU menu = GetSystemMenu(prompt, FALSE);
                                     EXPECT_NE(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED, 0);
                                     EXPECT_EQ(GetWindow(prompt, GW_OWNER), stage.stageWindow);
                                     // F1 is swallowed: no help, nothing typed.
                                     Keys({"f1"});
                                     // The stored password is "dino", so the run ending with 0
                                     // also shows that upper and lower case are treated alike.
                                     Type("DiNo");
                                     Keys({"enter"});
                                 }});
        EXPECT_EQ(Run("/s", steps, SaverRunning, screen), 0);
        EXPECT_FALSE(IsWindow(stage.stageWindow));
        EXPECT_TRUE(platform::testing::HelpCalls().empty());
    }
}

// A single run covers both outcomes: the wrong password brings the notice, dismissing it returns
// to the saver, and a second wake with the right password ends it.
TEST_F(PasswordPromptTest, AWrongPasswordShowsTheNoticeAndTheSaverGoesOn) {
    WriteIni(ProtectedIni(Scrambled("dino")));
    HWND prompt = 0;
    HWND notice = 0;
    const Steps steps = Then(WakeAndFindPrompt(prompt),
                             {[&] {
                                  Type("dono");
                                  Keys({"enter"});
                              },
                              [&] {
                                  notice = Active();
                                  ASSERT_NE(notice, prompt);
                                  EXPECT_EQ(Text(notice), "Tarvolin");
                                  EXPECT_EQ(GetWindow(notice, GW_OWNER), prompt);
                                  EXPECT_EQ(ItemText(notice, -1), WrongPasswordText);
                                  EXPECT_EQ(SendDlgItemMessage(notice, PasswordIconControl, STM_GETICON, 0, 0),
                                            static_cast<LRESULT>(LoadIcon(0, IDI_HAND())));
                                  // The two fields swap values when the notice ends: 1 and 0 while
                                  // it is up, 0 and 1 in the next step.
                                  EXPECT_EQ(passwordDialogs.noticeShowing, 1);
                                  EXPECT_EQ(passwordDialogs.noticeDismissed, 0);
                                  Keys({"enter"});
                              },
                              [&] {
                                  EXPECT_FALSE(IsWindow(notice));
                                  EXPECT_FALSE(IsWindow(prompt)) << "one wrong password ends the prompt";
                                  EXPECT_EQ(passwordDialogs.noticeShowing, 0);
                                  EXPECT_EQ(passwordDialogs.noticeDismissed, 1);
                                  ASSERT_TRUE(IsWindow(stage.stageWindow));
                                  // The saver needs the focus back, as the steps that follow wake
                                  // it with a key again.
                                  EXPECT_EQ(GetFocus(), stage.stageWindow);
                                  // Close in the prompt's system menu is back for the next time.
                                  EXPECT_EQ(GetSystemMenu(prompt, FALSE), 0);
                              }});
    // Uses the same prompt variable as the first round; by the time these steps run, the checks on
    // the old handle are done.
    const Steps again = Then(WakeAndFindPrompt(prompt), {[&] {
                                 Type("dino");
                                 Keys({"enter"});
                             }});
    EXPECT_EQ(Run("/s", Then(steps, again), SaverRunning), 0);
}

TEST_F(PasswordPromptTest, CancelLetsTheSaverGoOnAndEveryCommandEndsTheNotice) {
    WriteIni(ProtectedIni(Scrambled("dino")));
    HWND prompt = 0;
    Steps steps = Then(WakeAndFindPrompt(prompt), {[&] { Keys({"escape"}); },
                                                   [&] {
                                                       EXPECT_FALSE(IsWindow(prompt));
                                                       EXPECT_TRUE(IsWindow(stage.stageWindow));
                                                   }});
    // The notice ends by its OK button clicked, by Close from its system menu
    // (Alt+F4) and by Esc.
    for (const char* dismiss : {"click", "alt+f4", "escape"}) {
        steps = Then(steps, WakeAndFindPrompt(prompt));
        steps.push_back([] { Keys({"enter"}); });  // the empty password is wrong
        steps.push_back([dismiss] {
            const HWND notice = Active();
            EXPECT_EQ(ItemText(notice, -1), WrongPasswordText) << dismiss;
            if (std::string(dismiss) == "click")
                Click(notice, IDOK);
            else
                Keys({dismiss});
        });
        steps.push_back([&prompt, dismiss] {
            EXPECT_FALSE(IsWindow(prompt)) << dismiss;
            EXPECT_EQ(passwordDialogs.noticeDismissed, 1) << dismiss;
            EXPECT_TRUE(IsWindow(stage.stageWindow)) << dismiss;
        });
    }
    steps = Then(steps, WakeAndFindPrompt(prompt));
    steps.push_back([] {
        Type("dino");
        Keys({"enter"});
    });
    EXPECT_EQ(Run("/s", steps, SaverRunning), 0);
}

TEST_F(PasswordPromptTest, SwitchingAwayAndClosingAreRefused) {
    WriteIni(ProtectedIni(Scrambled("dino")));
    HWND prompt = 0;
    Steps steps = WakeAndFindPrompt(prompt);
    for (const char* combo : {"alt+f4", "alt+escape", "alt+shift+escape", "ctrl+escape", "alt+tab"}) {
        // Every combination takes two steps, one to queue it and one to check that the prompt is
        // still there and active once it has been handled.
        steps.push_back([combo] { Keys({combo}); });
        steps.push_back([&prompt, combo] {
            EXPECT_TRUE(IsWindow(prompt)) << combo;
            EXPECT_EQ(Active(), prompt) << combo;
        });
    }
    steps.push_back([] { Script(At(5) + "close\n"); });
    // SendMessage returns after the window has handled the message, so unlike queued keys these
    // commands can be checked within the same step.
    steps.push_back([&prompt] {
        EXPECT_TRUE(IsWindow(prompt));
        // The commands sent straight to it change nothing either.
        for (UINT command : {SC_NEXTWINDOW, SC_PREVWINDOW, SC_CLOSE, SC_TASKLIST, SC_HOTKEY})
            SendMessage(prompt, WM_SYSCOMMAND, command, 0);
        // Nor does losing the activation by default handling.
        SendMessage(prompt, WM_NCACTIVATE, FALSE, 0);
        EXPECT_TRUE(IsWindow(prompt));
        EXPECT_EQ(Active(), prompt);
        // The prompt must also still work after all the refused commands: it takes the password
        // and ends the saver.
        Type("dino");
        Keys({"enter"});
    });
    EXPECT_EQ(Run("/s", steps, SaverRunning), 0);
}

TEST_F(PasswordPromptTest, TheStoredPasswordIsReadAnewAtEachOk) {
    WriteIni(ProtectedIni(Scrambled("dino")));
    HWND prompt = 0;
    const Steps steps =
        Then(WakeAndFindPrompt(prompt), {[&] {
                 // Another instance changes the password while the prompt is up.
                 WritePrivateProfileString("ScreenSaver", "Password", Scrambled("rex").c_str(), "control.ini");
                 Type("rex");
                 Keys({"enter"});
             }});
    EXPECT_EQ(Run("/s", steps, SaverRunning), 0);
}

TEST_F(PasswordPromptTest, ThePasswordFieldTakesAtMostTwentyCharacters) {
    WriteIni(ProtectedIni(Scrambled("abcdefghijklmnopqrst")));
    HWND prompt = 0;
    const Steps steps =
        Then(WakeAndFindPrompt(prompt), {[&] { Type("abcdefghijklmnopqrstuvwxy"); },
                                         [&] {
                                             EXPECT_EQ(ItemText(prompt, PromptPasswordField), "abcdefghijklmnopqrst");
                                             Keys({"enter"});
                                         }});
    EXPECT_EQ(Run("/s", steps, SaverRunning), 0);
}

TEST_F(PasswordPromptTest, TheAnimationRunsBehindThePromptAndTheNotice) {
    WriteIni(ProtectedIni(Scrambled("dino")));
    HWND prompt = 0;
    long before = 0;
    Steps steps = WakeAndFindPrompt(prompt);
    steps.push_back([&] { before = Progress(); });
    // Empty steps just let time pass. Steps are 100 ms apart, so ten of them put about 1.1 seconds
    // between the two readings of Progress.
    for (int i = 0; i < 10; ++i) steps.push_back([] {});
    steps.push_back([&] {
        EXPECT_TRUE(IsWindow(prompt));
        EXPECT_NE(Progress(), before) << "the saver's timer is still served";
        // A wrong password, so that the second half of the test runs with the notice on top of the
        // prompt.
        Type("x");
        Keys({"enter"});
    });
    // Taken anew with the notice up; the earlier reading would also count movement from before it
    // appeared.
    steps.push_back([&] { before = Progress(); });
    for (int i = 0; i < 10; ++i) steps.push_back([] {});
    steps.push_back([&] {
        // Makes sure the notice stayed up through the wait, since otherwise the movement would say
        // nothing about it.
        EXPECT_EQ(passwordDialogs.noticeShowing, 1);
        EXPECT_NE(Progress(), before) << "and behind the notice too";
        Keys({"enter"});
    });
    steps = Then(steps, WakeAndFindPrompt(prompt));
    steps.push_back([] {
        Type("dino");
        Keys({"enter"});
    });
    EXPECT_EQ(Run("/s", steps, SaverRunning), 0);
}

// The screen's pixels of the prompt's client area (its frame and caption turn
// inactive under the notice), row by row, with `covered` (in screen
// coordinates) left out as zeros.
std::vector<uint8_t> PromptPixels(HWND prompt, const RECT& covered) {
    RECT client{};
    GetClientRect(prompt, &client);
    POINT origin{0, 0};
    ClientToScreen(prompt, &origin);
    const platform::ScreenPixels screen = platform::testing::CurrentScreen();
    const int bytes = screen.mode == platform::ColorMode::TrueColor ? 4 : 1;
    std::vector<uint8_t> pixels;
    for (int y = origin.y; y < origin.y + client.bottom; ++y)
        for (int x = origin.x; x < origin.x + client.right; ++x) {
            const bool out = x >= covered.left && x < covered.right && y >= covered.top && y < covered.bottom;
            for (int b = 0; b < bytes; ++b)
                pixels.push_back(out ? 0 : screen.bits[static_cast<ptrdiff_t>(y) * screen.stride + x * bytes + b]);
        }
    return pixels;
}

// Behind the notice the prompt stays whole: what shows of it beside the notice
// is what showed there before the notice came (the animation runs on behind
// both, clipped by them).
TEST_F(PasswordPromptTest, ThePromptStaysWholeBehindTheNotice) {
    WriteIni(ProtectedIni(Scrambled("dino")));
    HWND prompt = 0;
    std::vector<std::vector<uint8_t>> alone;  // the prompt's pixels before the notice, whole
    std::vector<uint8_t> beside;              // and beside the notice
    RECT noticeRect{};
    Steps steps = Then(WakeAndFindPrompt(prompt), {[] {},  // painted
                                                   [&] {
                                                       alone.push_back(PromptPixels(prompt, RECT{}));
                                                       Type("dono");
                                                       Keys({"enter"});
                                                   },
                                                   [] {},  // painted
                                                   [&] {
                                                       const HWND notice = Active();
                                                       ASSERT_NE(notice, prompt);
                                                       GetWindowRect(notice, &noticeRect);
                                                       beside = PromptPixels(prompt, noticeRect);
                                                       Keys({"enter"});
                                                   }});
    steps = Then(steps, WakeAndFindPrompt(prompt));
    steps.push_back([] {
        Type("dino");
        Keys({"enter"});
    });
    EXPECT_EQ(Run("/s", steps, SaverRunning), 0);
    ASSERT_EQ(alone.size(), 1u);
    // The same places of the prompt alone: the notice's rectangle left out.
    std::vector<uint8_t> expected = alone[0];
    ASSERT_EQ(expected.size(), beside.size());
    for (size_t i = 0; i < beside.size(); ++i)
        if (beside[i] == 0) expected[i] = 0;
    size_t differing = 0;
    for (size_t i = 0; i < beside.size(); ++i) differing += beside[i] != expected[i];
    EXPECT_EQ(differing, 0u) << "pixels of the prompt beside the notice are not as the prompt painted them";
}

}  // namespace
