// The headless backend in the table of backends.
#include "backend/headless/headless_entry.h"

#include "platform/headless.h"

namespace platform {

const BackendEntry headlessEntry{
    "headless",
    UseBit(BackendUse::Unseen),
    [](const BackendRequest&) { return true; },
    [](const BackendRequest&, std::string&, bool&) -> std::unique_ptr<Backend> {
        return std::make_unique<HeadlessBackend>();
    },
};

}  // namespace platform
