// Starting and stopping the window system: the desktop window over the screen,
// and a clean slate for the next run.
#include "user/controls.h"
#include "user/dialog_internal.h"
#include "user/dialog_state.h"
#include "user/focus_state.h"
#include "user/hook_state.h"
#include "user/icon_state.h"
#include "user/input_state.h"
#include "user/menu_state.h"
#include "user/nonclient_internal.h"
#include "user/queue_state.h"
#include "user/test_switches.h"
#include "user/timer_state.h"
#include "user/window_internal.h"
#include "user/window_state.h"
#include "win16/gdi.h"

namespace platform::user {
namespace {

constexpr char DesktopClassName[] = "#32769";
constexpr HWND DesktopHandle = 0x0010;

// Every state of the window system but the test switches back to its start.
void ResetStates() {
    windowState = WindowState{};
    queueState = QueueState{};
    timerState = TimerState{};
    inputState = InputState{};
    focusState = FocusState{};
    hookState = HookState{};
    iconState = IconState{};
    menuState = MenuState{};
    dialogState = DialogState{};
}

}  // namespace

void Startup(const ScreenSpec& screen) {
    // Test switches set before the platform starts stay set; Shutdown clears them.
    ResetStates();
    windowState.started = true;
    windowState.screen = screen;

    auto cls = std::make_unique<WindowClass>();
    cls->atom = windowState.nextAtom++;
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
    windowState.classes.push_back(std::move(cls));
    windowState.windows[DesktopHandle] = std::move(desktop);
    windowState.desktop = DesktopHandle;

    inputState.cursor = POINT{static_cast<int16_t>(screen.width / 2), static_cast<int16_t>(screen.height / 2)};
    inputState.cursorShape = LoadCursor(0, IDC_ARROW());
    LinkToGdi(true);
    ResetCaret();
    RegisterControlClasses();
    RegisterDialogClass();
    RegisterMenuClass();
    InvalidateRect(DesktopHandle, nullptr, TRUE);
}

void Shutdown() {
    if (windowState.started) {
        // Every window gets its WM_DESTROY, as at the end of a session.
        for (int rounds = 0; rounds < 64; ++rounds) {
            std::vector<HWND> tops = TopLevelWindows();
            if (tops.empty()) break;
            for (HWND top : tops) DestroyWindow(top);
        }
    }
    ResetHooks();
    ResetCaret();
    ResetStates();
    testSwitches = TestSwitches{};
    LinkToGdi(false);
}

}  // namespace platform::user
