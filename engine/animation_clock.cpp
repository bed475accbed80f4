// The saver window's procedure and the phase machine that its ticks drive.
// Every message that is not finished here goes on to DefaultSaverProc.
#include "engine/animation_clock.h"

#include "assets/frames.h"
#include "engine/pacing.h"
#include "engine/random.h"
#include "engine/scenes.h"
#include "engine/stepping.h"
#include "engine/walker.h"
#include "host/default_saver.h"
#include "settings/settings_store.h"
#include "win16/gdi.h"
#include "win16/user.h"
#include "module/module_guard.h"

namespace {

// WM_CREATE: the stage, the texts and settings, the timer, and the pacing
// calibration, which blocks for three to four seconds.
void StartAnimation(HWND window) {
    stage.stageWindow = window;
    ReadStageMetrics();
    LoadSaverStrings();
    ReadSaverSettings();
    animationClock.animationTimer = SetTimer(window, AnimationTimerId, AnimationTimerPeriod, nullptr);
    animationClock.phase = PhaseSeed;
    CalibrateDelay();
}

void StopAnimation(HWND window) {
    TearDownAnimation();
    if (animationClock.animationTimer != 0) {
        KillTimer(window, AnimationTimerId);
    }
}

void PaintStageBlack(HWND window, HDC dc) {
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

// A walker not yet finished; an empty roster has none.
bool AnyWalkerOnItsWay() {
    for (int16_t slot = 0; slot < roster.walkerCount; ++slot) {
        if (roster.walkers[slot].finished == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

LRESULT SCREENSAVERPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: StartAnimation(window); break;
    case WM_DESTROY: StopAnimation(window); break;
    case WM_TIMER:
    case WM_TIMECHANGE: AnimationTick(); break;
    case WM_PAINT:
        // Before the first tick a paint gets only the default handling.
        if (animationClock.phase != PhaseSeed) {
            AnimationTick();
        }
        break;
    case WM_ERASEBKGND:
        // 0 although the background has been painted (nonzero would say so), and
        // never passed on: kept on purpose, the window is black either way.
        PaintStageBlack(window, static_cast<HDC>(wParam));
        return 0;
    case WM_PALETTECHANGED:
        if (static_cast<HWND>(wParam) == stage.stageWindow) {
            return 0;
        }
        frameAssets.paletteDirty = 1;
        break;
    default: break;
    }
    return DefaultSaverProc(window, message, wParam, lParam);
}

void AnimationTick() {
    switch (animationClock.phase) {
    case PhaseSeed:
        Reseed();
        roster.walkerCount = 0;  // nothing is loaded yet, so nothing to release
        animationClock.phase = PhaseSetUp;
        break;
    case PhaseSetUp:
        if (SetUpScene()) {
            animationClock.phase = PhaseAnimate;
        }
        break;
    case PhaseAnimate:
        StepAllWalkers();
        if (!AnyWalkerOnItsWay()) {
            animationClock.phase = PhaseSetUp;
        }
        break;
    default: break;
    }
}

void ReadStageMetrics() {
    HDC screen = GetDC(0);
    stage.screenWidth = GetDeviceCaps(screen, HORZRES);
    stage.screenHeight = GetDeviceCaps(screen, VERTRES);
    stage.colorCount = GetDeviceCaps(screen, NUMCOLORS);
    ReleaseDC(0, screen);
}

void TearDownAnimation() {
    for (int16_t slot = 0; slot < roster.walkerCount; ++slot) {
        ReleaseWalkerFrames(slot);
    }
    // The handle is not cleared; nothing uses it afterwards.
    if (frameAssets.savedPalette != 0) {
        DeleteObject(frameAssets.savedPalette);
    }
}
