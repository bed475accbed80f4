// The scripted runner that tools and tests share: a platform over the headless
// backend for one run, and why it ended.
#include "platform/headless.h"

namespace platform {
namespace {

ScriptedRun Run(const HeadlessOptions& options, const std::string& script, const std::function<int16_t()>& body) {
    ScriptedRun run;
    if (!StartHeadless(options, script, run.error)) return run;
    run.started = true;
    run.exitCode = body();
    run.error = LastRunError();
    Stop();
    return run;
}

}  // namespace

ScriptedRun RunModuleScripted(const ModuleDefinition& module, WinMainProc winMain, const char* commandLine,
                              const HeadlessOptions& options, const std::string& script, HINSTANCE previous) {
    return Run(options, script, [&] { return RunModule(module, winMain, commandLine, previous); });
}

ScriptedRun RunScripted(const HeadlessOptions& options, const std::string& script,
                        const std::function<int16_t()>& body) {
    return Run(options, script, body);
}

}  // namespace platform
