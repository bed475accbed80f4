// tarvo: runs the TARVO module on the real display. The arguments, joined with
// single blanks, are the command line that WinMain compares whole, unless they
// are tarvo's own options (program_options.h): --help, --version, or the
// display-hack mode in which a screen-saver daemon's window shows the saver.
#include <sched.h>
#include <signal.h>
#include <unistd.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "data_folder.h"
#include "engine/pacing.h"
#include "environment.h"
#include "host/module_entry.h"
#include "module/module_identity.h"
#include "monitor_scenes.h"
#include "platform/backends.h"
#include "platform/display.h"
#include "platform/help.h"
#include "platform/instances.h"
#include "platform/platform.h"
#include "platform/profile.h"
#include "platform/start_trace.h"
#include "program_options.h"
#include "settings/settings_store.h"
#include "win16/kernel.h"
#include "win16/user.h"

namespace {

// The module reads and writes its settings silently; what went wrong with the
// settings file is told here.
void TellProfileProblem(const platform::ProfileProblem& problem) {
    std::fprintf(stderr, "tarvo: %s\n", platform::DescribeProfileProblem(problem).c_str());
}

// The settings file, by the name the module gives it.
constexpr char IniFile[] = "control.ini";

// What stands for another running instance of the module.
constexpr HINSTANCE OtherInstance = 1;
// How long a protected saver waits for another client to let go of the
// keyboard before it gives up.
constexpr int KeyboardFirstSeconds = 5;

// The saver's delays are its pacing; at the idle class a busy one takes only
// the time that nobody else wants, and a gentle one wakes after everyone
// else's work. The quit timer's signal reaches the process all the same.
void LowerPriority() {
    sched_param idle{};
    if (sched_setscheduler(0, SCHED_IDLE, &idle) != 0) setpriority(PRIO_PROCESS, 0, 19);
}

// What the program asks of the platform's backends: the title the desktop
// lists, the display settings, and the backend a user named in TARVO_BACKEND.
platform::BackendRequest Request(platform::BackendUse use, const platform::DisplaySettings& display) {
    platform::BackendRequest request;
    request.use = use;
    request.title = "Tarvolin";
    request.display = display;
    if (const char* chosen = std::getenv("TARVO_BACKEND")) request.chosen = chosen;
    return request;
}

// Whether the saver will ask for the password when it wakes, as the module
// reads it ("PWProtected" in [ScreenSaver.Tarvolin] of control.ini).
bool SaverIsProtected() { return GetPrivateProfileInt("ScreenSaver.Tarvolin", "PWProtected", 0, IniFile) != 0; }

// What the saver and the configuration say of a settings file that exists but
// cannot be read whole: a saver that guessed might run unprotected.
std::string UnreadableSettings(const std::string& reason) {
    return "Tarvolin cannot read its settings file " + platform::SettingsPath(IniFile) + " (" + reason +
           "), so it cannot tell whether a password protects the screen: the saver does not start, and "
           "the settings cannot be changed. Make the file readable, or remove it, and then try again.";
}

// A protected saver is a lock: a hang-up of the terminal it was started from,
// Ctrl+C, Ctrl+\, Ctrl+Z and the other signals that end or stop a program by
// default must not give the screen back. SIGTERM still ends it (daemons and
// launchers rely on it); SIGKILL cannot be kept away. SIGINT loses the
// platform's quit handler; a signal that the platform handles otherwise (a
// timer's SIGALRM) keeps its handler, which a stray one does not end.
void IgnoreSignalsWhileLocked() {
    std::signal(SIGINT, SIG_IGN);
    for (int signal : {SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGTSTP, SIGTTIN, SIGTTOU}) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) std::signal(signal, SIG_IGN);
    }
}

// This program's file, for starting it again (the scenes of other monitors).
std::string ThisProgram(const char* argv0) {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return argv0;
    path[length] = '\0';
    return path;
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
int RunHack(const tarvo::HackRequest& hack, bool idlePriority) {
    platform::DisplaySettings display;
    display.scale = hack.scale;
    display.mode = hack.mode;
    platform::BackendRequest request = Request(platform::BackendUse::Hack, display);
    request.window = hack.window;
    request.root = hack.root;
    std::string error;
    bool refused = false;
    std::unique_ptr<platform::Backend> backend = platform::OpenBackend(request, error, refused);
    if (!backend) {
        std::fprintf(stderr, "tarvo: cannot draw in the window: %s\n", error.c_str());
        return 1;
    }
    // The daemon's niceness is not the saver's: the hack paces itself with busy
    // delays as the saver does.
    if (idlePriority) LowerPriority();
    // The hack shows no text, so it runs without the font.
    if (!platform::Start(std::move(backend), platform::TextNeed::Optional)) {
        std::fprintf(stderr, "tarvo: the platform could not start: %s\n", platform::LastRunError());
        return 1;
    }
    SetPacing(hack.busyPacing ? Pacing::Busy : Pacing::Gentle);
    // The species of this run only, in place of the stored "Tarvtype"; the
    // module reads it from its settings file as always, and nothing is written.
    if (hack.tarvtype != tarvo::NoSpeciesOption) {
        const std::string value = std::to_string(hack.tarvtype);
        platform::OverrideProfileEntry("control.ini", "ScreenSaver.Tarvolin", SpeciesKey, value.c_str());
    }
    const int16_t exitCode = platform::RunModule(tarvoModule, WinMain, "/s", 0);
    platform::Stop();
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    // The moments of the start, for bench/compare_with_hacks.sh (TARVO_TRACE_START=1).
    if (const char* trace = std::getenv("TARVO_TRACE_START"); trace && std::string(trace) == "1")
        platform::EnableStartTrace();
    platform::SetProfileProblemHandler(TellProfileProblem);
    tarvo::ProgramEnvironment environment;
    environment.screensaverWindow = std::getenv("XSCREENSAVER_WINDOW");
    // A bad setting of the environment stops every run but --help and --version.
    std::string error;
    bool idlePriority = true;
    const bool displayOk = tarvo::UseApplicationFromEnvironment(error) &&
                           tarvo::DisplaySettingsFromEnvironment(environment.display, error) &&
                           tarvo::IdlePriorityFromEnvironment(idlePriority, error) &&
                           tarvo::BusyPacingFromEnvironment(environment.busyPacing, error);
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
    if (request.kind == tarvo::RunKind::Hack) return RunHack(request.hack, idlePriority);
    const std::string& commandLine = request.commandLine;
    const bool saverMode = ChooseRunMode(commandLine.c_str()) == RunSaver;
    std::string unreadable;
    const bool settingsReadable = platform::ProfileReadable(IniFile, unreadable);
    if (saverMode && !settingsReadable) {
        std::fprintf(stderr, "tarvo: %s\n", UnreadableSettings(unreadable).c_str());
        return 1;
    }
    std::string why;
    const std::string display = platform::DisplayName(why);
    if (display.empty()) return NoDisplay(why);
    const std::string scope = platform::DisplayScope(display);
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
    // The gentle pacing sleeps what the original spent in its busy loop.
    SetPacing(environment.busyPacing ? Pacing::Busy : Pacing::Gentle);
    platform::BackendUse use = saverMode ? platform::BackendUse::Saver : platform::BackendUse::Dialogs;
    if (previous != 0 && saverMode) {
        std::fprintf(stderr, "tarvo: Tarvolin is already running on display \"%s\"\n", display.c_str());
        use = platform::BackendUse::Unseen;
    }
    platform::BackendRequest backendRequest = Request(use, environment.display);
    // A protected saver shows itself only once it holds the keyboard, and
    // needs the font to ask for the password; an unprotected one shows no text.
    const bool protectedSaver = use == platform::BackendUse::Saver && SaverIsProtected();
    if (protectedSaver) backendRequest.keyboardFirstSeconds = KeyboardFirstSeconds;
    // Every other monitor gets a whole scene of its own: tarvo again, as a hack
    // in the window that the backend makes over it.
    tarvo::MonitorScenes otherScenes(ThisProgram(argv[0]), environment.display.scale);
    if (use == platform::BackendUse::Saver)
        backendRequest.otherMonitors = [&otherScenes](const std::vector<platform::MonitorWindow>& windows) {
            otherScenes.Show(windows);
        };
    const platform::TextNeed text = use == platform::BackendUse::Dialogs || protectedSaver
                                        ? platform::TextNeed::Required
                                        : platform::TextNeed::Optional;
    // Refused before anything shows: a saver that could not ask for the password.
    if (text == platform::TextNeed::Required && !platform::FontAvailable(error)) {
        std::fprintf(stderr, "tarvo: %s\n", error.c_str());
        platform::UnregisterRunningInstance();
        return 1;
    }
    bool refused = false;
    std::unique_ptr<platform::Backend> backend = platform::OpenBackend(backendRequest, error, refused);
    if (refused) {
        // A launcher must know that the screen is not locked.
        std::fprintf(stderr, "tarvo: %s\n", error.c_str());
        platform::UnregisterRunningInstance();
        return 1;
    }
    if (!backend) return NoDisplay(error);
    if (use == platform::BackendUse::Saver && idlePriority) LowerPriority();
    platform::TraceStart("the display and its window are open");
    SetHelpFolders();
    if (!platform::Start(std::move(backend), text)) {
        std::fprintf(stderr, "tarvo: the platform could not start: %s\n", platform::LastRunError());
        return 1;
    }
    // The configuration says so in a box, and shows no dialog whose every
    // write would fail.
    if (!settingsReadable) {
        MessageBox(0, UnreadableSettings(unreadable).c_str(), "Tarvolin", MB_ICONHAND | MB_OK);
        platform::Stop();
        return 1;
    }
    if (saverMode && previous == 0) {
        std::signal(SIGPIPE, SIG_IGN);
        if (SaverIsProtected()) IgnoreSignalsWhileLocked();
    }
    const int16_t exitCode = platform::RunModule(tarvoModule, WinMain, commandLine.c_str(), previous);
    platform::Stop();
    otherScenes.EndAll();
    platform::UnregisterRunningInstance();
    // An end asked for by a signal is no end by the user: its code tells which.
    if (const int signal = platform::QuitSignalReceived(); signal != 0) return 128 + signal;
    return exitCode;
}
