// The bottom of the platform core: the backend of the run, the error that ended
// it, and presenting the screen's changes.
#include <string>
#include <utility>

#include "core/core_internal.h"
#include "platform/platform.h"
#include "platform/screen_pixels.h"
#include "platform/start_trace.h"

namespace platform {
namespace {

// Holds the backend, the first error and two callbacks of the run in one shared runState, and
// passes the screen's changes through them. PresentScreen asks the change source for the pixels
// and the changed rectangle, then hands both to the backend between two calls of the overlay
// toggle. PresentDrawing takes the same path, but not for a backend that shows top-level windows
// itself. Without a backend or a change source a present does nothing.
struct RunState {
    std::unique_ptr<Backend> backend;
    std::string runError;
    core::ScreenChangeSource screenChanges{nullptr};
    core::ScreenOverlayToggle overlay{nullptr};
};
RunState runState;

}  // namespace

namespace core {

void SetRunError(const std::string& text) {
    if (runState.runError.empty()) runState.runError = text;
}

bool HasRunError() { return !runState.runError.empty(); }

void ClearRunError() { runState.runError.clear(); }

void SetBackend(std::unique_ptr<Backend> backend) { runState.backend = std::move(backend); }

// Moving out leaves the stored pointer null, so a present after this returns early.
std::unique_ptr<Backend> TakeBackend() { return std::move(runState.backend); }

void SetScreenChangeSource(ScreenChangeSource source) { runState.screenChanges = source; }

void SetScreenOverlayToggle(ScreenOverlayToggle toggle) { runState.overlay = toggle; }

void PresentScreen() {
    Backend* backend = runState.backend.get();
    if (!backend || !runState.screenChanges) return;
    ScreenPixels screen{};
    RECT dirty;
    if (!runState.screenChanges(screen, dirty)) return;
    if (runState.overlay) runState.overlay();
    backend->Present(screen, dirty);
    if (runState.overlay) runState.overlay();
    if (StartTraceOn() && AnyPixelLit(screen, dirty)) EndStartTrace("the first lit pixel presented");
}

void PresentDrawing() {
    Backend* backend = runState.backend.get();
    if (backend && !backend->ShowsTopLevelWindows()) PresentScreen();
}

}  // namespace core

Backend* CurrentBackend() { return runState.backend.get(); }

// Gives an empty string, not null, when there is no error; the pointer holds only until the error
// text changes.
const char* LastRunError() { return runState.runError.c_str(); }

}  // namespace platform
