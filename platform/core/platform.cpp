// Starting and stopping the platform over a backend, running a module on it, and
// the error that ended a run.
#include "platform/platform.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/core_internal.h"
#include "gdi/gdi_internal.h"
#include "help/help_state.h"
#include "kernel/kernel_internal.h"
#include "platform/clock.h"
#include "platform/screen_pixels.h"
#include "platform/start_trace.h"
#include "user/window_internal.h"
#include "win16/kernel.h"
#include "win16/user.h"

namespace platform {
namespace {

struct CoreState {
    std::unique_ptr<Backend> backend;
    ClockSource* previousClock{nullptr};
    bool running{false};
    std::string runError;
};
CoreState coreState;

}  // namespace

namespace core {

void SetRunError(const std::string& text) {
    if (coreState.runError.empty()) coreState.runError = text;
}

bool HasRunError() { return !coreState.runError.empty(); }

void PresentScreen() {
    Backend* backend = coreState.backend.get();
    if (!backend || !gdi::IsStarted()) return;
    RECT dirty;
    if (!gdi::TakeDirtyRect(dirty)) return;
    const ScreenPixels screen = gdi::Screen();
    backend->Present(screen, dirty);
    if (StartTraceOn() && AnyPixelLit(screen, dirty)) EndStartTrace("the first lit pixel presented");
}

void PresentDrawing() {
    Backend* backend = coreState.backend.get();
    if (backend && !backend->ShowsTopLevelWindows()) PresentScreen();
}

}  // namespace core

bool Start(std::unique_ptr<Backend> backend, TextNeed text) {
    if (coreState.running || !backend) return false;
    coreState.runError.clear();
    // Text must be readable: without its font the platform does not start.
    if (std::string error; text == TextNeed::Required && !gdi::FontsAvailable(error)) {
        coreState.runError = error;
        return false;
    }
    coreState.backend = std::move(backend);
    coreState.previousClock = SetClockSource(&coreState.backend->Clock());
    GetTickCount();  // the platform's milliseconds count from here
    ScreenSpec screen = coreState.backend->Screen();
    gdi::Startup(screen);
    user::Startup(screen);
    help::Startup();
    coreState.running = true;
    return true;
}

bool FontAvailable(std::string& error) { return gdi::FontsAvailable(error); }

void Stop() {
    if (!coreState.running) return;
    user::Shutdown();
    gdi::Shutdown();
    kernel::Shutdown();
    SetClockSource(coreState.previousClock);
    coreState.previousClock = nullptr;
    coreState.backend.reset();
    coreState.running = false;
}

bool IsRunning() { return coreState.running; }

Backend* CurrentBackend() { return coreState.backend.get(); }

const char* LastRunError() { return coreState.runError.c_str(); }

int16_t RunModule(const ModuleDefinition& module, WinMainProc winMain, const char* commandLine, HINSTANCE previous) {
    if (!coreState.running || !winMain) {
        platform::core::SetRunError("the platform is not running");
        return -1;
    }
    HINSTANCE instance = LoadModule(module);
    if (!instance) {
        platform::core::SetRunError("the module could not be loaded");
        return -1;
    }
    std::string text = commandLine ? commandLine : "";
    std::vector<char> line(text.begin(), text.end());
    line.push_back('\0');
    int16_t exitCode = winMain(instance, previous, line.data(), SW_SHOWNORMAL);
    FreeModule(instance);
    if (!coreState.runError.empty())
        std::fprintf(stderr, "%s: %s\n", module.name ? module.name : "module", coreState.runError.c_str());
    return exitCode;
}

}  // namespace platform
