// tarvo-record: runs the real saver module in saver mode ("/s") on the headless
// screen and writes what a user would see as an animated GIF.
#include <malloc.h>
#include <signal.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "environment.h"
#include "gif_writer.h"
#include "host/module_entry.h"
#include "module/module_identity.h"
#include "options.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/profile.h"
#include "recording_backend.h"
#include "scene_trace.h"

namespace {

// The module reads and writes its settings silently; what went wrong with the
// settings file is told here.
void TellProfileProblem(const platform::ProfileProblem& problem) {
    std::fprintf(stderr, "tarvo-record: %s\n", platform::DescribeProfileProblem(problem).c_str());
}

int Fail(const std::string& message, int code) {
    std::fprintf(stderr, "tarvo-record: %s\n", message.c_str());
    return code;
}

// Whether two names reach one file: the same file when both exist, else the
// same folder and name. A character device (such as /dev/null) takes both.
bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    if (stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino && !S_ISCHR(first.st_mode);
    auto folderAndName = [](const std::string& path) {
        const size_t slash = path.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
        char resolved[PATH_MAX];
        const std::string real = realpath(folder.c_str(), resolved) ? resolved : folder;
        return real + "/" + (slash == std::string::npos ? path : path.substr(slash + 1));
    };
    return folderAndName(a) == folderAndName(b);
}

// "1 scene", "2 scenes".
std::string Count(int n, const char* noun) { return std::to_string(n) + " " + noun + (n == 1 ? "" : "s"); }

}  // namespace

int main(int argc, char** argv) {
    platform::SetProfileProblemHandler(TellProfileProblem);
    // Every frame's pixels pass through buffers of up to a screen's size, on
    // several threads: kept in the heap rather than mapped and faulted in anew
    // each time, they halve the time of a recording at 1920 x 1080.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
    std::string environmentError;
    const bool environmentOk = tarvo::UseApplicationFromEnvironment(environmentError);
    record::Options options;
    std::string error;
    if (!record::ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "tarvo-record: %s\n%s", error.c_str(), record::usageText);
        return 2;
    }
    if (options.help) {
        std::fputs(record::usageText, stdout);
        return 0;
    }
    if (options.version) {
        std::fputs("tarvo-record (Tarvolin) " TARVO_VERSION "\n", stdout);
        return 0;
    }
    if (!environmentOk) return Fail(environmentError, 2);

    // A write to a pipe whose reader has gone fails with a message, instead of
    // ending the program without one.
    signal(SIGPIPE, SIG_IGN);
    if (!options.trace.empty() && SameFile(options.trace, options.out))
        return Fail("--trace and --out name the same file, " + options.out + "; give the trace a file of its own", 2);
    std::FILE* traceFile = nullptr;
    if (!options.trace.empty()) {
        traceFile = std::fopen(options.trace.c_str(), "w");
        if (!traceFile) return Fail("cannot write the trace " + options.trace, 1);
    }
    record::GifWriter gif;
    if (!gif.Open(options.out, options.width, options.height, error, options.scale)) return Fail(error, 1);
    record::SceneTrace trace(traceFile);

    // The GIF shows the saver's screen enlarged, as a real display shows it.
    platform::HeadlessOptions headless;
    headless.screen.width = static_cast<int16_t>(options.width / options.scale);
    headless.screen.height = static_cast<int16_t>(options.height / options.scale);
    headless.screen.mode = options.mode;
    // The GIF's worker threads would make every page given back cost an
    // interrupt of each core they ran on: three times the run's time.
    headless.screen.givesBackPages = false;
    headless.calendarStartSeconds = options.clock ? *options.clock : platform::SystemClock().CalendarSeconds();
    // The recording decides when the run ends, not the headless time limit.
    headless.timeLimitMillis = UINT64_MAX;
    auto backend = std::make_unique<record::RecordingBackend>(std::make_unique<platform::HeadlessBackend>(headless),
                                                              options, gif, trace);
    record::RecordingBackend* recorder = backend.get();
    if (!platform::Start(std::move(backend)))
        return Fail(std::string("the platform could not start: ") + platform::LastRunError(), 1);
    platform::RunModule(tarvoModule, WinMain, "/s");
    // The platform owns the recorder and ends it with Stop.
    bool ok = !recorder->Failed();
    if (!ok) error = recorder->Error();
    platform::Stop();
    std::fputc('\n', stderr);
    std::string closeError;
    if (!ok) {
        gif.Discard();
    } else if (!gif.Close(closeError)) {
        ok = false;
        error = closeError;
    }
    if (traceFile) {
        const bool traceFailed = std::ferror(traceFile) != 0;
        if ((std::fclose(traceFile) != 0 || traceFailed) && ok) {
            ok = false;
            error = "writing the trace " + options.trace + " failed";
        }
    }
    if (!ok) return Fail(error, 1);
    std::fprintf(stderr, "tarvo-record: wrote %s (%s, %s)\n", options.out.c_str(),
                 Count(gif.FramesWritten(), "frame").c_str(), Count(trace.ScenesCompleted(), "scene").c_str());
    return 0;
}
