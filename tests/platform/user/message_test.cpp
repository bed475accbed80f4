// The message queue: retrieval order, the quit message, re-entrant sending,
// registered messages, painting and timers in virtual time.
#include "user_fixture.h"

namespace {

using MessageTest = UserTest;

// The sources are set up in nearly the reverse of the order in which they must come out: a due
// timer, an invalid area, the quit request and only then two posted messages.
TEST_F(MessageTest, QuitComesOnlyAfterPostedMessagesAndBeforePaintAndTimers) {
    HWND w = Popup(0, 0, 50, 50);
    Pump();
    SetTimer(w, 1, 10, nullptr);
    // Takes the 10 ms timer past its time, so it is ready from the start and comes last only
    // because of its rank.
    Advance(20);
    InvalidateRect(w, nullptr, TRUE);
    PostQuitMessage(3);
    PostMessage(w, WM_USER, 1, 0);
    PostMessage(w, WM_USER, 2, 0);
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(msg.wParam, 1);
    ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(msg.wParam, 2);
    // GetMessage returns FALSE for WM_QUIT but still fills in the message, with the exit code 3 in
    // wParam.
    EXPECT_FALSE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3);
    // The quit message comes once; then the paint, then the timer.
    ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(msg.message, WM_PAINT);
    // Dispatching the paint lets the window's default handling validate the area, so the timer's
    // turn comes next.
    DispatchMessage(&msg);
    ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(msg.message, WM_TIMER);
}

TEST_F(MessageTest, PeekWithoutRemovingLeavesTheMessageAndFiltersApply) {
    HWND a = Popup(0, 0, 10, 10);
    HWND b = Popup(20, 0, 10, 10);
    Pump();
    PostMessage(a, WM_USER, 0, 0);
    PostMessage(b, WM_USER + 1, 0, 0);
    MSG msg;
    // The window filter passes over the older message for a. As nothing is removed, the next call
    // can find the same message again through the number range.
    ASSERT_TRUE(PeekMessage(&msg, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1);
    ASSERT_TRUE(PeekMessage(&msg, 0, WM_USER + 1, WM_USER + 1, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, b);
    ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, a);
    EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
    // 0x7777 is not a window, and posting to it fails at once instead of queueing a message.
    EXPECT_FALSE(PostMessage(0x7777, WM_USER, 0, 0));
}

// Shows that a sent message is handled inside the call, so each handler is still running while the
// one it called returns.
TEST_F(MessageTest, SendMessageNestsAndReturnsEachResult) {
    HWND a = Popup(0, 0, 10, 10);
    HWND b = Popup(20, 0, 10, 10);
    std::vector<std::string> trace;
    recorder.handler = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        // Lets the windows' ordinary messages through, so that only the test's own reach the
        // trace.
        if (message < WM_USER) return std::nullopt;
        std::string who = hwnd == a ? "a" : "b";
        trace.push_back(who + " in " + std::to_string(wParam));
        // Each level adds ten times its own number to what the nested call returns: 30 at the
        // third level, 20 + 30 = 50 at the second, 10 + 50 = 60 for the caller.
        LRESULT result = static_cast<LRESULT>(wParam) * 10;
        // a sends to b, which sends back to a, three deep.
        if (wParam < 3) result += SendMessage(hwnd == a ? b : a, WM_USER, static_cast<WPARAM>(wParam + 1), 0);
        trace.push_back(who + " out " + std::to_string(wParam));
        return result;
    };
    EXPECT_EQ(SendMessage(a, WM_USER, 1, 0), 10 + 20 + 30);
    EXPECT_EQ(trace, (std::vector<std::string>{"a in 1", "b in 2", "a in 3", "a out 3", "b out 2", "a out 1"}));
    EXPECT_FALSE(InSendMessage());  // nothing was sent by another task
    EXPECT_EQ(SendMessage(0x7777, WM_USER, 1, 0), 0);
}

TEST_F(MessageTest, RegisteredMessagesShareOneNumberPerText) {
    UINT help = RegisterWindowMessage("ScreenSaver.Lanterna");
    EXPECT_GE(help, 0xC000);
    // The text is compared without regard to case, so this is the same message. Registered numbers
    // start at 0xC000, and an empty or null text gives 0.
    EXPECT_EQ(RegisterWindowMessage("screensaver.LANTERNA"), help);
    UINT other = RegisterWindowMessage("Another");
    EXPECT_GE(other, 0xC000);
    EXPECT_NE(other, help);
    EXPECT_EQ(RegisterWindowMessage(""), 0);
    EXPECT_EQ(RegisterWindowMessage(nullptr), 0);
}

TEST_F(MessageTest, PaintComesWhileAnAreaIsInvalidAndDefWindowProcValidates) {
    HWND w = Popup(0, 0, 50, 50);
    Pump();
    recorder.log.clear();
    RECT part{5, 5, 10, 10};
    InvalidateRect(w, &part, FALSE);
    RECT more{20, 0, 30, 8};
    InvalidateRect(w, &more, TRUE);
    RECT update;
    ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
    // The update rectangle encloses both areas: left 5 and bottom 10 come from the first, top 0
    // and right 30 from the second.
    EXPECT_EQ(update.left, 5);
    EXPECT_EQ(update.top, 0);
    EXPECT_EQ(update.right, 30);
    EXPECT_EQ(update.bottom, 10);
    Pump();
    // The erase message follows WM_PAINT because it is sent while the paint is being handled. One
    // of the two invalidations asked for erasing, and that is enough.
    EXPECT_EQ(Numbers(Sent(w, {WM_PAINT, WM_ERASEBKGND})), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));

    // Validating the whole area leaves nothing to paint.
    recorder.log.clear();
    InvalidateRect(w, nullptr, FALSE);
    ValidateRect(w, nullptr);
    Pump();
    EXPECT_TRUE(Sent(w, {WM_PAINT}).empty());

    // UpdateWindow paints at once, inside the call.
    InvalidateRect(w, nullptr, FALSE);
    // There is no Pump after this, so a paint in the log can only have been sent from inside the
    // call.
    UpdateWindow(w);
    EXPECT_EQ(Sent(w, {WM_PAINT}).size(), 1u);
}

TEST_F(MessageTest, PaintThatNeitherPaintsNorValidatesComesOnce) {
    HWND w = Popup(0, 0, 50, 50);
    recorder.handler = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Answers the paint without BeginPaint or ValidateRect, so the area is never validated by
        // the window. The message must not come again and again while the queue is pumped.
        if (message == WM_PAINT) return 0;
        return std::nullopt;
    };
    Pump();
    EXPECT_EQ(Sent(w, {WM_PAINT}).size(), 1u);
}

TEST_F(MessageTest, ShowingAWindowRepaintsWhatItUncovers) {
    HWND back = Popup(0, 0, 100, 100);
    HWND front = Popup(10, 10, 20, 20);
    Pump();
    recorder.log.clear();
    ShowWindow(front, SW_HIDE);
    Pump();
    // Only the window behind has something to repaint. The hidden one gets no paint, and the
    // activation passes to the window behind it.
    EXPECT_EQ(Sent(back, {WM_PAINT}).size(), 1u);
    EXPECT_TRUE(Sent(front, {WM_PAINT}).empty());
    EXPECT_EQ(GetActiveWindow(), back);
}

struct TimerCall {
    HWND hwnd;
    UINT message;
    UINT id;
    DWORD time;
};
// Global because the callback is a plain function and has no other place to leave its calls. Tests
// clear it before they count.
std::vector<TimerCall> timerCalls;

void TIMERCALLBACK(HWND hwnd, UINT message, UINT id, DWORD time) {
    timerCalls.push_back(TimerCall{hwnd, message, id, time});
}

TEST_F(MessageTest, LateTimerDeliversOnceAndThenAPeriodLater) {
    HWND w = Popup(0, 0, 10, 10);
    Pump();
    ASSERT_EQ(SetTimer(w, 200, 50, nullptr), 200);
    recorder.log.clear();
    Advance(500);  // ten periods pass while nothing runs
    Pump();
    EXPECT_EQ(Sent(w, {WM_TIMER}).size(), 1u);
    // The late message came at 500, so the next is due at 550: nothing at 549, one more at 550.
    Advance(49);
    Pump();
    EXPECT_EQ(Sent(w, {WM_TIMER}).size(), 1u);
    Advance(1);
    Pump();
    ASSERT_EQ(Sent(w, {WM_TIMER}).size(), 2u);
    EXPECT_EQ(Sent(w, {WM_TIMER}).back().wParam, 200);
    EXPECT_TRUE(KillTimer(w, 200));
    EXPECT_FALSE(KillTimer(w, 200));
    Advance(100);
    Pump();
    EXPECT_EQ(Sent(w, {WM_TIMER}).size(), 2u);
}

TEST_F(MessageTest, SettingTheSameWindowAndIdReplacesThePeriod) {
    HWND w = Popup(0, 0, 10, 10);
    Pump();
    SetTimer(w, 5, 100, nullptr);
    Advance(30);
    // Set at 30, the timer is now due at 230. At 200 the old time of 100 is long past and nothing
    // may have come; the last 30 ms bring it.
    SetTimer(w, 5, 200, nullptr);  // due 200 ms from now, not at 100
    recorder.log.clear();
    Advance(170);
    Pump();
    EXPECT_TRUE(Sent(w, {WM_TIMER}).empty());
    Advance(30);
    Pump();
    EXPECT_EQ(Sent(w, {WM_TIMER}).size(), 1u);  // one timer, not two
}

TEST_F(MessageTest, GetMessageWaitsInVirtualTimeForTheNextTimer) {
    HWND w = Popup(0, 0, 10, 10);
    Pump();
    SetTimer(w, 1, 1000, nullptr);
    DWORD before = GetTickCount();
    MSG msg;
    // The queue is empty, so the call itself moves the virtual clock on to the timer's time,
    // exactly 1000 ms, instead of really waiting.
    ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(GetTickCount() - before, 1000u);
    EXPECT_EQ(static_cast<DWORD>(GetMessageTime()), GetTickCount());
}

TEST_F(MessageTest, TimerCallbacksAreCalledByDispatchAndOnlyWhenReallySet) {
    timerCalls.clear();
    HWND w = Popup(0, 0, 10, 10);
    Pump();
    SetTimer(w, 7, 20, TIMERCALLBACK);
    // Without a window the id passed in does not count. The call picks one and returns it, and two
    // such timers must get different ids.
    UINT free1 = SetTimer(0, 0, 30, TIMERCALLBACK);
    UINT free2 = SetTimer(0, 0, 30, TIMERCALLBACK);
    EXPECT_NE(free1, 0);
    EXPECT_NE(free2, 0);
    EXPECT_NE(free1, free2);
    recorder.log.clear();
    Advance(30);
    Pump();
    // After 30 ms the 20 ms timer has been called once and the two 30 ms timers once each. The
    // window's timer was due first and comes first.
    ASSERT_EQ(timerCalls.size(), 3u);
    EXPECT_EQ(timerCalls[0].hwnd, w);
    EXPECT_EQ(timerCalls[0].message, WM_TIMER);
    EXPECT_EQ(timerCalls[0].id, 7);
    EXPECT_EQ(timerCalls[0].time, GetTickCount());
    EXPECT_TRUE(Sent(w, {WM_TIMER}).empty());  // the callback instead of the window

    // A WM_TIMER that names a callback not set for that timer calls nothing.
    KillTimer(0, free1);
    timerCalls.clear();
    // Window w does have a timer with this callback, but its id is 7 and not 99. Dispatch must
    // look up the timer and not just call the address in lParam.
    MSG forged{w, WM_TIMER, 99, reinterpret_cast<LPARAM>(&TIMERCALLBACK), 0, {}};
    DispatchMessage(&forged);
    MSG stale{0, WM_TIMER, static_cast<WPARAM>(free1), reinterpret_cast<LPARAM>(&TIMERCALLBACK), 0, {}};
    DispatchMessage(&stale);
    EXPECT_TRUE(timerCalls.empty());
}

TEST_F(MessageTest, SetTimerFailsForABadWindowAndOnRequest) {
    HWND w = Popup(0, 0, 10, 10);
    EXPECT_EQ(SetTimer(0x7777, 1, 10, nullptr), 0);
    // Counts the calls from here on, so the failed call above does not matter. Only the second one
    // fails, and the third works again.
    platform::testing::FailNthSetTimer(2);
    EXPECT_NE(SetTimer(w, 1, 10, nullptr), 0);
    EXPECT_EQ(SetTimer(w, 2, 10, nullptr), 0);
    EXPECT_NE(SetTimer(w, 3, 10, nullptr), 0);
}

}  // namespace
