// The calendar clock and the millisecond count, read from the installed source.
#include "platform/clock.h"

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include "win16/kernel.h"

namespace platform {
namespace {

struct ClockState {
    SystemClock system;
    ClockSource* current{nullptr};
    bool haveStart{false};
    uint64_t startMillis{0};
};
ClockState clockState;

// A true system call rather than the vDSO fast path: the pacing calibration counts
// calendar reads per second, and each read should cost what a real poll costs.
timespec ReadSystemClock(clockid_t id) {
    timespec ts{};
    syscall(SYS_clock_gettime, id, &ts);
    return ts;
}

}  // namespace

uint32_t SystemClock::CalendarSeconds() {
    return static_cast<uint32_t>(ReadSystemClock(CLOCK_REALTIME).tv_sec);
}

uint64_t SystemClock::Milliseconds() {
    timespec ts = ReadSystemClock(CLOCK_MONOTONIC);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1'000'000u;
}

uint32_t VirtualClock::CalendarSeconds() {
    m_micros += m_readQuantumMicros;
    return m_startSeconds + static_cast<uint32_t>(m_micros / 1'000'000u);
}

ClockSource* SetClockSource(ClockSource* clock) {
    ClockSource* previous = clockState.current;
    clockState.current = clock;
    clockState.haveStart = false;
    return previous;
}

ClockSource& CurrentClock() {
    return clockState.current ? *clockState.current : clockState.system;
}

}  // namespace platform

DWORD GetCalendarSeconds() {
    return platform::CurrentClock().CalendarSeconds();
}

DWORD GetTickCount() {
    auto& state = platform::clockState;
    uint64_t now = platform::CurrentClock().Milliseconds();
    if (!state.haveStart) {
        state.haveStart = true;
        state.startMillis = now;
    }
    return static_cast<DWORD>(now - state.startMillis);
}
