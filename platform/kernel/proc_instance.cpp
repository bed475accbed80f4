// Procedure instances. On this platform a procedure needs no thunk to find its
// data segment, so an instance is the procedure itself; the platform only counts
// the live ones so that tests see every MakeProcInstance matched by a free.
#include <map>

#include "kernel/kernel_internal.h"
#include "platform/module.h"
#include "platform/testing.h"
#include "win16/kernel.h"

namespace platform::kernel {
namespace {

struct ProcInstanceState {
    std::map<FARPROC, int> live;  // procedure -> instances made and not freed
    int liveCount{0};
    int failIn{0};
};
ProcInstanceState procInstanceState;

}  // namespace

void ShutdownProcInstances() { procInstanceState = ProcInstanceState{}; }

}  // namespace platform::kernel

namespace platform::testing {

int LiveProcInstances() { return kernel::procInstanceState.liveCount; }
void FailNthMakeProcInstance(int n) { kernel::procInstanceState.failIn = n > 0 ? n : 0; }

}  // namespace platform::testing

FARPROC MakeProcInstance(FARPROC proc, HINSTANCE instance) {
    auto& state = platform::kernel::procInstanceState;
    if (proc == nullptr) return nullptr;
    if (state.failIn > 0 && --state.failIn == 0) return nullptr;
    ++state.live[proc];
    ++state.liveCount;
    return proc;
}

// Freeing a procedure that has no live instance (a second free, or one never
// made) changes nothing.
void FreeProcInstance(FARPROC proc) {
    auto& state = platform::kernel::procInstanceState;
    auto found = state.live.find(proc);
    if (found == state.live.end()) return;
    if (--found->second == 0) state.live.erase(found);
    --state.liveCount;
}
