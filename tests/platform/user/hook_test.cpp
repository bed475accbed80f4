// Message-filter hooks: a chain of two hooks called from a modal loop, as the
// dialog manager's loop calls them.
#include "user_fixture.h"

namespace {

struct HookLog {
    std::vector<std::string> calls;
    FARPROC previousOfSecond{nullptr};
    UINT helpMessage{0};
};
HookLog hookLog;

std::string Describe(const char* hook, int16_t code, const MSG* msg) {
    return std::string(hook) + " " + std::to_string(code) + " " + std::to_string(msg->message) + " " +
           std::to_string(msg->wParam);
}

LRESULT FIRSTHOOK(int16_t code, WPARAM, LPARAM lParam) {
    hookLog.calls.push_back(Describe("first", code, reinterpret_cast<MSG*>(lParam)));
    return 0;
}

// Swallows F1 in dialog boxes and posts the help message to the window instead;
// passes everything else on.
LRESULT SECONDHOOK(int16_t code, WPARAM wParam, LPARAM lParam) {
    auto* msg = reinterpret_cast<MSG*>(lParam);
    hookLog.calls.push_back(Describe("second", code, msg));
    if (code == MSGF_DIALOGBOX && msg->message == WM_KEYDOWN && msg->wParam == VK_F1) {
        PostMessage(msg->hwnd, hookLog.helpMessage, 0, 0);
        return 1;
    }
    return DefHookProc(code, wParam, lParam, &hookLog.previousOfSecond);
}

// A modal loop of our own: runs until the window is gone, offering every message
// to the filters first.
void RunModalLoop(HWND dialog) {
    MSG msg;
    while (IsWindow(dialog) && GetMessage(&msg, 0, 0, 0)) {
        if (CallMsgFilter(&msg, MSGF_DIALOGBOX)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

using HookTest = UserTest;

TEST_F(HookTest, ModalLoopOffersMessagesToTheChainFrontFirst) {
    hookLog = HookLog{};
    hookLog.helpMessage = RegisterWindowMessage("help");
    EXPECT_EQ(SetWindowsHook(WH_MSGFILTER, FIRSTHOOK), nullptr);
    hookLog.previousOfSecond = SetWindowsHook(WH_MSGFILTER, SECONDHOOK);
    EXPECT_EQ(hookLog.previousOfSecond, ToFarProc(FIRSTHOOK));

    HWND dialog = Popup(0, 0, 100, 100);
    Pump();
    recorder.handler = [dialog](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (hwnd == dialog && message == hookLog.helpMessage) DestroyWindow(dialog);
        return std::nullopt;
    };
    std::string error;
    // F1 then a key the dialog sees; the help message ends the loop.
    platform::HeadlessBackend& backend = Backend();
    ASSERT_TRUE(backend.AddScript("+10 key a\n+10 key f1\n", error)) << error;
    recorder.log.clear();
    hookLog.calls.clear();
    RunModalLoop(dialog);

    EXPECT_FALSE(IsWindow(dialog));
    std::vector<std::string> expected{
        "second 0 256 65",
        "first 0 256 65",  // key-down of A: passed along the chain
        "second 0 258 97",
        "first 0 258 97",  // its character
        "second 0 257 65",
        "first 0 257 65",    // its key-up
        "second 0 256 112",  // F1 swallowed: the first hook never sees it
        // the posted help message comes before F1's key-up, and ends the loop
        "second 0 " + std::to_string(hookLog.helpMessage) + " 0",
        "first 0 " + std::to_string(hookLog.helpMessage) + " 0",
    };
    EXPECT_EQ(hookLog.calls, expected);
    for (const Logged& l : Sent(0, {WM_KEYDOWN})) EXPECT_NE(l.wParam, VK_F1) << "the window saw the swallowed F1";
    EXPECT_EQ(Sent(0, {WM_KEYDOWN}).size(), 1u);
}

TEST_F(HookTest, DefHookProcSkipsAHookRemovedFromTheChain) {
    hookLog = HookLog{};
    SetWindowsHook(WH_MSGFILTER, FIRSTHOOK);
    hookLog.previousOfSecond = SetWindowsHook(WH_MSGFILTER, SECONDHOOK);
    EXPECT_TRUE(UnhookWindowsHook(WH_MSGFILTER, FIRSTHOOK));
    EXPECT_FALSE(UnhookWindowsHook(WH_MSGFILTER, FIRSTHOOK));
    MSG msg{0, WM_USER, 5, 0, 0, {}};
    EXPECT_FALSE(CallMsgFilter(&msg, MSGF_MENU));
    // The second hook still holds the first as its previous one, but it is not called.
    EXPECT_EQ(hookLog.calls, (std::vector<std::string>{"second 2 1024 5"}));
    EXPECT_TRUE(UnhookWindowsHook(WH_MSGFILTER, SECONDHOOK));
    EXPECT_FALSE(CallMsgFilter(&msg, MSGF_DIALOGBOX));
    EXPECT_EQ(hookLog.calls.size(), 1u);
    EXPECT_EQ(SetWindowsHook(5 /* WH_CBT */, FIRSTHOOK), nullptr);
    EXPECT_FALSE(CallMsgFilter(&msg, MSGF_DIALOGBOX));
    EXPECT_EQ(hookLog.calls.size(), 1u);
}

}  // namespace
