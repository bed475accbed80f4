// tarvo: runs the TARVO module on the real display. The arguments, joined with
// single blanks, are the command line that WinMain compares whole.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "environment.h"
#include "host/module_entry.h"
#include "module/module_identity.h"
#include "platform/headless.h"
#include "platform/instances.h"
#include "platform/platform.h"
#ifdef TARVO_HAVE_SDL
#include "platform/sdl_backend.h"
#endif

namespace {

// What stands for another running instance of the module.
constexpr HINSTANCE OtherInstance = 1;

#ifdef TARVO_HAVE_SDL
// A desktop to show the saver on: an X or Wayland display, or a video driver
// that the user chose for SDL on purpose. SDL would otherwise fall back to a
// driver with nothing to see.
bool HaveDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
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
    // Another running tarvo process is another instance of the module. Saver
    // mode then shows nothing at all, so it runs without opening the display.
    const platform::InstanceCheck instance = platform::RegisterRunningInstance("TARVO");
    const HINSTANCE previous = instance.otherRunning ? OtherInstance : 0;
    std::unique_ptr<platform::Backend> backend;
    if (previous != 0 && ChooseRunMode(commandLine.c_str()) == RunSaver) {
        backend = std::make_unique<platform::HeadlessBackend>();
    } else {
#ifdef TARVO_HAVE_SDL
        if (!HaveDisplay()) return NoDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
        platform::SdlOptions options;
        options.title = "Tarvolin";
        options.display = display;
        backend = platform::CreateSdlBackend(options, error);
        if (!backend) return NoDisplay(error);
#else
        return NoDisplay("this build has no display backend (SDL2)");
#endif
    }
    if (!platform::Start(std::move(backend))) {
        std::fprintf(stderr, "tarvo: the platform could not start\n");
        return 1;
    }
    const int16_t exitCode = platform::RunModule(tarvoModule, WinMain, commandLine.c_str(), previous);
    platform::Stop();
    platform::UnregisterRunningInstance();
    return exitCode;
}
