// The pacing delay: calibration against the calendar clock, and the busy loop,
// whose iterations are counted here (its time on this machine is a benchmark's).
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/pacing.h"
#include "platform/clock.h"

namespace {

constexpr uint32_t ClockStart = 1'000'000'000u;

class PacingTest : public ::testing::Test {
protected:
    void TearDown() override {
        platform::SetClockSource(previous);
        pacingState = PacingState{};
        pacingChoice = PacingChoice{};
    }
    void Install(platform::ClockSource& clock) { previous = platform::SetClockSource(&clock); }

    platform::ClockSource* previous{nullptr};
};

TEST_F(PacingTest, CalibrationCountsPollsOfThreeWholeSecondsOver42) {
    // Every calendar read moves the virtual clock by the quantum, so three seconds
    // hold 3'000'000 / quantum polls, and loopsPerUnit = polls * 10 / 420.
    struct Case {
        uint32_t quantumMicros;
        uint64_t startOffsetMicros;  // into the first second
        int32_t loopsPerUnit;
    };
    const Case cases[] = {
        {1000, 0, 71},        // 3000 polls: 30000 / 420 = 71.4
        {1000, 500'000, 71},  // starting mid-second changes nothing
        {1000, 999'999, 71},  // the first read is already in the next second
        {100, 250'000, 714},  // 30000 polls
        {10, 0, 7142},        // 300000 polls
        {71'429, 0, 1},       // 42 polls (the second turns at 1.000006 s): count 420
        {75'000, 0, 0},       // 40 polls (the second turns at 1.05 s): count 400
        {250'000, 0, 0},      // 12 polls
        {1'000'000, 0, 0},    // 3 polls
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quantumMicros);
        SCOPED_TRACE(c.startOffsetMicros);
        platform::VirtualClock clock(ClockStart, c.quantumMicros);
        clock.AdvanceMicros(c.startOffsetMicros);
        Install(clock);
        CalibrateDelay();
        platform::SetClockSource(previous);
        EXPECT_EQ(pacingState.loopsPerUnit, c.loopsPerUnit);
        // It ends at the first read at or past three whole seconds after the second
        // that follows the first read.
        const uint64_t firstSecond = (c.startOffsetMicros + c.quantumMicros) / 1'000'000;
        const uint64_t deadlineMicros = (firstSecond + 4) * 1'000'000;
        EXPECT_GE(clock.Micros(), deadlineMicros);
        EXPECT_LT(clock.Micros(), deadlineMicros + c.quantumMicros);
    }
}

TEST_F(PacingTest, CalibrationReadsOnlyTheCalendarClock) {
    // The millisecond count does not move with calendar reads; a calibration that
    // waited on it instead would never end here.
    platform::VirtualClock clock(ClockStart, 1000);
    Install(clock);
    const uint64_t before = clock.Milliseconds();
    CalibrateDelay();
    EXPECT_EQ(pacingState.loopsPerUnit, 71);
    EXPECT_EQ(clock.Milliseconds() - before, 4000u);
}

TEST_F(PacingTest, DelayWithoutUnitsOrLoopsReturnsAtOnce) {
    // A negative count turned unsigned would spin for billions of iterations.
    struct Case {
        int32_t loopsPerUnit;
        int16_t units;
    };
    const Case cases[] = {{1'000'000'000, 0}, {1'000'000'000, -1}, {1'000'000'000, -32768},
                          {0, 32767},         {-1, 32767},         {INT32_MIN, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loopsPerUnit);
        SCOPED_TRACE(c.units);
        pacingState.loopsPerUnit = c.loopsPerUnit;
        pacingState.loopsSpent = 0;
        Delay(c.units);
        EXPECT_EQ(pacingState.loopsSpent, 0);
    }
}

TEST_F(PacingTest, DelayLoopIsReallyExecutedAndEnds) {
    // 2 x 16M iterations, as the loop's own counter reports them.
    pacingState.loopsPerUnit = 16 * 1024 * 1024;
    Delay(2);
    EXPECT_EQ(pacingState.loopsSpent, 2 * 16 * 1024 * 1024);
}

// The largest unit a calibration can give: the loop's counter stops at it
// without overflowing, so the delay ends (a counter that had to pass it, or a
// 16-bit one, would never get there).
TEST_F(PacingTest, DelayOfTheLargestUnitEnds) {
    pacingState.loopsPerUnit = INT32_MAX;
    Delay(1);
    EXPECT_EQ(pacingState.loopsSpent, INT32_MAX);
}

TEST_F(PacingTest, DelayTakesLongerWithMoreUnits) {
    // Every unit runs the whole calibrated count: eight units, eight times the loop.
    pacingState.loopsPerUnit = 4 * 1024 * 1024;
    Delay(1);
    const int64_t one = pacingState.loopsSpent;
    pacingState.loopsSpent = 0;
    Delay(8);
    EXPECT_EQ(one, 4 * 1024 * 1024);
    EXPECT_EQ(pacingState.loopsSpent, 8 * one);
}

// A clock for the gentle pacing: the calendar as a virtual clock's (a quantum
// per read), a performance counter that moves by `nanosPerRead` at every read,
// as a busy loop between two reads would, and sleeps that end `lateNanos` past
// their deadline, as a real system's do.
class SleepyClock final : public platform::ClockSource {
public:
    SleepyClock(uint32_t quantumMicros, uint64_t nanosPerRead, uint64_t lateNanos)
        : m_quantumNanos(uint64_t{quantumMicros} * 1000), m_nanosPerRead(nanosPerRead), m_lateNanos(lateNanos) {}
    uint32_t CalendarSeconds() override {
        m_nanos += m_quantumNanos;
        return ClockStart + static_cast<uint32_t>(m_nanos / 1'000'000'000u);
    }
    uint64_t Milliseconds() override { return m_nanos / 1'000'000; }
    uint64_t Nanoseconds() override { return m_nanos += m_nanosPerRead; }
    void SleepUntil(uint64_t deadline) override {
        ++sleeps;
        if (deadline > m_nanos) m_nanos = deadline + m_lateNanos;
    }
    uint64_t Now() const { return m_nanos; }
    int sleeps{0};

private:
    uint64_t m_quantumNanos;
    uint64_t m_nanosPerRead;
    uint64_t m_lateNanos;
    uint64_t m_nanos{0};
};

TEST_F(PacingTest, GentleCalibrationKeepsTheLoopCountAndTimesOneUnit) {
    // The same calendar polls give the same loopsPerUnit in both pacings; the
    // gentle one then times rounds of the busy loop on the performance counter
    // (here 2 reads a round, 1.6 ms apart: 100 us a unit of 16 per round).
    for (Pacing pacing : {Pacing::Busy, Pacing::Gentle}) {
        SCOPED_TRACE(static_cast<int>(pacing));
        SleepyClock clock(1000, 1'600'000, 0);
        Install(clock);
        SetPacing(pacing);
        CalibrateDelay();
        platform::SetClockSource(previous);
        EXPECT_EQ(pacingState.loopsPerUnit, 71);
        EXPECT_EQ(pacingState.unitCounts, pacing == Pacing::Gentle ? 100'000 : 0);
        EXPECT_EQ(pacingState.loopsSpent, 0) << "timing the loop is no delay of the animation";
    }
}

TEST_F(PacingTest, GentleDelaySleepsTheUnitsAwayWithoutTheLoop) {
    SleepyClock clock(0, 0, 0);
    Install(clock);
    SetPacing(Pacing::Gentle);
    pacingState.loopsPerUnit = 1'000'000'000;  // would hold the thread for seconds
    pacingState.unitCounts = 400'000;          // 0.4 ms
    Delay(200);
    EXPECT_EQ(clock.Now(), 80'000'000u) << "200 units of 0.4 ms";
    EXPECT_EQ(pacingState.loopsSpent, 0);
    for (int16_t units : {0, -1, -32768}) {
        Delay(units);
        EXPECT_EQ(clock.Now(), 80'000'000u) << units;
    }
    EXPECT_EQ(clock.sleeps, 1) << "no units, no sleep";
}

TEST_F(PacingTest, GentleDelayTakesWhatASleepOversleptOffTheNextOne) {
    // Sleeps that end 30 us late: ten delays of 1 unit (100 us) end 1 ms after
    // the first began, and 30 us more for the last one alone, not 10 x 30 us.
    SleepyClock clock(0, 0, 30'000);
    Install(clock);
    SetPacing(Pacing::Gentle);
    pacingState.unitCounts = 100'000;
    for (int i = 0; i < 10; ++i) Delay(1);
    EXPECT_EQ(clock.Now(), 1'030'000u);
    // Lateness beyond a whole wait is not carried on: the next wait is not skipped
    // for longer than it lasts.
    pacingState.lateCounts = 5'000'000;
    const uint64_t before = clock.Now();
    Delay(1);
    EXPECT_EQ(clock.Now(), before) << "the debt took the whole wait";
    EXPECT_EQ(pacingState.lateCounts, 0);
}

}  // namespace
