// The trace of scenes, finished walkers and the face-off turn, one JSON object a line.
#include "scene_trace.h"

#include "engine/scene_view.h"

namespace record {

// Writes one scene as a single line; the caller has already checked that a scene has just begun.
void SceneTrace::ReportScene(const SceneView& scene, uint64_t millis) {
    if (!m_out) return;
    std::fprintf(m_out, "{\"event\": \"scene\", \"t\": %llu, \"sceneKind\": %d, \"sceneRepeats\": %d, \"walkers\": [",
                 static_cast<unsigned long long>(millis), scene.sceneKind, scene.sceneRepeats);
    for (int16_t slot = 0; slot < scene.walkerCount; ++slot) {
        const Walker& w = scene.walkers[slot];
        // The comma goes in front of each entry but the first, so the array stays valid JSON for
        // one walker or none.
        std::fprintf(m_out,
                     "%s{\"species\": %d, \"x\": %d, \"y\": %d, \"dx\": %d, \"dy\": %d, \"width\": %d, "
                     "\"height\": %d, \"frameCount\": %d, \"delayWeight\": %d}",
                     slot ? ", " : "", w.species, w.x, w.y, w.dx, w.dy, w.width, w.height, w.frameCount, w.delayWeight);
    }
    std::fprintf(m_out, "]}\n");
}

// Finds events by comparing this look with the last one, so a phase that comes and goes between
// two calls is not seen. With a null m_out the same bookkeeping runs and just the printing is
// skipped.
void SceneTrace::Observe(uint64_t millis) {
    const SceneView scene = ViewScene();
    const int16_t phase = scene.phase;
    if (phase == PhaseAnimate && m_lastPhase != PhaseAnimate) {
        // A scene has just been set up and not yet stepped.
        ++m_scenesStarted;
        // Slots are reused from scene to scene; a mark left standing would swallow the next
        // scene's finished event for that slot.
        for (int16_t& f : m_finished) f = 0;
        m_slot0Dx = scene.walkerCount > 0 ? scene.walkers[0].dx : 0;
        m_turned = false;
        ReportScene(scene, millis);
    }
    // When the last walker's finish and the move to PhaseSetUp fall between two looks, the second
    // condition still reports that walker.
    if (phase == PhaseAnimate || (m_lastPhase == PhaseAnimate && phase == PhaseSetUp)) {
        for (int16_t slot = 0; slot < scene.walkerCount && slot < MaxWalkers; ++slot) {
            const Walker& w = scene.walkers[slot];
            if (w.finished && !m_finished[slot]) {
                m_finished[slot] = 1;
                if (m_out)
                    std::fprintf(m_out, "{\"event\": \"finished\", \"t\": %llu, \"slot\": %d, \"x\": %d}\n",
                                 static_cast<unsigned long long>(millis), slot, w.x);
            }
        }
        // A turn is a change of sign: a start of 3 and a dx of -3 now give -9, while a dx of 0
        // gives 0 and does not count.
        if (scene.sceneKind == SceneFaceOff && scene.walkerCount > 1 && !m_turned &&
            static_cast<int32_t>(scene.walkers[0].dx) * m_slot0Dx < 0) {
            m_turned = true;
            if (m_out)
                std::fprintf(m_out, "{\"event\": \"turn\", \"t\": %llu, \"dx\": %d}\n",
                             static_cast<unsigned long long>(millis), scene.walkers[0].dx);
        }
    }
    if (m_lastPhase == PhaseAnimate && phase == PhaseSetUp) ++m_scenesCompleted;
    // Stored last, since the tests above need the phase of the previous call.
    m_lastPhase = phase;
}

}  // namespace record
