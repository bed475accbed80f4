// The bottom of the platform core: the backend of the run, the error that ended
// it, and presenting the screen's changes.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "core/core_internal.h"
#include "platform/platform.h"
#include "platform/start_trace.h"

namespace platform {
namespace {

struct RunState {
    std::unique_ptr<Backend> backend;
    std::string runError;
    core::ScreenChangeSource screenChanges{nullptr};
};
RunState runState;

// Whether a pixel inside `area` of the screen is not black.
bool AnyLitPixel(const ScreenPixels& screen, const RECT& area) {
    const int left = std::max<int>(area.left, 0), right = std::min<int>(area.right, screen.width);
    const int top = std::max<int>(area.top, 0), bottom = std::min<int>(area.bottom, screen.height);
    for (int y = top; y < bottom; ++y) {
        const uint8_t* row = screen.bits + static_cast<ptrdiff_t>(y) * screen.stride;
        for (int x = left; x < right; ++x) {
            if (screen.mode == ColorMode::TrueColor) {
                uint32_t pixel;
                std::memcpy(&pixel, row + x * 4, 4);
                if ((pixel & 0xFFFFFF) != 0) return true;
            } else if (screen.palette) {
                const PaletteColor& c = screen.palette[row[x]];
                if (c.r != 0 || c.g != 0 || c.b != 0) return true;
            }
        }
    }
    return false;
}

}  // namespace

namespace core {

void SetRunError(const std::string& text) {
    if (runState.runError.empty()) runState.runError = text;
}

bool HasRunError() { return !runState.runError.empty(); }

void ClearRunError() { runState.runError.clear(); }

void SetBackend(std::unique_ptr<Backend> backend) { runState.backend = std::move(backend); }

std::unique_ptr<Backend> TakeBackend() { return std::move(runState.backend); }

void SetScreenChangeSource(ScreenChangeSource source) { runState.screenChanges = source; }

void PresentScreen() {
    Backend* backend = runState.backend.get();
    if (!backend || !runState.screenChanges) return;
    ScreenPixels screen{};
    RECT dirty;
    if (!runState.screenChanges(screen, dirty)) return;
    backend->Present(screen, dirty);
    if (StartTraceOn() && AnyLitPixel(screen, dirty)) EndStartTrace("the first lit pixel presented");
}

void PresentDrawing() {
    Backend* backend = runState.backend.get();
    if (backend && !backend->ShowsTopLevelWindows()) PresentScreen();
}

}  // namespace core

Backend* CurrentBackend() { return runState.backend.get(); }

const char* LastRunError() { return runState.runError.c_str(); }

}  // namespace platform
