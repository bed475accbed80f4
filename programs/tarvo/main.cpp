// tarvo: runs the TARVO module on the real display. The arguments, joined with
// single blanks, are the command line that WinMain compares whole, unless they
// are tarvo's own options (program_options.h): --help, --version, or the
// display-hack mode in which a screen-saver daemon's window shows the saver.
#include <sched.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "data_folder.h"
#include "environment.h"
#include "host/module_entry.h"
#include "module/module_identity.h"
#include "platform/headless.h"
#include "platform/help.h"
#include "platform/instances.h"
#include "platform/platform.h"
#include "platform/profile.h"
#include "platform/start_trace.h"
#include "program_options.h"
#include "settings/settings_store.h"
#include "win16/kernel.h"
#ifdef TARVO_HAVE_X11_WINDOW
#include "platform/x11_backend.h"
#endif
#ifdef TARVO_HAVE_SDL
#include "platform/sdl_backend.h"
#endif
#ifdef TARVO_HAVE_WAYLAND
#include "platform/wayland_backend.h"
#endif

namespace {

// The module reads and writes its settings silently; what went wrong with the
// settings file is told here.
void TellProfileProblem(const platform::ProfileProblem& problem) {
    std::fprintf(stderr, "tarvo: %s\n", platform::DescribeProfileProblem(problem).c_str());
}

#ifdef TARVO_HAVE_SDL
// What stands for another running instance of the module.
constexpr HINSTANCE OtherInstance = 1;
// How long a protected saver waits for another client to let go of the
// keyboard before it gives up.
constexpr int KeyboardFirstSeconds = 5;

// The display the program would show on, as the user named it: the X display
// without its screen number (":0.1" is the server of ":0"), else the Wayland
// display, else the SDL video driver that the user chose. "" when the
// environment names none.
std::string DisplayName() {
    auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    if (std::string x = variable("DISPLAY"); !x.empty()) {
        size_t colon = x.rfind(':');
        size_t dot = x.find('.', colon == std::string::npos ? 0 : colon);
        if (colon != std::string::npos && dot != std::string::npos) x.erase(dot);
        return x;
    }
    if (std::string wayland = variable("WAYLAND_DISPLAY"); !wayland.empty()) return "wayland:" + wayland;
    if (std::string driver = variable("SDL_VIDEODRIVER"); !driver.empty()) return "sdl:" + driver;
    return "";
}

// One scope per display server for the instance check: every spelling of one
// X server (":47", ":47.0", "unix:47") is the same one.
std::string DisplayScope(const std::string& name) {
    const char* x = std::getenv("DISPLAY");
    return x && *x ? platform::XServerScope(x) : name;
}

// The saver's busy delays are its pacing; at the idle class they take only the
// time that nobody else wants. Only this thread: the backend's watchdog keeps
// its ordinary priority, so that it still ends the program at once.
void LowerPriority() {
    sched_param idle{};
    if (sched_setscheduler(0, SCHED_IDLE, &idle) != 0) setpriority(PRIO_PROCESS, 0, 19);
}

// The saver on an X display draws through Xlib alone: SDL and the fifty
// libraries that Debian's SDL2 pulls in (sound, D-Bus, Wayland) stay unloaded,
// a third of what the saver would hold in memory with them. The configuration mode, a
// Wayland desktop, a video driver the user chose for SDL, and an X display
// without 32-bit true-colour pixels go through SDL.
// A protected saver shows itself only once it holds the keyboard; when it
// cannot have it, `lockFailure` says why and nothing else is tried.
std::unique_ptr<platform::Backend> OpenX11Desktop(const platform::DisplaySettings& display, bool keyboardFirst,
                                                  std::string& lockFailure) {
#ifdef TARVO_HAVE_X11_WINDOW
    const char* x = std::getenv("DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const char* chosen = std::getenv("TARVO_BACKEND");
    if (!x || !*x || (driver && *driver)) return nullptr;
    if (chosen && *chosen && std::string(chosen) != "x11") return nullptr;
    platform::X11DesktopOptions options;
    options.title = "Tarvolin";
    options.display = display;
    options.keyboardFirstSeconds = keyboardFirst ? KeyboardFirstSeconds : 0;
    std::string error;
    bool keyboardRefused = false;
    std::unique_ptr<platform::Backend> backend = platform::CreateX11DesktopBackend(options, error, &keyboardRefused);
    if (keyboardRefused) lockFailure = error;
    return backend;
#else
    (void)display;
    (void)keyboardFirst;
    (void)lockFailure;
    return nullptr;
#endif
}

// Whether the saver will ask for the password when it wakes, as the module
// reads it ("PWProtected" in [ScreenSaver.Tarvolin] of control.ini).
bool SaverIsProtected() { return GetPrivateProfileInt("ScreenSaver.Tarvolin", "PWProtected", 0, "control.ini") != 0; }
#endif

// On a Wayland session the saver and the configuration go through the native
// Wayland backend, unless the user asked for another one (TARVO_BACKEND=x11 or
// sdl, or a video driver chosen for SDL). nullptr when it is not to be used or
// cannot start; `error` then says why, for the message when nothing else can.
// The saver holds every other client's input; when another one (a screen
// locker) holds it already, a protected saver does not start: `lockFailure`
// says why and nothing else is tried.
std::unique_ptr<platform::Backend> OpenWayland(const platform::DisplaySettings& display, bool saverMode,
                                               bool inputRequired, std::string& error, std::string& lockFailure) {
#ifdef TARVO_HAVE_WAYLAND
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const char* chosen = std::getenv("TARVO_BACKEND");
    if (!wayland || !*wayland || (driver && *driver)) return nullptr;
    if (chosen && *chosen && std::string(chosen) != "wayland") return nullptr;
    platform::WaylandOptions options;
    options.title = "Tarvolin";
    options.display = display;
    options.holdDesktop = saverMode;
    options.inputRequired = inputRequired;
    bool inputRefused = false;
    std::unique_ptr<platform::Backend> backend = platform::CreateWaylandBackend(options, error, nullptr, &inputRefused);
    if (inputRefused) lockFailure = error;
    return backend;
#else
    (void)display;
    (void)saverMode;
    (void)inputRequired;
    (void)error;
    (void)lockFailure;
    return nullptr;
#endif
}

// Help files (control.hlp) are found beside the settings first, then in the
// data folder of the program.
void SetHelpFolders() { platform::SetHelpFolders({platform::SettingsFolder(), tarvo::DataFolder()}); }

int NoDisplay(const std::string& why) {
    std::fprintf(stderr,
                 "tarvo: no display%s%s\n"
                 "tarvo: to see the saver without one, record it: tarvo-record --out tarvo.gif\n",
                 why.empty() ? "" : ": ", why.c_str());
    return 1;
}

// The saver in a window of the daemon's: saver mode as ever, on a backend that
// only draws. No instance check: one hack runs per screen of the daemon.
int RunHack(const tarvo::HackRequest& hack) {
#ifdef TARVO_HAVE_X11_WINDOW
    platform::X11WindowOptions options;
    options.window = hack.window;
    options.root = hack.root;
    options.display.scale = hack.scale;
    options.display.mode = hack.mode;
    std::string error;
    std::unique_ptr<platform::Backend> backend = platform::CreateX11WindowBackend(options, error);
    if (!backend) {
        std::fprintf(stderr, "tarvo: cannot draw in the window: %s\n", error.c_str());
        return 1;
    }
    if (!platform::Start(std::move(backend))) {
        std::fprintf(stderr, "tarvo: the platform could not start: %s\n", platform::LastRunError());
        return 1;
    }
    // The species of this run only, in place of the stored "Tarvtype"; the
    // module reads it from its settings file as always, and nothing is written.
    if (hack.tarvtype != tarvo::NoSpeciesOption) {
        const std::string value = std::to_string(hack.tarvtype);
        platform::OverrideProfileEntry("control.ini", "ScreenSaver.Tarvolin", SpeciesKey, value.c_str());
    }
    const int16_t exitCode = platform::RunModule(tarvoModule, WinMain, "/s", 0);
    platform::Stop();
    return exitCode;
#else
    (void)hack;
    return NoDisplay("this build has no X11 window backend");
#endif
}

}  // namespace

int main(int argc, char** argv) {
    // The moments of the start, for bench/compare_with_hacks.sh (TARVO_TRACE_START=1).
    if (const char* trace = std::getenv("TARVO_TRACE_START"); trace && std::string(trace) == "1")
        platform::EnableStartTrace();
    platform::SetProfileProblemHandler(TellProfileProblem);
    tarvo::UseApplicationFromEnvironment();
    tarvo::ProgramEnvironment environment;
    environment.screensaverWindow = std::getenv("XSCREENSAVER_WINDOW");
    // A bad display setting stops every run but --help and --version.
    std::string error;
    bool idlePriority = true;
    const bool displayOk = tarvo::DisplaySettingsFromEnvironment(environment.display, error) &&
                           tarvo::IdlePriorityFromEnvironment(idlePriority, error);
    const tarvo::ProgramRequest request = tarvo::ReadProgramRequest(argc, argv, environment);
    switch (request.kind) {
    case tarvo::RunKind::Help:
        std::fputs(tarvo::helpText, stdout);
        std::printf("Data folder (the help file): %s\n", tarvo::DataFolder().c_str());
        return 0;
    case tarvo::RunKind::Version: std::fputs(tarvo::versionText, stdout); return 0;
    case tarvo::RunKind::Error: std::fprintf(stderr, "tarvo: %s\n", request.error.c_str()); return 2;
    case tarvo::RunKind::Hack:
    case tarvo::RunKind::Module: break;
    }
    if (!displayOk) {
        std::fprintf(stderr, "tarvo: %s\n", error.c_str());
        return 2;
    }
    if (request.kind == tarvo::RunKind::Hack) return RunHack(request.hack);
    const std::string& commandLine = request.commandLine;
    const bool saverMode = ChooseRunMode(commandLine.c_str()) == RunSaver;
#ifndef TARVO_HAVE_SDL
    return NoDisplay("this build has no display backend (SDL2)");
#else
    const std::string display = DisplayName();
    if (display.empty()) return NoDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
    const std::string scope = DisplayScope(display);
    // Another saver of this user on this display's server is another instance
    // of the module; saver mode then shows nothing at all, so it runs without
    // opening the display. Only savers count: a configuration dialog left open
    // must not keep the screen from locking, so the configuration neither
    // registers nor looks.
    platform::InstanceCheck instance;
    if (saverMode) {
        instance = platform::RegisterRunningInstance("TARVO", scope);
        if (!instance.registered) {
            std::fprintf(stderr, "tarvo: cannot tell whether a saver already runs on display \"%s\": %s\n",
                         display.c_str(), instance.error.c_str());
            return 1;
        }
    }
    const HINSTANCE previous = instance.otherRunning ? OtherInstance : 0;
    std::unique_ptr<platform::Backend> backend;
    std::string lockFailure;
    std::string waylandError;
    if (previous != 0 && saverMode) {
        std::fprintf(stderr, "tarvo: Tarvolin is already running on display \"%s\"\n", display.c_str());
        backend = std::make_unique<platform::HeadlessBackend>();
    } else if ((backend = OpenWayland(environment.display, saverMode, saverMode && SaverIsProtected(), waylandError,
                                      lockFailure))) {
        if (saverMode && idlePriority) LowerPriority();
    } else if (saverMode && lockFailure.empty() &&
               (backend = OpenX11Desktop(environment.display, SaverIsProtected(), lockFailure))) {
        if (idlePriority) LowerPriority();
    } else if (!lockFailure.empty()) {
        // A launcher must know that the screen is not locked.
        std::fprintf(stderr, "tarvo: %s\n", lockFailure.c_str());
        platform::UnregisterRunningInstance();
        return 1;
    } else {
        platform::SdlOptions options;
        options.title = "Tarvolin";
        options.display = environment.display;
        // The saver holds the desktop for its whole run; the configuration does not.
        options.holdDesktop = saverMode;
        // The configuration shows its dialogs as windows of the desktop.
        options.separateWindows = !saverMode;
        backend = platform::CreateSdlBackend(options, error);
        if (!backend) return NoDisplay(waylandError.empty() ? error : waylandError + "; " + error);
        if (saverMode && idlePriority) LowerPriority();
    }
    platform::TraceStart("the display and its window are open");
    SetHelpFolders();
    if (!platform::Start(std::move(backend))) {
        std::fprintf(stderr, "tarvo: the platform could not start: %s\n", platform::LastRunError());
        return 1;
    }
    const int16_t exitCode = platform::RunModule(tarvoModule, WinMain, commandLine.c_str(), previous);
    platform::Stop();
    platform::UnregisterRunningInstance();
    return exitCode;
#endif
}
