// The recorder: tarvo-record --virtual --seconds 60 run as a program (from the
// clock of the README's GIF, 20 frames a second) at 640 x 480 and 1920 x 1080
// in 256 colours, at the display's own scale (1 and 2). Reported: virtual
// seconds recorded per wall second (min / median / max of the repetitions),
// GIF frames per wall second, the GIF's size per virtual minute, and the load
// average of the machine, which slows the recorder's worker threads.
//
// Target: at least 100 virtual seconds per wall second at 1920 x 1080. To
// compare two builds side by side, TARVO_RECORD_PROGRAM names another
// tarvo-record to run, and TARVO_RECORD_OPTIONS adds options (--scale 1,
// --keep-start, --colors 16).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_report.h"

namespace {

constexpr int VirtualSeconds = 60;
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
    std::istringstream extra(optionsText ? optionsText : "");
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
    ->Iterations(1)
    ->Repetitions(7)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true);

// The machine's load average over the last minute.
std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one;
    in >> one;
    return one.empty() ? "?" : one;
}

}  // namespace

void ReportRecorder(const BenchRuns& runs) {
    for (int index = 0; index < 2; ++index) {
        const ScreenSize& size = sizes[index];
        // The wall seconds of the fastest, the median and the slowest run.
        double wall[3] = {0, 0, 0};
        double bytes = 0;
        for (const auto& run : runs) {
            const std::string name = run.benchmark_name();
            if (name.rfind("BM_RecordVirtual", 0) != 0 ||
                name.find("size:" + std::to_string(index)) == std::string::npos)
                continue;
            const std::string& statistic = run.aggregate_name;
            const int at = statistic == "min" ? 0 : statistic == "median" ? 1 : statistic == "max" ? 2 : -1;
            if (at < 0) continue;
            wall[at] = run.GetAdjustedRealTime() / 1000.0;  // the run's unit is ms
            if (auto found = run.counters.find("gifBytes"); found != run.counters.end()) bytes = found->second.value;
        }
        if (wall[0] <= 0 || wall[1] <= 0 || wall[2] <= 0) continue;
        std::printf(
            "recorder: %dx%d %.0f / %.0f / %.0f virtual s per wall s (min / median / max), %.0f GIF frames per "
            "wall s, %.2f MB per virtual minute, load average %s%s\n",
            size.width, size.height, VirtualSeconds / wall[2], VirtualSeconds / wall[1], VirtualSeconds / wall[0],
            VirtualSeconds * FramesPerSecond / wall[1], bytes / 1e6 * 60.0 / VirtualSeconds, LoadAverage().c_str(),
            index == 1 ? (VirtualSeconds / wall[1] >= 100 ? " (target 100: met)" : " (target 100: not met)") : "");
    }
}
