// Instance registration on Windows: a named mutex in the session's own
// namespace ("Local\"), so that one instance runs per desktop session and a
// crashed one leaves nothing behind (the system closes its handle).
#include <windows.h>

#include "platform/instances.h"
#include "platform/wide_text.h"
#include "process/scope_tag.h"

namespace platform {
namespace {

struct InstanceState {
    HANDLE mutex{nullptr};
};
InstanceState instanceState;

}  // namespace

InstanceCheck RegisterRunningInstance(const char* moduleName, const std::string& scope) {
    InstanceCheck check;
    const std::u16string name = Utf16FromUtf8("Local\\" + std::string(moduleName) + ScopeTag(scope) + ".instance");
    const std::wstring wide(name.begin(), name.end());
    HANDLE mutex = CreateMutexW(nullptr, FALSE, wide.c_str());
    if (!mutex) {
        check.error = "cannot make the mutex of the running instance (error " + std::to_string(GetLastError()) + ")";
        return check;
    }
    check.otherRunning = GetLastError() == ERROR_ALREADY_EXISTS;
    UnregisterRunningInstance();
    instanceState.mutex = mutex;
    check.registered = true;
    return check;
}

// No X server serves a Windows desktop: a name is its own scope.
std::string XServerScope(const std::string& display) { return display; }

void UnregisterRunningInstance() {
    if (!instanceState.mutex) return;
    CloseHandle(instanceState.mutex);
    instanceState = InstanceState{};
}

}  // namespace platform
