// The animation clock: the saver window's procedure. A 50 ms timer drives a
// three-phase machine: seed the random source once, build a scene, step the
// walkers until all have left the screen, build the next scene.
#pragma once

#include <cstdint>

#include "engine/stage.h"
#include "win16/types.h"

enum Phase : int16_t {
    PhaseSeed = 0,
    PhaseSetUp = 1,
    PhaseAnimate = 2,
};

inline constexpr UINT AnimationTimerId = 200;
inline constexpr UINT AnimationTimerPeriod = 50;

struct AnimationClock {
    int16_t phase{PhaseSeed};
    UINT animationTimer{0};  // result of SetTimer; 0 means no timer exists
};
inline AnimationClock animationClock;

LRESULT SCREENSAVERPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// One step of the phase machine.
void AnimationTick();
// Fills the screen metrics of the Stage from the screen's device context.
void ReadStageMetrics();
// Releases the roster's frames and the saver palette.
void TearDownAnimation();
