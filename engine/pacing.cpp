// Calibration, the busy delay and its gentle twin.
#include "engine/pacing.h"

#include <algorithm>
#include <limits>

#include "win16/kernel.h"
#include "module/module_guard.h"

namespace {

// The busy pacing's loop, units x loopsPerUnit empty iterations.
void SpinUnits(int16_t units) {
    const int32_t loops = pacingState.loopsPerUnit;
    for (int16_t unit = 0; unit < units; ++unit) {
        // An empty loop that the optimiser may neither remove nor shorten: the
        // counter passes through an empty asm statement, so its value is unknown
        // to the compiler after each iteration. One iteration stays an increment,
        // a comparison and a branch. The counter stops at loops, so it never
        // overflows, even for the largest 32-bit count.
        int32_t i = 0;
        for (; i < loops; ++i) __asm__ __volatile__("" : "+r"(i));
        pacingState.loopsSpent += i;
    }
}

int64_t PerformanceCount() {
    int64_t count = 0;
    QueryPerformanceCounter(&count);
    return count;
}

// How long one unit of the busy loop lasts here, in performance counts: the
// loop itself, timed. The loops it runs are not a delay of the animation.
int64_t MeasureUnit() {
    int64_t rounds[MeasuredRounds]{};
    const int64_t spentBefore = pacingState.loopsSpent;
    for (int64_t& round : rounds) {
        const int64_t start = PerformanceCount();
        SpinUnits(MeasuredUnitsPerRound);
        round = PerformanceCount() - start;
    }
    pacingState.loopsSpent = spentBefore;
    std::nth_element(rounds, rounds + MeasuredRounds / 2, rounds + MeasuredRounds);
    return rounds[MeasuredRounds / 2] / MeasuredUnitsPerRound;
}

// The gentle pacing's wait: until units x unitCounts after now, less what the
// previous wait overslept, never before now.
void SleepUnits(int16_t units) {
    const int64_t now = PerformanceCount();
    const int64_t length = static_cast<int64_t>(units) * pacingState.unitCounts;
    const int64_t deadline = now + std::max<int64_t>(0, length - pacingState.lateCounts);
    WaitForPerformanceCount(deadline);
    pacingState.lateCounts = std::clamp<int64_t>(PerformanceCount() - deadline, 0, length);
}

}  // namespace

void SetPacing(Pacing pacing) { pacingChoice.pacing = pacing; }

void CalibrateDelay() {
    // Start counting at the beginning of a second.
    DWORD start = GetCalendarSeconds();
    DWORD now = start;
    while (now == start) now = GetCalendarSeconds();
    const DWORD deadline = now + CalibrationSeconds;  // wraps as a 32-bit count

    // A 32-bit count would wrap negative on a machine that polls the clock faster
    // than every 14 ns, and the delay would vanish altogether. A wider count gives
    // the same result at every rate that a 32-bit count can hold.
    int64_t count = 0;
    do {
        count += CountPerPoll;
    } while (GetCalendarSeconds() < deadline);

    int64_t loops = count / CalibrationDivisor;
    if (loops > std::numeric_limits<int32_t>::max()) loops = std::numeric_limits<int32_t>::max();
    pacingState.loopsPerUnit = static_cast<int32_t>(loops);
    pacingState.unitCounts = pacingChoice.pacing == Pacing::Gentle ? MeasureUnit() : 0;
    pacingState.lateCounts = 0;
}

void Delay(int16_t units) {
    if (units <= 0) return;
    if (pacingChoice.pacing == Pacing::Gentle)
        SleepUnits(units);
    else
        SpinUnits(units);
}
