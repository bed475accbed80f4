// Tarvolin in a browser: the TARVO module on the browser backend. The page
// (web/index.html) passes what its address asks for as arguments:
//   --config       the configuration dialog, in place of the saver
//   --colors MODE  16, 256 or true
//   --scale N      each screen pixel N x N device pixels (1 .. 16)
// The settings are kept in /settings, which the backend keeps in the page's
// localStorage. When the module ends, the page hears Module.onEnded(code); a
// run that cannot start tells Module.onFailed(text).
#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "engine/pacing.h"
#include "environment.h"
#include "host/module_entry.h"
#include "module/module_identity.h"
#include "platform/backends.h"
#include "platform/help.h"
#include "platform/platform.h"
#include "platform/profile.h"

namespace {

// clang-format off
EM_JS(void, page_failed, (const char* text), {
    const message = UTF8ToString(text);
    if (Module.onFailed) Module.onFailed(message); else err(message);
});
EM_JS(void, page_ended, (int code), { if (Module.onEnded) Module.onEnded(code); });
// clang-format on

int Fail(const std::string& text) {
    page_failed(("Tarvolin: " + text).c_str());
    return 1;
}

void TellProfileProblem(const platform::ProfileProblem& problem) {
    page_failed(("Tarvolin: " + platform::DescribeProfileProblem(problem)).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    setenv("TARVO_HOME", "/settings", 1);
    platform::SetProfileProblemHandler(TellProfileProblem);
    std::string error;
    if (!tarvo::UseApplicationFromEnvironment(error)) return Fail(error);
    platform::BackendRequest request;
    request.title = "Tarvolin";
    request.use = platform::BackendUse::Saver;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--config") {
            request.use = platform::BackendUse::Dialogs;
        } else if (arg == "--colors" && i + 1 < argc) {
            if (!tarvo::ParseColorMode(argv[++i], request.display.mode))
                return Fail(std::string("the colours are 16, 256 or true, not \"") + argv[i] + "\"");
        } else if (arg == "--scale" && i + 1 < argc) {
            const int scale = std::atoi(argv[++i]);
            if (scale < 1 || scale > platform::MaxDisplayScale)
                return Fail(std::string("the scale is a whole number from 1 to 16, not \"") + argv[i] + "\"");
            request.display.scale = scale;
        } else {
            return Fail("the page asked for \"" + arg + "\", which this program does not know");
        }
    }
    bool refused = false;
    std::unique_ptr<platform::Backend> backend = platform::OpenBackend(request, error, refused);
    if (!backend) return Fail(error);
    platform::SetHelpFolders({platform::SettingsFolder(), "/help"});
    if (!platform::Start(std::move(backend)))
        return Fail(std::string("the platform could not start: ") + platform::LastRunError());
    // The browser's waits hold no core: the delays sleep as on the desktop.
    SetPacing(Pacing::Gentle);
    const char* commandLine = request.use == platform::BackendUse::Saver ? "/s" : "/c";
    const int16_t exitCode = platform::RunModule(tarvoModule, WinMain, commandLine, 0);
    const std::string runError = platform::LastRunError();
    platform::Stop();
    if (!runError.empty()) return Fail(runError);
    page_ended(exitCode);
    return exitCode;
}
