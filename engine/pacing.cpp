// Calibration and the busy delay.
#include "engine/pacing.h"

#include <limits>

#include "win16/kernel.h"
#include "module/module_guard.h"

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
}

void Delay(int16_t units) {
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
