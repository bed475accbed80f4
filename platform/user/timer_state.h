// The window system's timers and the helpers that turn them into messages.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "win16/user.h"

namespace platform::user {

struct Timer {
    HWND hwnd{0};
    UINT id{0};
    UINT period{0};
    TIMERPROC proc{nullptr};
    uint64_t due{0};  // clock milliseconds
};

struct TimerState {
    std::vector<Timer> timers;
    UINT nextTimerId{1};
};
inline TimerState timerState;

// ---- Timers (timer.cpp) --------------------------------------------------------------------------
void KillTimersOf(HWND hwnd);
bool TakeTimerMessage(MSG& msg, HWND hwnd, UINT first, UINT last, bool remove);
std::optional<uint64_t> NextTimerDue(HWND hwnd, UINT first, UINT last);
bool IsLiveTimerCallback(HWND hwnd, UINT id, LPARAM proc);

}  // namespace platform::user
