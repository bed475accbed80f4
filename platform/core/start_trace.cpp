// The start-up trace.
#include "platform/start_trace.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/application.h"

namespace platform {
namespace {

// Writes timed progress lines to stderr from EnableStartTrace until EndStartTrace, each giving the
// milliseconds since enabling. Outside that span the trace calls return at once, so they may stay
// in ordinary code paths.
struct StartTrace {
    bool on{false};
    std::chrono::steady_clock::time_point origin;
    std::vector<std::string> once;  // the texts of TraceStartOnce written so far
};
StartTrace startTrace;

}  // namespace

void EnableStartTrace() {
    startTrace.on = true;
    startTrace.origin = std::chrono::steady_clock::now();
}

bool StartTraceOn() { return startTrace.on; }

void TraceStart(const char* what) {
    if (!startTrace.on) return;
    // The steady clock keeps the times right even if the system time is changed meanwhile.
    const std::chrono::duration<double, std::milli> since = std::chrono::steady_clock::now() - startTrace.origin;
    const std::string& name = CurrentApplication().name;
    std::fprintf(stderr, "%s: start +%.1f ms: %s\n", name.empty() ? "platform" : name.c_str(), since.count(), what);
}

void TraceStartOnce(const char* what) {
    if (!startTrace.on) return;
    for (const std::string& text : startTrace.once)
        if (text == what) return;
    startTrace.once.emplace_back(what);
    TraceStart(what);
}

void EndStartTrace(const char* what) {
    // The last line has to be written first, because TraceStart is silent once the flag is off.
    TraceStart(what);
    startTrace.on = false;
}

}  // namespace platform
