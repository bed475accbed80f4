// The benchmarks' saver stage.
#include "bench/bench_stage.h"

#include <memory>

#include "assets/frames.h"
#include "engine/animation_clock.h"
#include "engine/walker.h"
#include "module/module_identity.h"
#include "module/module_values.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "win16/gdi.h"
#include "win16/styles.h"
#include "win16/user.h"

namespace {

// Starts a headless platform with one black window the size of its screen, and points the global
// hostState, stage and roster at it, so two stages must not overlap. The destructor releases
// frames and palette first, then window, module and platform; it does nothing when the platform
// did not start.
LRESULT BlackWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

BenchStage::BenchStage(int16_t width, int16_t height, platform::ColorMode mode) {
    platform::HeadlessOptions options;
    options.screen = {width, height, mode};
    m_started = platform::Start(std::make_unique<platform::HeadlessBackend>(options));
    if (!m_started) return;
    // LoadFrame finds its "BIN" resources through this instance, so it is set before any frame is
    // loaded.
    hostState.hInstance = platform::LoadModule(tarvoModule);
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = BlackWindowProc;
    windowClass.hInstance = hostState.hInstance;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = "BenchStage";
    RegisterClass(&windowClass);
    m_window = CreateWindowEx(WS_EX_TOPMOST, "BenchStage", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, 0, 0,
                              hostState.hInstance, nullptr);
    stage.stageWindow = m_window;
    ReadStageMetrics();
    roster.walkerCount = 0;
}

BenchStage::~BenchStage() {
    if (!m_started) return;
    ClearRoster();
    if (frameAssets.savedPalette) {
        DeleteObject(frameAssets.savedPalette);
        frameAssets.savedPalette = 0;
    }
    // LoadFrameSet clears this flag after one frame; left at 0 with savedPalette gone, the next
    // stage's bitmaps would be made without a palette.
    frameAssets.paletteDirty = 1;
    if (m_window) DestroyWindow(m_window);
    platform::FreeModule(hostState.hInstance);
    platform::Stop();
}
