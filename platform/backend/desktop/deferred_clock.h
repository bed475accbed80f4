// Sleeps that nobody can see need not wake the program. A clock over another
// that defers each sleep: SleepUntil returns at once, and the performance
// count (Nanoseconds) reads as though the sleep had been slept (never earlier
// than its deadline) until real time catches up. The milliseconds of the
// timers and message times stay real. The backend catches up for real
// (CatchUp) before anything can be seen, that is before it sends pixels, and
// its wait for the next message lasts at least until the deferred sleeps end
// (Until), so that the program runs ahead of real time by at most what it
// sleeps in one message. What the program shows, and when, stays as it was;
// a sleep followed by the wait for the next timer costs one wake-up instead
// of two.
//
// The lateness of a real sleep (what the system adds to the deadline) is
// taken off the next deferred sleep, so that a chain of sleeps against
// absolute deadlines keeps its pace as when each was slept at once.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace platform::desktop {

class DeferredClock final : public ClockSource {
public:
    explicit DeferredClock(ClockSource& real) : m_real(real) {}

    uint32_t CalendarSeconds() override { return m_real.CalendarSeconds(); }
    uint64_t Milliseconds() override { return m_real.Milliseconds(); }
    uint64_t Nanoseconds() override;
    void SleepUntil(uint64_t deadline) override;

    // Sleeps for real until the deferred sleeps are over; nothing when they are.
    void CatchUp();
    // When the deferred sleeps end, in the nanoseconds of the real clock; 0
    // when none was deferred.
    uint64_t Until() const { return m_until; }

private:
    ClockSource& m_real;
    uint64_t m_until{0};  // the end of the deferred sleeps
    uint64_t m_late{0};   // how late the last real sleep woke
};

}  // namespace platform::desktop
