// The recorder: tarvo-record --virtual run as a program (20 virtual seconds from
// the clock of the README's GIF, 20 frames a second) at 640 x 480 and 1920 x 1080
// in 256 colours. Reported: virtual seconds recorded per wall second, GIF frames
// per wall second and the GIF's size per virtual minute.
//
// The saver runs at the GIF's size (--scale 1) and the black seconds of its
// calibration are kept (--keep-start), so that every run records the same work.
//
// Target: at least 4x the figures before the recorder's rework. To compare two
// builds side by side, TARVO_RECORD_PROGRAM names another tarvo-record to run
// and TARVO_RECORD_OPTIONS replaces those two options (empty for a recorder
// that has neither).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_report.h"

namespace {

constexpr int VirtualSeconds = 20;
constexpr int FramesPerSecond = 20;

struct ScreenSize {
    int width;
    int height;
};
constexpr ScreenSize sizes[] = {{640, 480}, {1920, 1080}};

// Runs the recorder; false when it does not end with 0.
bool Record(const ScreenSize& size, const std::string& out) {
    std::string screen = std::to_string(size.width) + "x" + std::to_string(size.height);
    std::string seconds = std::to_string(VirtualSeconds);
    std::string fps = std::to_string(FramesPerSecond);
    const char* program = std::getenv("TARVO_RECORD_PROGRAM");
    if (!program || !*program) program = TARVO_RECORD;
    const char* optionsText = std::getenv("TARVO_RECORD_OPTIONS");
    std::vector<std::string> words = {program, "--virtual", "--clock",  "1700000024", "--seconds", seconds,
                                      "--fps", fps,         "--screen", screen,       "--out",     out};
    std::istringstream extra(optionsText ? optionsText : "--scale 1 --keep-start");
    for (std::string word; extra >> word;) words.push_back(word);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        std::freopen("/dev/null", "w", stderr);
        execv(program, argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_RecordVirtual(benchmark::State& state) {
    const ScreenSize& size = sizes[state.range(0)];
    char folder[] = "/tmp/tarvo-record-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string out = std::string(folder) + "/bench.gif";
    for (auto _ : state) {
        if (!Record(size, out)) {
            state.SkipWithError("tarvo-record failed");
            break;
        }
    }
    struct stat info {};
    if (stat(out.c_str(), &info) == 0) state.counters["gifBytes"] = static_cast<double>(info.st_size);
    unlink(out.c_str());
    rmdir(folder);
    state.counters["virtualSeconds"] = VirtualSeconds;
    state.SetLabel(std::to_string(size.width) + "x" + std::to_string(size.height));
}
BENCHMARK(BM_RecordVirtual)
    ->ArgName("size")
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

void ReportRecorder(const BenchRuns& runs) {
    for (const auto& run : runs) {
        const std::string name = run.benchmark_name();
        if (name.rfind("BM_RecordVirtual", 0) != 0 || run.aggregate_name != "median") continue;
        const size_t at = name.find("size:");
        if (at == std::string::npos) continue;
        const ScreenSize& size = sizes[name[at + 5] == '1' ? 1 : 0];
        double wallSeconds = run.GetAdjustedRealTime() / 1000.0;  // the run's unit is ms
        if (wallSeconds <= 0) continue;
        auto bytes = run.counters.find("gifBytes");
        double megabytesPerMinute = bytes == run.counters.end() ? 0 : bytes->second.value / 1e6 * 60.0 / VirtualSeconds;
        std::printf(
            "recorder: %dx%d %.1f virtual s per wall s, %.0f GIF frames per wall s, %.2f MB per virtual minute\n",
            size.width, size.height, VirtualSeconds / wallSeconds, VirtualSeconds * FramesPerSecond / wallSeconds,
            megabytesPerMinute);
    }
}
