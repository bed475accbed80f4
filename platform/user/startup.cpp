// Starting and stopping the window system: the desktop window over the screen,
// and a clean slate for the next run.
#include "user/controls.h"
#include "user/dialog_internal.h"
#include "user/nonclient_internal.h"
#include "user/user_state.h"
#include "user/window_internal.h"
#include "win16/gdi.h"

namespace platform::user {
namespace {

constexpr char DesktopClassName[] = "#32769";
constexpr HWND DesktopHandle = 0x0010;

}  // namespace

void Startup(const ScreenSpec& screen) {
    // Test switches set before the platform starts stay set; Shutdown clears them.
    HMODULE penWindows = state.penWindows;
    int failSetTimerIn = state.failSetTimerIn;
    state = UserState{};
    state.penWindows = penWindows;
    state.failSetTimerIn = failSetTimerIn;
    state.started = true;
    state.screen = screen;

    auto cls = std::make_unique<WindowClass>();
    cls->atom = state.nextAtom++;
    cls->name = DesktopClassName;
    cls->proc = DefWindowProc;
    cls->background = static_cast<HBRUSH>(COLOR_BACKGROUND + 1);
    cls->windowCount = 1;
    auto desktop = std::make_unique<Window>();
    desktop->handle = DesktopHandle;
    desktop->windowClass = cls.get();
    desktop->proc = DefWindowProc;
    desktop->style = WS_VISIBLE | WS_CLIPCHILDREN;
    desktop->rect = RECT{0, 0, screen.width, screen.height};
    state.classes.push_back(std::move(cls));
    state.windows[DesktopHandle] = std::move(desktop);
    state.desktop = DesktopHandle;

    state.cursor = POINT{static_cast<int16_t>(screen.width / 2), static_cast<int16_t>(screen.height / 2)};
    state.cursorShape = LoadCursor(0, IDC_ARROW());
    ResetCaret();
    RegisterControlClasses();
    RegisterDialogClass();
    RegisterMenuClass();
    InvalidateRect(DesktopHandle, nullptr, TRUE);
}

void Shutdown() {
    if (state.started) {
        // Every window gets its WM_DESTROY, as at the end of a session.
        for (int rounds = 0; rounds < 64; ++rounds) {
            std::vector<HWND> tops = TopLevelWindows();
            if (tops.empty()) break;
            for (HWND top : tops) DestroyWindow(top);
        }
    }
    ResetHooks();
    ResetCaret();
    // The help calls of the run stay readable until the next start.
    std::vector<platform::testing::HelpCall> helpCalls = std::move(state.helpCalls);
    state = UserState{};
    state.helpCalls = std::move(helpCalls);
}

}  // namespace platform::user
