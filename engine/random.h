// The random source of the animation: a 32-bit linear congruential generator,
// seeded from the calendar clock and reseeded from it after every 2000 draws.
// Every random choice of the module goes through RandomBelow or Chance.
#pragma once

#include <cstdint>

#include "win16/types.h"

inline constexpr uint32_t RandomMultiplier = 22695477u;
inline constexpr uint32_t RandomIncrement = 1u;
// Draws between two reseeds; the draw after the 2000th reseeds first.
inline constexpr int16_t DrawsPerSeed = 2000;
// NextRandom gives bits 16 to 30 of the seed: 0 to 32767.
inline constexpr int16_t RandomShift = 16;
inline constexpr uint32_t RandomMask = 0x7FFF;

struct RandomState {
    uint32_t randomSeed{0};  // the generator's state
    int16_t randomCalls{0};  // draws since the last reseed, 0 to 2000 between draws
};
inline RandomState randomState;

// randomSeed = the calendar clock (whole seconds), randomCalls = 0.
void Reseed();
// Steps the generator (reseeding first after 2000 draws); 0 to 32767.
int16_t NextRandom();
// 0 to |n| - 1; 0 without drawing when n is 0.
int16_t RandomBelow(int16_t n);
// TRUE with the given percentage; 100 and 0 decide without drawing.
BOOL Chance(int16_t percent);
