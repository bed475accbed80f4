// The saver's pace on this machine. One delay unit is measured after a real
// calibration against the system's calendar clock; each species' step is
// measured alone on a 640 x 480 screen in 256 colours with the module's own
// frames. A step comes at most every 50 ms (the animation timer), so a walker's
// step period is the longer of 50 ms and its step, and a lone walker crosses
// the screen in (640 + its width + 50, the mean start offset) / speed steps.
//
// Targets: one unit 0.2 to 1 ms; a lone Stegosaurus crosses in 15 to 45 s.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/bench_report.h"
#include "bench/bench_stage.h"
#include "engine/pacing.h"
#include "engine/random.h"
#include "engine/scene_view.h"
#include "engine/stepping.h"
#include "engine/walker.h"
#include "module/module_values.h"

namespace {

constexpr int16_t ScreenWidth = 640;
constexpr int16_t ScreenHeight = 480;
constexpr double TimerMillis = 50.0;
constexpr double MeanStartOffset = 50.0;

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The calibration of a real run: three to four seconds, once.
int32_t CalibratedLoopsPerUnit() {
    static int32_t loops = [] {
        auto start = std::chrono::steady_clock::now();
        CalibrateDelay();
        std::fprintf(stderr, "calibration: %d loops per unit in %.2f s\n", pacingState.loopsPerUnit,
                     SecondsSince(start));
        return pacingState.loopsPerUnit;
    }();
    return loops;
}

void BM_DelayUnit(benchmark::State& state) {
    pacingState.loopsPerUnit = CalibratedLoopsPerUnit();
    for (auto _ : state) Delay(1);
    state.counters["loopsPerUnit"] = pacingState.loopsPerUnit;
}
BENCHMARK(BM_DelayUnit)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// One species alone on the screen: the step that the animation runs for it on
// every tick (move, draw, delay, next frame), timed over many steps.
void BM_StepPeriod(benchmark::State& state) {
    const auto species = static_cast<int16_t>(state.range(0));
    BenchStage bench(ScreenWidth, ScreenHeight, platform::ColorMode::Colors256);
    if (!bench.Ready()) {
        state.SkipWithError("the platform did not start");
        return;
    }
    pacingState.loopsPerUnit = CalibratedLoopsPerUnit();
    randomState.randomSeed = 1;
    AddWalker(species, EnterLeft, AtRandomHeight);
    if (ViewScene().walkerCount != 1) {
        state.SkipWithError("the walker could not be added");
        return;
    }
    const Walker start = ViewScene().walkers[0];
    // The one walker is put back at its start once it has crossed: the
    // benchmark's only write to the roster.
    for (auto _ : state) {
        StepWalker(0);
        if (roster.walkers[0].finished) {
            roster.walkers[0].x = start.x;
            roster.walkers[0].finished = 0;
        }
    }
    const Walker w = ViewScene().walkers[0];
    const double steps = (ScreenWidth + w.width + MeanStartOffset) / std::abs(start.dx);
    state.counters["steps"] = steps;
}
BENCHMARK(BM_StepPeriod)
    ->ArgName("species")
    ->DenseRange(Stegosaurus, Pterosaur)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace

// The summary a person wants: one unit, and each species' crossing time.
void ReportPace(const BenchRuns& runs) {
    for (const auto& run : runs) {
        double realMillis = run.GetAdjustedRealTime();  // per iteration, in the run's unit (ms)
        if (run.benchmark_name().rfind("BM_DelayUnit", 0) == 0) {
            std::printf("pace: one delay unit = %.3f ms (target 0.2 to 1)\n", realMillis);
        } else if (run.benchmark_name().rfind("BM_StepPeriod", 0) == 0) {
            static const char* const names[] = {"Stegosaurus", "Triceratops", "T-Rex", "Pterosaur"};
            auto it = run.counters.find("steps");
            if (it == run.counters.end()) continue;
            double period = std::max(TimerMillis, realMillis);
            const std::string name = run.benchmark_name();
            const size_t at = name.find("species:");
            if (at == std::string::npos) continue;
            int index = name[at + 8] - '0';
            if (index < 0 || index > 3) continue;
            std::printf("pace: %-11s step %.2f ms, period %.1f ms, crosses 640 pixels in %.1f s%s\n", names[index],
                        realMillis, period, it->second.value * period / 1000.0, index == 0 ? " (target 15 to 45)" : "");
        }
    }
}
