// The animation's random source.
#include "engine/random.h"

#include "win16/kernel.h"
#include "module/module_guard.h"

void Reseed() {
    randomState.randomSeed = GetCalendarSeconds();
    randomState.randomCalls = 0;
}

int16_t NextRandom() {
    randomState.randomCalls = static_cast<int16_t>(randomState.randomCalls + 1);
    if (randomState.randomCalls > DrawsPerSeed) Reseed();
    // Unsigned arithmetic: the product wraps modulo 2^32 as the generator needs.
    randomState.randomSeed = randomState.randomSeed * RandomMultiplier + RandomIncrement;
    return static_cast<int16_t>((randomState.randomSeed >> RandomShift) & RandomMask);
}

int16_t RandomBelow(int16_t n) {
    if (n == 0) return 0;
    int16_t r = NextRandom();
    // r is never negative, so the remainder of the signed division is 0 to |n| - 1.
    return static_cast<int16_t>(r % n);
}

BOOL Chance(int16_t percent) {
    if (percent == 100) return TRUE;
    if (percent == 0) return FALSE;
    // Above 100 is always true and below 0 always false, each after one draw.
    return RandomBelow(100) < percent ? TRUE : FALSE;
}
