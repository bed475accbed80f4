// Deferred sleeps: time reads as slept at once, the real sleep comes only when
// asked for, and its lateness comes off the next sleep, so that a chain of
// sleeps keeps the pace of sleeping each at once.
#include <gtest/gtest.h>

#include "backend/desktop/deferred_clock.h"

namespace {

using platform::desktop::DeferredClock;

// Real time that the test moves, whose sleeps wake `lateness` after their
// deadline, as a system's do.
class LateClock final : public platform::ClockSource {
public:
    uint32_t CalendarSeconds() override { return 0; }
    uint64_t Milliseconds() override { return now / 1'000'000u; }
    uint64_t Nanoseconds() override { return now; }
    void SleepUntil(uint64_t deadline) override {
        ++sleeps;
        if (deadline > now) now = deadline + lateness;
    }
    uint64_t now{1'000'000'000u};
    uint64_t lateness{0};
    int sleeps{0};
};

TEST(DeferredClock, ASleepReadsAsSleptUntilRealTimeCatchesUp) {
    LateClock real;
    DeferredClock clock(real);
    const uint64_t start = real.now;
    clock.SleepUntil(start + 20'000'000);
    EXPECT_EQ(real.sleeps, 0) << "nothing slept yet";
    EXPECT_EQ(clock.Nanoseconds(), start + 20'000'000) << "the performance count as if slept";
    EXPECT_EQ(clock.Milliseconds(), start / 1'000'000) << "the timers' milliseconds stay real";
    EXPECT_EQ(clock.Until(), start + 20'000'000);
    real.now += 5'000'000;  // work meanwhile
    EXPECT_EQ(clock.Nanoseconds(), start + 20'000'000);
    clock.CatchUp();
    EXPECT_EQ(real.sleeps, 1);
    EXPECT_EQ(real.now, start + 20'000'000);
    clock.CatchUp();
    EXPECT_EQ(real.sleeps, 1) << "nothing left to sleep";
    real.now += 1'000'000;
    EXPECT_EQ(clock.Nanoseconds(), real.now) << "real time again once past";
}

TEST(DeferredClock, SleepsInARowEndAtTheLastDeadline) {
    LateClock real;
    DeferredClock clock(real);
    const uint64_t start = real.now;
    clock.SleepUntil(start + 10'000'000);
    clock.SleepUntil(clock.Nanoseconds() + 10'000'000);
    clock.SleepUntil(start + 5'000'000);  // one already over
    EXPECT_EQ(clock.Until(), start + 20'000'000);
    clock.CatchUp();
    EXPECT_EQ(real.sleeps, 1) << "one wake-up for the three";
    EXPECT_EQ(real.now, start + 20'000'000);
}

// A real sleep that wakes 300 us late: the next sleep is 300 us shorter, as
// the pacing makes it when it sleeps at once, so the chain of deadlines stays
// where it was; never shorter than nothing.
TEST(DeferredClock, TheLatenessOfARealSleepComesOffTheNext) {
    LateClock real;
    real.lateness = 300'000;
    DeferredClock clock(real);
    const uint64_t start = real.now;
    clock.SleepUntil(start + 20'000'000);
    clock.CatchUp();
    EXPECT_EQ(real.now, start + 20'300'000);
    clock.SleepUntil(clock.Nanoseconds() + 20'000'000);
    EXPECT_EQ(clock.Until(), start + 40'000'000);
    clock.CatchUp();
    // Late again; the next sleep is shorter than the lateness: it ends now.
    const uint64_t woke = real.now;
    clock.SleepUntil(woke + 100'000);
    EXPECT_EQ(clock.Nanoseconds(), woke);
    clock.SleepUntil(woke + 1'000'000);
    EXPECT_EQ(clock.Until(), woke + 1'000'000) << "the lateness is taken off once";
}

}  // namespace
