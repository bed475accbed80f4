// The initial values of every engine struct, given from one place.
#include "engine/engine_state.h"

#include "engine/animation_clock.h"
#include "engine/pacing.h"
#include "engine/random.h"
#include "engine/scenes.h"
#include "engine/stage.h"
#include "engine/stepping.h"
#include "engine/walker.h"
#include "module/module_guard.h"

void ResetEngineState() {
    stage = Stage{};
    animationClock = AnimationClock{};
    roster = WalkerRoster{};
    sceneState = SceneState{};
    steppingState = SteppingState{};
    randomState = RandomState{};
    pacingState = PacingState{};
}
