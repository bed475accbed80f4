// Walker stepping: on every tick each walker still on its way moves, is drawn
// at its new place with its current frame, spends its pacing delay, advances
// its frame, and is marked finished once wholly past the far edge.
#pragma once

#include <cstdint>

inline constexpr int16_t FaceOffDistance = 50;
inline constexpr int16_t FleeSpeedFactor = -2;
inline constexpr int16_t WingBeatHoldBase = 15;
inline constexpr int16_t WingBeatHoldRange = 100;

struct SteppingState {
    // Steps before the drifting Pterosaur picks a new drift; never reset
    // between scenes.
    int16_t wanderCountdown{0};
};
inline SteppingState steppingState;

// Steps every unfinished walker, in slot order.
void StepAllWalkers();
// One step of the walker in slot.
void StepWalker(int16_t slot);
