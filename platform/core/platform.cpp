// The top of the platform core: starting the layers over a backend and stopping
// them, and running a module on them.
#include "platform/platform.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/core_internal.h"
#include "gdi/gdi_internal.h"
#include "help/help_state.h"
#include "kernel/kernel_internal.h"
#include "platform/clock.h"
#include "platform/start_trace.h"
#include "user/window_internal.h"
#include "win16/kernel.h"
#include "win16/user.h"

namespace platform {
namespace {

struct CoreState {
    ClockSource* previousClock{nullptr};
    bool running{false};
};
CoreState coreState;

// The GDI's screen and what changed on it, for the presents of the run.
bool TakeScreenChange(ScreenPixels& screen, RECT& changed) {
    if (!gdi::IsStarted() || !gdi::TakeDirtyRect(changed)) return false;
    screen = gdi::Screen();
    return true;
}

}  // namespace

bool Start(std::unique_ptr<Backend> backend, TextNeed text) {
    if (coreState.running || !backend) return false;
    core::ClearRunError();
    // Text must be readable: without its font the platform does not start.
    if (std::string error; text == TextNeed::Required && !gdi::FontsAvailable(error)) {
        core::SetRunError(error);
        return false;
    }
    coreState.previousClock = SetClockSource(&backend->Clock());
    ScreenSpec screen = backend->Screen();
    core::SetBackend(std::move(backend));
    GetTickCount();  // the platform's milliseconds count from here
    gdi::Startup(screen);
    core::SetScreenChangeSource(TakeScreenChange);
    core::SetScreenOverlayToggle(gdi::InvertScreenOverlay);
    user::Startup(screen);
    help::Startup();
    coreState.running = true;
    return true;
}

bool FontAvailable(std::string& error) { return gdi::FontsAvailable(error); }

void Stop() {
    if (!coreState.running) return;
    user::Shutdown();
    core::SetScreenChangeSource(nullptr);
    core::SetScreenOverlayToggle(nullptr);
    gdi::Shutdown();
    kernel::Shutdown();
    SetClockSource(coreState.previousClock);
    coreState.previousClock = nullptr;
    core::TakeBackend().reset();
    coreState.running = false;
}

bool IsRunning() { return coreState.running; }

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
    if (core::HasRunError()) std::fprintf(stderr, "%s: %s\n", module.name ? module.name : "module", LastRunError());
    return exitCode;
}

}  // namespace platform
