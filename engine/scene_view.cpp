// The animation's state, copied for watchers outside the module.
#include "engine/scene_view.h"

#include "module/module_guard.h"

SceneView ViewScene() {
    SceneView view;
    view.phase = animationClock.phase;
    view.sceneKind = sceneState.sceneKind;
    view.sceneRepeats = sceneState.sceneRepeats;
    view.walkerCount = roster.walkerCount;
    for (int16_t slot = 0; slot < roster.walkerCount && slot < MaxWalkers; ++slot) {
        view.walkers[slot] = roster.walkers[slot];
    }
    return view;
}
