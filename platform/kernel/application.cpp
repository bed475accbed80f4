// The application the platform serves: its name and the folders it was told.
#include "platform/application.h"

namespace platform {
namespace {

struct ApplicationState {
    Application current;
};
ApplicationState applicationState;

bool ValidFolderName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 64) return false;
    for (char c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || c == '.';
        if (!plain) return false;
    }
    return true;
}

}  // namespace

bool SetApplication(const Application& application) {
    if (!ValidFolderName(application.name)) return false;
    applicationState.current = application;
    return true;
}

const Application& CurrentApplication() { return applicationState.current; }

}  // namespace platform
