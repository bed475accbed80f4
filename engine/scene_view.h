// A read-only view of the animation for what watches it from outside the
// module (the recorder's trace, the long-run test, the benchmark): the phase,
// the scene's kind and repeats, and a copy of each walker in the roster.
#pragma once

#include <cstdint>

#include "engine/animation_clock.h"
#include "engine/scenes.h"
#include "engine/walker.h"

struct SceneView {
    int16_t phase{PhaseSeed};
    int16_t sceneKind{SceneCrowd};
    int16_t sceneRepeats{0};
    int16_t walkerCount{0};
    Walker walkers[MaxWalkers]{};  // slots 0 .. walkerCount - 1, as they stand
};

// The animation as it stands now.
SceneView ViewScene();
