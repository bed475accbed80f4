// Tarvolin.scr: the TARVO module as a Windows screen saver. Windows starts it
// with "/s" to run it, "/c:HWND" to set it up and "/p HWND" for the preview in
// its settings window (saver_arguments.h); the module runs on the Windows
// backend, with its settings in %APPDATA%\Tarvolin\control.ini.
#include <cstdio>
#include <string>
#include <vector>

#include "environment.h"
#include "host/module_entry.h"
#include "module/module_identity.h"
#include "platform/backends.h"
#include "platform/help.h"
#include "platform/instances.h"
#include "platform/platform.h"
#include "platform/profile.h"
#include "saver_arguments.h"
#include "windows_system.h"

namespace {

int Tell(const std::string& text, int exitCode) {
    tarvo::windows::ShowError(text);
    return exitCode;
}

void TellProfileProblem(const platform::ProfileProblem& problem) {
    std::fprintf(stderr, "Tarvolin: %s\n", platform::DescribeProfileProblem(problem).c_str());
}

}  // namespace

int main() {
    platform::SetProfileProblemHandler(TellProfileProblem);
    std::string environmentError;
    const bool environmentOk = tarvo::UseApplicationFromEnvironment(environmentError);
    const tarvo::windows::SaverRequest request = tarvo::windows::ReadSaverArguments(tarvo::windows::ProgramArguments());
    if (request.run == tarvo::windows::SaverRun::Error) return Tell(request.error, 2);
    if (!environmentOk) return Tell(environmentError, 2);
    std::string error;
    platform::BackendRequest backendRequest;
    backendRequest.title = "Tarvolin";
    bool idlePriority = true;
    if (!tarvo::DisplaySettingsFromEnvironment(backendRequest.display, error) ||
        !tarvo::IdlePriorityFromEnvironment(idlePriority, error))
        return Tell(error, 2);
    backendRequest.window = request.window;
    switch (request.run) {
    case tarvo::windows::SaverRun::Saver: backendRequest.use = platform::BackendUse::Saver; break;
    case tarvo::windows::SaverRun::Preview: backendRequest.use = platform::BackendUse::Hack; break;
    default: backendRequest.use = platform::BackendUse::Dialogs; break;
    }
    // One saver per desktop session: another one shows nothing and ends with 0,
    // as the module does when it is not the first instance. The settings and
    // the previews do not count.
    if (request.run == tarvo::windows::SaverRun::Saver) {
        const platform::InstanceCheck instance = platform::RegisterRunningInstance("TARVO");
        if (!instance.registered) return Tell(instance.error, 1);
        if (instance.otherRunning) {
            std::fprintf(stderr, "Tarvolin: a saver already runs in this session\n");
            return 0;
        }
        if (idlePriority) tarvo::windows::UseIdlePriority();
    }
    bool refused = false;
    std::unique_ptr<platform::Backend> backend = platform::OpenBackend(backendRequest, error, refused);
    if (!backend) return Tell(error, 1);
    // The help file goes beside the program; one beside the settings comes first.
    platform::SetHelpFolders({platform::SettingsFolder(), tarvo::windows::ProgramFolder()});
    if (!platform::Start(std::move(backend)))
        return Tell(std::string("the platform could not start: ") + platform::LastRunError(), 1);
    const int16_t exitCode = platform::RunModule(tarvoModule, WinMain, tarvo::windows::ModuleCommandLine(request));
    platform::Stop();
    platform::UnregisterRunningInstance();
    return exitCode;
}
