// The pacing delay: once at start-up, count how many clock polls fit in three
// seconds (CalibrateDelay); afterwards burn that many empty loop iterations, in
// units, after each walker is drawn (Delay). The animation's speed comes from
// these busy delays rather than from the timer.
//
// A unit lasts (3 s / 42) x (cost of an empty iteration / cost of a calendar
// poll). The platform makes a poll a fixed piece of CPU-bound work (about 140
// ns on a 2 GHz Xeon), so the ratio, and with it the unit, follows the CPU:
// 0.38 to 0.41 ms on that machine (the README's Pace section has more).
//
// Two pacings spend a unit. The busy pacing runs the empty loop itself and
// holds a core for as long as the saver runs. The gentle pacing measures, right
// after the calibration, how long a unit of that loop lasts, and then sleeps
// that long against the performance counter: the same pace, with the core idle.
#pragma once

#include <cstdint>

#include "win16/types.h"

// The calibration counts whole seconds of the calendar clock.
inline constexpr DWORD CalibrationSeconds = 3;
// Added to the count at every clock poll.
inline constexpr int32_t CountPerPoll = 10;
// loopsPerUnit = count / 420, i.e. the polls of three seconds divided by 42.
inline constexpr int32_t CalibrationDivisor = 420;

// The gentle pacing times this many units of the busy loop, in as many rounds,
// and keeps the median round: a round that another program interrupted does
// not count. About 50 ms on a machine of 0.4 ms units.
inline constexpr int16_t MeasuredUnitsPerRound = 16;
inline constexpr int16_t MeasuredRounds = 8;

enum class Pacing : uint8_t {
    Busy,    // Delay runs the empty loop: a core held while the saver runs
    Gentle,  // Delay sleeps for as long as the loop would have run
};

// How Delay spends its units: chosen by the program that runs the module,
// before it runs. Not an instance's data: a new instance keeps the choice.
struct PacingChoice {
    Pacing pacing{Pacing::Busy};
};
inline PacingChoice pacingChoice;

struct PacingState {
    int32_t loopsPerUnit{0};  // empty loop iterations in one delay unit; 0 until calibrated
    // Every iteration that Delay's loop has run, read from the loop's own counter
    // as each unit ends: what tests count instead of timing the delay (its time
    // on this machine is measured in bench/).
    int64_t loopsSpent{0};
    // The gentle pacing: how long one unit of the busy loop lasts, in counts of
    // the performance counter (0 until measured, and in the busy pacing).
    int64_t unitCounts{0};
    // How far past its deadline the last gentle wait ended: taken off the next
    // wait, so that the lateness of sleeps never adds up to a slower pace.
    int64_t lateCounts{0};
};
inline PacingState pacingState;

// The pacing of every later run; the busy one until set.
void SetPacing(Pacing pacing);
// Sets loopsPerUnit; blocks for three to four seconds of the calendar clock.
// In the gentle pacing it then measures unitCounts, for about 50 ms more.
void CalibrateDelay();
// Spends units delay units, nothing for units <= 0: busy-waits units x
// loopsPerUnit empty iterations, or in the gentle pacing sleeps units x
// unitCounts of the performance counter.
void Delay(int16_t units);
