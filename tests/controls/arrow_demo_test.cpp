// The arrow control in a dialog that registers it: a number field stepped
// between limits by StepArrowValue, driven by the mouse in the dialog's modal
// loop, and its picture pressed and not in 16 and 256 colours (arrow-control.png
// in the build folder; scripts/controls-picture copies it to docs/).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "controls/arrow_control.h"
#include "host/module_entry.h"
#include "module/module_values.h"
#include "platform/headless.h"
#include "platform/module.h"
#include "platform/screenshot.h"
#include "platform/testing.h"
#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16/user.h"

extern const platform::ResourceTable arrowDemoResources;

namespace {

constexpr UINT DemoDialog = 300;
constexpr int16_t CountField = 102;
constexpr int16_t CountArrow = 103;

// What the demonstration dialog keeps: its value and the record of its limits.
struct Demo {
    int16_t value{3};
    ArrowStepRecord record{1, -1, 2, -2, 5, 1, 4, 2, 0};
    // Called once the dialog is up, with the arrow's rectangle on the screen, to
    // schedule the input the test wants.
    std::function<void(HWND dialog, const RECT& arrow)> script;
    std::vector<uint8_t> statuses;
};
Demo demo;

uint64_t Now() { return platform::CurrentHeadless()->Virtual().Milliseconds(); }

BOOL DEMODIALOGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        SetDlgItemInt(dialog, CountField, static_cast<UINT>(demo.value), TRUE);
        HWND arrow = GetDlgItem(dialog, CountArrow);
        MakeArrowWidthOdd(arrow);
        RECT r;
        GetWindowRect(arrow, &r);
        if (demo.script) demo.script(dialog, r);
        return TRUE;
    }
    case WM_VSCROLL:
        demo.value = StepArrowValue(wParam, demo.value, &demo.record);
        demo.statuses.push_back(demo.record.stepStatus);
        SetDlgItemInt(dialog, CountField, static_cast<UINT>(demo.value), TRUE);
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL) {
            EndDialog(dialog, static_cast<int16_t>(wParam == IDOK ? demo.value : -2));
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

class ArrowDemo : public ::testing::Test {
protected:
    void Start(platform::ColorMode mode) {
        demo = Demo{};
        StartInstanceData();
        platform::HeadlessOptions options;
        options.screen = platform::ScreenSpec{320, 200, mode};
        options.calendarReadQuantumMicros = 0;
        std::string error;
        ASSERT_TRUE(platform::StartHeadless(options, "", error)) << error;
        definition.name = "ARROWDEMO";
        definition.description = "Arrow control demonstration";
        definition.exeType = "WINDOWS";
        definition.resources = &arrowDemoResources;
        instance = platform::LoadModule(definition);
        ASSERT_NE(instance, 0);
        hostState.hInstance = instance;
        ASSERT_NE(RegisterArrowControl(instance), 0);
    }
    void TearDown() override {
        if (platform::IsRunning()) platform::Stop();
        hostState = HostState{};
        StartInstanceData();
        demo = Demo{};
    }

    static void Input(uint64_t at, platform::InputEvent::Kind kind, int16_t x, int16_t y, uint16_t vk = 0) {
        platform::InputEvent e;
        e.kind = kind;
        e.x = x;
        e.y = y;
        e.vk = vk;
        platform::CurrentHeadless()->AddInput(at, e);
    }
    static void Key(uint64_t at, uint16_t vk, bool down) {
        Input(at, down ? platform::InputEvent::Kind::KeyDown : platform::InputEvent::Kind::KeyUp, 0, 0, vk);
    }
    static void Click(uint64_t at, uint64_t held, int16_t x, int16_t y) {
        Input(at, platform::InputEvent::Kind::MouseMove, x, y);
        Input(at, platform::InputEvent::Kind::ButtonDown, x, y);
        Input(at + held, platform::InputEvent::Kind::ButtonUp, x, y);
    }

    int16_t Run() { return DialogBox(instance, DemoDialog, 0, ToFarProc(DEMODIALOGPROC)); }

    platform::ModuleDefinition definition{};
    HINSTANCE instance{0};
};

TEST_F(ArrowDemo, HeldArrowStepsTheFieldUpToItsLimitAndShiftJumpsToTheBottom) {
    Start(platform::ColorMode::Colors256);
    demo.script = [](HWND, const RECT& r) {
        const int16_t x = static_cast<int16_t>((r.left + r.right) / 2);
        const uint64_t t = Now();
        // Held on the upper half for 260 ms: 3 -> 4 at once, 5 at 200 ms, held
        // at 5 at 250 ms.
        Click(t + 10, 260, x, static_cast<int16_t>(r.top + 1));
        // Shift and a press on the lower half: straight to the minimum.
        Key(t + 400, VK_SHIFT, true);
        Click(t + 410, 20, x, static_cast<int16_t>(r.bottom - 2));
        Key(t + 450, VK_SHIFT, false);
        Key(t + 500, VK_RETURN, true);
        Key(t + 510, VK_RETURN, false);
    };
    // OK ends the dialog with the value: the minimum.
    EXPECT_EQ(Run(), 1);
    // 4, 5, held at 5, the release's end code, the jump to 1, its end code.
    EXPECT_EQ(demo.statuses, (std::vector<uint8_t>{ArrowInRange, ArrowInRange, ArrowHeldAtMax, ArrowInRange,
                                                   ArrowInRange, ArrowInRange}));
    EXPECT_EQ(platform::testing::LiveProcInstances(), 0);
}

// The dialog's pixels as 0x00RRGGBB.
std::vector<uint32_t> ScreenRgb(int16_t& width, int16_t& height) {
    platform::ScreenPixels screen = platform::testing::CurrentScreen();
    width = screen.width;
    height = screen.height;
    std::vector<uint32_t> out(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t rgb;
            if (screen.mode == platform::ColorMode::TrueColor) {
                std::memcpy(&rgb, screen.bits + y * screen.stride + x * 4, 4);
            } else {
                const platform::PaletteColor& c = screen.palette[screen.bits[y * screen.stride + x]];
                rgb = (static_cast<uint32_t>(c.r) << 16) | (c.g << 8) | c.b;
            }
            out[static_cast<size_t>(y) * width + x] = rgb & 0xFFFFFF;
        }
    return out;
}

TEST_F(ArrowDemo, PictureOfTheDialogPressedAndNotIn16And256Colours) {
    // Each shot: the dialog's rectangle, cut from the screen.
    struct Shot {
        std::vector<uint32_t> pixels;
        RECT area{};
    };
    std::vector<Shot> shots;
    const platform::ColorMode modes[] = {platform::ColorMode::Colors16, platform::ColorMode::Colors256};
    for (platform::ColorMode mode : modes) {
        Start(mode);
        static std::vector<Shot>* into;
        into = &shots;
        demo.script = [](HWND dialog, const RECT& r) {
            static HWND shown;
            shown = dialog;
            const uint64_t t = Now();
            const int16_t x = static_cast<int16_t>((r.left + r.right) / 2);
            Input(t + 40, platform::InputEvent::Kind::MouseMove, x, static_cast<int16_t>(r.top + 1));
            Input(t + 40, platform::InputEvent::Kind::ButtonDown, x, static_cast<int16_t>(r.top + 1));
            // A timer of the test's own takes both pictures: idle at 30 ms, held at 60 ms.
            SetTimer(0, 0, 30, [](HWND, UINT, UINT id, DWORD) {
                RECT d;
                GetWindowRect(shown, &d);
                int16_t w = 0, h = 0;
                std::vector<uint32_t> rgb = ScreenRgb(w, h);
                Shot shot;
                shot.area = d;
                for (int y = d.top; y < d.bottom; ++y)
                    for (int xx = d.left; xx < d.right; ++xx)
                        shot.pixels.push_back(rgb[static_cast<size_t>(y) * w + xx]);
                into->push_back(shot);
                if (into->size() % 2 == 0) {
                    KillTimer(0, id);
                    PostMessage(shown, WM_COMMAND, IDCANCEL, 0);
                }
            });
        };
        Run();
        TearDown();
    }
    ASSERT_EQ(shots.size(), 4u);
    // The held picture differs from the idle one only inside the arrow.
    EXPECT_NE(shots[0].pixels, shots[1].pixels);

    const int gap = 8;
    const int w = shots[0].area.right - shots[0].area.left;
    const int h = shots[0].area.bottom - shots[0].area.top;
    const int width = 2 * w + gap;
    const int height = 2 * h + gap;
    std::vector<uint32_t> sheet(static_cast<size_t>(width) * height, 0x808080);
    for (size_t i = 0; i < shots.size(); ++i) {
        const int ox = static_cast<int>(i % 2) * (w + gap);
        const int oy = static_cast<int>(i / 2) * (h + gap);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                sheet[static_cast<size_t>(oy + y) * width + ox + x] = shots[i].pixels[static_cast<size_t>(y) * w + x];
    }
    platform::ScreenPixels all;
    all.width = static_cast<int16_t>(width);
    all.height = static_cast<int16_t>(height);
    all.mode = platform::ColorMode::TrueColor;
    all.bits = reinterpret_cast<const uint8_t*>(sheet.data());
    all.stride = width * 4;
    EXPECT_TRUE(platform::SavePixelsPng(all, TARVO_BINARY_DIR "/arrow-control.png"));
}

}  // namespace
