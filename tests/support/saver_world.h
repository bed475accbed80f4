// A small world for the module's tests: the platform on the headless backend,
// the TARVO module loaded with its real resources, a settings folder of the
// test's own, and a full-screen stage window to draw on. The module's state
// starts from its initial values, as a new instance's would.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "assets/frames.h"
#include "engine/animation_clock.h"
#include "engine/random.h"
#include "engine/walker.h"
#include "host/module_entry.h"
#include "module/module_identity.h"
#include "module/module_values.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "settings/settings_store.h"
#include "support/settings_folder.h"
#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16/user.h"

namespace tarvo_test {

inline LRESULT PlainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

// The generator's state before a call, to replay its draws by hand afterwards.
struct Replay {
    RandomState saved{randomState};
    void Rewind() { randomState = saved; }
};

class SaverWorld : public ::testing::Test {
protected:
    void SetUp() override { StartWorld(); }

    void StartWorld(platform::ScreenSpec screen = {640, 480, platform::ColorMode::Colors256}) {
        settings.emplace(true);

        platform::HeadlessOptions options;
        options.screen = screen;
        auto backend = std::make_unique<platform::HeadlessBackend>(options);
        headless = backend.get();
        ASSERT_TRUE(platform::Start(std::move(backend)));
        instance = platform::LoadModule(tarvoModule);
        ASSERT_NE(instance, 0);
        StartInstanceData();
        hostState.hInstance = instance;
        LoadAppSection();
        LoadSaverStrings();
        baselineGdiObjects = platform::testing::LiveGdiObjects();
    }

    // A plain full-screen window as the stage, for tests that draw without the
    // saver's own window procedure.
    void MakeStage() {
        WNDCLASS plain{};
        plain.lpfnWndProc = PlainWindowProc;
        plain.hInstance = instance;
        plain.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        plain.lpszClassName = "TestStage";
        ASSERT_NE(RegisterClass(&plain), 0);
        stage.stageWindow =
            CreateWindowEx(WS_EX_TOPMOST, "TestStage", "", WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                           GetSystemMetrics(SM_CYSCREEN), 0, 0, instance, nullptr);
        ASSERT_NE(stage.stageWindow, 0);
        ReadStageMetrics();
        UpdateWindow(stage.stageWindow);
    }

    void WriteSettings(const std::string& text) { settings->WriteIni(text); }

    void TearDown() override {
        platform::testing::FailNthGlobalAlloc(0);
        platform::testing::FailNthLoadResource(0);
        ClearRoster();
        if (frameAssets.savedPalette != 0) DeleteObject(frameAssets.savedPalette);
        frameAssets = FrameAssets{};
        if (instance != 0) platform::FreeModule(instance);
        platform::Stop();
        settings.reset();
    }

    // The colour a person sees at a screen pixel.
    static COLORREF ScreenColor(int16_t x, int16_t y) {
        HDC screen = GetDC(0);
        COLORREF color = GetPixel(screen, x, y);
        ReleaseDC(0, screen);
        return color;
    }

    std::optional<TemporarySettingsFolder> settings;  // made with the folder
    platform::HeadlessBackend* headless{nullptr};
    HINSTANCE instance{0};
    int baselineGdiObjects{0};
};

}  // namespace tarvo_test
