// Scene set-up: a scene of five T-Rex, each entering at the right, so that every
// one of the 20 frames is expanded, converted to the screen's format in the
// saver's palette and mirrored, as AddWalker does it, in each colour mode.
// The palette is built once, by the first scene, as in a run.
//
// Target: at most 5 ms per scene in every mode.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/bench_report.h"
#include "bench/bench_stage.h"
#include "engine/random.h"
#include "engine/scene_view.h"
#include "engine/walker.h"

namespace {

constexpr int16_t ScreenWidth = 640;
constexpr int16_t ScreenHeight = 480;

const char* const modeNames[] = {"16 colours", "256 colours", "true colour"};

void BM_SceneSetUpFiveTRex(benchmark::State& state) {
    const auto mode = static_cast<platform::ColorMode>(state.range(0));
    BenchStage benchStage(ScreenWidth, ScreenHeight, mode);
    if (!benchStage.Ready()) {
        state.SkipWithError("the stage could not be set up");
        return;
    }
    randomState.randomSeed = 1;
    for (auto _ : state) {
        ClearRoster();
        for (int i = 0; i < MaxWalkers; ++i) AddWalker(TRex, EnterRight, AtRandomHeight);
        if (ViewScene().walkerCount != MaxWalkers) {
            state.SkipWithError("a walker could not be added");
            break;
        }
    }
    state.SetLabel(modeNames[state.range(0)]);
}
BENCHMARK(BM_SceneSetUpFiveTRex)->ArgName("mode")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

void ReportSceneSetUp(const BenchRuns& runs) {
    for (const auto& run : runs) {
        const std::string name = run.benchmark_name();
        if (name.rfind("BM_SceneSetUpFiveTRex", 0) != 0) continue;
        const size_t at = name.find("mode:");
        if (at == std::string::npos) continue;
        int mode = name[at + 5] - '0';
        if (mode < 0 || mode > 2) continue;
        std::printf("scene set-up: five T-Rex in %-11s %.2f ms (target at most 5)\n", modeNames[mode],
                    run.GetAdjustedRealTime());
    }
}
