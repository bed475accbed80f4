// The calendar clock and the millisecond count, read from the installed source.
#include "platform/clock.h"

#include <errno.h>
#include <time.h>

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

// What one read of the calendar clock costs. A true system call costs anything
// from 0.1 to 1.5 us depending on the machine's virtualisation and mitigations;
// the fast path (vDSO) is a CPU-bound read whose cost follows the CPU, as any
// CPU-bound loop's does. One calendar read is therefore PollReads fast-path
// reads of the system's clock, about 140 ns on a 2 GHz Xeon: a program that
// counts calendar reads against its own loops finds the same ratio on every
// machine, to within what the CPU itself changes.
constexpr int PollReads = 4;

timespec ReadSystemClock(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return ts;
}

}  // namespace

uint32_t SystemClock::CalendarSeconds() {
    timespec ts{};
    for (int i = 0; i < PollReads; ++i) ts = ReadSystemClock(CLOCK_REALTIME);
    return static_cast<uint32_t>(ts.tv_sec);
}

uint64_t SystemClock::Milliseconds() {
    timespec ts = ReadSystemClock(CLOCK_MONOTONIC);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1'000'000u;
}

uint64_t SystemClock::Nanoseconds() {
    timespec ts = ReadSystemClock(CLOCK_MONOTONIC);
    return static_cast<uint64_t>(ts.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(ts.tv_nsec);
}

void SystemClock::SleepUntil(uint64_t deadline) {
    timespec until{};
    until.tv_sec = static_cast<time_t>(deadline / 1'000'000'000u);
    until.tv_nsec = static_cast<long>(deadline % 1'000'000'000u);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

void VirtualClock::SleepUntil(uint64_t deadline) {
    const uint64_t micros = (deadline + 999) / 1000;
    if (micros > m_micros) m_micros = micros;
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

ClockSource& CurrentClock() { return clockState.current ? *clockState.current : clockState.system; }

}  // namespace platform

DWORD GetCalendarSeconds() { return platform::CurrentClock().CalendarSeconds(); }

DWORD GetTickCount() {
    auto& state = platform::clockState;
    uint64_t now = platform::CurrentClock().Milliseconds();
    if (!state.haveStart) {
        state.haveStart = true;
        state.startMillis = now;
    }
    return static_cast<DWORD>(now - state.startMillis);
}

BOOL QueryPerformanceCounter(int64_t* count) {
    if (!count) return FALSE;
    *count = static_cast<int64_t>(platform::CurrentClock().Nanoseconds());
    return TRUE;
}

BOOL QueryPerformanceFrequency(int64_t* frequency) {
    if (!frequency) return FALSE;
    *frequency = PerformanceFrequency;
    return TRUE;
}

void WaitForPerformanceCount(int64_t deadline) {
    if (deadline <= 0) return;
    platform::CurrentClock().SleepUntil(static_cast<uint64_t>(deadline));
}
