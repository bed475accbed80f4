// Watches the saver's animation from outside, between messages, and reports
// what happened: each scene set up, each walker that finished, the face-off
// turn. The module itself logs nothing; this reads its roster and phase.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct SceneView;

namespace record {

class SceneTrace {
public:
    // `out` may be null: the trace then only counts scenes.
    explicit SceneTrace(std::FILE* out) : m_out(out) {}

    // Looks at the animation's state as it stands at `millis` since the start.
    void Observe(uint64_t millis);

    int ScenesStarted() const { return m_scenesStarted; }
    // Scenes whose every walker has finished.
    int ScenesCompleted() const { return m_scenesCompleted; }

private:
    void ReportScene(const SceneView& scene, uint64_t millis);

    std::FILE* m_out;
    int16_t m_lastPhase{-1};
    int16_t m_finished[5]{};
    int16_t m_slot0Dx{0};
    bool m_turned{false};
    int m_scenesStarted{0};
    int m_scenesCompleted{0};
};

}  // namespace record
