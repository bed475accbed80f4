// Timers: each is due a period after it was set or last delivered; WM_TIMER is made
// when the message is retrieved, so a late timer delivers once, not once per period.
#include <algorithm>

#include "platform/testing.h"
#include "user/input_state.h"
#include "user/queue_state.h"
#include "user/test_switches.h"
#include "user/timer_state.h"
#include "user/window_internal.h"
#include "user/window_state.h"

namespace platform::user {
namespace {

constexpr size_t MaxTimers = 256;

// A zero hwnd accepts the timers of all windows. With first and last both 0 there is no message
// filter; otherwise WM_TIMER must lie in the inclusive range.
bool Matches(const Timer& t, HWND hwnd, UINT first, UINT last) {
    return (hwnd == 0 || t.hwnd == hwnd) && ((first == 0 && last == 0) || (WM_TIMER >= first && WM_TIMER <= last));
}

// A period of 0 still lets virtual time move between deliveries.
uint64_t PeriodOf(UINT period) { return period == 0 ? 1 : period; }

}  // namespace

// FinishDestroy calls this after WM_DESTROY has been handled, so a timer the window sets while
// handling it goes too.
void KillTimersOf(HWND hwnd) {
    auto& list = timerState.timers;
    list.erase(std::remove_if(list.begin(), list.end(), [hwnd](const Timer& t) { return t.hwnd == hwnd; }), list.end());
}

bool TakeTimerMessage(MSG& msg, HWND hwnd, UINT first, UINT last, bool remove) {
    uint64_t now = ClockMillis();
    Timer* best = nullptr;
    // The timer due longest wins; on a tie the strict comparison keeps the one earlier in the
    // list.
    for (Timer& t : timerState.timers)
        if (t.due <= now && Matches(t, hwnd, first, last) && (!best || t.due < best->due)) best = &t;
    if (!best) return false;
    msg = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), MessageTime(), inputState.cursor};
    // The next period counts from now, not from the old due time: a 100 ms timer due at 1000 but
    // taken at 1350 is next due at 1450. Without remove the due time stands, so the next call can
    // find the same timer again.
    if (remove) best->due = now + PeriodOf(best->period);
    return true;
}

// The time returned may already have passed; it is empty when no timer matches the filter.
std::optional<uint64_t> NextTimerDue(HWND hwnd, UINT first, UINT last) {
    std::optional<uint64_t> next;
    for (const Timer& t : timerState.timers)
        if (Matches(t, hwnd, first, last) && (!next || t.due < *next)) next = t.due;
    return next;
}

// All three values must match, so a message made before its timer was killed or given another
// callback is no longer accepted.
bool IsLiveTimerCallback(HWND hwnd, UINT id, LPARAM proc) {
    for (const Timer& t : timerState.timers)
        if (t.hwnd == hwnd && t.id == id && reinterpret_cast<LPARAM>(t.proc) == proc) return true;
    return false;
}

}  // namespace platform::user

namespace platform::testing {

void FailNthSetTimer(int n) { platform::user::testSwitches.failSetTimerIn = n; }

}  // namespace platform::testing

using namespace platform::user;

UINT SetTimer(HWND hwnd, UINT id, UINT periodMillis, TIMERPROC callback) {
    if (!windowState.started) return 0;
    if (hwnd != 0 && !FindWindowPtr(hwnd)) return 0;
    // Calls refused above do not count. With 2, the first call leaves 1 and goes on, the second
    // reaches 0 and fails, and later calls work again.
    if (testSwitches.failSetTimerIn > 0 && --testSwitches.failSetTimerIn == 0) return 0;
    uint64_t due = ClockMillis() + PeriodOf(periodMillis);
    if (hwnd != 0) {
        for (Timer& t : timerState.timers) {
            if (t.hwnd == hwnd && t.id == id) {
                t.period = periodMillis;
                t.proc = callback;
                t.due = due;
                return id != 0 ? id : 1;
            }
        }
    } else {
        // A timer without a window gets an id of its own.
        auto taken = [](UINT candidate) {
            for (const Timer& t : timerState.timers)
                if (t.hwnd == 0 && t.id == candidate) return true;
            return false;
        };
        id = 0;
        // The counter runs from 1 to 0xFFFF and wraps to 1, so these tries are enough to reach
        // every id once.
        for (int tries = 0; tries < 0x10000 && id == 0; ++tries) {
            UINT candidate = timerState.nextTimerId;
            timerState.nextTimerId = static_cast<UINT>(candidate == 0xFFFF ? 1 : candidate + 1);
            if (candidate != 0 && !taken(candidate)) id = candidate;
        }
        if (id == 0) return 0;
    }
    // Only a new entry meets the limit; setting an existing timer again has returned above.
    if (timerState.timers.size() >= MaxTimers) return 0;
    timerState.timers.push_back(Timer{hwnd, id, periodMillis, callback, due});
    // 0 means failure, so a window's timer with id 0 reports 1, while the list, and thus
    // KillTimer, keeps 0.
    return id != 0 ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT id) {
    auto& list = timerState.timers;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->hwnd == hwnd && it->id == id) {
            list.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}
