// Module entry: start-up (instance, pen registration, the settings section,
// the help message and its hook), the run mode, and shut-down in reverse.
#include "host/module_entry.h"

#include "assets/frames.h"
#include "controls/arrow_control.h"
#include "engine/engine_state.h"
#include "host/default_saver.h"
#include "host/exports.h"
#include "module/module_values.h"
#include "settings/settings_state.h"
#include "settings/settings_store.h"
#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16/user.h"
#include "module/module_guard.h"

namespace {

inline constexpr char SaverClassName[] = "WindowsScreenSaverClass";
inline constexpr UINT SaverClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS;
inline constexpr WORD PenAppFlags = 1;

// The pen extension's RegisterPenApp(flags, register).
using RegisterPenAppProc = void (*)(WORD flags, BOOL registerApp);

RegisterPenAppProc FindRegisterPenApp() {
    const HMODULE pen = static_cast<HMODULE>(GetSystemMetrics(SM_PENWINDOWS));
    if (pen == 0) {
        return nullptr;
    }
    const FARPROC found = GetProcAddress(pen, "RegisterPenApp");
    return FromFarProc<RegisterPenAppProc>(found);
}

void InstallHelpHook() {
    hostState.helpMessage = RegisterWindowMessage(hostState.appSection);
    if (hostState.helpMessage == 0) {
        return;
    }
    hostState.helpHookInstance = MakeProcInstance(ToFarProc(HELPMESSAGEFILTERHOOKFUNCTION), hostState.hInstance);
    if (hostState.helpHookInstance != nullptr) {
        hostState.previousFilterHook = SetWindowsHook(WH_MSGFILTER, hostState.helpHookInstance);
    }
}

void RemoveHelpHook() {
    if (hostState.helpHookInstance == nullptr) {
        return;
    }
    UnhookWindowsHook(WH_MSGFILTER, hostState.helpHookInstance);
    FreeProcInstance(hostState.helpHookInstance);
    hostState.helpHookInstance = nullptr;
}

// The exit code is the wParam of the WM_QUIT that ended the loop.
int16_t RunMessageLoop() {
    MSG message{};
    while (GetMessage(&message, 0, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    return static_cast<int16_t>(message.wParam);
}

}  // namespace

// Every instance has a data segment of its own that starts with the module's
// initial values. A process that runs the module more than once (the tests, a
// recorder) gets the same: each run starts from them, with no handle or flag
// left over from the run before.
void StartInstanceData() {
    hostState = HostState{};
    wakeState = WakeState{};
    ResetSettingsState();
    ResetEngineState();
    ResetFrameAssets();
    arrowTracking = ArrowTracking{};
}

void LoadAppSection() { LoadString(hostState.hInstance, StringAppSection, hostState.appSection, AppSectionCapacity); }

int16_t ChooseRunMode(LPCSTR commandLine) {
    const LPCSTR text = commandLine != nullptr ? commandLine : "";
    for (const RunModeSwitch& entry : runModeTable) {
        if (lstrcmpi(text, entry.text) == 0) {
            return entry.mode;
        }
    }
    return RunConfigureUnowned;
}

int16_t WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int16_t) {
    StartInstanceData();
    hostState.hInstance = instance;
    const RegisterPenAppProc registerPenApp = FindRegisterPenApp();
    if (registerPenApp != nullptr) {
        registerPenApp(PenAppFlags, TRUE);
    }
    LoadAppSection();
    InstallHelpHook();

    int16_t exitCode = 0;
    switch (ChooseRunMode(commandLine)) {
    case RunSaver: exitCode = CreateSaverWindow(hostState.hInstance, previous) ? RunMessageLoop() : 0; break;
    case RunConfigureOwned: exitCode = RunConfigureDialog(hostState.hInstance, 1); break;
    default: exitCode = RunConfigureDialog(hostState.hInstance, 0); break;
    }

    if (registerPenApp != nullptr) {
        registerPenApp(PenAppFlags, FALSE);
    }
    RemoveHelpHook();
    return exitCode;
}

int16_t CreateSaverWindow(HINSTANCE instance, HINSTANCE previous) {
    // Nothing is registered or created while another instance runs, whatever its mode.
    if (previous != 0) {
        return 0;
    }
    WNDCLASS saverClass{};
    saverClass.style = SaverClassStyle;
    saverClass.lpfnWndProc = SCREENSAVERPROC;
    saverClass.cbClsExtra = 0;
    saverClass.cbWndExtra = 0;
    saverClass.hInstance = instance;
    saverClass.hIcon = LoadIcon(instance, MAKEINTRESOURCE(SaverIcon));
    saverClass.hCursor = 0;  // no cursor of its own; the default behaviour clears it
    saverClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    saverClass.lpszMenuName = nullptr;
    saverClass.lpszClassName = SaverClassName;
    if (RegisterClass(&saverClass) == 0) {
        return 0;
    }
    // WM_CREATE reaches SCREENSAVERPROC inside this call, before saverWindow is set.
    hostState.saverWindow =
        CreateWindowEx(WS_EX_TOPMOST, SaverClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                       GetSystemMetrics(SM_CYSCREEN), 0, 0, instance, nullptr);
    return hostState.saverWindow != 0 ? 1 : 0;
}

int16_t RunConfigureDialog(HINSTANCE instance, int16_t owned) {
    FARPROC dialogProc = MakeProcInstance(ToFarProc(SCREENSAVERCONFIGUREDIALOG), instance);
    if (dialogProc == nullptr) {
        return 0;
    }
    const HWND owner = owned ? GetActiveWindow() : static_cast<HWND>(0);
    if (PrepareConfigureDialog(instance) != 0) {
        hostState.saverWindow = 0;
        // The value with which the dialog ends is not used.
        DialogBox(instance, ConfigureDialog, owner, dialogProc);
    }
    FreeProcInstance(dialogProc);
    return 1;
}
