// The Windows backend in the table of backends.
#include "backend/win32/win32_entry.h"

#include "backend/win32/win32_backend.h"

namespace platform {
namespace {

std::unique_ptr<Backend> Create(const BackendRequest& request, std::string& error, bool&) {
    Win32Options options;
    switch (request.use) {
    case BackendUse::Saver: options.mode = Win32Options::Mode::Saver; break;
    case BackendUse::Dialogs: options.mode = Win32Options::Mode::Configure; break;
    case BackendUse::Hack: options.mode = Win32Options::Mode::Preview; break;
    case BackendUse::Unseen: error = "the Windows backend shows what it runs"; return nullptr;
    }
    options.title = request.title;
    options.display = request.display;
    options.window = request.window;
    return CreateWin32Backend(options, error);
}

}  // namespace

// The desktop of a Windows build is always there.
const BackendEntry win32Entry{"win32",
                              UseBit(BackendUse::Saver) | UseBit(BackendUse::Dialogs) | UseBit(BackendUse::Hack),
                              [](const BackendRequest&) { return true; }, Create};

}  // namespace platform
