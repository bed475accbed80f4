// The browser backend in the table of backends.
#include "backend/web/web_entry.h"

#include "backend/web/web_backend.h"

namespace platform {
namespace {

std::unique_ptr<Backend> Create(const BackendRequest& request, std::string& error, bool&) {
    WebOptions options;
    switch (request.use) {
    case BackendUse::Saver: options.mode = WebOptions::Mode::Saver; break;
    case BackendUse::Dialogs: options.mode = WebOptions::Mode::Dialogs; break;
    default: error = "the browser backend shows the saver and the dialogs in its page"; return nullptr;
    }
    options.display = request.display;
    return CreateWebBackend(options, error);
}

}  // namespace

// The page's canvas is always there.
const BackendEntry webEntry{"web", UseBit(BackendUse::Saver) | UseBit(BackendUse::Dialogs),
                            [](const BackendRequest&) { return true; }, Create};

}  // namespace platform
