// The benchmark program: Google Benchmark's console table, then each goal's
// summary (pace, decoder against giflib, scene set-up, recorder).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/bench_report.h"

namespace {

class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        m_runs.insert(m_runs.end(), runs.begin(), runs.end());
    }
    const BenchRuns& Runs() const { return m_runs; }

private:
    BenchRuns m_runs;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    ReportPace(reporter.Runs());
    ReportDecoderRatios(reporter.Runs());
    ReportSceneSetUp(reporter.Runs());
    ReportRecorder(reporter.Runs());
    benchmark::Shutdown();
    return 0;
}
