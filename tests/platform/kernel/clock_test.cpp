// The build and the test runner work end to end.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "win16/kernel.h"

TEST(Clock, VirtualCalendarAdvancesByReadQuantum) {
    platform::VirtualClock clock(100, 250'000);
    platform::ClockSource* previous = platform::SetClockSource(&clock);
    EXPECT_EQ(GetCalendarSeconds(), 100u);  // 0.25 s
    EXPECT_EQ(GetCalendarSeconds(), 100u);  // 0.5 s
    EXPECT_EQ(GetCalendarSeconds(), 100u);  // 0.75 s
    EXPECT_EQ(GetCalendarSeconds(), 101u);  // 1.0 s
    clock.Advance(2000);
    EXPECT_EQ(GetCalendarSeconds(), 103u);
    platform::SetClockSource(previous);
}
