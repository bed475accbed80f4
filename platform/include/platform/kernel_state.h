// Forgetting every KERNEL object at once, for platform::Stop and between tests.
#pragma once

namespace platform::kernel {

// Frees every live global block, loaded resource, procedure-instance count,
// module and system module; clears the handle space and the fault switches
// (FailNthGlobalAlloc, FailNthLoadResource, FailNthMakeProcInstance,
// CrashBeforeRename), so that counters read 0 afterwards.
void Shutdown();

}  // namespace platform::kernel
