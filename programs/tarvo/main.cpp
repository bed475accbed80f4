// tarvo: runs the TARVO module on the real display. The arguments, joined with
// single blanks, are the command line that WinMain compares whole.
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "environment.h"
#include "host/module_entry.h"
#include "host/module_identity.h"
#include "platform/headless.h"
#include "platform/help.h"
#include "platform/instances.h"
#include "platform/platform.h"
#include "platform/profile.h"
#ifdef TARVO_HAVE_SDL
#include "platform/sdl_backend.h"
#endif

namespace {

#ifdef TARVO_HAVE_SDL
// What stands for another running instance of the module.
constexpr HINSTANCE OtherInstance = 1;
#endif

#ifdef TARVO_HAVE_SDL
// The display the program would show on, as one text for the instance check: the
// X display without its screen number (":0.1" is the server of ":0"), else the
// Wayland display, else the SDL video driver that the user chose. "" when the
// environment names none.
std::string DisplayScope() {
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

// The saver's busy delays are its pacing; at the idle class they take only the
// time that nobody else wants. Only this thread: the backend's watchdog keeps
// its ordinary priority, so that it still ends the program at once.
void LowerPriority() {
    sched_param idle{};
    if (sched_setscheduler(0, SCHED_IDLE, &idle) != 0) setpriority(PRIO_PROCESS, 0, 19);
}
#endif

std::string JoinArguments(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    return line;
}

// The folder of this program, "" when it cannot be found.
std::string ProgramFolder() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    const std::string program(path, static_cast<size_t>(length));
    const size_t slash = program.rfind('/');
    return slash == std::string::npos ? "" : program.substr(0, slash);
}

// Help files are found beside the settings first, then where the program is
// installed (share/tarvolin beside bin/), then beside the program itself (the
// build tree keeps a copy there).
void SetHelpFolders() {
    const std::string programFolder = ProgramFolder();
    std::vector<std::string> folders{platform::SettingsFolder()};
    if (!programFolder.empty()) {
        folders.push_back(programFolder + "/../share/tarvolin");
        folders.push_back(programFolder);
    }
    platform::SetHelpFolders(std::move(folders));
}

int NoDisplay(const std::string& why) {
    std::fprintf(stderr,
                 "tarvo: no display%s%s\n"
                 "tarvo: to see the saver without one, record it: tarvo-record --out tarvo.gif\n",
                 why.empty() ? "" : ": ", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string commandLine = JoinArguments(argc, argv);
    tarvo::UseApplicationFromEnvironment();
    platform::DisplaySettings display;
    std::string error;
    if (!tarvo::DisplaySettingsFromEnvironment(display, error)) {
        std::fprintf(stderr, "tarvo: %s\n", error.c_str());
        return 2;
    }
    const bool saverMode = ChooseRunMode(commandLine.c_str()) == RunSaver;
#ifndef TARVO_HAVE_SDL
    return NoDisplay("this build has no display backend (SDL2)");
#else
    const std::string scope = DisplayScope();
    if (scope.empty()) return NoDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
    // Another running tarvo process of this user on this display is another
    // instance of the module. Saver mode then shows nothing at all, so it runs
    // without opening the display.
    const platform::InstanceCheck instance = platform::RegisterRunningInstance("TARVO", scope);
    if (saverMode && !instance.registered) {
        std::fprintf(stderr, "tarvo: cannot tell whether a saver already runs on display \"%s\": %s\n",
                     scope.c_str(), instance.error.c_str());
        return 1;
    }
    const HINSTANCE previous = instance.otherRunning ? OtherInstance : 0;
    std::unique_ptr<platform::Backend> backend;
    if (previous != 0 && saverMode) {
        std::fprintf(stderr, "tarvo: Tarvolin is already running on display \"%s\"\n", scope.c_str());
        backend = std::make_unique<platform::HeadlessBackend>();
    } else {
        platform::SdlOptions options;
        options.title = "Tarvolin";
        options.display = display;
        // The saver holds the desktop for its whole run; the configuration does not.
        options.holdDesktop = saverMode;
        // The configuration shows its dialogs as windows of the desktop.
        options.separateWindows = !saverMode;
        backend = platform::CreateSdlBackend(options, error);
        if (!backend) return NoDisplay(error);
        if (saverMode) LowerPriority();
    }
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
