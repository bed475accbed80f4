// A fresh platform over the headless backend for each test, a window procedure
// that records what it gets, and helpers to feed input and run the queue.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/testing.h"
#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16/user.h"

// Runs the window tests on a platform with a virtual clock and keeps a log of the messages their
// windows receive. Windows of the two registered classes share one procedure, which logs into the
// global recorder, then lets the test's handler answer or passes the message to DefWindowProc.
// Input helpers add an event at the current virtual time and pump the queue, so its effects are in
// the log when they return. Tests set the handler before the call they want to watch and often
// clear the log first, then read it back through Sent and Numbers.
struct Logged {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct Recorder {
    std::vector<Logged> log;
    // Answers a message instead of DefWindowProc when it returns a value.
    std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> handler;
};
// Global because a window procedure is a plain function with no room for a test object.
// StartPlatform and TearDown both reset it, so nothing carries over between tests.
inline Recorder recorder;

// Logs before it asks the handler, so a message the handler answers is recorded too, and an outer
// message stands before those sent while it is handled. A handler that returns 0 has answered;
// std::nullopt is what passes the message on.
inline LRESULT RECORDINGPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    recorder.log.push_back(Logged{hwnd, message, wParam, lParam});
    if (recorder.handler)
        if (auto result = recorder.handler(hwnd, message, wParam, lParam)) return *result;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class UserTest : public ::testing::Test {
protected:
    static constexpr int16_t ScreenWidth = 320;
    static constexpr int16_t ScreenHeight = 200;

    void SetUp() override { StartPlatform(platform::ColorMode::Colors256, ScreenWidth, ScreenHeight); }

    void StartPlatform(platform::ColorMode mode, int16_t width, int16_t height) {
        // Reset before the classes and windows exist, so the log starts with the test's own
        // messages.
        recorder = Recorder{};
        platform::HeadlessOptions options;
        options.screen = platform::ScreenSpec{width, height, mode};
        options.calendarReadQuantumMicros = 0;
        std::string error;
        ASSERT_TRUE(platform::StartHeadless(options, "", error)) << error;
        ASSERT_NE(Register("Plain", 0), 0);
        // CS_DBLCLKS makes windows of this class receive double-click messages; "Plain" windows
        // get a second press instead.
        ASSERT_NE(Register("Clicks", CS_DBLCLKS), 0);
    }

    void TearDown() override {
        // The platform stops first, so the reset below also discards anything logged meanwhile.
        platform::Stop();
        recorder = Recorder{};
    }

    static ATOM Register(const char* name, UINT style, HCURSOR cursor = 0) {
        WNDCLASS wc;
        wc.style = style;
        wc.lpfnWndProc = RECORDINGPROC;
        // Room for one LONG or two words per window, which the window word tests read and write.
        wc.cbWndExtra = 4;
        wc.hInstance = 0;
        wc.hCursor = cursor;
        wc.lpszClassName = name;
        return RegisterClass(&wc);
    }

    // Shown at once, so activation and painting may already have logged messages when this
    // returns. An owner makes it an owned window, not a child.
    static HWND Popup(int16_t x, int16_t y, int16_t cx, int16_t cy, DWORD exStyle = 0, HWND owner = 0,
                      const char* cls = "Plain") {
        return CreateWindowEx(exStyle, cls, "", WS_POPUP | WS_VISIBLE, x, y, cx, cy, owner, 0, 0, nullptr);
    }

    static HWND Child(HWND parent, WORD id, int16_t x, int16_t y, int16_t cx, int16_t cy, DWORD style = 0,
                      const char* cls = "Plain") {
        // For a child window the menu argument carries the control id.
        return CreateWindow(cls, "", WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, parent, id, 0, nullptr);
    }

    static platform::HeadlessBackend& Backend() { return *platform::CurrentHeadless(); }
    static uint64_t Now() { return Backend().Virtual().Milliseconds(); }
    // Moves the clock but dispatches nothing; call Pump afterwards to deliver the timers that have
    // come due.
    static void Advance(uint64_t millis) { Backend().Virtual().Advance(millis); }

    // Runs every message that is ready now (no waiting), as a module's loop does.
    static int Pump() {
        MSG msg;
        int count = 0;
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            // Stops a handler that keeps posting from hanging the test run: the 10001st message
            // adds a failure and ends the loop.
            if (++count > 10000) {
                ADD_FAILURE() << "the queue never empties";
                break;
            }
            // WM_QUIT is counted but does not end the loop, so messages behind it still run.
            if (msg.message == WM_QUIT) continue;
            // Turns key presses into character messages, which this same loop then picks up.
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        return count;
    }

    // Feeds one backend event now and runs the queue.
    static void Feed(const platform::InputEvent& event) {
        // Stamped with the current time, so the event is due without moving the clock.
        Backend().AddInput(Now(), event);
        Pump();
    }
    static platform::InputEvent Mouse(platform::InputEvent::Kind kind, int16_t x, int16_t y, uint8_t button = 0) {
        platform::InputEvent e;
        e.kind = kind;
        e.x = x;
        e.y = y;
        e.button = button;
        return e;
    }
    static void Move(int16_t x, int16_t y) { Feed(Mouse(platform::InputEvent::Kind::MouseMove, x, y)); }
    static void Press(int16_t x, int16_t y, uint8_t button = 0) {
        Feed(Mouse(platform::InputEvent::Kind::ButtonDown, x, y, button));
    }
    static void Release(int16_t x, int16_t y, uint8_t button = 0) {
        Feed(Mouse(platform::InputEvent::Kind::ButtonUp, x, y, button));
    }
    static void Key(UINT vk, bool down) {
        platform::InputEvent e;
        e.kind = down ? platform::InputEvent::Kind::KeyDown : platform::InputEvent::Kind::KeyUp;
        e.vk = static_cast<uint16_t>(vk);
        Feed(e);
    }
    // Two separate feeds: the press is fully handled before the release enters the queue.
    static void Tap(UINT vk) {
        Key(vk, true);
        Key(vk, false);
    }

    // The messages of the log, in order, that are among `wanted` (all when empty),
    // for one window (0: any).
    static std::vector<Logged> Sent(HWND hwnd, std::initializer_list<UINT> wanted = {}) {
        std::vector<Logged> out;
        for (const Logged& l : recorder.log) {
            if (hwnd && l.hwnd != hwnd) continue;
            // An empty list switches the filter off. Order and duplicates are kept, so a test can
            // compare whole sequences.
            if (wanted.size() && std::find(wanted.begin(), wanted.end(), l.message) == wanted.end()) continue;
            out.push_back(l);
        }
        return out;
    }
    // Reduces the log to message numbers, which compare and print directly in an EXPECT_EQ against
    // a plain vector.
    static std::vector<UINT> Numbers(const std::vector<Logged>& log) {
        std::vector<UINT> out;
        for (const Logged& l : log) out.push_back(l.message);
        return out;
    }
};
