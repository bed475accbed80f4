// The saver's pace on this machine. One delay unit is measured after a real
// calibration against the system's calendar clock; each species' step is
// measured alone on a 640 x 480 screen in 256 colours with the module's own
// frames. A step comes at most every 50 ms (the animation timer), so a walker's
// step period is the longer of 50 ms and its step, and a lone walker crosses
// the screen in (640 + its width + 50, the mean start offset) / speed steps.
// Each species is stepped in both pacings, busy and gentle, after one
// calibration: the gentle pacing must keep the busy one's pace.
//
// Targets: one unit 0.2 to 1 ms; a lone Stegosaurus crosses in 15 to 45 s; each
// species' crossing in the gentle pacing within 3 % of the busy one's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
#include "platform/clock.h"

namespace {

constexpr int16_t ScreenWidth = 640;
constexpr int16_t ScreenHeight = 480;
constexpr double TimerMillis = 50.0;
constexpr double MeanStartOffset = 50.0;

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The calibration of a real run against the system's clock, in the gentle
// pacing so that the length of a unit is measured too: three to four seconds,
// once. The busy pacing uses the same loopsPerUnit.
struct Calibration {
    int32_t loopsPerUnit{0};
    int64_t unitCounts{0};
};

const Calibration& Calibrated() {
    static const Calibration calibration = [] {
        platform::SystemClock system;
        platform::ClockSource* previous = platform::SetClockSource(&system);
        auto start = std::chrono::steady_clock::now();
        SetPacing(Pacing::Gentle);
        CalibrateDelay();
        std::fprintf(stderr, "calibration: %d loops per unit, one unit %.1f us, in %.2f s\n", pacingState.loopsPerUnit,
                     static_cast<double>(pacingState.unitCounts) / 1000.0, SecondsSince(start));
        platform::SetClockSource(previous);
        SetPacing(Pacing::Busy);
        return Calibration{pacingState.loopsPerUnit, pacingState.unitCounts};
    }();
    return calibration;
}

// The pacing of a benchmark, with the calibration's figures, on the system's
// clock (the stage's own is virtual, and a gentle delay would not wait on it).
class PacingScope {
public:
    explicit PacingScope(Pacing pacing) : m_previous(platform::SetClockSource(&m_system)) {
        pacingState.loopsPerUnit = Calibrated().loopsPerUnit;
        pacingState.unitCounts = Calibrated().unitCounts;
        pacingState.lateCounts = 0;
        SetPacing(pacing);
    }
    ~PacingScope() {
        SetPacing(Pacing::Busy);
        platform::SetClockSource(m_previous);
    }

private:
    platform::SystemClock m_system;
    platform::ClockSource* m_previous;
};

void BM_DelayUnit(benchmark::State& state) {
    PacingScope pacing(static_cast<Pacing>(state.range(0)));
    for (auto _ : state) Delay(1);
    state.counters["loopsPerUnit"] = pacingState.loopsPerUnit;
}
BENCHMARK(BM_DelayUnit)
    ->ArgName("gentle")
    ->Arg(static_cast<int>(Pacing::Busy))
    ->Arg(static_cast<int>(Pacing::Gentle))
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// One species alone on the screen: the step that the animation runs for it on
// every tick (move, draw, delay, next frame), timed over many steps.
void BM_StepPeriod(benchmark::State& state) {
    const auto species = static_cast<int16_t>(state.range(0));
    Calibrated();
    BenchStage bench(ScreenWidth, ScreenHeight, platform::ColorMode::Colors256);
    if (!bench.Ready()) {
        state.SkipWithError("the platform did not start");
        return;
    }
    PacingScope pacing(static_cast<Pacing>(state.range(1)));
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
    ->ArgNames({"species", "gentle"})
    ->ArgsProduct({{Stegosaurus, Triceratops, TRex, Pterosaur},
                   {static_cast<int>(Pacing::Busy), static_cast<int>(Pacing::Gentle)}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace

// The summary a person wants: one unit, and each species' crossing time in
// both pacings, the gentle one as a difference from the busy one.
void ReportPace(const BenchRuns& runs) {
    static const char* const names[] = {"Stegosaurus", "Triceratops", "T-Rex", "Pterosaur"};
    static const char* const pacings[] = {"busy", "gentle"};
    double crossing[4][2]{};
    // The argument's value after "name:" in a benchmark's name, -1 for none.
    auto argument = [](const std::string& name, const char* key) {
        const size_t at = name.find(key);
        return at == std::string::npos ? -1 : std::atoi(name.c_str() + at + std::strlen(key));
    };
    for (const auto& run : runs) {
        const double realMillis = run.GetAdjustedRealTime();  // per iteration, in the run's unit (ms)
        const std::string name = run.benchmark_name();
        const int pacing = argument(name, "gentle:");
        if (pacing < 0 || pacing > 1) continue;
        if (name.rfind("BM_DelayUnit", 0) == 0) {
            std::printf("pace: one delay unit = %.3f ms %s (target 0.2 to 1)\n", realMillis, pacings[pacing]);
        } else if (name.rfind("BM_StepPeriod", 0) == 0) {
            auto it = run.counters.find("steps");
            const int index = argument(name, "species:");
            if (it == run.counters.end() || index < 0 || index > 3) continue;
            const double period = std::max(TimerMillis, realMillis);
            crossing[index][pacing] = it->second.value * period / 1000.0;
            std::printf("pace: %-11s %-6s step %.2f ms, period %.1f ms, crosses 640 pixels in %.2f s%s\n", names[index],
                        pacings[pacing], realMillis, period, crossing[index][pacing],
                        index == 0 ? " (target 15 to 45)" : "");
        }
    }
    for (int index = 0; index < 4; ++index) {
        if (crossing[index][0] <= 0 || crossing[index][1] <= 0) continue;
        const double change = (crossing[index][1] / crossing[index][0] - 1.0) * 100.0;
        std::printf("pace: %-11s gentle crosses in %.2f s, busy in %.2f s: %+.1f %% (target within 3 %%)\n",
                    names[index], crossing[index][1], crossing[index][0], change);
    }
}
