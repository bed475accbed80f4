// The pacing delay: once at start-up, count how many clock polls fit in three
// seconds (CalibrateDelay); afterwards burn that many empty loop iterations, in
// units, after each walker is drawn (Delay). The animation's speed comes from
// these busy delays rather than from the timer.
//
// A unit lasts (3 s / 42) x (cost of an empty iteration / cost of a calendar
// poll). The platform makes a poll a fixed piece of CPU-bound work (about 140
// ns on a 2 GHz Xeon), so the ratio, and with it the unit, follows the CPU:
// 0.38 to 0.41 ms on that machine (the README's Pace section has more).
#pragma once

#include <cstdint>

#include "win16/types.h"

// The calibration counts whole seconds of the calendar clock.
inline constexpr DWORD CalibrationSeconds = 3;
// Added to the count at every clock poll.
inline constexpr int32_t CountPerPoll = 10;
// loopsPerUnit = count / 420, i.e. the polls of three seconds divided by 42.
inline constexpr int32_t CalibrationDivisor = 420;

struct PacingState {
    int32_t loopsPerUnit{0};  // empty loop iterations in one delay unit; 0 until calibrated
    // Every iteration that Delay's loop has run, read from the loop's own counter
    // as each unit ends: what tests count instead of timing the delay (its time
    // on this machine is measured in bench/).
    int64_t loopsSpent{0};
};
inline PacingState pacingState;

// Sets loopsPerUnit; blocks for three to four seconds of the calendar clock.
void CalibrateDelay();
// Busy-waits units x loopsPerUnit empty iterations; nothing for units <= 0.
void Delay(int16_t units);
