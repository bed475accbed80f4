// The saver window's default behaviour: what wakes it, what it ignores, the
// cursor nudge, and what a refused or granted wake leaves behind. Messages go
// straight to DefaultSaverProc for a window whose own procedure does nothing,
// so a wake shows as the WM_CLOSE it posts.
#include "support/saver_world.h"

#include "host/default_saver.h"

namespace tarvo_test {
namespace {

class Waking : public SaverWorld {
protected:
    void SetUp() override {
        SaverWorld::SetUp();
        MakeStage();
        window = stage.stageWindow;
        hostState.saverWindow = window;
    }

    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return DefaultSaverProc(window, message, wParam, lParam);
    }
    LRESULT MoveTo(int16_t x, int16_t y) {
        SetCursorPos(x, y);
        // The message's own coordinates are never used.
        return Send(WM_MOUSEMOVE, 0, MAKELPARAM(0, 0));
    }
    // How many WM_CLOSE messages the wakes have posted.
    int ClosesPosted() {
        int count = 0;
        MSG message{};
        while (PeekMessage(&message, window, WM_CLOSE, WM_CLOSE, PM_REMOVE)) ++count;
        return count;
    }
    void Protect() { WriteSettings("[ScreenSaver.Tarvolin]\nPWProtected=1\n"); }
    // The user answers the next password prompt with these keys ("escape":
    // Cancel, "enter": OK with the field as it is).
    static void AnswerPrompt(const char* keys) {
        std::string error;
        const std::string at = "at " + std::to_string(GetTickCount() + 10) + " key ";
        ASSERT_TRUE(platform::CurrentHeadless()->AddScript(at + keys + "\n", error)) << error;
    }

    HWND window{0};
};

TEST_F(Waking, FirstMoveOnlyRecordsTheBaseline) {
    MoveTo(600, 400);
    EXPECT_EQ(ClosesPosted(), 0);
    EXPECT_EQ(wakeState.mouseBaselineSet, 1);
    EXPECT_EQ(wakeState.mouseBaseline.x, 600);
    EXPECT_EQ(wakeState.mouseBaseline.y, 400);
}

struct MoveCase {
    int16_t x, y;
    int wakes;
};

TEST_F(Waking, MoreThanThreePixelsFromTheBaselineWakes) {
    const MoveCase cases[] = {
        {102, 101, 0}, {102, 102, 1}, {98, 99, 0}, {97, 99, 1}, {100, 103, 0}, {100, 96, 1}, {104, 100, 1},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        wakeState = WakeState{};
        MoveTo(100, 100);
        MoveTo(c.x, c.y);
        EXPECT_EQ(ClosesPosted(), c.wakes);
    }
}

struct MessageCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    int wakes;
};

TEST_F(Waking, KeysAndButtonPressesWakeReleasesAndDoubleClicksDoNot) {
    const MessageCase cases[] = {
        // clang-format off
        {"key", WM_KEYDOWN, 'A', 1},           {"system key", WM_SYSKEYDOWN, VK_F10, 1},
        {"left press", WM_LBUTTONDOWN, 0, 1},  {"right press", WM_RBUTTONDOWN, 0, 1},
        {"middle press", WM_MBUTTONDOWN, 0, 1}, {"key up", WM_KEYUP, 'A', 0},
        {"character", WM_CHAR, 'a', 0},        {"left release", WM_LBUTTONUP, 0, 0},
        {"right release", WM_RBUTTONUP, 0, 0}, {"double click", WM_LBUTTONDBLCLK, 0, 0},
        {"right double", WM_RBUTTONDBLCLK, 0, 0}, {"middle double", WM_MBUTTONDBLCLK, 0, 0},
        // clang-format on
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        wakeState = WakeState{};
        SetCursorPos(300, 200);
        Send(c.message, c.wParam);
        EXPECT_EQ(ClosesPosted(), c.wakes);
    }
}

TEST_F(Waking, SystemCommandsToCloseOrSaveAreIgnored) {
    EXPECT_EQ(Send(WM_SYSCOMMAND, SC_CLOSE), 0);
    EXPECT_EQ(Send(WM_SYSCOMMAND, SC_SCREENSAVE), 0);
    EXPECT_EQ(ClosesPosted(), 0);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(wakeState.wakeInProgress, 0);
}

TEST_F(Waking, LosingActivationCountsAsAMouseMove) {
    SetCursorPos(100, 100);
    Send(WM_ACTIVATEAPP, 0);
    EXPECT_EQ(wakeState.mouseBaselineSet, 1) << "no baseline yet: it records one";
    EXPECT_EQ(ClosesPosted(), 0);
    SetCursorPos(101, 102);
    Send(WM_ACTIVATE, 0);
    EXPECT_EQ(ClosesPosted(), 0);
    SetCursorPos(108, 100);
    Send(WM_ACTIVATE, 1);  // gaining activation tests nothing
    EXPECT_EQ(ClosesPosted(), 0);
    Send(WM_ACTIVATE, 0);
    EXPECT_EQ(ClosesPosted(), 1);
}

TEST_F(Waking, RefusesToLookInactiveUnlessWaking) {
    EXPECT_EQ(Send(WM_NCACTIVATE, 0), 0);
    wakeState.wakeInProgress = 1;
    EXPECT_NE(Send(WM_NCACTIVATE, 0), 0) << "the password prompt may take the activation";
}

TEST_F(Waking, CursorIsHiddenOverTheSaver) {
    SetCursor(LoadCursor(0, IDC_ARROW()));
    Send(WM_SETCURSOR, window, MAKELPARAM(1, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), 0);
}

struct NudgeCase {
    int16_t x, y;
    int16_t endX, endY;
};

// A button press leaves the cursor one right and one up; where the first move
// is clipped both ways (the bottom-right corner), one left and one up.
TEST_F(Waking, ButtonPressNudgesTheCursor) {
    const NudgeCase cases[] = {
        {200, 200, 201, 199},
        {639, 479, 638, 478},
        {639, 200, 639, 199},
        {0, 0, 1, 0},
    };
    for (const NudgeCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        wakeState = WakeState{};
        SetCursorPos(c.x, c.y);
        Send(WM_LBUTTONDOWN);
        POINT at{};
        GetCursorPos(&at);
        EXPECT_EQ(at.x, c.endX);
        EXPECT_EQ(at.y, c.endY);
        ClosesPosted();
    }
}

// After a granted wake the close is on its way: further input is swallowed
// (result 0) and asks nothing more.
TEST_F(Waking, InputAfterAGrantedWakeIsSwallowed) {
    Send(WM_KEYDOWN, 'A');
    EXPECT_EQ(wakeState.wakeInProgress, 1);
    EXPECT_EQ(Send(WM_KEYDOWN, 'B'), 0);
    EXPECT_EQ(Send(WM_LBUTTONDOWN), 0);
    MoveTo(10, 10);
    MoveTo(300, 300);
    EXPECT_EQ(ClosesPosted(), 1);
}

// With protection on, Cancel in the prompt refuses the wake: the saver goes on,
// focused, and a wake by the mouse forgets its baseline.
TEST_F(Waking, RefusedWakeFromTheMouseForgetsTheBaseline) {
    Protect();
    MoveTo(100, 100);
    AnswerPrompt("escape");
    MoveTo(120, 100);
    EXPECT_EQ(ClosesPosted(), 0);
    EXPECT_EQ(wakeState.wakeInProgress, 0);
    EXPECT_EQ(wakeState.mouseBaselineSet, 0);
    EXPECT_EQ(GetFocus(), window);
    MoveTo(300, 300);
    EXPECT_EQ(ClosesPosted(), 0) << "the next move only records a new baseline";
    EXPECT_EQ(wakeState.mouseBaseline.x, 300);
    EXPECT_EQ(platform::testing::LiveProcInstances(), 0);
}

TEST_F(Waking, RefusedWakeFromAKeyKeepsTheBaseline) {
    Protect();
    MoveTo(100, 100);
    AnswerPrompt("escape");
    Send(WM_KEYDOWN, 'A');
    EXPECT_EQ(ClosesPosted(), 0);
    EXPECT_EQ(wakeState.mouseBaselineSet, 1);
    // A deactivation with the cursor 20 pixels away wakes (the refused wake
    // gives the focus back to the window) and keeps the baseline too.
    SetFocus(0);
    SetCursorPos(120, 100);
    AnswerPrompt("escape");
    Send(WM_ACTIVATE, 0);
    EXPECT_EQ(ClosesPosted(), 0);
    EXPECT_EQ(GetFocus(), window) << "the deactivation woke the saver";
    EXPECT_EQ(wakeState.wakeInProgress, 0);
    EXPECT_EQ(wakeState.mouseBaselineSet, 1);
    EXPECT_EQ(wakeState.mouseBaseline.x, 100);
    // So the next move, still 20 pixels from that baseline, wakes again at once.
    SetFocus(0);
    AnswerPrompt("escape");
    MoveTo(120, 100);
    EXPECT_EQ(GetFocus(), window);
    EXPECT_EQ(wakeState.mouseBaselineSet, 0) << "a refused wake from a move forgets the baseline";
}

// "PWProtected" is read at every wake, not once at start.
TEST_F(Waking, ProtectionIsReadAtEachWake) {
    Protect();
    AnswerPrompt("escape");
    Send(WM_KEYDOWN, 'A');
    EXPECT_EQ(ClosesPosted(), 0);
    WriteSettings("[ScreenSaver.Tarvolin]\nPWProtected=0\n");
    Send(WM_KEYDOWN, 'A');
    EXPECT_EQ(ClosesPosted(), 1);
}

TEST_F(Waking, AskPasswordWithoutProtectionGrantsAtOnce) {
    EXPECT_EQ(AskPassword(window), 1);
    Protect();
    AnswerPrompt("escape");
    EXPECT_EQ(AskPassword(window), 0);
    // No password stored: the prompt takes the empty field.
    AnswerPrompt("enter");
    EXPECT_EQ(AskPassword(window), 1);
    platform::testing::FailNthMakeProcInstance(1);
    EXPECT_EQ(AskPassword(window), 0);
}

TEST_F(Waking, DestroyPostsTheQuit) {
    Send(WM_DESTROY);
    MSG message{};
    EXPECT_EQ(GetMessage(&message, 0, 0, 0), 0);
    EXPECT_EQ(message.wParam, 0);
}

// Through the real input path of a running saver: the first move sets the
// baseline wherever it lands, a 3-pixel wiggle is ignored, and the saver ends
// at the move, click or key that wakes it.
struct ScriptedWake {
    const char* name;
    const char* script;
    uint64_t endsAt;
};

TEST(WakingRun, SaverEndsAtTheInputThatWakesIt) {
    const ScriptedWake cases[] = {
        {"mouse", "at 6000 move 500 400\nat 7000 move 502 401\nat 8000 move 499 401\nat 12000 move 504 401\n", 12000},
        {"button", "at 6000 move 500 400\nat 7000 release left\nat 9000 press left\n", 9000},
        {"key", "at 6000 keyup a\nat 8000 key alt+f4\n", 8000},
    };
    for (const ScriptedWake& c : cases) {
        SCOPED_TRACE(c.name);
        platform::HeadlessOptions options;
        options.screen = {640, 480, platform::ColorMode::Colors256};
        uint64_t endedAt = 0;
        platform::ScriptedRun run = platform::RunScripted(options, std::string(c.script) + "at 60000 key space\n", [&] {
            const int16_t code = platform::RunModule(tarvoModule, WinMain, "/s");
            endedAt = platform::CurrentHeadless()->Virtual().Milliseconds();
            return code;
        });
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.error, "");
        EXPECT_GE(endedAt, c.endsAt);
        EXPECT_LT(endedAt, c.endsAt + 1000);
    }
}

}  // namespace
}  // namespace tarvo_test
