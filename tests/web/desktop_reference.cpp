// What the desktop build does for the web page's tests: runs the module on the
// headless backend with an input script (screenshots included) and its
// settings in $TARVO_HOME, so that the page's canvas and localStorage can be
// held against the same run here.
// Usage: web_desktop_reference COMMAND-LINE WIDTHxHEIGHT COLORS SCRIPT-FILE
#include <cstdio>
#include <string>

#include "environment.h"
#include "host/module_entry.h"
#include "module/module_identity.h"
#include "platform/headless.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: web_desktop_reference COMMAND-LINE WIDTHxHEIGHT COLORS SCRIPT-FILE\n");
        return 2;
    }
    std::string error;
    if (!tarvo::UseApplicationFromEnvironment(error)) {
        std::fprintf(stderr, "web_desktop_reference: %s\n", error.c_str());
        return 2;
    }
    platform::HeadlessOptions options;
    int width = 0, height = 0;
    if (std::sscanf(argv[2], "%dx%d", &width, &height) != 2 || width < 16 || height < 16 || width > 4096 ||
        height > 4096 || !tarvo::ParseColorMode(argv[3], options.screen.mode)) {
        std::fprintf(stderr, "web_desktop_reference: no screen of %s in %s colours\n", argv[2], argv[3]);
        return 2;
    }
    options.screen.width = static_cast<int16_t>(width);
    options.screen.height = static_cast<int16_t>(height);
    std::string script;
    if (!platform::ReadScriptFile(argv[4], script, error)) {
        std::fprintf(stderr, "web_desktop_reference: %s\n", error.c_str());
        return 2;
    }
    const platform::ScriptedRun run = platform::RunModuleScripted(tarvoModule, WinMain, argv[1], options, script);
    if (!run.started || !run.error.empty()) {
        std::fprintf(stderr, "web_desktop_reference: %s\n", run.error.c_str());
        return 1;
    }
    std::printf("%d\n", run.exitCode);
    return 0;
}
