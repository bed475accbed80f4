// The 16-bit handle space shared by KERNEL objects, and the KERNEL's shutdown.
#include <bitset>

#include "kernel/kernel_internal.h"
#include "platform/testing.h"

namespace platform::kernel {
namespace {

// Handles are handed out in rising order and wrap around, so a freed handle is
// not reused at once and a stale one is more likely to be refused than to name
// a new object.
struct HandleState {
    std::bitset<0x10000> used{};
    uint32_t next{1};
    uint32_t liveCount{0};
};
HandleState handleState;

}  // namespace

HANDLE AllocateHandle() {
    auto& state = handleState;
    if (state.liveCount >= 0xFFFF) return 0;
    for (;;) {
        uint32_t candidate = state.next;
        state.next = candidate >= 0xFFFF ? 1 : candidate + 1;
        if (!state.used[candidate]) {
            state.used[candidate] = true;
            ++state.liveCount;
            return static_cast<HANDLE>(candidate);
        }
    }
}

void ReleaseHandle(HANDLE handle) {
    auto& state = handleState;
    if (handle == 0 || !state.used[handle]) return;
    state.used[handle] = false;
    --state.liveCount;
}

void ResetHandles() { handleState = HandleState{}; }

void Shutdown() {
    ShutdownModules();
    ShutdownMemory();
    ShutdownProcInstances();
    ShutdownProfiles();
    ResetHandles();
}

}  // namespace platform::kernel

namespace platform::testing {

void ResetKernel() { kernel::Shutdown(); }

}  // namespace platform::testing
