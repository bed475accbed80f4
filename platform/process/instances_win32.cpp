// Instance registration on Windows: a named mutex in the session's own
// namespace ("Local\"), so that one instance runs per desktop session and a
// crashed one leaves nothing behind (the system closes its handle).
#include <windows.h>

#include "platform/instances.h"
#include "platform/wide_text.h"

namespace platform {
namespace {

struct InstanceState {
    HANDLE mutex{nullptr};
};
InstanceState instanceState;

// The scope as part of the mutex's name: letters and digits as they are, every
// other byte as "_" and two hex digits, so that no two scopes share a name.
std::string ScopeTag(const std::string& scope) {
    if (scope.empty()) return "";
    static const char hex[] = "0123456789abcdef";
    std::string tag = "@";
    for (unsigned char c : scope) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            tag += static_cast<char>(c);
        } else {
            tag += '_';
            tag += hex[c >> 4];
            tag += hex[c & 15];
        }
    }
    return tag;
}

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
