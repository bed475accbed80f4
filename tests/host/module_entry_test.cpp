// Module entry: the command line compared whole, the run modes and their exit
// codes, another instance, the saver window as created, the pen registration
// around the run, and the help hook.
#include "support/saver_world.h"
#include "support/settings_folder.h"

#include <vector>

#include "controls/arrow_control.h"
#include "host/exports.h"

namespace tarvo_test {
namespace {

struct CommandCase {
    const char* line;
    int16_t mode;
};

TEST(RunModes, WholeCommandLineComparedWithoutRegardToCase) {
    const CommandCase cases[] = {
        // clang-format off
        {"/s", RunSaver},           {"-s", RunSaver},           {"s", RunSaver},
        {"/S", RunSaver},           {"-S", RunSaver},           {"S", RunSaver},
        {"/c", RunConfigureOwned},  {"-c", RunConfigureOwned},  {"c", RunConfigureOwned},
        {"/C", RunConfigureOwned},  {"-C", RunConfigureOwned},  {"C", RunConfigureOwned},
        {"", RunConfigureUnowned},  {"/s ", RunConfigureUnowned}, {" /s", RunConfigureUnowned},
        {"/sx", RunConfigureUnowned}, {"/s /c", RunConfigureUnowned}, {"/p", RunConfigureUnowned},
        {"/c 1234", RunConfigureUnowned}, {"ss", RunConfigureUnowned},
        // clang-format on
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "\"" << c.line << "\"");
        EXPECT_EQ(ChooseRunMode(c.line), c.mode);
    }
}

platform::HeadlessOptions SmallScreen() {
    platform::HeadlessOptions options;
    options.screen = {640, 480, platform::ColorMode::Colors256};
    return options;
}

// Runs the module on a fresh platform with the script; `after` looks at what is
// left once WinMain has returned, before the platform stops.
int16_t RunTarvo(const char* line, const std::string& script, HINSTANCE previous = 0,
                 const std::function<void()>& before = {}, const std::function<void()>& after = {}) {
    // OK in the configuration writes the settings: into a folder of the run's own.
    tarvo_test::TemporarySettingsFolder settings(false);
    platform::ScriptedRun run = platform::RunScripted(SmallScreen(), script, [&] {
        if (before) before();
        const int16_t code = platform::RunModule(tarvoModule, WinMain, line, previous);
        if (after) after();
        return code;
    });
    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.error, "");
    return run.exitCode;
}

// The configuration modes end with 1 whether the dialog is left by OK or by
// Cancel, and no saver window is ever made.
TEST(RunModes, ConfigurationModesExitWithOneAndMakeNoSaver) {
    for (const char* line : {"/c", "C", "", "/s ", "anything"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(RunTarvo(line, "at 100 key escape\n"), 1);
        EXPECT_EQ(stage.stageWindow, 0);
        EXPECT_EQ(hostState.saverWindow, 0);
        EXPECT_EQ(RunTarvo(line, "at 100 key enter\n"), 1);
        EXPECT_EQ(stage.stageWindow, 0);
        EXPECT_EQ(hostState.saverWindow, 0);
    }
}

TEST(RunModes, SaverEndsWithZeroAfterAKeyAndLeavesNothingBehind) {
    for (const char* line : {"/s", "-S"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(RunTarvo(line, "at 9000 key space\n", 0, {},
                           [] {
                               EXPECT_NE(stage.stageWindow, 0);
                               EXPECT_FALSE(IsWindow(stage.stageWindow));
                               EXPECT_EQ(platform::testing::LiveGdiObjects(), 0);
                               EXPECT_EQ(platform::testing::LiveDeviceContexts(), 0);
                               EXPECT_EQ(platform::testing::LiveProcInstances(), 0);
                           }),
                  0);
    }
}

// Each run starts from the module's initial values: a press of an arrow
// control that a run left held (its capture gone with the run) does not keep
// the next run's controls from being pressed.
TEST(RunModes, EachRunStartsWithNoArrowControlPressed) {
    arrowTracking.pressedButton = WM_LBUTTONDOWN;
    arrowTracking.pressedControl = 0x55;
    arrowTracking.arrowParent = 0x44;
    arrowTracking.highlightedHalf = &arrowTracking.upperHalf;
    StartInstanceData();
    EXPECT_EQ(arrowTracking.pressedButton, 0u);
    EXPECT_EQ(arrowTracking.pressedControl, 0);
    EXPECT_EQ(arrowTracking.arrowParent, 0);
    EXPECT_EQ(arrowTracking.highlightedHalf, nullptr);
}

TEST(RunModes, AnotherInstanceRunningMeansNoSaverAndExitZero) {
    EXPECT_EQ(RunTarvo("/s", "", 0x1234, {},
                       [] {
                           EXPECT_EQ(stage.stageWindow, 0) << "no window was created";
                           EXPECT_EQ(hostState.saverWindow, 0);
                           EXPECT_EQ(FindWindow("WindowsScreenSaverClass", nullptr), 0);
                       }),
              0);
}

// A stand-in pen extension that records each RegisterPenApp call and what
// stood at that moment.
struct PenCall {
    WORD flags;
    BOOL registerApp;
    UINT helpMessage;
    bool hookInstalled;
    bool saverWindowAlive;
};
std::vector<PenCall> penCalls;

void FakeRegisterPenApp(WORD flags, BOOL registerApp) {
    penCalls.push_back({flags, registerApp, hostState.helpMessage, hostState.helpHookInstance != nullptr,
                        stage.stageWindow != 0 && IsWindow(stage.stageWindow) != 0});
}

intptr_t NotThePenEntry() { return 0; }

const platform::ExportEntry penExports[] = {
    {"RegisterPenApp", 1, ToFarProc(&FakeRegisterPenApp)},
};
const platform::ExportEntry otherExports[] = {{"GetPenMiscInfo", 2, &NotThePenEntry}};

// (1, TRUE) before the help message is registered; (1, FALSE) after the run
// mode has ended and before the hook is removed.
TEST(PenRegistration, WrapsTheRunBeforeTheHelpMessageAndBeforeTheHookGoes) {
    for (const char* line : {"/c", "/s"}) {
        SCOPED_TRACE(line);
        penCalls.clear();
        RunTarvo(line, "at 9000 key space\n", 0, [] {
            platform::testing::SetPenWindowsModule(platform::RegisterSystemModule("PENWIN", penExports, 1));
        });
        ASSERT_EQ(penCalls.size(), 2u);
        EXPECT_EQ(penCalls[0].flags, 1);
        EXPECT_EQ(penCalls[0].registerApp, TRUE);
        EXPECT_EQ(penCalls[0].helpMessage, 0);
        EXPECT_FALSE(penCalls[0].hookInstalled);
        EXPECT_EQ(penCalls[1].flags, 1);
        EXPECT_EQ(penCalls[1].registerApp, FALSE);
        EXPECT_NE(penCalls[1].helpMessage, 0);
        EXPECT_TRUE(penCalls[1].hookInstalled);
        EXPECT_FALSE(penCalls[1].saverWindowAlive);
    }
}

TEST(PenRegistration, NoPenExtensionOrNoEntryMeansNoCall) {
    penCalls.clear();
    RunTarvo("/c", "at 100 key escape\n");
    RunTarvo("/c", "at 100 key escape\n", 0,
             [] { platform::testing::SetPenWindowsModule(platform::RegisterSystemModule("PENWIN", otherExports, 1)); });
    EXPECT_TRUE(penCalls.empty());
}

class SaverWindow : public SaverWorld {};

TEST_F(SaverWindow, CoversTheScreenTopmostUntitledWithoutCursor) {
    ASSERT_EQ(CreateSaverWindow(instance, 0), 1);
    const HWND window = hostState.saverWindow;
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 640);
    EXPECT_EQ(rect.bottom, 480);
    EXPECT_NE(GetWindowLong(window, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)) & (WS_POPUP | WS_VISIBLE), WS_POPUP | WS_VISIBLE);
    EXPECT_EQ(GetWindowTextLength(window), 0);
    EXPECT_EQ(GetClassWord(window, GCW_STYLE), 0x080B);
    EXPECT_EQ(GetClassWord(window, GCW_HCURSOR), 0);
    EXPECT_NE(GetClassWord(window, GCW_HICON), 0);
    EXPECT_EQ(GetClassWord(window, GCW_HBRBACKGROUND), GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(CreateSaverWindow(instance, 0), 0) << "the class exists already";
    DestroyWindow(window);
}

TEST_F(SaverWindow, NothingIsMadeWhileAnotherInstanceRuns) {
    EXPECT_EQ(CreateSaverWindow(instance, 0x0101), 0);
    WNDCLASS found{};
    EXPECT_EQ(GetClassInfo(instance, "WindowsScreenSaverClass", &found), 0);
}

TEST_F(SaverWindow, ConfigureDialogNeedsItsProcedureInstance) {
    platform::testing::FailNthMakeProcInstance(1);
    EXPECT_EQ(RunConfigureDialog(instance, 1), 0);
    EXPECT_EQ(RunConfigureDialog(instance, 0), 1);
    EXPECT_EQ(platform::testing::LiveProcInstances(), 0);
}

// F1 in a dialog box becomes helpMessage, posted to the dialog itself.
class HelpHook : public SaverWorld {
protected:
    void SetUp() override {
        SaverWorld::SetUp();
        hostState.helpMessage = RegisterWindowMessage("ScreenSaver.Tarvolin");
        WNDCLASS plain{};
        plain.lpfnWndProc = PlainWindowProc;
        plain.hInstance = instance;
        plain.lpszClassName = "TestDialog";
        RegisterClass(&plain);
        dialog = CreateWindowEx(0, "TestDialog", "Change Password", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100, 0, 0,
                                instance, nullptr);
        group = CreateWindowEx(0, "TestDialog", "", WS_CHILD | WS_VISIBLE, 0, 0, 150, 80, dialog, 0, instance, nullptr);
        field = CreateWindowEx(0, "TestDialog", "", WS_CHILD | WS_VISIBLE, 5, 5, 50, 12, group, 0, instance, nullptr);
    }

    LRESULT Filter(int16_t code, HWND to, UINT message, WPARAM key) {
        MSG record{};
        record.hwnd = to;
        record.message = message;
        record.wParam = key;
        return HELPMESSAGEFILTERHOOKFUNCTION(code, 0, reinterpret_cast<LPARAM>(&record));
    }
    // Where helpMessage was posted, 0 for nowhere.
    HWND HelpPostedTo() {
        MSG message{};
        if (!PeekMessage(&message, 0, hostState.helpMessage, hostState.helpMessage, PM_REMOVE)) return 0;
        return message.hwnd;
    }

    HWND dialog{0}, group{0}, field{0};
};

TEST_F(HelpHook, FOneInADialogIsSwallowedAndPostedToTheDialog) {
    for (HWND to : {field, group, dialog}) {
        EXPECT_EQ(Filter(MSGF_DIALOGBOX, to, WM_KEYDOWN, VK_F1), 1);
        EXPECT_EQ(HelpPostedTo(), dialog);
    }
}

TEST_F(HelpHook, OtherKeysAndOtherContextsPassUntouched) {
    EXPECT_EQ(Filter(MSGF_DIALOGBOX, field, WM_SYSKEYDOWN, VK_F1), 0);
    EXPECT_EQ(Filter(MSGF_DIALOGBOX, field, WM_KEYUP, VK_F1), 0);
    EXPECT_EQ(Filter(MSGF_DIALOGBOX, field, WM_KEYDOWN, VK_F2), 0);
    EXPECT_EQ(Filter(2, field, WM_KEYDOWN, VK_F1), 0) << "a menu or message box";
    EXPECT_EQ(Filter(-1, field, WM_KEYDOWN, VK_F1), 0);
    EXPECT_EQ(HelpPostedTo(), 0);
    EXPECT_EQ(Filter(MSGF_DIALOGBOX, 0, WM_KEYDOWN, VK_F1), 1) << "with no window it is swallowed";
    EXPECT_EQ(HelpPostedTo(), 0);
}

// The hook installed before ours: it records every call that reaches it and
// answers 7, so that a result of 7 shows the call was passed on.
std::vector<int16_t> earlierHookCodes;
LRESULT EARLIERFILTERHOOK(int16_t code, WPARAM, LPARAM) {
    earlierHookCodes.push_back(code);
    return 7;
}

// A negative code and any message other than F1's key-down in a dialog box go
// on to the hook installed before; a menu or message box (a positive code) gets
// 0 at once and the earlier hook never sees it; F1 is swallowed.
TEST_F(HelpHook, OnlyDialogBoxMessagesOtherThanFOneAndNegativeCodesArePassedOn) {
    earlierHookCodes.clear();
    hostState.previousFilterHook = nullptr;
    SetWindowsHook(WH_MSGFILTER, EARLIERFILTERHOOK);
    hostState.previousFilterHook = ToFarProc(EARLIERFILTERHOOK);
    EXPECT_EQ(Filter(-1, field, WM_KEYDOWN, VK_F1), 7);
    EXPECT_EQ(Filter(MSGF_DIALOGBOX, field, WM_KEYDOWN, VK_F2), 7);
    EXPECT_EQ(Filter(MSGF_DIALOGBOX, field, WM_SYSKEYDOWN, VK_F1), 7);
    EXPECT_EQ(Filter(2, field, WM_KEYDOWN, VK_F2), 0);
    EXPECT_EQ(Filter(MSGF_MENU, field, WM_KEYDOWN, VK_F1), 0);
    EXPECT_EQ(Filter(MSGF_DIALOGBOX, field, WM_KEYDOWN, VK_F1), 1);
    EXPECT_EQ(earlierHookCodes, (std::vector<int16_t>{-1, MSGF_DIALOGBOX, MSGF_DIALOGBOX}));
    EXPECT_EQ(HelpPostedTo(), dialog);
    UnhookWindowsHook(WH_MSGFILTER, ToFarProc(EARLIERFILTERHOOK));
}

}  // namespace
}  // namespace tarvo_test
