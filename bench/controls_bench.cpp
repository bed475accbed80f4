// The cost of painting one standard control as a dialog paints it: a push
// button, a static text of two lines, a password field with its text, and
// the first text drawn in a font (its glyphs rendered and cached).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/headless.h"
#include "platform/platform.h"
#include "win16/gdi.h"
#include "win16/user.h"

namespace {

// Every message goes to the default handling; the parent is there only to hold the control being
// painted.
LRESULT BENCHPARENTPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// One headless platform with a parent window and a font, for a single benchmark run. The platform
// starts first because the class, window and font are all made on it, so a scene must outlive
// every handle taken from it.
struct ControlScene {
    HWND parent{0};
    HFONT font{0};
    explicit ControlScene(platform::ColorMode mode) {
        platform::HeadlessOptions options;
        options.screen = platform::ScreenSpec{640, 480, mode};
        std::string error;
        platform::StartHeadless(options, "", error);
        WNDCLASS wc;
        wc.lpfnWndProc = BENCHPARENTPROC;
        // A class background may be a system colour index plus one, which keeps index 0 distinct
        // from no brush.
        wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "BenchParent";
        RegisterClass(&wc);
        parent = CreateWindow("BenchParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0, 0, 0, nullptr);
        // A negative height asks for characters 11 pixels high, not a cell of that height.
        font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    }
    ~ControlScene() {
        // The font is deleted while the platform it was made on is still running.
        DeleteObject(font);
        platform::Stop();
    }
    HWND Make(const char* cls, const char* text, DWORD style, int16_t cx, int16_t cy) {
        HWND h = CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, 20, 20, cx, cy, parent, 100, 0, nullptr);
        SendMessage(h, WM_SETFONT, font, 0);
        return h;
    }
};

// UpdateWindow paints at once, so each pass times one full repaint, background included;
// invalidating alone would merely merge the requests. Making the control stays outside the timing.
void PaintLoop(benchmark::State& state, HWND control) {
    for (auto _ : state) {
        InvalidateRect(control, nullptr, TRUE);
        UpdateWindow(control);
    }
}

// Needs a benchmark registered with an Arg, whose value is cast unchecked to the enum.
platform::ColorMode ModeOf(const benchmark::State& state) { return static_cast<platform::ColorMode>(state.range(0)); }

void BM_PaintPushButton(benchmark::State& state) {
    ControlScene scene(ModeOf(state));
    PaintLoop(state, scene.Make("BUTTON", "Cancel", BS_DEFPUSHBUTTON, 60, 22));
}

void BM_PaintStaticText(benchmark::State& state) {
    ControlScene scene(ModeOf(state));
    PaintLoop(state, scene.Make("STATIC", "Incorrect password;\n\nCheck your screen saver password and try again.",
                                SS_LEFT, 195, 65));
}

void BM_PaintPasswordField(benchmark::State& state) {
    ControlScene scene(ModeOf(state));
    HWND field = scene.Make("EDIT", "", WS_BORDER | ES_PASSWORD, 120, 22);
    SetWindowText(field, "twenty characters!!!");
    SetFocus(field);
    PaintLoop(state, field);
}

void BM_PaintCheckBox(benchmark::State& state) {
    ControlScene scene(ModeOf(state));
    HWND box = scene.Make("BUTTON", "&Password protected", BS_AUTOCHECKBOX, 120, 16);
    // Checked beforehand, so that the mark is part of what is painted.
    SendMessage(box, BM_SETCHECK, 1, 0);
    PaintLoop(state, box);
}

// A font made, selected and used for a short text, its face already cached.
void BM_CreateFontAndDrawText(benchmark::State& state) {
    // The mode is fixed here because this benchmark is registered without an Arg for ModeOf to
    // read.
    ControlScene scene(platform::ColorMode::Colors256);
    HDC hdc = GetDC(scene.parent);
    for (auto _ : state) {
        HFONT f = CreateFont(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Helv");
        HGDIOBJ old = SelectObject(hdc, f);
        TextOut(hdc, 10, 10, "Tarvolin", 8);
        // A font must not be deleted while it is selected into a device context, so the old one
        // goes back first.
        SelectObject(hdc, old);
        DeleteObject(f);
    }
    ReleaseDC(scene.parent, hdc);
}

// 0: 16 colours, 1: 256 colours, 2: true colour (platform::ColorMode).
BENCHMARK(BM_PaintPushButton)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_PaintStaticText)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_PaintPasswordField)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_PaintCheckBox)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_CreateFontAndDrawText);

}  // namespace
