// Reading and writing a large control.ini. The file is just under the 4 MiB
// limit: the saver's section holds it almost whole, as blank lines (the case
// that once made every line search the section's end again) or as many
// entries, and the value that is read comes last.
//
// Targets: a read of the 4 MiB file well under 100 ms and a few times the
// file's size in memory (the "peak_rss_MiB" counter is the process's peak).
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/profile.h"
#include "win16/kernel.h"

namespace {

constexpr const char* Ini = "control.ini";

std::string LargeFile(bool entries) {
    const std::string head = "[ScreenSaver.Tarvolin]\n";
    const std::string tail = "PWProtected=1\nTarvtype=3\n\n[ScreenSaver]\nPassword=kiC\n";
    std::string body;
    const size_t room = platform::MaxProfileBytes - head.size() - tail.size() - 64;
    if (entries) {
        for (int i = 0; body.size() < room - 32; ++i)
            body += "Entry" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    } else {
        body.assign(room, '\n');
    }
    return head + body + tail;
}

class LargeProfile {
public:
    explicit LargeProfile(bool entries) {
        char pattern[] = "/tmp/tarvo-profile-bench-XXXXXX";
        m_folder = mkdtemp(pattern) ? pattern : "";
        setenv("TARVO_HOME", m_folder.c_str(), 1);
        m_bytes = LargeFile(entries);
        Reset();
    }
    ~LargeProfile() {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    void Reset() const {
        std::ofstream out(m_folder + "/" + Ini, std::ios::binary | std::ios::trunc);
        out << m_bytes;
    }
    size_t Size() const { return m_bytes.size(); }

private:
    std::string m_folder;
    std::string m_bytes;
};

double PeakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_ReadLargeFile(benchmark::State& state) {
    LargeProfile file(state.range(0) != 0);
    for (auto _ : state) {
        UINT value = GetPrivateProfileInt("ScreenSaver.Tarvolin", "Tarvtype", 0, Ini);
        if (value != 3) state.SkipWithError("the last entry was not read");
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.Size()));
    state.counters["peak_rss_MiB"] = PeakRssMiB();
}
BENCHMARK(BM_ReadLargeFile)->Arg(0)->Arg(1)->ArgName("entries")->Unit(benchmark::kMillisecond);

void BM_WriteLargeFile(benchmark::State& state) {
    LargeProfile file(state.range(0) != 0);
    int i = 0;
    for (auto _ : state) {
        // Alternating values, so that every write rewrites the file.
        if (!WritePrivateProfileString("ScreenSaver.Tarvolin", "PWProtected", (i++ % 2) ? "1" : "0", Ini))
            state.SkipWithError("the write failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.Size()));
    state.counters["peak_rss_MiB"] = PeakRssMiB();
}
BENCHMARK(BM_WriteLargeFile)->Arg(0)->Arg(1)->ArgName("entries")->Unit(benchmark::kMillisecond);

}  // namespace
